using System;
using System.Runtime.InteropServices;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// Keeps what "OnJointBreak" told it.
public class JointBreakRecorder : MonoBehaviour
{
    public int breaks;
    public float force;

    void OnJointBreak(float breakForce)
    {
        ++breaks;
        force = breakForce;
    }
}

public class JointTests
{
    const string HingeOutOfBounds =
        "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.";

    // A weightless body far from the other tests' objects with a joint of the kind on it.
    static T JointOn<T>(string name, Vector3 position) where T : Joint
    {
        GameObject gameObject = new GameObject(name);
        gameObject.transform.position = position;
        Rigidbody body = gameObject.AddComponent<Rigidbody>();
        gameObject.AddComponent("BoxCollider");
        body.useGravity = false;
        return gameObject.AddComponent<T>();
    }

    static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        Assert.AreNear(expected.x, actual.x, tolerance, what + " x");
        Assert.AreNear(expected.y, actual.y, tolerance, what + " y");
        Assert.AreNear(expected.z, actual.z, tolerance, what + " z");
    }

    [Test]
    public void TheValueTypesShareTheNativeLayout()
    {
        Assert.AreEqual(12, Marshal.SizeOf(typeof(JointMotor)));
        Assert.AreEqual(12, Marshal.SizeOf(typeof(JointSpring)));
        Assert.AreEqual(24, Marshal.SizeOf(typeof(JointLimits)));
        Assert.AreEqual(16, Marshal.SizeOf(typeof(SoftJointLimit)));
        Assert.AreEqual(16, Marshal.SizeOf(typeof(JointDrive)));
        JointLimits zero = new JointLimits();
        Assert.IsTrue(zero.min == 0 && zero.max == 0 && zero.minBounce == 0 && zero.maxBounce == 0, "all zeros");
        JointDrive drive = new JointDrive();
        Assert.IsTrue(drive.mode == 0 && drive.maximumForce == 0, "no drive");
        SoftJointLimit limit = new SoftJointLimit();
        limit.bounciness = 0.5f;
        Assert.AreEqual(0.5f, limit.bouncinessAlias);
        limit.bouncinessAlias = 0.25f;
        Assert.AreEqual(0.25f, limit.bounciness);
        JointMotor motor = new JointMotor();
        motor.freeSpin = true;
        Assert.IsTrue(motor.freeSpin, "free spin");
    }

    [Test]
    public void ANewJointIsUnbreakableAndAutoConfigured()
    {
        HingeJoint hinge = JointOn<HingeJoint>("Door", new Vector3(0, 500, 0));
        Assert.AreEqual(float.PositiveInfinity, hinge.breakForce);
        Assert.AreEqual(float.PositiveInfinity, hinge.breakTorque);
        Assert.IsTrue(hinge.autoConfigureConnectedAnchor, "auto-configured");
        Assert.IsTrue(hinge.connectedBody == null, "to the world");
        Assert.IsTrue(!hinge.useMotor && !hinge.useLimits && !hinge.useSpring, "nothing switched on");
        Assert.AreEqual(0.0f, hinge.motor.force);
        hinge.breakForce = 100.0f;
        Assert.AreEqual(100.0f, hinge.breakForce);
        hinge.axis = Vector3.zero;
        AreNear(Vector3.zero, hinge.axis, 0.0f, "the axis as set");
        Object.DestroyImmediate(hinge.gameObject);
    }

    [Test]
    public void HingeRecordsReadBackAsWrittenAndTheKitGetsClampedValues()
    {
        HingeJoint hinge = JointOn<HingeJoint>("Door", new Vector3(10, 500, 0));
        JointLimits limits = new JointLimits();
        limits.min = -400;
        limits.max = -90;
        limits.maxBounce = 0.5f;
        Natives.BeginLogCapture();
        hinge.limits = limits;
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(1, log.Length);
        Assert.Contains(HingeOutOfBounds, log[0]);
        JointLimits back = hinge.limits;
        Assert.AreEqual(-400.0f, back.min);
        Assert.AreEqual(-90.0f, back.max);
        Assert.AreEqual(0.5f, back.maxBounce);

        JointMotor motor = hinge.motor;
        motor.targetVelocity = 720;
        motor.force = 50;
        JointMotor copy = hinge.motor;
        Assert.AreEqual(0.0f, copy.targetVelocity);
        hinge.motor = motor;
        Assert.AreEqual(720.0f, hinge.motor.targetVelocity);
        JointSpring spring = new JointSpring();
        spring.spring = 3;
        spring.targetPosition = 500;
        hinge.spring = spring;
        Assert.AreEqual(500.0f, hinge.spring.targetPosition);
        Object.DestroyImmediate(hinge.gameObject);
    }

    [Test]
    public void NothingActsUntilItsSwitchIsOn()
    {
        HingeJoint hinge = JointOn<HingeJoint>("Wheel", new Vector3(20, 500, 0));
        JointMotor motor = new JointMotor();
        motor.targetVelocity = 90;
        motor.force = 1000;
        hinge.motor = motor;
        PhysicsNatives.Step(20);
        Assert.AreNear(0.0f, hinge.velocity, 0.5f, "motor off");
        hinge.useMotor = true;
        Assert.IsTrue(hinge.useMotor, "switched on");
        PhysicsNatives.Step(30);
        Assert.AreNear(90.0f, hinge.velocity, 5.0f, "the motor drives at 90 degrees a second");
        Assert.IsTrue(hinge.angle > 10.0f, "and the angle grows");
        hinge.gameObject.SetActive(false);
        Assert.AreEqual(0.0f, hinge.velocity);
        Assert.AreEqual(0.0f, hinge.angle);
        Object.DestroyImmediate(hinge.gameObject);
    }

    [Test]
    public void TheConnectedAnchorIsComputedFromTheAnchor()
    {
        GameObject frameObject = new GameObject("Frame");
        frameObject.transform.position = new Vector3(30, 503, 0);
        Rigidbody frame = frameObject.AddComponent<Rigidbody>();
        frame.useGravity = false;
        SpringJoint spring = JointOn<SpringJoint>("Bob", new Vector3(30, 500, 0));
        spring.anchor = new Vector3(0, 1, 0);
        spring.connectedBody = frame;
        Assert.IsTrue(spring.connectedBody == frame, "connected");
        AreNear(new Vector3(0, -2, 0), spring.connectedAnchor, 1e-4f, "in the frame's space");
        spring.connectedAnchor = new Vector3(7, 7, 7);
        AreNear(new Vector3(0, -2, 0), spring.connectedAnchor, 1e-4f, "recomputed while auto-configured");
        spring.connectedBody = null;
        Assert.IsTrue(spring.connectedBody == null, "back to the world");
        spring.connectedBody = frame;
        Object.DestroyImmediate(frameObject);
        Assert.IsTrue(spring.connectedBody == null, "a destroyed body reads null");
        spring.minDistance = 2;
        spring.maxDistance = 1;
        Assert.AreEqual(2.0f, spring.minDistance);
        Assert.AreEqual(1.0f, spring.maxDistance);
        Object.DestroyImmediate(spring.gameObject);
    }

    [Test]
    public void CharacterAndConfigurableJointsReadBackTheirSettings()
    {
        CharacterJoint character = JointOn<CharacterJoint>("Arm", new Vector3(40, 500, 0));
        SoftJointLimit low = new SoftJointLimit();
        low.limit = 50;
        SoftJointLimit high = new SoftJointLimit();
        high.limit = -30;
        character.lowTwistLimit = low;
        character.highTwistLimit = high;
        Assert.AreEqual(50.0f, character.lowTwistLimit.limit);
        Assert.AreEqual(-30.0f, character.highTwistLimit.limit);
        character.swingAxis = new Vector3(0, 2, 0);
        AreNear(new Vector3(0, 2, 0), character.swingAxis, 0.0f, "not normalised");
        character.targetRotation = new Quaternion(0, 0, 0, 3);
        Assert.AreNear(1.0f, character.targetRotation.w, 1e-6f, "normalised");
        character.targetRotation = new Quaternion(0, 0, 0, 0);
        Assert.AreNear(1.0f, character.targetRotation.w, 1e-6f, "a short rotation is the identity");

        ConfigurableJoint configurable = JointOn<ConfigurableJoint>("Slider", new Vector3(50, 500, 0));
        configurable.xMotion = ConfigurableJointMotion.Locked;
        Assert.AreEqual(ConfigurableJointMotion.Locked, configurable.xMotion);
        configurable.rotationDriveMode = (RotationDriveMode)2;
        Assert.AreEqual((RotationDriveMode)2, configurable.rotationDriveMode);
        JointDrive drive = configurable.xDrive;
        drive.positionSpring = 5;
        Assert.AreEqual(0.0f, configurable.xDrive.positionSpring);
        configurable.xDrive = drive;
        Assert.AreEqual(5.0f, configurable.xDrive.positionSpring);
        SoftJointLimit lowX = new SoftJointLimit();
        lowX.limit = 30;
        SoftJointLimit highX = new SoftJointLimit();
        highX.limit = -30;
        configurable.lowAngularXLimit = lowX;
        configurable.highAngularXLimit = highX;
        Assert.AreEqual(30.0f, configurable.lowAngularXLimit.limit);
        Assert.AreEqual(-30.0f, configurable.highAngularXLimit.limit);
        configurable.projectionAngle = 5;
        Assert.AreEqual(5.0f, configurable.projectionAngle);
        configurable.swapBodies = true;
        configurable.swapBodies = true;
        Assert.IsTrue(configurable.swapBodies, "swapped");
        configurable.targetRotation = new Quaternion(0, 0, 0, 2);
        Assert.AreEqual(2.0f, configurable.targetRotation.w);
        Object.DestroyImmediate(character.gameObject);
        Object.DestroyImmediate(configurable.gameObject);
    }

    [Test]
    public void AJointPastItsLimitSaysSoAndIsDestroyed()
    {
        GameObject shelf = new GameObject("Shelf");
        shelf.transform.position = new Vector3(60, 500, 0);
        Rigidbody body = shelf.AddComponent<Rigidbody>();
        shelf.AddComponent("BoxCollider");
        body.mass = 2;
        FixedJoint joint = shelf.AddComponent<FixedJoint>();
        JointBreakRecorder recorder = (JointBreakRecorder)SceneNatives.AddScript(shelf, typeof(JointBreakRecorder));
        joint.breakForce = 5;
        for (int i = 0; i < 30 && recorder.breaks == 0; ++i)
            PhysicsNatives.Step(1);
        Assert.AreEqual(1, recorder.breaks);
        // The two kilograms' weight it carried, past its limit of 5, fraction and all.
        Assert.AreNear(2 * 9.81f, recorder.force, 0.05f, "the force that broke it");
        Assert.IsTrue(joint == null, "the component is destroyed");
        Assert.Throws<NullReferenceException>(delegate { float unused = joint.breakForce; });
        Object.DestroyImmediate(shelf);
    }

    [Test]
    public void EveryPropertyOfADestroyedJointRaises()
    {
        HingeJoint hinge = JointOn<HingeJoint>("Gone", new Vector3(70, 500, 0));
        GameObject owner = hinge.gameObject;
        Object.DestroyImmediate(hinge);
        Assert.Throws<NullReferenceException>(delegate { float unused = hinge.angle; });
        Assert.Throws<NullReferenceException>(delegate { hinge.useMotor = true; });
        Assert.Throws<NullReferenceException>(delegate { JointLimits unused = hinge.limits; });
        Assert.Throws<NullReferenceException>(delegate { Vector3 unused = hinge.anchor; });
        Object.DestroyImmediate(owner);
    }
}
}
