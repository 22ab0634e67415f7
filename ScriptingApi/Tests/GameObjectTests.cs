using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// Scripts found by class name and by their base class.
public class ProbeBase : MonoBehaviour
{
}

public class ProbeDerived : ProbeBase
{
}

// Script classes that can not be added.
public abstract class AbstractProbe : MonoBehaviour
{
}

public class GenericProbe<T> : MonoBehaviour
{
}

public class Listener : MonoBehaviour
{
    public static int heard;

    void Heard(int value) { heard += value; }
}

// Removes itself from its game object when it hears the message.
public class SelfRemovingListener : MonoBehaviour
{
    public static int heard;

    void Heard(int value)
    {
        heard += value;
        Object.DestroyImmediate(this);
    }
}

public class GameObjectTests
{
    static string[] Captured(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }

    static void AssertLogged(string expected, string[] messages)
    {
        Assert.AreEqual(1, messages.Length, "one message: " + string.Join(" | ", messages));
        Assert.AreEqual(expected, messages[0]);
    }

    [Test]
    public void TheConstructorsMakeANamedObjectWithATransform()
    {
        GameObject unnamed = new GameObject();
        Assert.AreEqual("New Game Object", unnamed.name);
        Assert.IsTrue(unnamed.transform != null, "a transform");
        Assert.IsTrue(unnamed.transform.gameObject == unnamed, "the transform's game object is the object");
        Assert.IsTrue(unnamed.activeSelf && unnamed.activeInHierarchy, "made active");
        Assert.IsTrue(unnamed.gameObject == unnamed, "gameObject of a game object is itself");

        GameObject named = new GameObject("Named", typeof(ProbeBase));
        Assert.AreEqual("Named", named.name);
        Assert.IsTrue(named.GetComponent<ProbeBase>() != null, "the listed script is added");

        // The object exists before the list is read.
        int before = SceneNatives.CountNamed(typeof(GameObject), "FromNullList");
        Assert.Throws<NullReferenceException>(delegate { new GameObject("FromNullList", null); });
        Assert.AreEqual(before + 1, SceneNatives.CountNamed(typeof(GameObject), "FromNullList"));
    }

    [Test]
    public void TagsAreReadWrittenAndComparedByName()
    {
        GameObject tagged = new GameObject("Tagged");
        Assert.AreEqual("Untagged", tagged.tag);
        tagged.tag = "Player";
        Assert.AreEqual("Player", tagged.tag);
        Assert.IsTrue(tagged.CompareTag("Player") && !tagged.CompareTag("Respawn"), "compared by number");

        OrvunException unknown = Assert.Throws<OrvunException>(delegate { tagged.tag = "NoSuchTag"; });
        Assert.AreEqual("Tag: NoSuchTag is not defined!", unknown.Message);
        Assert.AreEqual("Player", tagged.tag);
        Assert.Throws<OrvunException>(delegate { tagged.CompareTag("NoSuchTag"); });

        SceneNatives.SetTag(tagged, 12345);
        OrvunException undefined = Assert.Throws<OrvunException>(delegate { string tag = tagged.tag; });
        Assert.AreEqual("GameObject has undefined tag!", undefined.Message);
        Object.DestroyImmediate(tagged);
    }

    [Test]
    public void RefusedNamesLeaveNoNativeMemoryBehind()
    {
        // Long enough that each native copy of the name is a kilobyte on the heap.
        string name = new string('n', 1000);
        GameObject probe = new GameObject("LeakProbe");
        OrvunException unknown = Assert.Throws<OrvunException>(delegate { probe.tag = name; });
        Assert.AreEqual("Tag: " + name + " is not defined!", unknown.Message);
        NativeHeap.RaisesLeavingNothing<OrvunException>(delegate { probe.tag = name; });
        NativeHeap.RaisesLeavingNothing<OrvunException>(delegate { probe.CompareTag(name); });
        NativeHeap.RaisesLeavingNothing<OrvunException>(delegate { GameObject.FindGameObjectsWithTag(name); });
        // A dead game object is refused whatever the name, which must not be converted first.
        Object.DestroyImmediate(probe);
        NativeHeap.RaisesLeavingNothing<NullReferenceException>(delegate { probe.GetComponent(name); });
    }

    [Test]
    public void FindingByTagSkipsUntaggedObjects()
    {
        GameObject first = new GameObject("FirstFinish");
        GameObject second = new GameObject("SecondFinish");
        first.tag = "Finish";
        second.tag = "Finish";
        new GameObject("Plain");

        Assert.IsTrue(GameObject.FindGameObjectWithTag("Finish") == first, "the earliest tagged");
        Assert.IsTrue(GameObject.FindByTag("Finish") == first, "the same search");
        GameObject[] finished = GameObject.FindGameObjectsWithTag("Finish");
        Assert.AreEqual(2, finished.Length);
        Assert.IsTrue(finished[0] == first && finished[1] == second, "in list order");

        Assert.AreEqual(null, GameObject.FindGameObjectWithTag("Untagged"));
        Assert.AreEqual(0, GameObject.FindGameObjectsWithTag("Untagged").Length);
        GameObject[] unused = GameObject.FindGameObjectsWithTag("EditorOnly");
        Assert.IsTrue(unused != null && unused.Length == 0, "an unused tag gives an empty array");
        Assert.Throws<OrvunException>(delegate { GameObject.FindGameObjectWithTag("NoSuchTag"); });
    }

