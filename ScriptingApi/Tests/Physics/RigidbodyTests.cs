using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class RigidbodyTests
{
    // A weightless unit box of mass 2 at the position.
    static Rigidbody FloatingBody(Vector3 position)
    {
        GameObject gameObject = new GameObject("Body");
        gameObject.transform.position = position;
        Rigidbody body = gameObject.AddComponent<Rigidbody>();
        gameObject.AddComponent("BoxCollider");
        body.mass = 2.0f;
        body.useGravity = false;
        return body;
    }

    static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        Assert.AreNear(expected.x, actual.x, tolerance, what + " x");
        Assert.AreNear(expected.y, actual.y, tolerance, what + " y");
        Assert.AreNear(expected.z, actual.z, tolerance, what + " z");
    }

    [Test]
    public void PropertiesReadBackWhatTheBodyKeeps()
    {
        Rigidbody body = FloatingBody(new Vector3(1, 2, 3));
        Assert.AreEqual(2.0f, body.mass);
        Assert.IsTrue(!body.useGravity, "gravity off");
        body.drag = 0.5f;
        Assert.AreEqual(0.5f, body.drag);
        body.angularDrag = 0.25f;
        Assert.AreEqual(0.25f, body.angularDrag);
        Assert.AreEqual(7.0f, body.maxAngularVelocity);
        body.SetMaxAngularVelocity(3.0f);
        Assert.AreEqual(3.0f, body.maxAngularVelocity);
        body.solverIterationCount = 9;
        Assert.AreEqual(9, body.solverIterationCount);
        body.sleepVelocity = 0.3f;
        Assert.AreEqual(0.3f, body.sleepVelocity);
        body.sleepAngularVelocity = 0.4f;
        Assert.AreEqual(0.4f, body.sleepAngularVelocity);
        body.interpolation = RigidbodyInterpolation.Interpolate;
        Assert.AreEqual(RigidbodyInterpolation.Interpolate, body.interpolation);
        body.collisionDetectionMode = CollisionDetectionMode.Continuous;
        Assert.AreEqual(CollisionDetectionMode.Continuous, body.collisionDetectionMode);
        AreNear(new Vector3(1, 2, 3), body.position, 1e-6f, "position");
        AreNear(new Vector3(1, 2, 3), body.worldCenterOfMass, 1e-6f, "centre");
        Assert.IsTrue(body.detectCollisions && body.useConeFriction, "collisions and cone friction on");
        body.useConeFriction = false;
        Assert.IsTrue(!body.useConeFriction, "cone friction off");
        body.velocity = new Vector3(1, 0, 0);
        AreNear(new Vector3(1, 0, 0), body.velocity, 1e-6f, "velocity");
        AreNear(new Vector3(1, 0, 0), body.GetPointVelocity(new Vector3(5, 5, 5)), 1e-6f, "point velocity");
    }

    [Test]
    public void KinematicBodiesTakeNoForceAndSleepingOnesWake()
    {
        Rigidbody body = FloatingBody(Vector3.zero);
        body.isKinematic = true;
        Assert.IsTrue(body.isKinematic, "kinematic");
        body.AddForce(0, 10, 0, ForceMode.VelocityChange);
        PhysicsNatives.Step(1);
        AreNear(Vector3.zero, body.velocity, 0.0f, "kinematic");
        body.isKinematic = false;
        body.Sleep();
        Assert.IsTrue(body.IsSleeping(), "asleep");
        body.AddForce(0, 10, 0);
        Assert.IsTrue(!body.IsSleeping(), "woken by the force");
        PhysicsNatives.Step(1);
        Assert.AreNear(10.0f / 2.0f * PhysicsNatives.FixedDeltaTime(), body.velocity.y, 1e-4f, "force over mass times the step");
    }

    [Test]
    public void ForceModesAndTorques()
    {
        Rigidbody body = FloatingBody(Vector3.zero);
        body.AddForce(new Vector3(4, 0, 0), ForceMode.Impulse);
        PhysicsNatives.Step(1);
        Assert.AreNear(2.0f, body.velocity.x, 1e-4f, "impulse over the mass");
        body.AddRelativeForce(new Vector3(0, 1, 0), ForceMode.VelocityChange);
        PhysicsNatives.Step(1);
        Assert.AreNear(1.0f, body.velocity.y, 1e-4f, "velocity change");
        body.angularDrag = 0.0f;
        body.AddTorque(0, 0.5f, 0, ForceMode.VelocityChange);
        PhysicsNatives.Step(1);
        Assert.AreNear(0.5f, body.angularVelocity.y, 1e-3f, "spin");
    }

    [Test]
    public void ConstraintsAndFreezeRotation()
    {
        Rigidbody body = FloatingBody(Vector3.zero);
        body.constraints = (RigidbodyConstraints)1;
        Assert.AreEqual((RigidbodyConstraints)0, body.constraints);
        body.constraints = (RigidbodyConstraints)127;
        Assert.AreEqual(RigidbodyConstraints.FreezeAll, body.constraints);
        Assert.IsTrue(body.freezeRotation, "all rotations frozen");
        body.constraints = RigidbodyConstraints.FreezePositionX;
        body.freezeRotation = true;
        Assert.AreEqual((RigidbodyConstraints)114, body.constraints);
        body.freezeRotation = false;
        Assert.AreEqual(RigidbodyConstraints.FreezePositionX, body.constraints);
    }

    [Test]
    public void ExplosionsFallOffAndPushUpFromInside()
    {
        Rigidbody full = FloatingBody(Vector3.zero);
        full.AddExplosionForce(100.0f, new Vector3(-10.5f, 0, 0), 0.0f, 0.0f, ForceMode.VelocityChange);
        Assert.AreNear(100.0f, full.velocity.x, 1e-2f, "radius 0 applies the full force");
        Rigidbody far = FloatingBody(new Vector3(20, 0, 0));
        far.AddExplosionForce(100.0f, new Vector3(9.5f, 0, 0), 5.0f, 0.0f, ForceMode.VelocityChange);
        AreNear(Vector3.zero, far.velocity, 1e-4f, "10 away from a radius of 5");
        Rigidbody inside = FloatingBody(new Vector3(40, 0, 0));
        inside.AddExplosionForce(3.0f, new Vector3(40.1f, 0.1f, 0), 10.0f);
        PhysicsNatives.Step(1);
        Assert.IsTrue(inside.velocity.y > 0.0f && Math.Abs(inside.velocity.x) < 1e-5f, "straight up from inside");
        AreNear(new Vector3(40.5f, 0, 0), inside.ClosestPointOnBounds(new Vector3(45, 0, 0)), 1e-3f, "closest point");
    }

    [Test]
    public void InertiaAndMassProperties()
    {
        Rigidbody body = FloatingBody(Vector3.zero);
        Natives.BeginLogCapture();
        body.inertiaTensor = new Vector3(1, 0, 1);
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(1, log.Length);
        Assert.Contains("Inertia tensor must be larger then zero in all coordinates.", log[0]);
        body.inertiaTensor = new Vector3(1, 1, 1);
        AreNear(new Vector3(1, 1, 1), body.inertiaTensor, 1e-6f, "applied");
        body.centerOfMass = new Vector3(0, 0.25f, 0);
        AreNear(new Vector3(0, 0.25f, 0), body.centerOfMass, 1e-6f, "centre of mass");
        body.inertiaTensorRotation = Quaternion.identity;
        Assert.AreNear(1.0f, body.inertiaTensorRotation.w, 1e-6f, "rotation");
        body.SetDensity(3.0f);
        Assert.AreNear(3.0f, body.mass, 1e-4f, "a unit box at density 3");
    }

    [Test]
    public void RotationAndMoveRotationOnKinematicAndDynamicBodies()
    {
        Quaternion quarter = Quaternion.AngleAxis(90.0f, Vector3.up);
        Rigidbody dynamicBody = FloatingBody(Vector3.zero);
        dynamicBody.MoveRotation(quarter);
        Assert.AreNear(quarter.y, dynamicBody.rotation.y, 1e-5f, "a dynamic body turns at once");
        Rigidbody kinematic = FloatingBody(new Vector3(5, 0, 0));
        kinematic.isKinematic = true;
        kinematic.MoveRotation(quarter);
        Assert.AreNear(0.0f, kinematic.rotation.y, 1e-5f, "a kinematic body turns in the next step");
        PhysicsNatives.Step(1);
        Assert.AreNear(quarter.y, kinematic.rotation.y, 1e-5f, "turned");
        kinematic.MovePosition(new Vector3(6, 0, 0));
        PhysicsNatives.Step(1);
        Assert.AreNear(6.0f, kinematic.position.x, 1e-5f, "moved");
    }

    [Test]
    public void DestroyedAndNullBodiesThrow()
    {
        Rigidbody body = FloatingBody(Vector3.zero);
        Object.DestroyImmediate(body);
        Assert.Throws<NullReferenceException>(delegate { body.AddForce(Vector3.up); });
        Assert.Throws<NullReferenceException>(delegate { float unused = body.mass; });
        Rigidbody nothing = null;
        Assert.Throws<NullReferenceException>(delegate { nothing.WakeUp(); });
    }

    [Test]
    public void ConstantForcesPushEveryFixedStep()
    {
        Rigidbody body = FloatingBody(Vector3.zero);
        ConstantForce push = body.gameObject.AddComponent<ConstantForce>();
        Assert.AreEqual(Vector3.zero, push.force);
        push.force = new Vector3(2, 0, 0);
        push.relativeForce = new Vector3(0, 4, 0);
        push.torque = new Vector3(0, 0, 1);
        push.relativeTorque = new Vector3(0, 1, 0);
        AreNear(new Vector3(0, 1, 0), push.relativeTorque, 0.0f, "stored");
        PhysicsNatives.Step(2);
        float dt = PhysicsNatives.FixedDeltaTime();
        AreNear(new Vector3(2, 4, 0) / 2.0f * 2.0f * dt, body.velocity, 1e-4f, "two steps of force over mass");
        push.enabled = false;
        Vector3 before = body.velocity;
        PhysicsNatives.Step(1);
        AreNear(before, body.velocity, 1e-6f, "a disabled push adds nothing");
    }
}
}
