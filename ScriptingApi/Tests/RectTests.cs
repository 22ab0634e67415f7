using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class RectTests
{
    struct ContainsCase
    {
        public string name;
        public Rect rect;
        public Vector3 point;
        public bool contains;
        public bool containsAllowingNegative;

        public ContainsCase(string name, Rect rect, Vector3 point, bool contains, bool containsAllowingNegative)
        {
            this.name = name;
            this.rect = rect;
            this.point = point;
            this.contains = contains;
            this.containsAllowingNegative = containsAllowingNegative;
        }
    }

    [Test]
    public void ContainsKeepsTheMinimumEdgesInside()
    {
        Rect square = new Rect(0, 0, 10, 10);
        Rect negative = new Rect(10, 10, -10, -10);
        ContainsCase[] cases = {
            new ContainsCase("corner", square, new Vector3(0, 0, 0), true, true),
            new ContainsCase("inside", square, new Vector3(9.99f, 5, 0), true, true),
            new ContainsCase("right edge", square, new Vector3(10, 5, 0), false, false),
            new ContainsCase("bottom edge", square, new Vector3(5, 10, 0), false, false),
            new ContainsCase("NaN", square, new Vector3(float.NaN, 5, 0), false, false),
            new ContainsCase("negative size, inside", negative, new Vector3(5, 5, 0), false, true),
            new ContainsCase("negative size, its origin", negative, new Vector3(10, 10, 0), false, true),
            new ContainsCase("negative size, far corner", negative, new Vector3(0, 0, 0), false, false),
            new ContainsCase("z is ignored", square, new Vector3(5, 5, -100), true, true),
        };
        foreach (ContainsCase c in cases)
        {
            Assert.AreEqual(c.contains, c.rect.Contains(c.point), c.name);
            Assert.AreEqual(c.contains, c.rect.Contains((Vector2)c.point), c.name + " as Vector2");
            Assert.AreEqual(c.contains, c.rect.Contains(c.point, false), c.name + " without negative sizes");
            Assert.AreEqual(c.containsAllowingNegative, c.rect.Contains(c.point, true), c.name + " allowing negative");
        }
    }

    [Test]
    public void OverlapsIsStrictAndCanOrderEdgesFirst()
    {
        Rect square = new Rect(0, 0, 10, 10);
        Assert.IsTrue(!square.Overlaps(new Rect(10, 0, 5, 5)), "a shared edge does not overlap");
        Assert.IsTrue(square.Overlaps(new Rect(9.5f, 9.5f, 1, 1)), "a corner overlaps");
        Rect negative = new Rect(10, 10, -10, -10);
        Assert.IsTrue(!negative.Overlaps(new Rect(2, 2, 1, 1)), "a negative size overlaps nothing");
        Assert.IsTrue(negative.Overlaps(new Rect(2, 2, 1, 1), true), "unless its edges are ordered first");
        Assert.IsTrue(new Rect(2, 2, 1, 1).Overlaps(negative, true), "either way round");
        Assert.AreEqual(new Rect(6, 0, 4, 2), Rect.WithOrderedEdges(new Rect(10, 0, -4, 2)), "ordered edges");
        Assert.AreEqual(new Rect(1, 2, 3, 4), Rect.WithOrderedEdges(new Rect(1, 2, 3, 4)), "already ordered");
    }

    [Test]
    public void EdgeSettersKeepTheOppositeEdge()
    {
        Rect r = new Rect(0, 0, 10, 10);
        r.minX = 2;
        Assert.AreEqual(new Rect(2, 0, 8, 10), r, "minX");
        r.maxX = 4;
        Assert.AreEqual(new Rect(2, 0, 2, 10), r, "maxX");
        r.minY = -5;
        Assert.AreEqual(new Rect(2, -5, 2, 15), r, "minY");
        r.maxY = 0;
        Assert.AreEqual(new Rect(2, -5, 2, 5), r, "maxY");
        Assert.AreEqual(4f, r.right, "right");
        Assert.AreEqual(0f, r.bottom, "bottom");
        Rect fromCorners = Rect.FromMinMax(1, 2, 4, 8);
        Assert.AreEqual(new Rect(1, 2, 3, 6), fromCorners, "FromMinMax");
        Assert.AreEqual(new Vector2(2.5f, 5), fromCorners.center, "center");
        fromCorners.center = new Vector2(0, 0);
        Assert.AreEqual(new Rect(-1.5f, -3, 3, 6), fromCorners, "moving the centre keeps the size");
        Assert.AreEqual(fromCorners, new Rect(fromCorners), "copy");
    }

    [Test]
    public void EqualityIsPlainComparisonEqualsIsExact()
    {
        Rect a = new Rect(float.NaN, 1, 2, 3);
        Rect b = new Rect(float.NaN, 1, 2, 3);
        Assert.IsTrue(!(a == b), "NaN is unequal under ==");
        Assert.IsTrue(a != b, "and != holds");
        Assert.IsTrue(a.Equals(b), "while Equals sees NaN equal to NaN");
        Assert.IsTrue(new Rect(0, 0, 1, 1) != new Rect(0, 0, 1, 1.0000001f), "no tolerance");
        Assert.IsTrue(!new Rect(1, 2, 3, 4).Equals(new Vector4(1, 2, 3, 4)), "another type");
        Assert.AreEqual(247463936, new Rect(1, 2, 3, 4).GetHashCode(), "hash of (1, 2, 3, 4)");
        Assert.AreEqual(265289728, new Rect(1, 3, 2, 4).GetHashCode(), "width takes the second place");
    }
}
}
