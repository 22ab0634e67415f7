using System;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// Scene objects made by the test runner for the tests (its frames: Framework/SceneFrameNatives.cs).
public static partial class SceneNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static GameObject NewGameObject(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetParent(GameObject child, GameObject parent);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetSelfActive(GameObject gameObject, bool active);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static TextAsset NewTextAsset(string name, string text, bool persistent);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetTag(GameObject gameObject, int tag);
    // As if the object belonged to a content file (a prefab asset) when persistent.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetPersistent(Object target, bool persistent);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RegisterScript(Type type);
    // While a log capture runs: "<console kind>:<text with its file and line>" per entry.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] CapturedLogEntries();

    public static Transform TransformOf(GameObject gameObject)
    {
        foreach (Transform transform in Object.FindObjectsOfTypeIncludingAssets(typeof(Transform)))
            if (transform.gameObject == gameObject)
                return transform;
        return null;
    }

    public static int CountNamed(Type type, string name)
    {
        int count = 0;
        foreach (Object found in Object.FindObjectsOfTypeIncludingAssets(type))
            if (found.name == name)
                ++count;
        return count;
    }
}

public class ObjectTests
{
    [Test]
    public void ADestroyedObjectEqualsNullAndKeepsItsHashCode()
    {
        GameObject doomed = SceneNatives.NewGameObject("Doomed");
        int id = doomed.GetInstanceIdentifier();
        Assert.IsTrue(doomed != null && doomed && !(doomed == null), "a live object is not null");
        Assert.AreEqual(id, doomed.GetHashCode());
        Assert.IsTrue(!doomed.Equals("text"), "a live object is not equal to something else");

        Object.DestroyImmediate(doomed);
        Assert.IsTrue(doomed == null && !doomed, "a destroyed object equals null and is false");
        Assert.IsTrue(!ReferenceEquals(doomed, null), "the reference itself stays valid");
        Assert.IsTrue(doomed.Equals("text"), "a destroyed object compares with another kind as null does");
        Assert.AreEqual(id, doomed.GetHashCode());
        Assert.IsTrue((Object)null == (Object)null, "null equals null");
    }

    [Test]
    public void LiveObjectsAreEqualByInstanceIdentity()
    {
        GameObject a = SceneNatives.NewGameObject("A");
        GameObject b = SceneNatives.NewGameObject("B");
        Assert.IsTrue(a != b && !a.Equals(b), "two objects differ");
        Assert.IsTrue(a == SceneNatives.TransformOf(a).gameObject, "the game object of its transform is itself");
        Object.DestroyImmediate(a);
        Object.DestroyImmediate(b);
        Assert.IsTrue(a == b, "two destroyed objects are both null");
    }

    [Test]
    public void NamesHideFlagsAndTheTextForm()
    {
        GameObject player = SceneNatives.NewGameObject("Player");
        Assert.AreEqual("Player (OrvunEngine.GameObject)", player.ToString());
        player.name = "Hero";
        Assert.AreEqual("Hero", player.name);
        Assert.AreEqual("Hero (OrvunEngine.Transform)", SceneNatives.TransformOf(player).ToString());
        player.name = null;
        Assert.AreEqual("", player.name);
        TextAsset text = SceneNatives.NewTextAsset("T", "body", false);
        Assert.AreEqual("body", text.ToString());

        player.hideFlags = (HideFlags)0x13;
        Assert.AreEqual((HideFlags)3, player.hideFlags);
        player.hideFlags = HideFlags.None;

        Object.DestroyImmediate(player);
        Object.DestroyImmediate(text);
        Assert.AreEqual("null", player.ToString());
        Assert.Throws<NullReferenceException>(delegate { string name = player.name; });
        Assert.Throws<NullReferenceException>(delegate { player.hideFlags = HideFlags.DontSave; });
        Object nothing = null;
        Assert.Throws<NullReferenceException>(delegate { string name = nothing.name; });
    }

    [Test]
    public void DestroyWaitsForTheDelayedCalls()
    {
        GameObject now = SceneNatives.NewGameObject("Now");
        GameObject later = SceneNatives.NewGameObject("Later");
        Object.Destroy(now);
        Object.DestroyObject(later, 2.0f);
        Assert.IsTrue(now != null, "nothing is destroyed inside the call");
        SceneNatives.RunDelayedCalls(1.0f);
        Assert.IsTrue(now == null, "no delay: destroyed by the next pass");
        Assert.IsTrue(later != null, "not due yet");
        SceneNatives.RunDelayedCalls(1.5f);
        Assert.IsTrue(later == null, "destroyed once due");

        Object.Destroy(null);
        Object.Destroy(now, 1.0f);
        Object.DestroyImmediate(null);
        Object.DestroyImmediate(now, true);
    }

