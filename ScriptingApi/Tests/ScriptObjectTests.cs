using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class TestData : ScriptableObject
{
    public int value = 7;
}

public class UnregisteredData : ScriptableObject
{
}

public class SelfDestroyingData : ScriptableObject
{
    public static int awakened;

    void Awake()
    {
        ++awakened;
        Object.DestroyImmediate(this);
    }
}

// Destroys itself in Awake once armed: its copies do, the original does not.
public class ArmedSelfDestroyingData : ScriptableObject
{
    public static bool armed;

    void Awake()
    {
        if (armed)
            Object.DestroyImmediate(this);
    }
}

public class Counter : MonoBehaviour
{
    public int received;

    void Ping(int amount)
    {
        received += amount;
    }
}

public class SubCounter : Counter
{
}

// Takes its whole game object along when it is switched off.
public class SelfDestroyer : MonoBehaviour
{
    void OnDisable()
    {
        Object.DestroyImmediate(gameObject);
    }
}

public class ScriptObjectTests
{
    static bool s_Registered;

    static void RegisterScripts()
    {
        if (s_Registered)
            return;
        s_Registered = true;
        SceneNatives.RegisterScript(typeof(TestData));
        SceneNatives.RegisterScript(typeof(Counter));
        SceneNatives.RegisterScript(typeof(SubCounter));
        SceneNatives.RegisterScript(typeof(SelfDestroyingData));
        SceneNatives.RegisterScript(typeof(ArmedSelfDestroyingData));
    }

    [Test]
    public void CreateInstanceMakesAScriptObjectThatTheSceneFindersKeep()
    {
        RegisterScripts();
        TestData byName = (TestData)ScriptableObject.CreateInstance("TestData");
        TestData byType = ScriptableObject.CreateInstance<TestData>();
        Assert.IsTrue(byName != null && byType != null && byName != byType, "two live script objects");
        Assert.AreEqual(7, byName.value, "the constructor ran");
        Assert.IsTrue(byName.GetInstanceIdentifier() < 0, "a runtime instance ID");
        Object[] found = Object.FindObjectsOfType(typeof(TestData));
        Assert.AreEqual(typeof(TestData[]), found.GetType());
        Assert.AreEqual(2, found.Length, "script objects have no game object and are still found");
        Assert.IsTrue(found[0] == byType && found[1] == byName, "ascending instance IDs");
        Assert.AreEqual(" (TestData)", byName.ToString());
        Object.DestroyImmediate(byName);
        Object.DestroyImmediate(byType);
        Assert.IsTrue(byName == null, "destroyed");
    }

    [Test]
    public void CreateInstanceRefusesWhatIsNoScriptableObjectScript()
    {
        RegisterScripts();
        Natives.BeginLogCapture();
        Assert.IsTrue(ScriptableObject.CreateInstance("Counter") == null, "a component script");
        Assert.IsTrue(ScriptableObject.CreateInstance("Nothing") == null, "no such script");
        Assert.IsTrue(ScriptableObject.CreateInstance(typeof(UnregisteredData)) == null, "a class without a script");
        Assert.IsTrue(ScriptableObject.CreateInstance(typeof(Counter)) == null, "a component class");
        Assert.IsTrue(ScriptableObject.CreateInstance((Type)null) == null, "no type");
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(4, messages.Length);
        Assert.AreEqual("Instance of Counter couldn't be created. The the script class needs to derive from " +
                        "ScriptableObject.", messages[0]);
        Assert.AreEqual("Instance of Nothing couldn't be created because there is no script with that name.",
                        messages[1]);
        Assert.AreEqual("Instance of UnregisteredData couldn't be created because there is no script with that name.",
                        messages[2]);
        Assert.AreEqual(messages[0], messages[3]);
    }

    [Test]
    public void AScriptObjectThatDestroysItselfInAwakeIsNotHandedOut()
    {
        RegisterScripts();
        Assert.IsTrue(ScriptableObject.CreateInstance<SelfDestroyingData>() == null, "by type");
        Assert.IsTrue(ScriptableObject.CreateInstance("SelfDestroyingData") == null, "by name");
        Assert.AreEqual(2, SelfDestroyingData.awakened, "each one awoke");
        Assert.AreEqual(0, Object.FindObjectsOfType(typeof(SelfDestroyingData)).Length, "nothing is left behind");
    }

    [Test]
    public void ACopyThatDestroysItselfInAwakeIsNotHandedOut()
    {
        RegisterScripts();
        ArmedSelfDestroyingData.armed = false;
        ArmedSelfDestroyingData original = ScriptableObject.CreateInstance<ArmedSelfDestroyingData>();
        ArmedSelfDestroyingData.armed = true;
        Object copy = Object.Instantiate(original);
        ArmedSelfDestroyingData.armed = false;
        Assert.IsTrue(original != null && copy == null, "the copy destroyed itself");
        Assert.AreEqual(1, Object.FindObjectsOfType(typeof(ArmedSelfDestroyingData)).Length, "the original alone");
        Object.DestroyImmediate(original);
    }

    [Test]
    public void NewWarnsAndStillMakesTheNativeObject()
    {
        RegisterScripts();
        Natives.BeginLogCapture();
        TestData made = new TestData();
        UnregisteredData orphan = new UnregisteredData();
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(3, messages.Length);
        Assert.AreEqual("OrvunEngineTests.TestData must be instantiated using the ScriptableObject.CreateInstance " +
                        "method instead of new TestData.", messages[0]);
        Assert.Contains("new UnregisteredData.", messages[1]);
        Assert.AreEqual("Instance of UnregisteredData couldn't be created because there is no script with that name.",
                        messages[2]);
        Assert.IsTrue(made != null && made.GetInstanceIdentifier() != 0, "bound to a native object");
        Assert.IsTrue(orphan == null, "no script: no native object");
        Object.DestroyImmediate(made);
    }

