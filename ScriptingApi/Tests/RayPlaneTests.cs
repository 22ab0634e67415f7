using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class RayPlaneTests
{
    [Test]
    public void RaysKeepAUnitDirection()
    {
        Ray ray = new Ray(new Vector3(1, 2, 3), new Vector3(0, 0, 5));
        Assert.AreEqual(new Vector3(0, 0, 1), ray.direction, "normalised");
        Assert.AreEqual(new Vector3(1, 2, 5), ray.PointAt(2), "PointAt");
        ray.direction = new Vector3(3, 0, 4);
        Assert.AreEqual(new Vector3(0.6f, 0, 0.8f), ray.direction, "set_direction normalises");
        ray.origin = Vector3.zero;
        Assert.AreEqual(new Vector3(1.2f, 0, 1.6f), ray.PointAt(2), "moved origin");
        Ray degenerate = new Ray(Vector3.one, Vector3.zero);
        Assert.AreEqual(Vector3.zero, degenerate.direction, "a zero direction stays zero");
        Assert.AreEqual(Vector3.one, degenerate.PointAt(10), "and PointAt stays at the origin");
        Ray2D flat = new Ray2D(new Vector2(1, 1), new Vector2(0, 1e-6f));
        Assert.AreEqual(Vector2.zero, flat.direction, "too short a 2D direction");
        flat.direction = new Vector2(0, -3);
        Assert.AreEqual(new Vector2(1, -1), flat.PointAt(2), "2D PointAt");
    }

    [Test]
    public void PlanesMeasureSignedDistances()
    {
        Plane plane = new Plane(new Vector3(0, 2, 0), new Vector3(0, 3, 0));
        Assert.AreEqual(new Vector3(0, 1, 0), plane.normal, "normal");
        Assert.AreEqual(-3f, plane.distance, "distance");
        Assert.AreEqual(2f, plane.SignedDistance(new Vector3(0, 5, 0)), "above");
        Assert.IsTrue(!plane.IsOnPositiveSide(new Vector3(0, 3, 0)), "a point on the plane is not positive");
        Assert.IsTrue(plane.OnSameSide(new Vector3(7, 3, 0), new Vector3(0, 1, 0)), "on the plane and behind");
        Assert.IsTrue(!plane.OnSameSide(new Vector3(7, 3, 0), new Vector3(0, 4, 0)), "on the plane and in front");
        Assert.IsTrue(!plane.OnSameSide(new Vector3(0, float.NaN, 0), new Vector3(0, 4, 0)), "NaN");

        Plane points = new Plane(Vector3.zero, new Vector3(1, 0, 0), new Vector3(0, 0, 1));
        Assert.AreEqual(new Vector3(0, -1, 0), points.normal, "three points");
        Assert.AreEqual(0f, points.distance, "through the origin");
        Plane collinear = new Plane(Vector3.zero, Vector3.one, new Vector3(2, 2, 2));
        Assert.AreEqual(Vector3.zero, collinear.normal, "collinear points give no normal");

        Plane scaled = new Plane(Vector3.up, 0);
        scaled.normal = new Vector3(0, 2, 0);
        Assert.AreEqual(new Vector3(0, 2, 0), scaled.normal, "set_normal keeps the length");
        Assert.AreEqual(6f, scaled.SignedDistance(new Vector3(0, 3, 0)), "so distances scale with it");
        scaled.SetFromNormalAndPoint(new Vector3(0, 0, -4), new Vector3(0, 0, 2));
        Assert.AreEqual(new Vector3(0, 0, -1), scaled.normal, "SetFromNormalAndPoint normalises");
        Assert.AreEqual(2f, scaled.distance, "distance");
        scaled.SetFromPoints(Vector3.zero, new Vector3(0, 0, 1), new Vector3(1, 0, 0));
        Assert.AreEqual(Vector3.up, scaled.normal, "SetFromPoints");
    }

    struct RayCase
    {
        public string name;
        public Vector3 direction;
        public bool hit;
        public float enter;

        public RayCase(string name, Vector3 direction, bool hit, float enter)
        {
            this.name = name;
            this.direction = direction;
            this.hit = hit;
            this.enter = enter;
        }
    }

    [Test]
    public void IntersectRayAnswersHitsInFrontOfTheOrigin()
    {
        Plane ground = new Plane(Vector3.up, 0);
        RayCase[] cases = {
            new RayCase("down onto the plane", new Vector3(0, -1, 0), true, 5),
            new RayCase("up, away from it", new Vector3(0, 1, 0), false, -5),
            new RayCase("parallel", new Vector3(1, 0, 0), false, 0),
            new RayCase("slanted", new Vector3(3, -4, 0), true, 6.25f),
        };
        foreach (RayCase c in cases)
        {
            float enter = 99;
            Assert.AreEqual(c.hit, ground.IntersectRay(new Ray(new Vector3(0, 5, 0), c.direction), out enter), c.name);
            Assert.AreEqual(c.enter, enter, c.name + " enter");
        }
        float atOrigin;
        Assert.IsTrue(!ground.IntersectRay(new Ray(Vector3.zero, Vector3.down), out atOrigin), "a hit at the origin");
        Assert.AreEqual(0f, atOrigin, "is at distance 0");
    }
}
}
