using System;
using System.Collections;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// Detaches its parent's children while the parent is being deactivated, when re-parenting is refused.
public class DetachOnDisable : MonoBehaviour
{
    void OnDisable()
    {
        if (transform.parent != null)
            transform.parent.DetachChildren();
    }
}

public class TransformTests
{
    const float kTolerance = 1e-5f;
    const float kRadiansToDegrees = 57.2957795f;

    static Transform NewTransform(string name)
    {
        return new GameObject(name).transform;
    }

    static void AssertNear(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        Assert.AreNear(expected.x, actual.x, tolerance, what + " x");
        Assert.AreNear(expected.y, actual.y, tolerance, what + " y");
        Assert.AreNear(expected.z, actual.z, tolerance, what + " z");
    }

    static void AssertSameRotation(Quaternion expected, Quaternion actual, float tolerance, string what)
    {
        // q and -q are the same rotation.
        Assert.AreNear(1.0f, Math.Abs(Quaternion.Dot(expected, actual)), tolerance, what);
    }

    [Test]
    public void PlacementsRoundTripInLocalAndWorldSpace()
    {
        Transform parent = NewTransform("PlacedParent");
        Transform child = NewTransform("PlacedChild");
        child.parent = parent;
        parent.position = new Vector3(1, 2, 3);
        parent.rotation = Quaternion.AngleAxis(90, Vector3.up);
        parent.localScale = new Vector3(2, 2, 2);

        child.position = new Vector3(4, 5, 6);
        AssertNear(new Vector3(4, 5, 6), child.position, kTolerance, "world position");
        child.localPosition = new Vector3(1, 0, 0);
        AssertNear(new Vector3(1, 0, 0), child.localPosition, kTolerance, "local position");
        AssertNear(new Vector3(1, 2, 1), child.position, kTolerance, "scaled, turned and moved by the parent");
        AssertNear(child.position, parent.TransformPoint(child.localPosition), kTolerance, "point to world");
        AssertNear(new Vector3(1, 0, 0), parent.InverseTransformPoint(child.position), kTolerance, "point to local");
        AssertNear(new Vector3(0, 0, -1), parent.TransformDirection(Vector3.right), kTolerance, "direction to world");
        AssertNear(Vector3.right, parent.InverseTransformDirection(new Vector3(0, 0, -1)), kTolerance, "direction back");

        Quaternion turn = Quaternion.AngleAxis(30, new Vector3(1, 1, 0).normalized);
        child.rotation = turn;
        AssertSameRotation(turn, child.rotation, kTolerance, "world rotation");
        child.localRotation = turn;
        AssertSameRotation(turn, child.localRotation, kTolerance, "local rotation");
        child.localEulerAngles = new Vector3(10, 20, 30);
        AssertNear(new Vector3(10, 20, 30), child.localEulerAngles, 1e-3f, "local Euler angles in degrees");
        child.localScale = new Vector3(1, 3, 1);
        AssertNear(new Vector3(1, 3, 1), child.localScale, kTolerance, "local scale");
        AssertNear(new Vector3(2, 6, 2), child.lossyScale, 1e-4f, "world scale");

        Matrix4x4 toWorld = child.localToWorldMatrix;
        Matrix4x4 toLocal = child.worldToLocalMatrix;
        AssertNear(new Vector3(0.5f, 0.25f, -1), toLocal.TransformPoint(toWorld.TransformPoint(new Vector3(0.5f, 0.25f, -1))),
                   1e-4f, "the two matrices undo each other");
        Assert.IsTrue(child.root == parent && parent.root == parent, "the root");
    }

    [Test]
    public void ChildrenAreCountedAndIndexedInOrder()
    {
        Transform parent = NewTransform("Counted");
        Transform first = NewTransform("CountedFirst");
        Transform second = NewTransform("CountedSecond");
        first.parent = parent;
        second.parent = parent;
        Assert.AreEqual(2, parent.childCount);
        Assert.AreEqual(2, parent.GetChildCount());
        Assert.IsTrue(parent.GetChild(0) == first && parent.GetChild(1) == second, "in order");
        foreach (int bad in new int[] { -1, 2 })
        {
            OrvunException error = Assert.Throws<OrvunException>(delegate { parent.GetChild(bad); });
            Assert.AreEqual("Transform child out of bounds", error.Message);
        }
        Assert.IsTrue(parent.Find("CountedSecond") == second, "found by name");
        Assert.IsTrue(parent.FindByName("CountedSecond") == second, "the same search");
        Assert.AreEqual(null, parent.Find("Nobody"));
    }

    [Test]
    public void ADestroyedOrMissingParentMakesARoot()
    {
        Transform parent = NewTransform("DoomedParent");
        Transform child = NewTransform("Orphan");
        Transform other = NewTransform("OtherParent");
        child.parent = other;
        Object.DestroyImmediate(parent.gameObject);
        child.parent = parent;
        Assert.AreEqual(null, child.parent);
        Assert.AreEqual(0, other.childCount);
        child.parent = other;
        child.parent = null;
        Assert.AreEqual(null, child.parent);
    }