    [Test]
    public void DestroyDisablesTheBehavioursOfTheObjectAndItsChildrenAtOnce()
    {
        RegisterScripts();
        GameObject root = SceneNatives.NewGameObject("DestroyRoot");
        GameObject child = SceneNatives.NewGameObject("DestroyChild");
        GameObject grandchild = SceneNatives.NewGameObject("DestroyGrandchild");
        SceneNatives.SetParent(child, root);
        SceneNatives.SetParent(grandchild, child);
        Counter onRoot = (Counter)SceneNatives.AddScript(root, typeof(Counter));
        Counter onChild = (Counter)SceneNatives.AddScript(child, typeof(Counter));
        Counter onGrandchild = (Counter)SceneNatives.AddScript(grandchild, typeof(Counter));
        GameObject other = SceneNatives.NewGameObject("DestroyLater");
        Counter delayed = (Counter)SceneNatives.AddScript(other, typeof(Counter));

        Object.Destroy(root);
        Object.Destroy(delayed, 5.0f);
        Assert.IsTrue(!onRoot.enabled && !onChild.enabled, "the object's and its children's behaviours");
        Assert.IsTrue(onGrandchild.enabled, "the children's own children are left alone");
        Assert.IsTrue(delayed.enabled, "a delayed destruction disables nothing");
        Assert.IsTrue(root != null, "destroyed later");
        SceneNatives.RunDelayedCalls(0.1f);
        Assert.IsTrue(root == null && grandchild == null && onGrandchild == null, "the hierarchy is gone");
        Assert.IsTrue(delayed != null, "not due yet");
        Object.DestroyImmediate(other);
    }

    [Test]
    public void AnObjectDestroyedWhileItsBehavioursAreDisabledIsNotDestroyedAgain()
    {
        GameObject root = SceneNatives.NewGameObject("SelfDestroying");
        GameObject child = SceneNatives.NewGameObject("SelfDestroyingChild");
        SceneNatives.SetParent(child, root);
        SceneNatives.AddScript(root, typeof(SelfDestroyer));
        Counter onChild = (Counter)SceneNatives.AddScript(child, typeof(Counter));
        Object.Destroy(root);
        Assert.IsTrue(root == null && onChild == null, "the disabling script destroyed the hierarchy");
        SceneNatives.RunDelayedCalls(0.1f);
        Assert.IsTrue(root == null, "still gone");
    }

    [Test]
    public void AScriptThatDestroysItsObjectWhenSwitchedOffLeavesNothingBehind()
    {
        GameObject holder = SceneNatives.NewGameObject("SwitchedOff");
        SelfDestroyer destroyer = (SelfDestroyer)SceneNatives.AddScript(holder, typeof(SelfDestroyer));
        destroyer.enabled = false;
        Assert.IsTrue(holder == null && destroyer == null, "OnDisable destroyed the object and the script");
        SceneNatives.RunDelayedCalls(0.1f);
        Assert.AreEqual(0, Object.FindObjectsOfTypeAll(typeof(SelfDestroyer)).Length);
    }

    [Test]
    public void ScriptComponentsAreFoundByTheirScriptClass()
    {
        RegisterScripts();
        GameObject holder = SceneNatives.NewGameObject("ScriptHolder");
        Counter plain = (Counter)SceneNatives.AddScript(holder, typeof(Counter));
        SubCounter sub = (SubCounter)SceneNatives.AddScript(holder, typeof(SubCounter));
        Assert.AreEqual(1, Object.FindObjectsOfType(typeof(SubCounter)).Length, "only the subclass");
        Assert.AreEqual(2, Object.FindObjectsOfType<Counter>().Length, "the class and its subclass");
        Assert.AreEqual(2, Object.FindObjectsOfType(typeof(MonoBehaviour)).Length, "every script component");
        Assert.IsTrue(plain.GetComponent<SubCounter>() == sub, "GetComponent by script class");
        Assert.IsTrue(sub.GetComponent(typeof(Counter)) == plain, "the first match in component order");
        Assert.AreEqual(2, plain.GetComponents<Counter>().Length);
        Assert.AreEqual("ScriptHolder (SubCounter)", sub.ToString());
        Object.DestroyImmediate(holder);
    }

    [Test]
    public void MessagesThroughAComponentReachTheGameObjectsScripts()
    {
        RegisterScripts();
        GameObject parent = SceneNatives.NewGameObject("MessageParent");
        GameObject child = SceneNatives.NewGameObject("MessageChild");
        SceneNatives.SetParent(child, parent);
        Counter onParent = (Counter)SceneNatives.AddScript(parent, typeof(Counter));
        Counter onChild = (Counter)SceneNatives.AddScript(child, typeof(Counter));
        Transform childTransform = SceneNatives.TransformOf(child);

        childTransform.SendMessage("Ping", 1);
        Assert.IsTrue(onChild.received == 1 && onParent.received == 0, "the game object only");
        childTransform.SendMessageUpwards("Ping", 10);
        Assert.IsTrue(onChild.received == 11 && onParent.received == 10, "and its ancestors");
        SceneNatives.TransformOf(parent).BroadcastMessage("Ping", 100, SendMessageOptions.DontRequireReceiver);
        Assert.IsTrue(onChild.received == 111 && onParent.received == 110, "and its children");
        childTransform.SendMessage("Missing");
        SceneNatives.SetSelfActive(child, false);
        childTransform.SendMessage("Ping", 1000);
        Assert.AreEqual(111, onChild.received, "an inactive game object receives nothing");
        Object.DestroyImmediate(parent);
    }
}
}
