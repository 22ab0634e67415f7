using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class WheelColliderTests
{
    // A 100 kg cart with a box for its body and four wheels of radius 1 on children, its springs
    // relaxed on a floor at y = 0 below x; far from every other test's objects.
    static WheelCollider[] Cart(float x, out Rigidbody body, out BoxCollider floor)
    {
        PhysicsNatives.SetFrameRate(50);
        GameObject ground = new GameObject("Floor");
        ground.transform.position = new Vector3(x, -0.5f, 0);
        floor = ground.AddComponent<BoxCollider>();
        floor.size = new Vector3(10, 1, 200);

        GameObject cart = new GameObject("Cart");
        cart.transform.position = new Vector3(x, 1.5f, 0);
        body = cart.AddComponent<Rigidbody>();
        body.mass = 100;
        BoxCollider box = cart.AddComponent<BoxCollider>();
        box.size = new Vector3(2, 0.4f, 3);
        box.center = new Vector3(0, 0.5f, 0);
        WheelCollider[] wheels = new WheelCollider[4];
        for (int i = 0; i < 4; ++i)
        {
            GameObject child = new GameObject("Wheel");
            child.transform.position = new Vector3(x + (i % 2 == 0 ? -1 : 1), 1.5f, i < 2 ? 1.5f : -1.5f);
            child.transform.parent = cart.transform;
            WheelCollider wheel = child.AddComponent<WheelCollider>();
            wheel.radius = 1;
            wheel.suspensionDistance = 0.5f;
            JointSpring spring = new JointSpring();
            spring.spring = 10000;
            spring.damper = 1000;
            wheel.suspensionSpring = spring;
            wheels[i] = wheel;
        }
        return wheels;
    }

    [Test]
    public void ValueTypesHaveTheirSizes()
    {
        Assert.AreEqual(20, System.Runtime.InteropServices.Marshal.SizeOf(typeof(WheelFrictionCurve)));
        Assert.AreEqual(72, PhysicsNatives.WheelHitSize());
        WheelFrictionCurve curve = new WheelFrictionCurve();
        curve.asymptoteSlip = 3;
        curve.stiffnessFactor = 4;
        Assert.AreEqual(0.0f, curve.extremumSlip);
        Assert.AreEqual(3.0f, curve.asymptoteSlip);
        Assert.AreEqual(4.0f, curve.stiffnessFactor);
        WheelHit hit = new WheelHit();
        hit.sidewaysSlip = 2;
        hit.force = 5;
        Assert.AreEqual(0.0f, hit.forwardSlip);
        Assert.AreEqual(2.0f, hit.sidewaysSlip);
        Assert.AreEqual(5.0f, hit.force);
    }

    [Test]
    public void StoredSettingsReadBackAndMassHasAFloor()
    {
        Rigidbody body;
        BoxCollider floor;
        WheelCollider wheel = Cart(1000, out body, out floor)[0];
        Assert.AreEqual(1.0f, wheel.radius);
        Assert.AreEqual(0.5f, wheel.suspensionDistance);
        Assert.AreEqual(1000.0f, wheel.suspensionSpring.damper);
        Assert.AreEqual(20000.0f, wheel.forwardFriction.extremumValue);
        WheelFrictionCurve curve = wheel.sidewaysFriction;
        curve.asymptoteValue = 5000;
        wheel.sidewaysFriction = curve;
        Assert.AreEqual(5000.0f, wheel.sidewaysFriction.asymptoteValue);
        wheel.center = new Vector3(0, 0.25f, 0);
        Assert.AreEqual(new Vector3(0, 0.25f, 0), wheel.center);
        wheel.mass = -1;
        Assert.AreEqual(0.00001f, wheel.mass);
        wheel.mass = 3;
        wheel.mass = 0;
        Assert.AreEqual(0.00001f, wheel.mass);
    }

    [Test]
    public void TorquesAndSteerLiveOnlyWithTheShape()
    {
        Rigidbody body;
        BoxCollider floor;
        WheelCollider wheel = Cart(1020, out body, out floor)[0];
        wheel.steerAngle = 30;
        Assert.AreNear(30, wheel.steerAngle, 1e-4f, "live");
        wheel.motorTorque = 7;
        Assert.AreEqual(7.0f, wheel.motorTorque);
        wheel.enabled = false;
        Assert.AreEqual(0.0f, wheel.steerAngle);
        wheel.steerAngle = 30;
        wheel.enabled = true;
        Assert.AreEqual(0.0f, wheel.steerAngle);
        Assert.AreEqual(0.0f, wheel.motorTorque);

        wheel.gameObject.SetActive(false);
        wheel.motorTorque = 50;
        Assert.AreEqual(0.0f, wheel.motorTorque);
        wheel.gameObject.SetActive(true);
        Assert.AreEqual(0.0f, wheel.motorTorque);
        Assert.AreEqual(0.0f, wheel.brakeTorque);
    }

    [Test]
    public void GroundHitsInTheAirAndOnTheGround()
    {
        Rigidbody body;
        BoxCollider floor;
        WheelCollider[] wheels = Cart(1040, out body, out floor);
        body.transform.position = new Vector3(1040, 10, 0);
        PhysicsNatives.Step(1);
        Assert.IsTrue(!wheels[0].isGrounded, "in the air");
        WheelHit hit = new WheelHit();
        hit.force = 42;
        hit.collider = body.GetComponent<BoxCollider>();
        Assert.IsTrue(!wheels[0].GetGroundHit(out hit), "no ground");
        Assert.AreEqual(42.0f, hit.force);
        Assert.IsTrue(hit.collider == body.GetComponent<BoxCollider>(), "the record untouched");

        PhysicsNatives.Step(150);
        Assert.IsTrue(wheels[0].isGrounded, "landed");
        Assert.IsTrue(wheels[0].GetGroundHit(out hit), "ground");
        Assert.IsTrue(hit.collider == floor, "the floor's collider");
        Assert.AreNear(1, hit.normal.y, 1e-4f, "up");
        Assert.AreNear(1, hit.forwardDir.z, 1e-4f, "rolling along z");
        Assert.AreNear(1, hit.sidewaysDir.x, 1e-4f, "sideways along x");
        Assert.AreNear(245.25f, hit.force, 5, "a quarter of the weight");
    }

    // Records in a heap array may move or be scanned: their colliders survive the collector.
    [Test]
    public void GroundHitsSurviveCollectionsBetweenQueryAndRead()
    {
        Rigidbody body;
        BoxCollider floor;
        WheelCollider[] wheels = Cart(1060, out body, out floor);
        PhysicsNatives.Step(100);
        WheelHit[] hits = new WheelHit[400];
        for (int i = 0; i < hits.Length; ++i)
            Assert.IsTrue(wheels[i % 4].GetGroundHit(out hits[i]), "grounded");
        for (int round = 0; round < 3; ++round)
        {
            object[] garbage = new object[10000];
            for (int i = 0; i < garbage.Length; ++i)
                garbage[i] = new byte[64];
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        for (int i = 0; i < hits.Length; ++i)
        {
            Assert.IsTrue(hits[i].collider == floor, "the floor");
            Assert.AreNear(0, hits[i].point.y, 1e-3f, "on it");
        }
    }

    [Test]
    public void AnAxleTurningOnceASecondReads60Rpm()
    {
        Rigidbody body;
        BoxCollider floor;
        WheelCollider[] wheels = Cart(1080, out body, out floor);
        PhysicsNatives.Step(100);
        Assert.AreNear(0, wheels[2].rpm, 0.01f, "at rest");
        for (int i = 0; i < 50; ++i)
        {
            body.velocity = new Vector3(0, 0, 2 * (float)Math.PI);
            body.WakeUp();
            PhysicsNatives.Step(1);
        }
        foreach (WheelCollider wheel in wheels)
            Assert.AreNear(60, wheel.rpm, 0.5f, "2 pi rad/s at radius 1");
    }

    [Test]
    public void SettingTheValueAlreadyStoredStillWakesTheBody()
    {
        Rigidbody body;
        BoxCollider floor;
        WheelCollider wheel = Cart(1100, out body, out floor)[1];
        body.Sleep();
        Assert.IsTrue(body.IsSleeping(), "asleep");
        wheel.forwardFriction = wheel.forwardFriction;
        Assert.IsTrue(!body.IsSleeping(), "friction");
        body.Sleep();
        wheel.radius = wheel.radius;
        Assert.IsTrue(!body.IsSleeping(), "radius");
        body.Sleep();
        wheel.center = wheel.center;
        Assert.IsTrue(!body.IsSleeping(), "center");
    }

    [Test]
    public void AMaterialIsNotSupportedButKept()
    {
        Rigidbody body;
        BoxCollider floor;
        WheelCollider wheel = Cart(1120, out body, out floor)[0];
        PhysicMaterial material = new PhysicMaterial();
        Natives.BeginLogCapture();
        wheel.sharedMaterial = material;
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(1, log.Length);
        Assert.Contains("Setting the Material property is not supported for Colliders of type WheelCollider.", log[0]);
        Assert.IsTrue(wheel.sharedMaterial == material, "stored anyway");
    }

    [Test]
    public void ADestroyedWheelRaisesNullReference()
    {
        Rigidbody body;
        BoxCollider floor;
        WheelCollider wheel = Cart(1140, out body, out floor)[0];
        OrvunEngine.Object.DestroyImmediate(wheel);
        Assert.Throws<NullReferenceException>(delegate { float unused = wheel.rpm; });
        Assert.Throws<NullReferenceException>(delegate { wheel.motorTorque = 1; });
    }
}
}