    [Test]
    public void DestroyImmediateTakesTheComponentsAlong()
    {
        GameObject holder = SceneNatives.NewGameObject("Holder");
        Transform transform = SceneNatives.TransformOf(holder);
        Object.DestroyImmediate(holder, true);
        Assert.IsTrue(holder == null && transform == null, "the game object goes with its components");
    }

    [Test]
    public void InstantiateCopiesTheWholeHierarchy()
    {
        GameObject parent = SceneNatives.NewGameObject("CopyParent");
        GameObject child = SceneNatives.NewGameObject("CopyChild");
        SceneNatives.SetParent(child, parent);

        GameObject copy = (GameObject)Object.Instantiate(parent);
        Assert.AreEqual("CopyParent(Clone)", copy.name);
        Assert.IsTrue(copy != parent, "the copy is a new object");
        Assert.AreEqual(2, SceneNatives.CountNamed(typeof(GameObject), "CopyChild"), "the child is copied, its name kept");
        Assert.AreEqual(0, SceneNatives.CountNamed(typeof(GameObject), "CopyChild(Clone)"), "only the root is renamed");

        Transform copied = (Transform)Object.Instantiate(SceneNatives.TransformOf(child), Vector3.zero, Quaternion.identity);
        Assert.AreEqual("CopyChild(Clone)", copied.gameObject.name);
        Assert.AreEqual(1, SceneNatives.CountNamed(typeof(GameObject), "CopyChild(Clone)"), "a component copies its object");

        Object.DestroyImmediate(parent);
        Assert.Throws<NullReferenceException>(delegate { Object.Instantiate(parent); });
        Assert.Throws<ArgumentException>(delegate { Object.Instantiate(null); });
        Assert.Throws<ArgumentException>(delegate { Object.Instantiate(null, Vector3.zero, Quaternion.identity); });
        Object.DestroyImmediate(copy);
        Object.DestroyImmediate(copied.gameObject);
    }

    [Test]
    public void FindersFollowTheirModes()
    {
        GameObject first = SceneNatives.NewGameObject("FindFirst");
        GameObject second = SceneNatives.NewGameObject("FindSecond");
        GameObject hidden = SceneNatives.NewGameObject("FindHidden");
        hidden.hideFlags = HideFlags.DontSave;
        GameObject inactive = SceneNatives.NewGameObject("FindInactive");
        SceneNatives.SetSelfActive(inactive, false);
        TextAsset asset = SceneNatives.NewTextAsset("FindAsset", "", true);
        TextAsset made = SceneNatives.NewTextAsset("FindMade", "", false);

        GameObject[] scene = Object.FindObjectsOfType<GameObject>();
        Assert.AreEqual(2, scene.Length);
        // Runtime IDs count down, so ascending IDs put the later object first.
        Assert.IsTrue(scene[0] == second && scene[1] == first, "ascending instance IDs");
        Assert.AreEqual(2, Object.FindSceneObjectsOfType(typeof(GameObject)).Length);
        Assert.AreEqual(typeof(GameObject[]), Object.FindObjectsOfType(typeof(GameObject)).GetType());
        Assert.AreEqual(3, Object.FindObjectsOfTypeIncludingAssets(typeof(GameObject)).Length);
        Assert.AreEqual(1, Object.FindObjectsOfType(typeof(TextAsset)).Length);
        Assert.AreEqual(2, Object.FindObjectsOfTypeIncludingAssets(typeof(TextAsset)).Length);
        Assert.AreEqual(4, Object.FindObjectsOfTypeAll(typeof(GameObject)).Length, "hidden and inactive too");
        Assert.AreEqual(2, Resources.FindObjectsOfTypeAll(typeof(TextAsset)).Length);
        Assert.IsTrue(Object.FindFirstObjectOfType<TextAsset>() == made, "the first scene text asset");
        Assert.IsTrue(Object.FindFirstObjectOfType(typeof(Camera)) == null, "no camera is loaded");

        Natives.BeginLogCapture();
        Assert.IsTrue(Object.FindObjectsOfType(typeof(string)) == null, "a type that is no engine object");
        Assert.IsTrue(Object.FindObjectsOfType(null) == null, "no type");
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(2, messages.Length);
        Assert.AreEqual("FindAllObjectsOfType: The type has to be derived from OrvunEngine.Object. Type is String.",
                        messages[0]);
        Assert.AreEqual("FindAllObjectsOfType: Invalid Type", messages[1]);

        foreach (Object each in new Object[] { first, second, hidden, inactive, asset, made })
            Object.DestroyImmediate(each);
        Assert.AreEqual(0, Object.FindObjectsOfType<GameObject>().Length);
    }
}

