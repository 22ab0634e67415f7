using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The mouse event sender's state between frames and the 2D query it ends each camera with.
public class MouseEventStateTests
{
    [Test]
    public void StateIsMadeOnceAndTheTwoDimensionalQueryFindsNothing()
    {
        Array previous = MouseEventSender.StaticArray("previousTargets");
        Array pressed = MouseEventSender.StaticArray("pressedTargets");
        RaycastHit2D[] buffer = (RaycastHit2D[])MouseEventSender.StaticArray("rayHit2DBuffer");
        Assert.AreEqual(2, previous.Length);
        Assert.AreEqual(2, pressed.Length);
        Assert.AreEqual(1, buffer.Length);
        for (int slot = 0; slot < 2; ++slot)
        {
            Assert.IsTrue(!MouseEventSender.IsSet(previous.GetValue(slot)), "no previous target in slot " + slot);
            Assert.IsTrue(!MouseEventSender.IsSet(pressed.GetValue(slot)), "no pressed target in slot " + slot);
        }

        int hits = Physics2D.GetRayIntersectionNonAlloc(new Ray(Vector3.zero, Vector3.forward), buffer, 100.0f, -1);
        Assert.AreEqual(0, hits);
        Assert.IsTrue(buffer[0].collider == null && buffer[0].fraction == 0.0f && buffer[0].point == Vector2.zero &&
                      buffer[0].normal == Vector2.zero, "the buffer is left zeroed");
        Assert.IsTrue(ReferenceEquals(buffer, MouseEventSender.StaticArray("rayHit2DBuffer")), "the same buffer");
        Assert.AreEqual(32, Physics2DNatives.RaycastHit2DSize(), "point, normal, fraction, collider");
    }

    [Test]
    public void TargetsOfDestroyedObjectsCountAsEmpty()
    {
        GameObject cameraObject = new GameObject("Eye", typeof(Camera));
        Camera camera = cameraObject.camera;
        GameObject box = new GameObject("Box");
        object live = MouseEventSender.Target(box, camera);
        object empty = MouseEventSender.Empty();
        Assert.IsTrue(MouseEventSender.IsSet(live), "a live object through a live camera");
        Assert.IsTrue(!MouseEventSender.IsSet(empty), "the empty record");
        Assert.IsTrue(!MouseEventSender.IsSet(MouseEventSender.Target(box, null)), "no camera");
        Assert.IsTrue(MouseEventSender.SameHit(live, MouseEventSender.Target(box, camera)), "same object, same camera");
        Assert.IsTrue(!MouseEventSender.SameHit(live, empty), "a target is not the empty record");

        GameObject.DestroyImmediate(cameraObject);
        Assert.IsTrue(!MouseEventSender.IsSet(live), "a destroyed camera names nothing");
        GameObject.DestroyImmediate(box);
        Assert.IsTrue(MouseEventSender.SameHit(live, empty), "destroyed on both sides compares as the empty record");
    }
}
}
