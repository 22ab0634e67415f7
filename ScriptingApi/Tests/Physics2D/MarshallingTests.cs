using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class Physics2DMarshallingTests
{
    [Test]
    public void HitRecordsAreLaidOutWithEightByteReferences()
    {
        Assert.AreEqual(32, Physics2DNatives.RaycastHit2DSize(), "point, normal, fraction, collider");
        Assert.AreEqual(24, Physics2DNatives.RaycastHit2DColliderOffset(), "the collider after the padding");
        Assert.AreEqual(32, Physics2DNatives.ContactPoint2DSize(), "point, normal and two colliders");
    }

    // The native query's colliders reach the managed records through the write barrier: a
    // moving collection between the query and the reads must not lose or swap them.
    [Test]
    public void AThousandHitsSurviveCollectionsBetweenQueryAndRead()
    {
        const int count = 1000;
        BoxCollider2D[] boxes = new BoxCollider2D[count];
        for (int i = 0; i < count; ++i)
        {
            GameObject gameObject = new GameObject("Box " + i);
            gameObject.transform.position = new Vector3(i * 2, 1000, 0);
            boxes[i] = gameObject.AddComponent<BoxCollider2D>();
        }
        RaycastHit2D[] hits = Physics2D.RaycastAll(new Vector2(-1, 1000), new Vector2(1, 0));
        for (int i = 0; i < 3; ++i)
        {
            object[] garbage = new object[10000];
            for (int j = 0; j < garbage.Length; ++j)
                garbage[j] = new byte[64];
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        Assert.AreEqual(count, hits.Length);
        for (int i = 0; i < count; ++i)
        {
            if (!ReferenceEquals(hits[i].collider, boxes[i]))
                Assert.IsTrue(false, "hit " + i + " names " + (hits[i].collider == null ? "nothing" : hits[i].collider.name));
        }
        RaycastHit2D[] buffer = new RaycastHit2D[count];
        Assert.AreEqual(count, Physics2D.RaycastNonAlloc(new Vector2(-1, 1000), new Vector2(1, 0), buffer));
        GC.Collect();
        Assert.IsTrue(ReferenceEquals(buffer[count - 1].collider, boxes[count - 1]), "the last one filled in place");
    }

    [Test]
    public void JointValueTypesCrossByValue()
    {
        GameObject gameObject = new GameObject("Motor");
        gameObject.AddComponent<Rigidbody2D>();
        SliderJoint2D slider = gameObject.AddComponent<SliderJoint2D>();
        JointMotor2D motor = new JointMotor2D();
        motor.motorSpeed = -720;
        motor.maximumMotorForce = 720;
        slider.motor = motor;
        JointMotor2D back = slider.motor;
        Assert.AreEqual(-720.0f, back.motorSpeed);
        Assert.AreEqual(720.0f, back.maximumMotorForce);
    }
}
}
