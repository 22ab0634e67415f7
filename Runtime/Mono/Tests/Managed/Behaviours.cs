using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using OrvunEngine;
using Object = OrvunEngine.Object;

// Script components whose calls the native tests watch through one event list.
namespace ScriptingTests
{
public static class Events
{
    static List<string> s_Events = new List<string>();

    public static void Add(string name)
    {
        s_Events.Add(name);
    }

    // The events so far, comma separated; the list starts empty again.
    public static string Take()
    {
        string taken = string.Join(",", s_Events.ToArray());
        s_Events.Clear();
        return taken;
    }
}

public class LifeCycle : MonoBehaviour
{
    public static bool throwInAwake;
    public static bool enableInAwake;
    public static bool destroyInStart;
    public static bool destroyInUpdate;
    public static bool destroyInOnDestroy;
    public static bool destroyInOnEnable;

    public static void ResetFlags()
    {
        throwInAwake = enableInAwake = destroyInStart = destroyInUpdate = destroyInOnDestroy = destroyInOnEnable = false;
    }

    void Awake()
    {
        Events.Add("Awake");
        if (throwInAwake)
            throw new InvalidOperationException("Awake failed");
        if (enableInAwake)
            enabled = true;
    }

    void OnEnable()
    {
        Events.Add("OnEnable");
        if (destroyInOnEnable)
            Object.DestroyImmediate(gameObject);
    }

    void Start()
    {
        Events.Add("Start");
        if (destroyInStart)
            Object.DestroyImmediate(gameObject);
    }

    void FixedUpdate() { Events.Add("FixedUpdate"); }

    void Update()
    {
        Events.Add("Update");
        if (destroyInUpdate)
            Object.DestroyImmediate(gameObject);
    }

    void LateUpdate() { Events.Add("LateUpdate"); }
    void OnDisable() { Events.Add("OnDisable"); }

    void OnDestroy()
    {
        Events.Add("OnDestroy");
        if (destroyInOnDestroy)
            Object.DestroyImmediate(gameObject);
    }
}

public class StartOnly : MonoBehaviour
{
    void Start() { Events.Add("Start"); }
}

public class Receiver : MonoBehaviour
{
    static string Text(double value) { return value.ToString(CultureInfo.InvariantCulture); }

    void TakeFloat(float value) { Events.Add("float " + Text(value)); }
    void TakeInt(int value) { Events.Add("int " + value); }
    void TakeDouble(double value) { Events.Add("double " + Text(value)); }
    void TakeString(string value) { Events.Add("string " + value); }
    void TakeObject(object value) { Events.Add("object " + value); }
    void TakeReceiver(Receiver value) { Events.Add("receiver"); }
    void TakeTwo(int a, int b) { Events.Add("two"); }
    void TakeOne(int a) { Events.Add("one"); }
    void Ping() { Events.Add("Ping " + name); }
    void Fire() { Events.Add("Fire"); }
    void Tick() { Events.Add("Tick"); }

    void DestroySelf()
    {
        Events.Add("DestroySelf " + name);
        Object.DestroyImmediate(gameObject);
    }

    IEnumerator DestroySelfAndReturnRoutine()
    {
        Events.Add("DestroySelfAndReturnRoutine");
        Object.DestroyImmediate(gameObject);
        return Routine();
    }

    void DestroySelfAndThrow()
    {
        Object.DestroyImmediate(gameObject);
        throw new InvalidOperationException("gone");
    }

    IEnumerator Routine()
    {
        Events.Add("Routine");
        yield return null;
        Events.Add("Routine resumed");
    }
}

public class Routines : MonoBehaviour
{
    public Coroutine kept;
    public static object toYield;

    IEnumerator YieldStatic()
    {
        yield return toYield;
        Events.Add("static resumed");
    }

    IEnumerator YieldStaticThenStopItself()
    {
        yield return toYield;
        Events.Add("static resumed");
        yield return null;
        StopAllCoroutines();
        Events.Add("stopped itself");
        yield return null;
    }

    void Update() { Events.Add("Update"); }

    IEnumerator YieldNull()
    {
        Events.Add("null");
        yield return null;
        Events.Add("null resumed");
    }

    IEnumerator YieldZeroSeconds()
    {
        yield return new WaitForSeconds(0);
        Events.Add("zero seconds resumed");
    }

    IEnumerator YieldHalfSecond()
    {
        yield return new WaitForSeconds(0.5f);
        Events.Add("half second resumed");
    }

    IEnumerator YieldFixed()
    {
        yield return new WaitForFixedUpdate();
        Events.Add("fixed resumed");
    }

    IEnumerator YieldEndOfFrame()
    {
        yield return new WaitForEndOfFrame();
        Events.Add("end of frame resumed");
    }

    IEnumerator YieldOther()
    {
        yield return "anything";
        Events.Add("other resumed");
    }

    IEnumerator Instant()
    {
        Events.Add("instant");
        yield break;
    }

    IEnumerator Outer()
    {
        Events.Add("outer");
        yield return StartCoroutine("Inner");
        Events.Add("outer resumed");
    }

    IEnumerator Inner()
    {
        Events.Add("inner");
        yield return null;
        Events.Add("inner done");
    }

    IEnumerator KeepInner()
    {
        kept = StartCoroutine("Inner");
        yield break;
    }

