using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class Physics2DComponentTests
{
    static string[] Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }

    static void AreNear(Vector2 expected, Vector2 actual, float tolerance, string what)
    {
        Assert.AreNear(expected.x, actual.x, tolerance, what + " x");
        Assert.AreNear(expected.y, actual.y, tolerance, what + " y");
    }

    [Test]
    public void RigidbodyValuesAreClampedAndTurnInDegrees()
    {
        GameObject gameObject = new GameObject("Body");
        Rigidbody2D body = gameObject.AddComponent<Rigidbody2D>();
        body.mass = 0;
        Assert.AreNear(0.0001f, body.mass, 1e-9f, "mass 0");
        body.mass = 5e6f;
        Assert.AreEqual(1e6f, body.mass);
        body.drag = -1;
        Assert.AreEqual(0.0f, body.drag);
        body.gravityScale = 0;
        body.fixedAngle = true;
        Assert.IsTrue(body.fixedAngle, "fixed angle");
        body.fixedAngle = false;
        body.angularDrag = 0;
        body.interpolation = RigidbodyInterpolation2D.Extrapolate;
        Assert.AreEqual(RigidbodyInterpolation2D.Extrapolate, body.interpolation);
        body.collisionDetectionMode = CollisionDetectionMode2D.Continuous;
        Assert.AreEqual(CollisionDetectionMode2D.Continuous, body.collisionDetectionMode);
        body.angularVelocity = 90;
        Assert.AreNear(90.0f, body.angularVelocity, 1e-3f, "degrees a second");
        int steps = (int)Math.Round(1.0f / Physics2DNatives.FixedDeltaTime());
        Physics2DNatives.Step(steps);
        Assert.AreNear(90.0f, gameObject.transform.eulerAngles.z, 0.5f, "a quarter turn in a second");
    }

    [Test]
    public void SleepStopsABodyAndNeverSleepWakesIt()
    {
        GameObject gameObject = new GameObject("Sleeper");
        Rigidbody2D body = gameObject.AddComponent<Rigidbody2D>();
        body.velocity = new Vector2(3, 0);
        body.Sleep();
        Assert.IsTrue(body.IsSleeping() && !body.IsAwake(), "asleep");
        Assert.AreEqual(Vector2.zero, body.velocity);
        body.WakeUp();
        Assert.IsTrue(body.IsAwake(), "awake");
        body.Sleep();
        body.sleepMode = RigidbodySleepMode2D.NeverSleep;
        Assert.IsTrue(body.IsAwake(), "never sleeping wakes it");
        Assert.AreEqual(RigidbodySleepMode2D.NeverSleep, body.sleepMode);
        body.AddForce(new Vector2(0, 1000));
        body.AddTorque(5);
        body.AddForceAtPosition(new Vector2(10, 0), new Vector2(0, 1));
        gameObject.SetActive(false);
        Assert.IsTrue(body.IsAwake() && !body.IsSleeping(), "no world body: awake, not sleeping");
        Assert.AreEqual(Vector2.zero, body.velocity);
    }

    [Test]
    public void CollidersClampTheirGeometryAndKnowTheirBody()
    {
        GameObject ground = new GameObject("Ground Circle");
        CircleCollider2D circle = ground.AddComponent<CircleCollider2D>();
        circle.radius = 0;
        Assert.AreNear(0.0001f, circle.radius, 1e-9f, "radius 0");
        circle.center = new Vector2(1, 2);
        Assert.AreEqual(new Vector2(1, 2), circle.center);
        Assert.IsTrue(circle.attachedRigidbody == null, "none on the ground");
        Assert.AreEqual(1, circle.shapeCount);
        GameObject crate = new GameObject("Crate");
        crate.transform.position = new Vector3(50, 50, 0);
        Rigidbody2D body = crate.AddComponent<Rigidbody2D>();
        GameObject child = new GameObject("Child");
        child.transform.parent = crate.transform;
        child.transform.localPosition = Vector3.zero;
        BoxCollider2D box = child.AddComponent<BoxCollider2D>();
        box.size = new Vector2(-1, 2);
        Assert.AreEqual(new Vector2(0.0001f, 2), box.size);
        box.size = new Vector2(2, 2);
        box.center = new Vector2(0.5f, 0);
        Assert.AreEqual(new Vector2(0.5f, 0), box.center);
        Assert.IsTrue(box.attachedRigidbody == body, "the body above it");
        Assert.IsTrue(box.OverlapPoint(new Vector2(51.4f, 50)), "over its box");
        Assert.IsTrue(!box.OverlapPoint(new Vector2(48.9f, 50)), "not beside it");
        box.isTrigger = true;
        Assert.IsTrue(box.isTrigger, "a trigger");
        crate.SetActive(false);
        Assert.IsTrue(!box.OverlapPoint(new Vector2(51.4f, 50)), "nothing while inactive");
        Assert.AreEqual(0, box.shapeCount);
    }

    [Test]
    public void EdgePointsNeedTwoAndResetRestoresTheDefaults()
    {
        EdgeCollider2D edge = new GameObject("Edge").AddComponent<EdgeCollider2D>();
        edge.points = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(2, 1) };
        Assert.AreEqual(3, edge.pointCount);
        Assert.AreEqual(2, edge.edgeCount);
        string[] log = Logged(delegate { edge.points = new Vector2[] { new Vector2(5, 5) }; });
        Assert.AreEqual(1, log.Length);
        Assert.Contains("Invalid points assigned to 2D edge collider.", log[0]);
        Assert.AreEqual(3, edge.pointCount);
        Assert.AreEqual(new Vector2(2, 1), edge.points[2]);
        edge.Reset();
        Assert.AreEqual(2, edge.pointCount);
        Assert.AreEqual(1, edge.edgeCount);
        Assert.AreEqual(new Vector2(-0.5f, 0), edge.points[0]);
    }

    [Test]
    public void PolygonPathsAreCopiesAndOutOfRangePathsRaise()
    {
        PolygonCollider2D polygon = new GameObject("Polygon").AddComponent<PolygonCollider2D>();
        polygon.pathCount = 2;
        polygon.SetPath(0, new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) });
        polygon.SetPath(1, new Vector2[] { new Vector2(5, 5), new Vector2(6, 5), new Vector2(6, 6), new Vector2(5, 6) });
        Assert.AreEqual(7, polygon.GetTotalPointCount());
        Assert.AreEqual(2, polygon.shapeCount);
        Assert.AreEqual(new Vector2(6, 6), polygon.GetPath(1)[2]);
        Assert.AreEqual(3, polygon.points.Length);
        IndexOutOfRangeException past = Assert.Throws<IndexOutOfRangeException>(delegate { polygon.GetPath(2); });
        Assert.Contains("Path 2 does not exist.", past.Message);
        IndexOutOfRangeException before = Assert.Throws<IndexOutOfRangeException>(delegate { polygon.GetPath(-1); });
        Assert.Contains("Path -1 does not exist.", before.Message);
        string[] log = Logged(delegate { polygon.SetPath(5, new Vector2[0]); });
        Assert.AreEqual(1, log.Length);
        Assert.Contains("Failed setting path. Index is out of bounds.", log[0]);
        polygon.pathCount = -3;
        Assert.AreEqual(0, polygon.pathCount);
        Assert.AreEqual(0, polygon.shapeCount);
        Assert.AreEqual(0, polygon.points.Length);
        polygon.points = new Vector2[] { new Vector2(0, 0), new Vector2(2, 0), new Vector2(1, 2) };
        Assert.AreEqual(1, polygon.pathCount);
        Assert.AreEqual(1, polygon.shapeCount);
    }

    [Test]
    public void PrimitivesStartStraightUpAndRefuseWhatIsNoPolygon()
    {
        PolygonCollider2D polygon = new GameObject("Primitive").AddComponent<PolygonCollider2D>();
        polygon.CreatePrimitive(6);
        Vector2[] hexagon = polygon.points;
        Assert.AreEqual(6, hexagon.Length);
        AreNear(new Vector2(0, 1), hexagon[0], 1e-6f, "first corner");
        for (int i = 0; i < 6; ++i)
            Assert.AreNear(1.0f, hexagon[i].magnitude, 1e-5f, "on the unit circle " + i);
        string[] sides = Logged(delegate { polygon.CreatePrimitive(2); });
        Assert.AreEqual(1, sides.Length);
        Assert.Contains("Cannot create a 2D polygon primitive collider with less than two sides.", sides[0]);
        string[] scale = Logged(delegate { polygon.CreatePrimitive(6, new Vector2(1, 0)); });
        Assert.AreEqual(1, scale.Length);
        Assert.Contains("Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.",
                        scale[0]);
        Assert.AreEqual(6, polygon.points.Length);
        polygon.CreatePrimitive(4, new Vector2(2, 1), new Vector2(3, 0));
        AreNear(new Vector2(3, 1), polygon.points[0], 1e-6f, "above the offset");
    }

    [Test]
    public void ScriptMaterialsHaveTheDefaultsAndCollidersShareThem()
    {
        PhysicsMaterial2D named = new PhysicsMaterial2D("Rubber");
        PhysicsMaterial2D unnamed = new PhysicsMaterial2D();
        Assert.AreEqual("Rubber", named.name);
        Assert.AreEqual("", unnamed.name);
        Assert.AreNear(0.4f, named.friction, 1e-6f, "friction");
        Assert.AreEqual(0.0f, unnamed.bounciness);
        named.friction = -3;
        Assert.AreEqual(0.0f, named.friction);
        named.bounciness = 2;
        Assert.AreEqual(1.0f, named.bounciness);
        BoxCollider2D box = new GameObject("Coated").AddComponent<BoxCollider2D>();
        Assert.IsTrue(box.sharedMaterial == null, "none at first");
        box.sharedMaterial = named;
        Assert.IsTrue(ReferenceEquals(named, box.sharedMaterial), "the same object back");
        box.sharedMaterial = null;
        Assert.IsTrue(box.sharedMaterial == null, "and none again");
        Object.DestroyImmediate(unnamed);
        Assert.Throws<NullReferenceException>(delegate { float unused = unnamed.friction; });
    }
}
}
