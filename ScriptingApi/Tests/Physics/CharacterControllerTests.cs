using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Keeps every hit its controller's moves send; may disable the controller on the first.
public class ControllerHitRecorder : MonoBehaviour
{
    public List<ControllerColliderHit> hits = new List<ControllerColliderHit>();
    public bool disableOnFirst;
    public bool destroyAtOnce;

    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        hits.Add(hit);
        if (disableOnFirst)
            hit.controller.enabled = false;
        if (destroyAtOnce)
            DestroyImmediate(hit.collider.gameObject);
    }
}

public class CharacterControllerTests
{
    const float kSkin = 0.08f;

    // A capsule of radius 0.5 and height 2 floating at the position, far from every other test's
    // objects; frames of a fiftieth of a second.
    static CharacterController Character(Vector3 position)
    {
        PhysicsNatives.SetFrameRate(50);
        GameObject gameObject = new GameObject("Character");
        gameObject.transform.position = position;
        CharacterController controller = gameObject.AddComponent<CharacterController>();
        controller.radius = 0.5f;
        controller.height = 2.0f;
        return controller;
    }

    static BoxCollider Box(Vector3 position, Vector3 size)
    {
        GameObject gameObject = new GameObject("Box");
        gameObject.transform.position = position;
        BoxCollider box = gameObject.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }

    static ControllerHitRecorder Recorder(CharacterController controller)
    {
        return (ControllerHitRecorder)SceneNatives.AddScript(controller.gameObject, typeof(ControllerHitRecorder));
    }

    [Test]
    public void AMoveThatGoesNowhereHasNoVelocity()
    {
        CharacterController controller = Character(new Vector3(500, 0, 0));
        controller.Move(new Vector3(1, 0, 0));
        Assert.IsTrue(controller.velocity.x > 1.0f, "moving");
        Assert.AreEqual(CollisionFlags.None, controller.Move(Vector3.zero));
        Assert.AreEqual(Vector3.zero, controller.velocity);
    }

    [Test]
    public void AVelocityIsWhatReallyMovedOverTheFrame()
    {
        CharacterController controller = Character(new Vector3(520, 0, 0));
        Box(new Vector3(522, 0, 0), new Vector3(1, 4, 4));
        Vector3 before = controller.transform.position;
        Assert.AreEqual(CollisionFlags.Sides, controller.Move(new Vector3(3, 0, 0)));
        float moved = controller.transform.position.x - before.x;
        Assert.AreNear(1.5f - 0.5f - kSkin, moved, 3e-3f, "stopped by the box");
        Assert.AreNear(moved / Time.deltaTime, controller.velocity.x, 1e-2f, "the displacement over the frame");
    }

    [Test]
    public void ADisabledControllerDoesNotMove()
    {
        CharacterController controller = Character(new Vector3(540, 0.58f, 0));
        Box(new Vector3(540, -0.5f, 0), new Vector3(10, 1, 10));
        controller.Move(new Vector3(0, -0.1f, 0));
        Assert.IsTrue(controller.isGrounded, "on the box");
        controller.enabled = false;
        Vector3 before = controller.transform.position;
        Assert.AreEqual(CollisionFlags.None, controller.Move(new Vector3(0, 5, 0)));
        Assert.IsTrue(controller.isGrounded, "the last move's flags stay");
        Assert.AreEqual(CollisionFlags.Below, controller.collisionFlags);
        Assert.AreEqual(before, controller.transform.position);
    }

    [Test]
    public void SimpleMoveUsesOnlyTheHorizontalSpeedAndGravity()
    {
        CharacterController controller = Character(new Vector3(560, 1.08f, 0));
        Box(new Vector3(560, -0.5f, 0), new Vector3(40, 1, 10));
        controller.Move(new Vector3(0, -0.1f, 0));
        float dt = Time.deltaTime;
        Vector3 before = controller.transform.position;
        Assert.IsTrue(controller.SimpleMove(new Vector3(3, 10, 0)), "grounded");
        Vector3 moved = controller.transform.position - before;
        Assert.AreNear(3 * dt, moved.x, 1e-4f, "x");
        Assert.AreNear(0, moved.y, 3e-3f, "the 10 is ignored");
        Assert.AreNear(3 * dt / dt, controller.velocity.x, 1e-2f, "velocity");
    }

    [Test]
    public void OffALedgeTheGroundedSpeedCarriesOn()
    {
        CharacterController controller = Character(new Vector3(599, 3.08f, 0));
        Box(new Vector3(590, 1, 0), new Vector3(20, 2, 10));
        Box(new Vector3(600, -0.5f, 0), new Vector3(40, 1, 10));
        controller.SimpleMove(new Vector3(4, 0, 0));
        float dt = Time.deltaTime;
        int airborne = 0;
        for (int i = 0; i < 100 && !(airborne > 0 && controller.isGrounded); ++i)
        {
            float x = controller.transform.position.x;
            bool grounded = controller.SimpleMove(new Vector3(airborne > 0 ? -9 : 4, 0, 0));
            if (!grounded)
            {
                ++airborne;
                Assert.AreNear(4 * dt, controller.transform.position.x - x, 1e-4f, "still at the grounded speed");
            }
        }
        Assert.IsTrue(airborne > 5, "it fell");
        Assert.IsTrue(controller.isGrounded, "and landed");
        Assert.AreNear(1.08f, controller.transform.position.y, 3e-3f, "on the lower box");
    }