    [Test]
    public void DetachChildrenLeavesRootsWhereTheyStood()
    {
        Transform parent = NewTransform("Detaching");
        parent.position = new Vector3(10, 0, 0);
        parent.rotation = Quaternion.AngleAxis(45, Vector3.forward);
        Vector3[] placed = new Vector3[3];
        Transform[] children = new Transform[3];
        for (int i = 0; i < 3; ++i)
        {
            children[i] = NewTransform("Detached" + i);
            children[i].parent = parent;
            children[i].localPosition = new Vector3(i, i, i);
            placed[i] = children[i].position;
        }
        parent.DetachChildren();
        Assert.AreEqual(0, parent.childCount);
        for (int i = 0; i < 3; ++i)
        {
            Assert.AreEqual(null, children[i].parent);
            AssertNear(placed[i], children[i].position, 1e-4f, "child " + i);
        }
    }

    [Test]
    public void DetachChildrenEndsWhenEveryReparentingIsRefused()
    {
        Transform parent = NewTransform("Deactivating");
        for (int i = 0; i < 2; ++i)
        {
            GameObject child = new GameObject("Refused" + i, typeof(DetachOnDisable));
            child.transform.parent = parent;
        }
        Natives.BeginLogCapture();
        parent.gameObject.SetActive(false);
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(4, messages.Length, "each child's script tries both children once: " + string.Join(" | ", messages));
        foreach (string message in messages)
            Assert.AreEqual("Cannot change GameObject hierarchy while activating or deactivating the parent.", message);
        Assert.AreEqual(2, parent.childCount, "the children stay");
    }

    [Test]
    public void LookAtTurnsTheForwardAxisOntoTheTarget()
    {
        Transform looker = NewTransform("Looker");
        looker.position = new Vector3(1, 1, 1);
        looker.LookAt(new Vector3(1, 1, 5));
        AssertNear(Vector3.forward, looker.forward, kTolerance, "forward onto the target");

        Quaternion before = looker.rotation;
        looker.LookAt(looker.position);
        Assert.AreEqual(before, looker.rotation, "its own position changes nothing");

        looker.LookAt(new Vector3(1, 9, 1), Vector3.up);
        AssertNear(Vector3.up, looker.forward, kTolerance, "straight up still turns");

        Transform target = NewTransform("LookTarget");
        target.position = new Vector3(5, 1, 1);
        looker.LookAt(target);
        AssertNear(Vector3.right, looker.forward, kTolerance, "at a transform");
        before = looker.rotation;
        Object.DestroyImmediate(target.gameObject);
        looker.LookAt(target);
        Assert.AreEqual(before, looker.rotation, "a destroyed target changes nothing");
    }

    [Test]
    public void HasChangedIsSetAgainByMovingTheParent()
    {
        Transform parent = NewTransform("ChangedParent");
        Transform child = NewTransform("ChangedChild");
        child.parent = parent;
        child.hasChanged = false;
        Assert.IsTrue(!child.hasChanged, "cleared");
        parent.position = new Vector3(0, 3, 0);
        Assert.IsTrue(child.hasChanged, "set by the parent's move");
    }

    [Test]
    public void IsChildOfCoversTheTransformItselfAndItsAncestors()
    {
        Transform root = NewTransform("Ancestor");
        Transform leaf = NewTransform("Descendant");
        leaf.parent = root;
        Assert.IsTrue(leaf.IsChildOf(root) && leaf.IsChildOf(leaf) && !root.IsChildOf(leaf), "ancestors only");
        Assert.Throws<NullReferenceException>(delegate { leaf.IsChildOf(null); });
    }

    [Test]
    public void TranslateTakesWorldOnlyForWorldAndSelfForAnyOtherValue()
    {
        Transform mover = NewTransform("Mover");
        mover.rotation = Quaternion.AngleAxis(90, Vector3.up);
        mover.localScale = new Vector3(5, 5, 5);
        TransformSpace[] spaces = { TransformSpace.World, TransformSpace.Self, (TransformSpace)2, (TransformSpace)(-1) };
        Vector3[] expected = { Vector3.right, new Vector3(0, 0, -1), new Vector3(0, 0, -1), new Vector3(0, 0, -1) };
        for (int i = 0; i < spaces.Length; ++i)
        {
            mover.position = Vector3.zero;
            mover.Translate(Vector3.right, spaces[i]);
            AssertNear(expected[i], mover.position, kTolerance, "space " + (int)spaces[i]);
        }
        mover.position = Vector3.zero;
        mover.Translate(1, 0, 0);
        AssertNear(new Vector3(0, 0, -1), mover.position, kTolerance, "Self by default, unscaled");

        Transform frame = NewTransform("Frame");
        frame.rotation = Quaternion.AngleAxis(-90, Vector3.up);
        mover.position = Vector3.zero;
        mover.Translate(Vector3.right, frame);
        AssertNear(new Vector3(0, 0, 1), mover.position, kTolerance, "along another transform's axes");
        Object.DestroyImmediate(frame.gameObject);
        mover.position = Vector3.zero;
        mover.Translate(0, 2, 0, frame);
        AssertNear(new Vector3(0, 2, 0), mover.position, kTolerance, "a destroyed transform means world space");
    }

