using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class BoundsTests
{
    static Bounds UnitBox()
    {
        return new Bounds(Vector3.zero, new Vector3(2, 2, 2));
    }

    [Test]
    public void CornersSizeAndMinMaxSetters()
    {
        Bounds b = new Bounds(Vector3.zero, new Vector3(2, 4, 6));
        Assert.AreEqual(new Vector3(1, 2, 3), b.extents, "extents");
        Assert.AreEqual(new Vector3(-1, -2, -3), b.min, "min");
        Assert.AreEqual(new Vector3(1, 2, 3), b.max, "max");
        Assert.AreEqual(new Vector3(2, 4, 6), b.size, "size");
        b.min = new Vector3(-3, -2, -3);
        Assert.AreEqual(new Vector3(-1, 0, 0), b.center, "set_min keeps max: center");
        Assert.AreEqual(new Vector3(2, 2, 3), b.extents, "extents");
        b.size = new Vector3(1, 1, 1);
        Assert.AreEqual(new Vector3(-1, 0, 0), b.center, "set_size keeps the centre");
        Assert.AreEqual(new Vector3(0.5f, 0.5f, 0.5f), b.extents, "extents");
        b.max = new Vector3(1.5f, 0.5f, 0.5f);
        Assert.AreEqual(new Vector3(-1.5f, -0.5f, -0.5f), b.min, "set_max keeps min");
    }

    [Test]
    public void GrowingAndExpanding()
    {
        Bounds b = new Bounds(Vector3.zero, new Vector3(2, 4, 6));
        b.GrowToInclude(new Vector3(5, 0, 0));
        Assert.AreEqual(new Vector3(-1, -2, -3), b.min, "min");
        Assert.AreEqual(new Vector3(5, 2, 3), b.max, "max");
        Assert.AreEqual(new Vector3(2, 0, 0), b.center, "center");
        Assert.AreEqual(new Vector3(3, 2, 3), b.extents, "extents");
        b.GrowToInclude(new Bounds(new Vector3(0, 10, 0), new Vector3(2, 2, 2)));
        Assert.AreEqual(new Vector3(5, 11, 3), b.max, "grown by a box");
        Bounds e = UnitBox();
        e.Expand(2);
        Assert.AreEqual(new Vector3(2, 2, 2), e.extents, "a float adds half to every extent");
        e.Expand(new Vector3(2, 0, 0));
        Assert.AreEqual(new Vector3(3, 2, 2), e.extents, "a vector adds half per axis");
    }

    [Test]
    public void BoxesThatTouchIntersect()
    {
        Bounds b = UnitBox();
        Assert.IsTrue(b.Intersects(new Bounds(new Vector3(2, 0, 0), new Vector3(2, 2, 2))), "a shared face");
        Assert.IsTrue(!b.Intersects(new Bounds(new Vector3(2.001f, 0, 0), new Vector3(2, 2, 2))), "apart");
        Assert.IsTrue(!b.Intersects(new Bounds(new Vector3(float.NaN, 0, 0), new Vector3(2, 2, 2))), "NaN");
    }

    [Test]
    public void ContainmentAndDistanceAreComputedNatively()
    {
        Bounds b = UnitBox();
        Assert.IsTrue(b.Contains(new Vector3(1, 0, -1)), "a point on a face is inside");
        Assert.IsTrue(!b.Contains(new Vector3(1.0001f, 0, 0)), "just beyond");
        Assert.IsTrue(b.Contains(new Vector3(float.NaN, 0, 0)), "a NaN coordinate is never outside");
        Bounds inverted = new Bounds(Vector3.zero, new Vector3(-2, -2, -2));
        Assert.IsTrue(!inverted.Contains(Vector3.zero), "negative extents contain nothing");
        Assert.AreEqual(4f, b.SqrDistance(new Vector3(3, 0, 0)), "beyond a face");
        Assert.AreEqual(25f, b.SqrDistance(new Vector3(4, 5, 0)), "beyond an edge");
        Assert.AreEqual(0f, b.SqrDistance(new Vector3(0.5f, 0, 0)), "inside");
    }

    [Test]
    public void IntersectRayGivesTheEntryDistance()
    {
        Bounds b = UnitBox();
        float distance = 123;
        Ray fromOutside = new Ray(new Vector3(0, 0, -5), new Vector3(0, 0, 1));
        Assert.IsTrue(b.IntersectRay(fromOutside, out distance), "from outside");
        Assert.AreEqual(4f, distance, "entry distance");
        Assert.IsTrue(b.IntersectRay(new Ray(Vector3.zero, new Vector3(0, 0, 1)), out distance), "from inside");
        Assert.AreEqual(-1f, distance, "negative when starting inside");
        distance = 123;
        Assert.IsTrue(!b.IntersectRay(new Ray(new Vector3(0, 0, -5), new Vector3(0, 0, -1)), out distance), "away");
        Assert.AreEqual(123f, distance, "a miss leaves the distance alone");
        Assert.IsTrue(b.IntersectRay(new Ray(new Vector3(0, 0, -5), new Vector3(0, 0, 10))), "a long direction");
        Assert.IsTrue(!b.IntersectRay(new Ray(new Vector3(0, 3, -5), new Vector3(0, 0, 1))), "passing above");
        Assert.IsTrue(b.IntersectRay(new Ray(new Vector3(-3, -3, -3), new Vector3(1, 1, 1)), out distance), "diagonal");
        Assert.AreNear(2f * 1.7320508f, distance, 1e-5f, "diagonal entry distance");
    }

    [Test]
    public void EqualityIsTolerantEqualsIsExact()
    {
        Bounds a = UnitBox();
        Bounds b = new Bounds(new Vector3(1e-6f, 0, 0), new Vector3(2, 2, 2));
        Assert.IsTrue(a == b, "==");
        Assert.IsTrue(!(a != b), "!=");
        Assert.IsTrue(!a.Equals(b), "Equals");
        Assert.IsTrue(a != new Bounds(Vector3.zero, new Vector3(2, 2, 3)), "other extents");
        Assert.AreEqual(a.center.GetHashCode() ^ (a.extents.GetHashCode() << 2), a.GetHashCode(), "hash");
        Assert.AreEqual(0x3F800000 << 2 ^ (unchecked((int)0xFE000000) << 2) ^ (0x0FE00000 << 2), a.GetHashCode(),
                        "hash of the unit box");
    }
}
}
