using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Keeps the first collision its game object is told of.
public class CollisionRecorder : MonoBehaviour
{
    public Collision first;
    public int enters;

    void OnCollisionEnter(Collision collision)
    {
        ++enters;
        if (first == null)
            first = collision;
    }
}

public class CollisionTests
{
    static CollisionRecorder Recorder(GameObject gameObject)
    {
        return (CollisionRecorder)SceneNatives.AddScript(gameObject, typeof(CollisionRecorder));
    }

    static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        Assert.AreNear(expected.x, actual.x, tolerance, what + " x");
        Assert.AreNear(expected.y, actual.y, tolerance, what + " y");
        Assert.AreNear(expected.z, actual.z, tolerance, what + " z");
    }

    // A falling box onto a sliding one: both sides report the same contact from either end.
    [Test]
    public void BothSidesOfOneContactSeeItFromTheirEnd()
    {
        GameObject lower = new GameObject("Lower");
        lower.transform.position = new Vector3(0, 300, 0);
        Rigidbody lowerBody = lower.AddComponent<Rigidbody>();
        Collider lowerCollider = (Collider)lower.AddComponent("BoxCollider");
        lowerBody.useGravity = false;
        lowerBody.velocity = new Vector3(1, 0, 0);
        GameObject upper = new GameObject("Upper");
        upper.transform.position = new Vector3(0, 301.2f, 0);
        Rigidbody upperBody = upper.AddComponent<Rigidbody>();
        Collider upperCollider = (Collider)upper.AddComponent("BoxCollider");
        upperBody.useGravity = false;
        upperBody.velocity = new Vector3(0, -3, 0);
        CollisionRecorder below = Recorder(lower);
        CollisionRecorder above = Recorder(upper);
        for (int i = 0; i < 30 && (below.first == null || above.first == null); ++i)
            PhysicsNatives.Step(1);
        Assert.IsTrue(below.first != null && above.first != null, "both told");
        Collision fromBelow = below.first, fromAbove = above.first;
        Assert.IsTrue(fromBelow.collider == upperCollider && fromBelow.rigidbody == upperBody, "the lower one meets the upper");
        Assert.IsTrue(fromAbove.collider == lowerCollider && fromAbove.rigidbody == lowerBody, "and the other way round");
        AreNear(-fromBelow.relativeVelocity, fromAbove.relativeVelocity, 0.0f, "opposite relative velocities");
        AreNear(fromBelow.relativeVelocity, fromBelow.relativeVelocityAlias, 0.0f, "the alias");
        Assert.AreEqual(Vector3.zero, fromBelow.constantZeroVector);
        Assert.IsTrue(fromBelow.contacts.Length > 0 && fromBelow.contacts.Length == fromAbove.contacts.Length, "the same points");
        for (int i = 0; i < fromBelow.contacts.Length; ++i)
        {
            ContactPoint a = fromBelow.contacts[i], b = fromAbove.contacts[i];
            AreNear(a.point, b.point, 0.0f, "one point");
            AreNear(-a.normal, b.normal, 0.0f, "opposite normals");
            Assert.IsTrue(a.thisCollider == lowerCollider && a.otherCollider == upperCollider, "the receiver's own first");
            Assert.IsTrue(b.thisCollider == upperCollider && b.otherCollider == lowerCollider, "swapped");
        }
        List<ContactPoint> enumerated = new List<ContactPoint>();
        foreach (ContactPoint point in fromBelow)
            enumerated.Add(point);
        Assert.AreEqual(fromBelow.contacts.Length, enumerated.Count);
        Assert.IsTrue(fromBelow.transform == upper.transform && fromBelow.gameObject == upper, "the body's own");
    }

    [Test]
    public void ASideWithoutABodyHasNoRigidbody()
    {
        GameObject floor = new GameObject("Floor");
        floor.transform.position = new Vector3(0, 400, 0);
        Collider floorCollider = (Collider)floor.AddComponent("BoxCollider");
        GameObject faller = new GameObject("Faller");
        faller.transform.position = new Vector3(0, 401.5f, 0);
        faller.AddComponent<Rigidbody>();
        faller.AddComponent("BoxCollider");
        CollisionRecorder recorder = Recorder(faller);
        for (int i = 0; i < 60 && recorder.first == null; ++i)
            PhysicsNatives.Step(1);
        Assert.IsTrue(recorder.first != null, "landed");
        Assert.IsTrue(recorder.first.rigidbody == null, "the floor has no body");
        Assert.IsTrue(recorder.first.collider == floorCollider, "but a collider");
        Assert.IsTrue(recorder.first.rigidbodyOrCollider == floorCollider, "which stands in for the body");
        Assert.IsTrue(recorder.first.transform == floor.transform && recorder.first.gameObject == floor, "the collider's");
    }
}
}