    IEnumerator WaitOnKept()
    {
        Events.Add("waiting");
        yield return kept;
        Events.Add("kept resumed");
    }

    IEnumerator Loop()
    {
        while (true)
        {
            Events.Add("loop");
            yield return null;
        }
    }

    IEnumerator LoopFixed()
    {
        while (true)
        {
            Events.Add("loop fixed");
            yield return new WaitForFixedUpdate();
        }
    }

    IEnumerator Throws()
    {
        Events.Add("throws");
        yield return null;
        throw new InvalidOperationException("coroutine failed");
    }
}

[ComponentRequirement(typeof(Receiver))]
public class NeedsReceiver : MonoBehaviour
{
}
}

namespace ScriptingTests
{
public class MessageTaker : MonoBehaviour
{
    void OnApplicationPause(bool paused) { Events.Add("pause " + paused); }
    void OnLevelWasLoaded(int level) { Events.Add("level " + level); }
    void OnWillRenderObject() { Events.Add("will render"); }
    void OnCollisionEnter(object collision) { Events.Add("collision"); }

    IEnumerator OnApplicationQuit()
    {
        Events.Add("quit");
        yield return null;
        Events.Add("quit resumed");
    }
}

// One-argument handlers of each kind the engine passes, one of which throws for a level of 13.
public class ArgumentTaker : MonoBehaviour
{
    void OnJointBreak(float force) { Events.Add("break " + force.ToString(CultureInfo.InvariantCulture)); }
    void OnApplicationPause(bool paused) { Events.Add("pause " + paused); }
    void OnCollisionEnter(object collision) { Events.Add("collision " + (collision == null ? "none" : "some")); }

    void OnLevelWasLoaded(int level)
    {
        if (level == 13)
            throw new InvalidOperationException("unlucky level"); // LEVEL-THROW-LINE
        Events.Add("level " + level);
    }
}

public class Hooked : MonoBehaviour
{
    public static bool destroyInOnGUI;

    void OnGUI()
    {
        Events.Add("OnGUI");
        if (destroyInOnGUI)
            Object.DestroyImmediate(gameObject);
    }

    void OnRenderObject() { Events.Add("OnRenderObject"); }
    void OnRenderImage(RenderTexture source, RenderTexture destination) { Events.Add("OnRenderImage"); }
    void OnAudioFilterRead(float[] data, int channels) { }
}
}

namespace ScriptingTests
{
public class HitTaker : MonoBehaviour
{
    void OnControllerColliderHit(Receiver hit) { Events.Add("hit"); }
}

public class Settings : ScriptableObject
{
    void Awake() { Events.Add("Awake"); }
    void OnEnable() { Events.Add("OnEnable"); }
    void OnDisable() { Events.Add("OnDisable"); }
    void OnDestroy() { Events.Add("OnDestroy"); }
}

// Destroys its game object, and itself with it, when it is disabled.
public class DestroysInOnDisable : MonoBehaviour
{
    void OnDisable()
    {
        Events.Add("OnDisable");
        Object.DestroyImmediate(gameObject);
    }
}
}

// Per-frame methods reached through a generic base class and through an override.
namespace ScriptingTests
{
public class GenericUpdate<T> : MonoBehaviour
{
    public T value;

    void Update() { Events.Add("Update " + typeof(T).Name + " " + GetType().Name); }
}

public class StringGenericUpdate : GenericUpdate<string>
{
}

public class IntGenericUpdate : GenericUpdate<int>
{
}

public class VirtualFrameMethods : MonoBehaviour
{
    protected virtual void Update() { Events.Add("base Update"); }
    protected virtual void LateUpdate() { Events.Add("base LateUpdate"); }
}

public class OverridingFrameMethods : VirtualFrameMethods
{
    protected override void Update()
    {
        Events.Add("override Update");
        base.Update();
    }
}

// An Update with a value-type result and a coroutine Start.
public class ValueUpdate : MonoBehaviour
{
    IEnumerator Start()
    {
        Events.Add("Start");
        yield return null;
        Events.Add("Start resumed");
    }

    int Update()
    {
        Events.Add("Update");
        return 7;
    }
}
}

// Methods with type parameters of their own beside the message handlers of the same names.
namespace ScriptingTests
{
public class GenericMethodUpdate : MonoBehaviour
{
    void Update<T>() { Events.Add("Update " + typeof(T).Name); }
    void Update() { Events.Add("Update"); }
    void LateUpdate() { Events.Add("LateUpdate"); }
    void Refresh<T>() { Events.Add("Refresh " + typeof(T).Name); }
}
}

namespace ScriptingTests
{
// Reports each Update with its object's name and, once, acts on another behaviour from there.
public class Neighbour : MonoBehaviour
{
    public static string action = "";
    public static Neighbour target;

    void Update()
    {
        Events.Add("Update " + name);
        string now = action;
        if (now.Length == 0 || target == this)
            return;
        action = "";
        if (now == "disable")
            target.enabled = false;
        else if (now == "destroy")
            Object.DestroyImmediate(target.gameObject);
        else if (now == "deactivate")
            target.gameObject.SetActive(false);
        else if (now == "add")
            target.gameObject.AddComponent(typeof(LifeCycle));
    }
}
}