    [Test]
    public void LayersOutsideTheRangeAreRefused()
    {
        GameObject layered = new GameObject("Layered");
        layered.layer = 31;
        Assert.AreEqual(31, layered.layer);
        foreach (int bad in new int[] { 32, -1 })
        {
            AssertLogged("A game object can only be in one layer. The layer needs to be in the range [0...31]",
                         Captured(delegate { layered.layer = bad; }));
            Assert.AreEqual(31, layered.layer, "kept after " + bad);
        }
    }

    [Test]
    public void ActivityFollowsTheParent()
    {
        GameObject parent = new GameObject("ActiveParent");
        GameObject child = new GameObject("ActiveChild");
        child.transform.parent = parent.transform;
        parent.SetActive(false);
        Assert.IsTrue(child.activeSelf && !child.activeInHierarchy && !child.active, "inactive below an inactive parent");
        parent.active = true;
        Assert.IsTrue(child.activeInHierarchy, "active again");

        parent.SetActiveRecursively(false);
        Assert.IsTrue(!parent.activeSelf && !child.activeSelf, "both own flags cleared");
        parent.SetActiveRecursively(true);
        Assert.IsTrue(parent.activeSelf && child.activeInHierarchy, "both active");
        parent.isStatic = true;
        Assert.IsTrue(!parent.isStatic && !parent.isStaticBatchable, "never static");
    }

    [Test]
    public void FindTakesPathsAmongActiveObjects()
    {
        GameObject root = new GameObject("FindRoot");
        GameObject middle = new GameObject("FindMiddle");
        GameObject leaf = new GameObject("FindLeaf");
        middle.transform.parent = root.transform;
        leaf.transform.parent = middle.transform;

        Assert.IsTrue(GameObject.Find("FindLeaf") == leaf, "by name");
        Assert.IsTrue(GameObject.Find("/FindRoot/FindMiddle/FindLeaf") == leaf, "by path from the root");
        Assert.IsTrue(GameObject.Find("FindMiddle/FindLeaf") == leaf, "by a partial path");
        Assert.AreEqual(null, GameObject.Find(""));
        middle.SetActive(false);
        Assert.AreEqual(null, GameObject.Find("/FindRoot/FindMiddle/FindLeaf"));
        Assert.AreEqual(null, GameObject.Find("FindLeaf"));
    }

    [Test]
    public void ComponentsAreFoundByTypeAndByName()
    {
        // A class name finds scripts through the script assets; ProbeDerived's is made by adding it.
        SceneNatives.RegisterScript(typeof(ProbeBase));
        GameObject holder = new GameObject("Holder");
        ProbeDerived derived = holder.AddComponent<ProbeDerived>();
        Assert.IsTrue(derived != null, "added by type");

        Assert.IsTrue(holder.GetComponent<ProbeBase>() == derived, "a subclass matches its base");
        Assert.IsTrue(holder.GetComponent("ProbeBase") == derived, "by the base's class name");
        Assert.IsTrue(holder.GetComponent("ProbeDerived") == derived, "by its own class name");
        Assert.IsTrue(holder.GetComponent("Transform") == holder.transform, "a native class name");
        Assert.IsTrue(holder.GetComponent("Component") == holder.transform, "the first component of a base class");
        Assert.AreEqual(null, holder.GetComponent("NoSuchClass"));
        Assert.AreEqual(null, holder.GetComponent("Listener"));
        Assert.AreEqual(null, holder.GetComponent<Listener>());
        Assert.AreEqual(null, holder.camera);
        Assert.AreEqual(null, holder.light);
        Assert.AreEqual(null, holder.rigidbody);

        ArgumentException noType = Assert.Throws<ArgumentException>(delegate { holder.GetComponent((Type)null); });
        Assert.AreEqual("Type can not be null.", noType.Message);
    }

