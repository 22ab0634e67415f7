using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// What the scripts below were called with, in order.
public static class Calls
{
    static List<string> s_Calls = new List<string>();

    public static void Add(string call) { s_Calls.Add(call); }

    public static string Take()
    {
        string taken = string.Join(",", s_Calls.ToArray());
        s_Calls.Clear();
        return taken;
    }
}

public static class Frames
{
    // One frame in the player loop's script order, later by the seconds.
    public static void RunFrame(float seconds, int fixedSteps) { SceneNatives.RunFrame(seconds, fixedSteps); }

    public static void Run(int count)
    {
        for (int i = 0; i < count; ++i)
            RunFrame(0.02f, 1);
    }

    public static T Add<T>(GameObject gameObject) where T : MonoBehaviour
    {
        return (T)SceneNatives.AddScript(gameObject, typeof(T));
    }
}

public class Recorder : MonoBehaviour
{
    public static bool disableInAwake;

    void Awake()
    {
        Calls.Add("Awake");
        if (disableInAwake)
            enabled = false;
    }

    void OnEnable() { Calls.Add("OnEnable"); }
    void Start() { Calls.Add("Start"); }
    void FixedUpdate() { Calls.Add("FixedUpdate"); }
    void Update() { Calls.Add("Update"); }
    void LateUpdate() { Calls.Add("LateUpdate"); }
    void OnDisable() { Calls.Add("OnDisable"); }
    void OnDestroy() { Calls.Add("OnDestroy"); }
    void Fire() { Calls.Add("Fire"); }
    void Tick() { Calls.Add("Tick"); }
}

// Its Start is a coroutine.
public class CoroutineStarter : MonoBehaviour
{
    IEnumerator Start()
    {
        Calls.Add("Start");
        yield return null;
        Calls.Add("Start resumed");
    }

    void Update() { Calls.Add("Update"); }
}

public class Stepper : MonoBehaviour
{
    public Coroutine kept;

    void Update() { Calls.Add("Update"); }

    public IEnumerator Yields(object value, string name)
    {
        yield return value;
        Calls.Add(name);
    }

    public IEnumerator Counting()
    {
        for (int i = 0; ; ++i)
        {
            Calls.Add("count " + i);
            yield return null;
        }
    }

    public IEnumerator Waiting()
    {
        Calls.Add("waiting");
        yield return StartCoroutine(Yields(null, "inner"));
        Calls.Add("waited");
    }

    IEnumerator Named()
    {
        for (;;)
        {
            Calls.Add("named");
            yield return null;
        }
    }

    public IEnumerator Instant()
    {
        yield break;
    }
}

[ComponentRequirement(typeof(Recorder))]
public class RequiresRecorder : MonoBehaviour
{
}

public class DestroysItsObjectInAwake : MonoBehaviour
{
    public static bool armed;

    void Awake()
    {
        if (armed)
            Object.DestroyImmediate(gameObject);
    }
}

[ComponentRequirement(typeof(DestroysItsObjectInAwake))]
public class RequiresADestroyer : MonoBehaviour
{
    void Awake() { Calls.Add("RequiresADestroyer Awake"); }
}

public class MonoBehaviourTests
{
    static GameObject MakeObject(string name)
    {
        Calls.Take();
        return SceneNatives.NewGameObject(name);
    }

    [Test]
    public void ScriptsReceiveTheLifeCycleCallsInOrder()
    {
        GameObject gameObject = MakeObject("Player");
        Recorder recorder = Frames.Add<Recorder>(gameObject);
        Assert.AreEqual("Awake,OnEnable", Calls.Take());
        Frames.Run(2);
        Assert.AreEqual("Start,FixedUpdate,Update,LateUpdate,FixedUpdate,Update,LateUpdate", Calls.Take());
        recorder.enabled = false;
        Assert.IsTrue(!recorder.enabled, "the switch reads back");
        Frames.Run(1);
        Assert.AreEqual("OnDisable", Calls.Take());
        recorder.enabled = true;
        Object.DestroyImmediate(gameObject);
        Assert.AreEqual("OnEnable,OnDisable,OnDestroy", Calls.Take());
        Assert.IsTrue(recorder == null, "a destroyed script equals null");
    }

    [Test]
    public void AStartWrittenAsACoroutineRunsAsOne()
    {
        GameObject gameObject = MakeObject("CoroutineStarter");
        Frames.Add<CoroutineStarter>(gameObject);
        Frames.Run(2);
        Assert.AreEqual("Start,Update,Update,Start resumed", Calls.Take());
        Object.DestroyImmediate(gameObject);
    }