    [Test]
    public void EachTouchSendsAHitInOrderAndDisablingStopsTheRest()
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            float x = 620 + 20 * pass;
            CharacterController controller = Character(new Vector3(x, 0, 0));
            BoxCollider wall = Box(new Vector3(x + 2, 0, 0), new Vector3(1, 4, 10));
            BoxCollider side = Box(new Vector3(x, 0, 1.5f), new Vector3(10, 4, 1));
            ControllerHitRecorder recorder = Recorder(controller);
            recorder.disableOnFirst = pass == 1;
            Vector3 before = controller.transform.position;
            CollisionFlags flags = controller.Move(new Vector3(2, 0, 0.5f));
            Assert.AreEqual(CollisionFlags.Sides, flags);
            if (pass == 0)
            {
                Assert.AreEqual(2, recorder.hits.Count);
                Assert.IsTrue(recorder.hits[0].collider == wall && recorder.hits[1].collider == side, "wall, then side");
                Assert.IsTrue(controller.transform.position != before, "moved");
                Assert.AreEqual(CollisionFlags.Sides, controller.collisionFlags);
            }
            else
            {
                Assert.AreEqual(1, recorder.hits.Count);
                Assert.AreEqual(before, controller.transform.position);
                Assert.AreEqual(CollisionFlags.None, controller.collisionFlags);
            }
            ControllerColliderHit first = recorder.hits[0];
            Assert.IsTrue(first.controller == controller, "the controller");
            Assert.IsTrue(first.gameObject == wall.gameObject && first.transform == wall.transform, "the wall's own");
            Assert.IsTrue(first.rigidbody == null, "no body");
            Assert.AreNear(-1, first.normal.x, 1e-3f, "facing back");
            Assert.AreNear(x + 1.5f, first.point.x, 1e-2f, "on the wall's face");
            Assert.AreNear(1, first.moveDirection.x, 0.1f, "along x");
            Assert.IsTrue(first.moveLength > 1.9f, "the whole pass");
        }
    }

    // Hits live in managed memory the collector moves: their references and values survive it.
    [Test]
    public void HitsSurviveCollections()
    {
        CharacterController controller = Character(new Vector3(680, 0, 0));
        BoxCollider wall = Box(new Vector3(682, 0, 0), new Vector3(1, 4, 10));
        ControllerHitRecorder recorder = Recorder(controller);
        for (int i = 0; i < 3; ++i)
        {
            controller.Move(new Vector3(1, 0, 0));
            List<byte[]> garbage = new List<byte[]>();
            for (int j = 0; j < 1000; ++j)
                garbage.Add(new byte[256]);
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        Assert.IsTrue(recorder.hits.Count >= 2, "pressed against the wall");
        foreach (ControllerColliderHit hit in recorder.hits)
        {
            Assert.IsTrue(hit.collider == wall && hit.controller == controller, "references");
            Assert.AreNear(-1, hit.normal.x, 1e-3f, "normal");
            Assert.IsTrue(!hit.push, "push starts false");
        }
        ControllerColliderHit last = recorder.hits[recorder.hits.Count - 1];
        last.push = true;
        Assert.IsTrue(last.push, "push is the script's");
        last.push = false;
        Assert.IsTrue(!last.push, "and back");
    }

    // A handler cannot destroy what the move may still report on.
    [Test]
    public void AHandlerCannotDestroyAtOnce()
    {
        CharacterController controller = Character(new Vector3(700, 0, 0));
        BoxCollider wall = Box(new Vector3(702, 0, 0), new Vector3(1, 4, 10));
        ControllerHitRecorder recorder = Recorder(controller);
        recorder.destroyAtOnce = true;
        Natives.BeginLogCapture();
        Assert.AreEqual(CollisionFlags.Sides, controller.Move(new Vector3(3, 0, 0)));
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(1, recorder.hits.Count);
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("Destroying GameObjects immediately is not permitted", logged[0]);
        Assert.IsTrue(wall != null, "the wall is still there");
        recorder.destroyAtOnce = false;
        OrvunEngine.Object.DestroyImmediate(wall.gameObject);
        Assert.IsTrue(wall == null, "and goes at once after the move");
    }

    [Test]
    public void PropertiesAndTheirNativeState()
    {
        CharacterController controller = Character(new Vector3(720, 0, 0));
        controller.slopeLimit = 60;
        controller.stepOffset = 0.25f;
        controller.center = new Vector3(0, 1, 0);
        controller.detectCollisions = false;
        Assert.AreEqual(60.0f, controller.slopeLimit);
        Assert.AreEqual(0.25f, controller.stepOffset);
        Assert.AreEqual(new Vector3(0, 1, 0), controller.center);
        Assert.IsTrue(!controller.detectCollisions, "off");
        Assert.AreEqual(0.5f, controller.radius);
        Assert.AreEqual(2.0f, controller.height);
        Box(new Vector3(722, 1, 0), new Vector3(1, 4, 10));
        Assert.AreEqual(CollisionFlags.None, controller.Move(new Vector3(4, 0, 0)));
        OrvunEngine.Object.DestroyImmediate(controller);
        Assert.Throws<NullReferenceException>(() => controller.Move(Vector3.one));
    }
}
}