    [Test]
    public void RotateTakesSelfOnlyForSelfAndWorldForAnyOtherValue()
    {
        Transform turner = NewTransform("Turner");
        Quaternion start = Quaternion.AngleAxis(90, Vector3.forward);
        Quaternion turn = Quaternion.AngleAxis(90, Vector3.up);
        TransformSpace[] spaces = { TransformSpace.Self, TransformSpace.World, (TransformSpace)2, (TransformSpace)(-1) };
        for (int i = 0; i < spaces.Length; ++i)
        {
            bool self = spaces[i] == TransformSpace.Self;
            turner.rotation = start;
            turner.Rotate(new Vector3(0, 90, 0), spaces[i]);
            AssertSameRotation(self ? start * turn : turn * start, turner.rotation, kTolerance, "angles, space " + i);
            turner.rotation = start;
            turner.Rotate(Vector3.up, 90, spaces[i]);
            AssertSameRotation(self ? start * turn : turn * start, turner.rotation, kTolerance, "axis, space " + i);
        }
        turner.rotation = start;
        turner.Rotate(0, 90, 0);
        AssertSameRotation(start * turn, turner.rotation, kTolerance, "Self by default");
        turner.eulerAngles = new Vector3(0, 45, 0);
        AssertNear(new Vector3(0, 45, 0), turner.eulerAngles, 1e-3f, "Euler angles in degrees");
    }

    [Test]
    public void RotateAroundWithoutAPointTakesRadiansAndWithOneDegrees()
    {
        Transform turner = NewTransform("Spinner");
        turner.position = new Vector3(1, 0, 0);
        turner.rotation = Quaternion.identity;
        turner.RotateAround(Vector3.up, 90);
        AssertSameRotation(Quaternion.AngleAxis(90 * kRadiansToDegrees, Vector3.up), turner.rotation, 1e-4f, "90 radians");
        AssertNear(new Vector3(1, 0, 0), turner.position, kTolerance, "the position stays");

        turner.rotation = Quaternion.identity;
        turner.RotateAroundLocal(Vector3.up, 90);
        AssertSameRotation(Quaternion.AngleAxis(90 * kRadiansToDegrees, Vector3.up), turner.rotation, 1e-4f, "local, radians");

        turner.rotation = Quaternion.identity;
        turner.RotateAround(Vector3.zero, Vector3.up, 90);
        AssertNear(new Vector3(0, 0, -1), turner.position, kTolerance, "moved about the point");
        AssertSameRotation(Quaternion.AngleAxis(90, Vector3.up), turner.rotation, kTolerance, "turned by 90 degrees");
    }

    [Test]
    public void SettingTheAxesReplacesTheRotation()
    {
        Transform axes = NewTransform("Axes");
        axes.rotation = Quaternion.AngleAxis(40, Vector3.right);
        axes.right = Vector3.right;
        AssertSameRotation(Quaternion.identity, axes.rotation, kTolerance, "right drops the roll about x");
        axes.rotation = Quaternion.AngleAxis(40, Vector3.up);
        axes.up = Vector3.up;
        AssertSameRotation(Quaternion.identity, axes.rotation, kTolerance, "up drops the roll about y");
        axes.rotation = Quaternion.AngleAxis(40, Vector3.forward);
        axes.forward = Vector3.right;
        AssertNear(Vector3.up, axes.up, kTolerance, "forward keeps the world up");
        AssertNear(Vector3.right, axes.forward, kTolerance, "forward");
    }

    [Test]
    public void TheChildEnumerationRereadsTheCountOnEveryStep()
    {
        Transform parent = NewTransform("Enumerated");
        for (int i = 0; i < 2; ++i)
            NewTransform("Enumerated" + i).parent = parent;
        int visited = 0;
        foreach (Transform child in parent)
        {
            if (visited == 0)
                NewTransform("Added").parent = parent;
            ++visited;
        }
        Assert.AreEqual(3, visited, "an added child is visited");

        visited = 0;
        foreach (Transform child in parent)
        {
            if (visited == 0)
                parent.GetChild(2).parent = null;
            ++visited;
        }
        Assert.AreEqual(2, visited, "a removed child moves the end");

        IEnumerator children = parent.GetEnumerator();
        Assert.Throws<OrvunException>(delegate { object before = children.Current; });
        Assert.IsTrue(children.MoveNext() && children.MoveNext() && !children.MoveNext(), "two steps");
        children.Reset();
        Assert.IsTrue(children.MoveNext() && (Transform)children.Current == parent.GetChild(0), "from the start again");
    }
}
}
