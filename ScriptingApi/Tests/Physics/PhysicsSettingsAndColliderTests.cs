using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class PhysicsSettingsAndColliderTests
{
    static GameObject At(string name, Vector3 position, int layer)
    {
        GameObject gameObject = new GameObject(name);
        gameObject.transform.position = position;
        gameObject.layer = layer;
        return gameObject;
    }

    [Test]
    public void SettingsReadBackAndSolverCountsAreClamped()
    {
        Physics.solverIterationCount = 0;
        Assert.AreEqual(1, Physics.solverIterationCount);
        Physics.solverIterationCount = 500;
        Assert.AreEqual(100, Physics.solverIterationCount);
        Physics.solverIterationCount = 6;
        Physics.penetrationPenaltyForce = 5.0f;
        Assert.AreEqual(0.0f, Physics.penetrationPenaltyForce);
        Physics.sleepVelocity = 0.3f;
        Assert.AreNear(0.3f, Physics.sleepVelocity, 1e-6f, "sleep velocity, kept squared");
        Physics.bounceThresholdAlias = 3.0f;
        Assert.AreNear(3.0f, Physics.bounceThreshold, 1e-6f, "bounce threshold");
        Physics.maxAngularVelocity = 9.0f;
        Assert.AreEqual(9.0f, Physics.maxAngularVelocity);
        Physics.maxAngularVelocity = 7.0f;
        Physics.minPenetrationForPenalty = 0.02f;
        Assert.AreNear(0.02f, Physics.minPenetrationForPenalty, 1e-6f, "skin width");
        Physics.IgnoreLayerCollision(3, 5);
        Assert.IsTrue(Physics.GetIgnoreLayerCollision(3, 5) && Physics.GetIgnoreLayerCollision(5, 3), "symmetric");
        Physics.IgnoreLayerCollision(3, 5, false);
        Assert.IsTrue(!Physics.GetIgnoreLayerCollision(3, 5), "collide again");
        Natives.BeginLogCapture();
        Physics.IgnoreLayerCollision(3, 40);
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(1, log.Length);
        Assert.IsTrue(!Physics.GetIgnoreLayerCollision(3, 5), "the matrix as it was");
    }

    [Test]
    public void OverlapsFindLayersTheRaysAndChecksLeaveOut()
    {
        GameObject hidden = At("IgnoreRaycast", new Vector3(0, 500, 0), 2);
        Collider sphere = (Collider)hidden.AddComponent("SphereCollider");
        Collider[] found = Physics.OverlapSphere(new Vector3(0, 500, 0), 1.0f);
        Assert.AreEqual(1, found.Length);
        Assert.IsTrue(found[0] == sphere, "the sphere on layer 2");
        Assert.IsTrue(!Physics.CheckSphere(new Vector3(0, 500, 0), 1.0f), "the default mask leaves layer 2 out");
        Assert.IsTrue(!Physics.Raycast(new Vector3(0, 510, 0), Vector3.down, 20.0f), "so do rays");
        Assert.IsTrue(Physics.CheckSphere(new Vector3(0, 500, 0), 1.0f, Physics.kAllLayers), "but not all layers");
        Assert.IsTrue(Physics.CheckCapsule(new Vector3(0, 498, 0), new Vector3(0, 502, 0), 0.2f, Physics.kAllLayers),
                      "a capsule through it");
    }

    [Test]
    public void SphereCastsSweepAndWeighNothing()
    {
        GameObject wall = At("Wall", new Vector3(0, 600, 10.5f), 0);
        Collider box = (Collider)wall.AddComponent("BoxCollider");
        RaycastHit hit;
        Assert.IsTrue(Physics.SphereCast(new Vector3(0, 600, 0), 0.5f, Vector3.forward, out hit), "infinite reach");
        Assert.AreNear(9.5f, hit.distance, 0.05f, "the sphere touches the face after 9.5");
        Assert.IsTrue(hit.collider == box, "the wall");
        Assert.AreEqual(new Vector3(1, 0, 0), hit.barycentricCoordinate);
        Assert.IsTrue(Physics.SphereCast(new Ray(new Vector3(0, 600, 0), Vector3.forward), 0.5f), "as a ray");
        Assert.AreEqual(1, Physics.SphereCastAll(new Vector3(0, 600, 0), 0.5f, Vector3.forward).Length);
        Assert.AreEqual(0, Physics.CapsuleCastAll(new Vector3(0, 600, 0), new Vector3(0, 601, 0), 0.5f, Vector3.zero).Length);
        Assert.IsTrue(!Physics.CapsuleCast(Vector3.zero, Vector3.zero, 0.5f, Vector3.zero), "no direction");
    }

    [Test]
    public void AnInfiniteSphereCastSweepsAMillion()
    {
        GameObject near = At("Near", new Vector3(0, 650, 999000.0f), 0);
        near.AddComponent("BoxCollider");
        RaycastHit hit;
        Assert.IsTrue(Physics.SphereCast(new Vector3(0, 650, 0), 0.25f, Vector3.forward, out hit), "within a million");
        Assert.IsTrue(hit.collider != null && hit.collider.gameObject == near, "the near box");
        Object.DestroyImmediate(near);
        At("Far", new Vector3(0, 650, 1001000.0f), 0).AddComponent("BoxCollider");
        Assert.IsTrue(!Physics.SphereCast(new Vector3(0, 650, 0), 0.25f, Vector3.forward, out hit), "beyond a million");
        Assert.AreEqual(0, Physics.SphereCastAll(new Vector3(0, 650, 0), 0.25f, Vector3.forward).Length);
    }

    [Test]
    public void TriggersAreLeftOutWhileQueriesMayNotHitThem()
    {
        Vector3 origin = new Vector3(0, 660, 0);
        PhysicsNatives.SetRaycastsHitTriggers(false);
        Collider trigger = (Collider)At("Trigger", new Vector3(0, 660, 5), 0).AddComponent("BoxCollider");
        try
        {
            trigger.isTrigger = true;
            RaycastHit hit;
            Assert.IsTrue(!Physics.Raycast(origin, Vector3.forward, out hit, 10.0f), "a ray passes the trigger");
            Assert.AreEqual(0, Physics.RaycastAll(origin, Vector3.forward, 10.0f).Length);
            Assert.IsTrue(!Physics.SphereCast(origin, 0.25f, Vector3.forward, out hit, 10.0f), "so does a sphere");
            trigger.isTrigger = false;
            Assert.IsTrue(Physics.Raycast(origin, Vector3.forward, 10.0f), "no longer a trigger: hit");
            PhysicsNatives.SetRaycastsHitTriggers(true);
            trigger.isTrigger = true;
            Assert.IsTrue(Physics.Raycast(origin, Vector3.forward, out hit, 10.0f), "triggers allowed: hit");
            Assert.IsTrue(hit.collider == trigger, "the trigger");
            Assert.AreEqual(1, Physics.SphereCastAll(origin, 0.25f, Vector3.forward, 10.0f).Length);
        }
        finally
        {
            PhysicsNatives.SetRaycastsHitTriggers(true);
            Object.DestroyImmediate(trigger.gameObject);
        }
    }

    [Test]
    public void PrimitiveCollidersKeepTheirSizes()
    {
        GameObject holder = At("Holder", new Vector3(0, 700, 0), 0);
        BoxCollider box = holder.AddComponent<BoxCollider>();
        box.extents = new Vector3(1, 2, 3);
        Assert.AreEqual(new Vector3(2, 4, 6), box.size);
        box.size = new Vector3(2, 4, 6);
        Assert.AreEqual(new Vector3(1, 2, 3), box.extents);
        box.center = new Vector3(0, 1, 0);
        Assert.AreEqual(new Vector3(0, 1, 0), box.center);
        SphereCollider sphere = At("Ball", new Vector3(5, 700, 0), 0).AddComponent<SphereCollider>();
        sphere.radius = 2.0f;
        Assert.AreEqual(2.0f, sphere.radius);
        Assert.IsTrue(Physics.Raycast(new Vector3(5, 710, 0), Vector3.down, 8.1f), "the larger sphere");
        CapsuleCollider capsule = At("Pill", new Vector3(10, 700, 0), 0).AddComponent<CapsuleCollider>();
        capsule.height = 3.0f;
        capsule.direction = 2;
        capsule.radius = 0.25f;
        Assert.IsTrue(capsule.height == 3.0f && capsule.direction == 2 && capsule.radius == 0.25f, "stored");
        RaycastCollider ray = At("Wheel", new Vector3(15, 700, 0), 0).AddComponent<RaycastCollider>();
        ray.length = 2.0f;
        Assert.AreEqual(2.0f, ray.length);
        Object.DestroyImmediate(box);
        Assert.Throws<NullReferenceException>(delegate { Vector3 unused = box.size; });
    }
}
}