    [Test]
    public void AScriptDisabledInAwakeGetsNoEnableStartOrUpdate()
    {
        Recorder.disableInAwake = true;
        GameObject gameObject = MakeObject("Quiet");
        Frames.Add<Recorder>(gameObject);
        Frames.Run(2);
        Assert.AreEqual("Awake,OnDisable", Calls.Take());
    }

    [Test]
    public void AScriptOnAnInactiveObjectWaitsForActivation()
    {
        GameObject gameObject = MakeObject("Sleeper");
        SceneNatives.SetSelfActive(gameObject, false);
        Frames.Add<Recorder>(gameObject);
        Frames.Run(1);
        Assert.AreEqual("", Calls.Take());
        SceneNatives.SetSelfActive(gameObject, true);
        Frames.Run(1);
        Assert.AreEqual("Awake,OnEnable,Start,FixedUpdate,Update,LateUpdate", Calls.Take());
    }

    [Test]
    public void DeclaredRequirementsAreAddedFirst()
    {
        // A required script class is found through its script asset, which the first one makes.
        Frames.Add<Recorder>(MakeObject("First"));
        GameObject gameObject = MakeObject("Needy");
        RequiresRecorder needy = Frames.Add<RequiresRecorder>(gameObject);
        Assert.IsTrue(needy != null, "the script is added");
        Assert.AreEqual("Awake,OnEnable", Calls.Take());
        Assert.IsTrue(needy.GetComponent<Recorder>() != null, "the required script is there");
    }

    [Test]
    public void ARequirementThatDestroysTheGameObjectEndsTheAdding()
    {
        DestroysItsObjectInAwake.armed = false;
        GameObject first = MakeObject("MakesTheScriptAsset");
        Frames.Add<DestroysItsObjectInAwake>(first);
        GameObject doomed = MakeObject("Doomed");
        DestroysItsObjectInAwake.armed = true;
        Natives.BeginLogCapture();
        RequiresADestroyer needy = Frames.Add<RequiresADestroyer>(doomed);
        string[] messages = Natives.EndLogCapture();
        DestroysItsObjectInAwake.armed = false;
        Assert.IsTrue(needy == null && doomed == null, "nothing is added to the destroyed object");
        Assert.AreEqual(1, messages.Length);
        Assert.AreEqual("Can't add script behaviour because its game object was destroyed while its required " +
                        "components were added.", messages[0]);
        Assert.AreEqual("", Calls.Take());
        Object.DestroyImmediate(first);
    }

    [Test]
    public void InvokesFireAtTheirFramesAndCancel()
    {
        Recorder recorder = Frames.Add<Recorder>(MakeObject("Invoker"));
        Frames.Run(1);
        Calls.Take();
        recorder.Invoke("Fire", 0.05f);
        recorder.InvokeRepeating("Tick", 0.01f, 0.04f);
        Assert.IsTrue(recorder.IsInvoking("Fire") && recorder.IsInvoking(), "both are pending");
        Frames.RunFrame(0.02f, 0);
        Assert.AreEqual("Update,Tick,LateUpdate", Calls.Take());
        Frames.RunFrame(0.04f, 0);
        Assert.AreEqual("Update,Fire,Tick,LateUpdate", Calls.Take());
        recorder.CancelInvoke("Fire");
        Assert.IsTrue(recorder.IsInvoking("Tick"), "another name stays");
        recorder.CancelInvoke();
        Assert.IsTrue(!recorder.IsInvoking(), "nothing is pending");
        Frames.RunFrame(1.0f, 0);
        Assert.AreEqual("Update,LateUpdate", Calls.Take());
    }

    [Test]
    public void InvokeRepeatingRefusesATinyOrNegativeRate()
    {
        Recorder recorder = Frames.Add<Recorder>(MakeObject("Rates"));
        foreach (float rate in new float[] { 0.000005f, -1f })
        {
            OrvunException thrown = Assert.Throws<OrvunException>(() => recorder.InvokeRepeating("Tick", 0f, rate));
            Assert.AreEqual("Invoke repeat rate has to be larger than 0.00001F)", thrown.Message);
        }
        Assert.IsTrue(!recorder.IsInvoking(), "nothing was scheduled");
        recorder.InvokeRepeating("Tick", 0.01f, 0f);
        Frames.RunFrame(0.02f, 0);
        Frames.RunFrame(0.02f, 0);
        Assert.AreEqual("Awake,OnEnable,Start,Update,Tick,LateUpdate,Update,LateUpdate", Calls.Take());
    }