public class ComponentTests
{
    [Test]
    public void AComponentReachesItsGameObjectAndItsSiblings()
    {
        GameObject owner = SceneNatives.NewGameObject("Owner");
        Transform transform = SceneNatives.TransformOf(owner);
        Assert.IsTrue(transform.gameObject == owner, "gameObject");
        Assert.IsTrue(transform.transform == transform, "transform");
        Assert.IsTrue(transform.GetComponent(typeof(Transform)) == transform, "GetComponent by type");
        Assert.IsTrue(transform.GetComponent<Transform>() == transform, "GetComponent generic");
        Assert.IsTrue(transform.GetComponent<Camera>() == null, "a missing component");
        Assert.IsTrue(transform.camera == null, "the camera shortcut");

        SceneNatives.SetSelfActive(owner, false);
        Component[] all = transform.GetComponents(typeof(Component));
        Assert.AreEqual(typeof(Component[]), all.GetType());
        Assert.AreEqual(1, all.Length, "an inactive object's components are listed");
        Transform[] typed = transform.GetComponents<Transform>();
        Assert.IsTrue(typed.Length == 1 && typed[0] == transform, "the typed array");
        ArgumentException noType = Assert.Throws<ArgumentException>(delegate { transform.GetComponent((Type)null); });
        Assert.AreEqual("Type can not be null.", noType.Message);
        NullReferenceException noListType = Assert.Throws<NullReferenceException>(delegate { transform.GetComponents(null); });
        Assert.AreEqual("(null)", noListType.Message);
        Assert.Throws<NullReferenceException>(delegate { owner.GetComponents(null); });
        Object.DestroyImmediate(owner);
    }

    [Test]
    public void ActiveSetsTheWholeGameObject()
    {
        GameObject owner = SceneNatives.NewGameObject("Switch");
        Transform transform = SceneNatives.TransformOf(owner);
        Assert.IsTrue(transform.active, "a new object is active");
        transform.active = false;
        Assert.IsTrue(!transform.active, "deactivated");
        Assert.IsTrue(Array.IndexOf(Object.FindObjectsOfType(typeof(GameObject)), owner) < 0,
                      "the game object left the scene search");
        transform.active = true;
        Assert.IsTrue(transform.active, "activated again");
        Object.DestroyImmediate(owner);
    }

    [Test]
    public void TagsAreNamedAndCompared()
    {
        GameObject owner = SceneNatives.NewGameObject("Tagged");
        Transform transform = SceneNatives.TransformOf(owner);
        Assert.AreEqual("Untagged", transform.tag);
        transform.tag = "Player";
        Assert.AreEqual("Player", transform.tag);
        Assert.IsTrue(transform.CompareTag("Player") && !transform.CompareTag("Untagged"), "CompareTag");

        OrvunException unknown = Assert.Throws<OrvunException>(delegate { transform.CompareTag("Nope"); });
        Assert.AreEqual("Tag: Nope is not defined!", unknown.Message);
        unknown = Assert.Throws<OrvunException>(delegate { transform.tag = "Nope"; });
        Assert.AreEqual("Tag: Nope is not defined!", unknown.Message);
        SceneNatives.SetTag(owner, 12345);
        OrvunException undefined = Assert.Throws<OrvunException>(delegate { string tag = transform.tag; });
        Assert.AreEqual("GameObject has undefined tag!", undefined.Message);

        Object.DestroyImmediate(owner);
        Assert.Throws<NullReferenceException>(delegate { string tag = transform.tag; });
        Assert.Throws<NullReferenceException>(delegate { GameObject gone = transform.gameObject; });
    }
}
}