    [Test]
    public void ComponentListsSpanTheSubtree()
    {
        GameObject top = new GameObject("Top", typeof(ProbeBase));
        GameObject hidden = new GameObject("Hidden", typeof(ProbeBase));
        GameObject below = new GameObject("Below", typeof(ProbeDerived));
        hidden.transform.parent = top.transform;
        below.transform.parent = hidden.transform;
        hidden.SetActive(false);

        Assert.AreEqual(1, top.GetComponentsInSubtree(typeof(ProbeBase)).Length, "inactive objects left out");
        Assert.AreEqual(3, top.GetComponentsInSubtree(typeof(ProbeBase), true).Length, "inactive ones taken");
        ProbeBase[] typed = top.GetComponentsInSubtree<ProbeBase>(true);
        Assert.AreEqual(3, typed.Length);
        Assert.AreEqual(typeof(ProbeBase[]), typed.GetType());
        Assert.AreEqual(typeof(Component[]), top.GetComponents(typeof(ProbeBase)).GetType());
        Assert.AreEqual(1, hidden.GetComponents(typeof(ProbeBase)).Length, "an inactive object's own components");
        Assert.AreEqual(2, hidden.GetComponents<Component>().Length);

        Assert.AreEqual(null, hidden.GetComponentInSubtree(typeof(ProbeBase)));
        Assert.IsTrue(top.GetComponentInSubtree<ProbeBase>() == top.GetComponent<ProbeBase>(), "its own first");
    }

    [Test]
    public void AddingAMissingClassIsLoggedAndAnswersNull()
    {
        GameObject holder = new GameObject("AddTarget");
        Component added = null;
        AssertLogged("Can't add component because class 'NoSuchComponent' doesn't exist!",
                     Captured(delegate { added = holder.AddComponent("NoSuchComponent"); }));
        Assert.AreEqual(null, added);
        AssertLogged("Can't add component because 'Random' is not derived from Component.",
                     Captured(delegate { added = holder.AddComponent(typeof(OrvunEngine.Random)); }));
        Assert.AreEqual(null, added);
        AssertLogged("Can't add script behaviour AbstractProbe. The script class can't be abstract!",
                     Captured(delegate { added = holder.AddComponent(typeof(AbstractProbe)); }));
        Assert.AreEqual(null, added);
        AssertLogged("Can't add script behaviour GenericProbe`1. Generic MonoBehaviours are not supported!",
                     Captured(delegate { added = holder.AddComponent(typeof(GenericProbe<int>)); }));
        Assert.AreEqual(null, added);
        Assert.Throws<NullReferenceException>(delegate { holder.AddComponent((Type)null); });
    }

    [Test]
    public void MessagesReachActiveScriptsOnly()
    {
        GameObject parent = new GameObject("MessageParent", typeof(Listener));
        GameObject child = new GameObject("MessageChild", typeof(Listener));
        child.transform.parent = parent.transform;
        Listener.heard = 0;

        parent.SendMessage("Heard", 1);
        Assert.AreEqual(1, Listener.heard);
        parent.BroadcastMessage("Heard", 10);
        Assert.AreEqual(21, Listener.heard);
        child.SendMessageUpwards("Heard", 100, SendMessageOptions.DontRequireReceiver);
        Assert.AreEqual(221, Listener.heard);

        Assert.AreEqual(0, Captured(delegate { parent.SendMessage("NobodyHasThis"); }).Length);
        child.SetActive(false);
        parent.BroadcastMessage("Heard", 1000);
        Assert.AreEqual(1221, Listener.heard);
    }

    [Test]
    public void AReceiverRemovingItselfDoesNotHideTheNextOne()
    {
        GameObject holder = new GameObject("SelfRemoving", typeof(SelfRemovingListener), typeof(SelfRemovingListener),
                                           typeof(Listener));
        SelfRemovingListener.heard = 0;
        Listener.heard = 0;

        holder.SendMessage("Heard", 1);
        Assert.AreEqual(2, SelfRemovingListener.heard);
        Assert.AreEqual(1, Listener.heard);
        Assert.AreEqual(null, holder.GetComponent<SelfRemovingListener>());
    }

    [Test]
    public void OnlyTheBuiltInShapesArePrimitives()
    {
        Assert.AreEqual(null, GameObject.CreatePrimitive((PrimitiveType)6));
        Assert.AreEqual(null, GameObject.CreatePrimitive((PrimitiveType)(-1)));
    }

    [Test]
    public void RemovedAnimationCallsSayWhatToUse()
    {
        GameObject holder = new GameObject("Animated");
        AssertLogged("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();",
                     Captured(delegate { holder.PlayAnimation(null); }));
        AssertLogged("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();",
                     Captured(delegate { holder.StopAnimation(); }));
    }

    [Test]
    public void ADestroyedGameObjectRaisesTheNullReferenceError()
    {
        GameObject doomed = new GameObject("Doomed");
        Object.DestroyImmediate(doomed);
        NullReferenceException error = Assert.Throws<NullReferenceException>(delegate { int layer = doomed.layer; });
        Assert.AreEqual("", error.Message);
        Assert.Throws<NullReferenceException>(delegate { doomed.SetActive(true); });
        Assert.Throws<NullReferenceException>(delegate { Transform gone = doomed.transform; });
    }
}
}
