using System.Collections;
using OrvunEngine;

namespace ScriptedGame
{
// Each line a script prints starts with "script:" so the test can pick them out of the log.
static class Trace
{
    public static void Write(MonoBehaviour who, string what)
    {
        Debug.Log("script: " + who.gameObject.name + " " + what);
    }
}

// Reports its life cycle, the first frame of each per-frame call, and a coroutine through one
// yield of each kind.
public class Probe : MonoBehaviour
{
    bool m_Fixed, m_Updated, m_Late;

    void Awake()
    {
        Trace.Write(this, "Awake");
        System.Console.WriteLine("console: {0} awake", gameObject.name);
    }

    void OnEnable() { Trace.Write(this, "OnEnable"); }

    IEnumerator Start()
    {
        Trace.Write(this, "Start");
        yield return null;
        Trace.Write(this, "after null");
        yield return new WaitForFixedUpdate();
        Trace.Write(this, "after WaitForFixedUpdate");
        yield return new WaitForEndOfFrame();
        Trace.Write(this, "after WaitForEndOfFrame");
        yield return StartCoroutine(Nested());
        Trace.Write(this, "after nested");
    }

    IEnumerator Nested()
    {
        Trace.Write(this, "nested");
        yield return new WaitForSeconds(0.05f);
        Trace.Write(this, "nested after WaitForSeconds");
    }

    void FixedUpdate() { if (!m_Fixed) { m_Fixed = true; Trace.Write(this, "FixedUpdate"); } }
    void Update() { if (!m_Updated) { m_Updated = true; Trace.Write(this, "Update"); } }
    void LateUpdate() { if (!m_Late) { m_Late = true; Trace.Write(this, "LateUpdate"); } }
    void OnDisable() { Trace.Write(this, "OnDisable"); }
    void OnDestroy() { Trace.Write(this, "OnDestroy"); }
}

// Stored disabled: awakes, and nothing else until something enables it.
public class DisabledAtLoad : MonoBehaviour
{
    void Awake() { Trace.Write(this, "Awake while disabled"); }
    void OnEnable() { Trace.Write(this, "OnEnable"); }
    void Start() { Trace.Write(this, "Start"); }
}

// Kept across level loads; loads the second level on its fifth frame.
public class Keeper : MonoBehaviour
{
    int m_Frames;

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
        Trace.Write(this, "Awake");
    }

    void Update()
    {
        if (++m_Frames == 5)
        {
            Trace.Write(this, "loads Second");
            Application.LoadLevel("Second");
        }
    }

    void OnLevelWasLoaded(int level) { Trace.Write(this, "OnLevelWasLoaded " + level); }
    void OnDestroy() { Trace.Write(this, "OnDestroy"); }
}

// Prints this frame's number and touches, when there are any, on a line starting "touches:".
public class TouchPrinter : MonoBehaviour
{
    void Update()
    {
        Touch[] touches = Input.touches;
        if (touches.Length == 0)
            return;
        string line = "touches: frame " + Time.frameCount + ":";
        foreach (Touch touch in touches)
            line += " " + touch.touchId + " " + touch.phase + " (" + touch.position.x + ", " + touch.position.y +
                    ") delta (" + touch.positionChange.x + ", " + touch.positionChange.y + ")";
        Debug.Log(line);
    }
}

// Opens the on-screen keyboard at the start and prints its text and whether the user finished, on
// a line starting "keyboard:", whenever either changes.
public class KeyboardTyper : MonoBehaviour
{
    TouchScreenKeyboard m_Keyboard;
    string m_Shown;

    void Start() { m_Keyboard = TouchScreenKeyboard.Open("Hi", KeyboardType.Default, true, false, false, false, "name"); }

    void Update()
    {
        string state = m_Keyboard.text + " done " + m_Keyboard.done;
        if (state == m_Shown)
            return;
        m_Shown = state;
        Debug.Log("keyboard: " + state);
    }
}

// In the second level: ends the run from its first Update.
public class Quitter : MonoBehaviour
{
    void Start() { Trace.Write(this, "Start in level " + Application.loadedLevel); }

    void Update()
    {
        Trace.Write(this, "quits");
        Application.Quit();
    }
}

// On the main camera: prints in Start what the camera and the screen measure, on a line starting
// "camera:", and clears each frame to a red of its frame number (the number modulo 15, times 17),
// so a screenshot shows which frame it caught.
public class FramePainter : MonoBehaviour
{
    void Start()
    {
        Camera main = Camera.main;
        Debug.Log("camera: " + (main == GetComponent<Camera>() ? "main " : "not main ") + main.pixelWidth + " x " +
                  main.pixelHeight + " aspect " + main.aspect.ToString("F4") + ", screen " + Screen.width + " x " +
                  Screen.height);
    }

    void Update()
    {
        GetComponent<Camera>().backgroundColor = new Color((Time.frameCount % 15) * 17 / 255f, 0, 0, 1);
    }
}
}
