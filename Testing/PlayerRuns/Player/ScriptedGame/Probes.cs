using System;
using System.Collections;
using System.Reflection;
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

// Kept with the session: the engine's mouse event state over the level load, on a line starting
// "mouse targets:". On the load's frame, after the sender ran, it marks the GUI slot's previous
// target; after the load it tells whether the arrays are the ones from before, the mark is still
// there (its camera gone with the first level), and the 2D buffer is one zeroed record the query
// leaves alone.
public class MouseTargetsProbe : MonoBehaviour
{
    const BindingFlags kStatics = BindingFlags.Static | BindingFlags.NonPublic;
    static readonly Type s_Sender = typeof(GameObject).Assembly.GetType("OrvunEngine.SendMouseEvents");
    readonly string[] m_Names = { "previousTargets", "pressedTargets", "rayHit2DBuffer" };
    Array[] m_Before;
    int m_Frames;

    static Array Field(string name) { return (Array)s_Sender.GetField(name, kStatics).GetValue(null); }

    void Awake()
    {
        m_Before = new Array[m_Names.Length];
        for (int i = 0; i < m_Names.Length; ++i)
            m_Before[i] = Field(m_Names[i]);
    }

    // The session's keeper loads the second level on this same frame.
    void Update()
    {
        if (++m_Frames != 5)
            return;
        Array previous = Field("previousTargets");
        object mark = Activator.CreateInstance(previous.GetType().GetElementType());
        mark.GetType().GetField("hitObject").SetValue(mark, gameObject);
        mark.GetType().GetField("hitCamera").SetValue(mark, Camera.main);
        previous.SetValue(mark, 0);
    }

    void OnLevelWasLoaded(int level)
    {
        string line = "mouse targets: level " + level + ", same arrays";
        for (int i = 0; i < m_Names.Length; ++i)
            line += " " + ReferenceEquals(m_Before[i], Field(m_Names[i]));
        object kept = Field("previousTargets").GetValue(0);
        GameObject hitObject = (GameObject)kept.GetType().GetField("hitObject").GetValue(kept);
        Camera hitCamera = (Camera)kept.GetType().GetField("hitCamera").GetValue(kept);
        line += ", kept " + (ReferenceEquals(hitObject, gameObject) ? hitObject.name : "nothing") +
                (hitCamera == null ? " without its camera" : " with its camera");
        RaycastHit2D[] buffer = (RaycastHit2D[])Field("rayHit2DBuffer");
        int hits = Physics2D.GetRayIntersectionNonAlloc(new Ray(Vector3.zero, Vector3.forward), buffer, 100.0f, -1);
        line += ", 2D buffer " + buffer.Length + (buffer[0].collider == null && buffer[0].fraction == 0.0f &&
                                                  buffer[0].point == Vector2.zero ? " zeroed" : " written") +
                ", 2D hits " + hits;
        Debug.Log(line);
    }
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
