using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Particles thrown at real colliders: the events the collision module records, read by the
// receiving game object (the body's, or the collider's without one), and handlers that destroy a
// receiver or the system while the frame's messages go out.
public class ParticleCollisionTests
{
    static readonly Color32 kWhite = new Color32(255, 255, 255, 255);

    static ParticleSystem Sparks()
    {
        PhysicsNatives.SetFrameRate(60);
        ParticleCollisionRecorder.Reset();
        ParticleSystem system = new GameObject("Sparks").AddComponent<ParticleSystem>();
        system.Stop();
        system.Clear();
        system.emissionRate = 0.0f;
        system.simulationSpace = ParticleSystemSimulationSpace.World;
        PhysicsNatives.CollideWithWorld(system);
        return system;
    }

    static BoxCollider Box(string name, Vector3 at, Vector3 size)
    {
        GameObject box = new GameObject(name);
        box.transform.position = at;
        BoxCollider collider = box.AddComponent<BoxCollider>();
        collider.size = size;
        return collider;
    }

    // A particle a step short of the surface, moving into it at 3 a second.
    static void Throw(ParticleSystem system, Vector3 from, Vector3 direction)
    {
        system.Emit(from, direction * 3.0f, 0.1f, 5.0f, kWhite);
    }

    [Test]
    public void EventsAreReadByTheGameObjectOfTheBodyOrOfTheColliderHit()
    {
        ParticleSystem system = Sparks();
        BoxCollider floor = Box("Floor", new Vector3(0, -0.5f, 0), new Vector3(10, 1, 10));
        GameObject wall = new GameObject("Wall");
        wall.AddComponent<Rigidbody>().isKinematic = true;
        BoxCollider panel = Box("Panel", new Vector3(3, 1, 0), new Vector3(1, 2, 4));
        panel.transform.parent = wall.transform;
        Throw(system, new Vector3(1, 0.02f, 2), Vector3.down);
        Throw(system, new Vector3(-1, 0.02f, 2), Vector3.down);
        Throw(system, new Vector3(2.48f, 1, 0), Vector3.right);
        PhysicsNatives.ParticleFrames(1);
        Assert.AreEqual(3, system.safeCollisionEventSize, "readable once the frame ends");
        ParticleSystem.CollisionEvent[] events = new ParticleSystem.CollisionEvent[4];
        Assert.AreEqual(2, system.GetCollisionEvents(floor.gameObject, events));
        Assert.AreNear(0.0f, events[0].intersection.y, 1e-4f, "on the floor's top");
        Assert.AreEqual(Vector3.up, events[1].normal);
        Assert.IsTrue(events[1].velocity.y < -2.9f, "the velocity it struck with");
        Assert.AreEqual(floor, events[0].collider);
        Assert.AreEqual(1, system.GetCollisionEvents(floor.gameObject, new ParticleSystem.CollisionEvent[1]), "the capacity");
        Assert.AreEqual(1, system.GetCollisionEvents(wall, events), "the body's game object receives");
        Assert.AreEqual(panel, events[0].collider);
        Assert.AreNear(2.5f, events[0].intersection.x, 1e-4f, "on the panel's face");
        Assert.AreEqual(0, system.GetCollisionEvents(panel.gameObject, events));
        Assert.AreEqual(0, system.GetCollisionEvents(system.gameObject, events));
        Assert.AreEqual(0, system.GetCollisionEvents(floor.gameObject, null));
        Assert.AreEqual(null, ParticleSystem.InstanceIDToCollider(0));
        Assert.Throws<NullReferenceException>(() => system.GetCollisionEvents(null, events));
        PhysicsNatives.ParticleFrames(1);
        Assert.AreEqual(0, system.safeCollisionEventSize, "a frame without hits");
    }

    [Test]
    public void HandlersMayDestroyReceiversAndTheSystemWhileMessagesGoOut()
    {
        ParticleSystem system = Sparks();
        BoxCollider[] boxes = {
            Box("Floor", new Vector3(0, -0.5f, 0), new Vector3(10, 1, 10)),
            Box("Wall", new Vector3(3, 1, 0), new Vector3(1, 2, 4)),
            Box("Roof", new Vector3(0, 3.5f, 0), new Vector3(10, 1, 10)),
        };
        // The messages go out in the order of the receivers' instance IDs.
        Array.Sort(boxes, (a, b) => a.GetInstanceIdentifier().CompareTo(b.GetInstanceIdentifier()));
        foreach (BoxCollider box in boxes)
            box.gameObject.AddComponent<ParticleCollisionRecorder>();
        boxes[0].GetComponent<ParticleCollisionRecorder>().destroy = boxes[1].gameObject;
        boxes[2].GetComponent<ParticleCollisionRecorder>().destroy = system.gameObject;
        Throw(system, new Vector3(1, 0.02f, 2), Vector3.down);
        Throw(system, new Vector3(-1, 0.02f, 2), Vector3.down);
        Throw(system, new Vector3(2.48f, 1, 0), Vector3.right);
        Throw(system, new Vector3(0, 2.98f, 0), Vector3.up);
        PhysicsNatives.ParticleFrames(1);
        Assert.AreEqual(boxes[0].name + " " + boxes[2].name, ParticleCollisionRecorder.heard.Trim(),
                        "the second was gone before its turn");
        Assert.IsTrue(!boxes[1] && !system, "both were destroyed");
        PhysicsNatives.ParticleFrames(1);
    }
}
}