    [Test]
    public void CoroutinesResumeInThePhaseOfWhatTheyYield()
    {
        Stepper stepper = Frames.Add<Stepper>(MakeObject("Stepper"));
        Frames.Run(1);
        Calls.Take();
        stepper.StartCoroutine(stepper.Yields(null, "null"));
        stepper.StartCoroutine(stepper.Yields(new WaitForFixedUpdate(), "fixed"));
        stepper.StartCoroutine(stepper.Yields(new WaitForEndOfFrame(), "end of frame"));
        stepper.StartCoroutine(stepper.Yields(new WaitForSeconds(0.5f), "seconds"));
        stepper.StartCoroutine(stepper.Yields(42, "other"));
        Frames.RunFrame(0.3f, 1);
        Assert.AreEqual("fixed,Update,null,other,end of frame", Calls.Take());
        Frames.RunFrame(0.3f, 1);
        Assert.AreEqual("Update,seconds", Calls.Take());
    }

    [Test]
    public void ACoroutineWaitsForAnotherAndEndsWithinItsStartWhenItYieldsNothing()
    {
        Stepper stepper = Frames.Add<Stepper>(MakeObject("Nested"));
        Assert.IsTrue(stepper.StartCoroutine(stepper.Instant()) == null, "a coroutine over in its first step");
        Assert.IsTrue(stepper.StartCoroutine(stepper.Waiting()) != null, "a waiting coroutine has a handle");
        Assert.AreEqual("waiting", Calls.Take());
        Frames.Run(1);
        Assert.AreEqual("Update,inner,waited", Calls.Take());
    }

    [Test]
    public void CoroutinesStopByNameAllAtOnceAndWithTheirObject()
    {
        GameObject gameObject = MakeObject("Stopper");
        Stepper stepper = Frames.Add<Stepper>(gameObject);
        Frames.Run(1);
        stepper.StartCoroutine("Named");
        stepper.StartCoroutine(stepper.Counting());
        Calls.Take();
        stepper.StopCoroutine("Named");
        Frames.Run(1);
        Assert.AreEqual("Update,count 1", Calls.Take());
        stepper.StopAllCoroutines();
        Frames.Run(1);
        Assert.AreEqual("Update", Calls.Take());
        stepper.StartCoroutine(stepper.Counting());
        Object.DestroyImmediate(gameObject);
        Frames.Run(2);
        Assert.AreEqual("count 0", Calls.Take());
    }

    [Test]
    public void StartingCoroutinesIsRefusedWithTheMessages()
    {
        GameObject gameObject = MakeObject("Refuser");
        Stepper stepper = Frames.Add<Stepper>(gameObject);
        NullReferenceException thrown = Assert.Throws<NullReferenceException>(() => stepper.StartCoroutine_Auto(null));
        Assert.AreEqual("(null)", thrown.Message);
        Assert.Throws<NullReferenceException>(() => stepper.StartCoroutine((string)null, null));
        SceneNatives.SetSelfActive(gameObject, false);
        Natives.BeginLogCapture();
        Assert.IsTrue(stepper.StartCoroutine(stepper.Counting()) == null, "not on an inactive object");
        Assert.IsTrue(stepper.StartCoroutine("Named") == null, "not by name either");
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(2, messages.Length);
        Assert.AreEqual("Coroutine couldn't be started because the the game object 'Refuser' is inactive!", messages[0]);
        Assert.AreEqual("Coroutine 'Named' couldn't be started because the the game object 'Refuser' is inactive!",
                        messages[1]);
    }

    [Test]
    public void HandlesFinalisedOnTheCollectorsThreadLeaveTheRunningCoroutinesIntact()
    {
        Stepper stepper = Frames.Add<Stepper>(MakeObject("Collected"));
        for (int i = 0; i < 100; ++i)
            stepper.StartCoroutine(stepper.Yields(null, "done"));
        stepper.StartCoroutine(stepper.Counting());
        Calls.Take();
        Frames.Run(1);
        GC.Collect();
        GC.WaitForPendingFinalizers();
        Frames.Run(1);
        stepper.StartCoroutine(stepper.Yields(null, "later"));
        Frames.Run(1);
        string calls = Calls.Take();
        Assert.AreEqual(100, calls.Split(',').Length - 7, "every short coroutine ended");
        Assert.IsTrue(calls.EndsWith(",done,count 1,Update,count 2,Update,count 3,later"), calls);
    }

    [Test]
    public void TheGUILayoutFlagIsStoredOnTheBehaviour()
    {
        Stepper stepper = Frames.Add<Stepper>(MakeObject("Layout"));
        Assert.IsTrue(stepper.useGUILayout, "on for a new script");
        stepper.useGUILayout = false;
        Assert.IsTrue(!stepper.useGUILayout, "switched off");
        Object.DestroyImmediate(stepper);
        Assert.Throws<NullReferenceException>(() => stepper.enabled = true);
    }
}
}
