using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class Vector2Tests
{
    [Test]
    public void IndexerReachesTwoComponentsOnly()
    {
        Vector2 v = new Vector2(1, 2);
        Assert.AreEqual(1f, v[0]);
        Assert.AreEqual(2f, v[1]);
        v[1] = 5;
        Assert.AreEqual(new Vector2(1, 5), v);
        // A Vector2 made from a Vector3 keeps no trace of z.
        Vector2 fromThree = new Vector3(1, 2, 3);
        foreach (int index in new int[] { 2, -1 })
        {
            Assert.Throws<IndexOutOfRangeException>(delegate { float unused = fromThree[index]; });
            Assert.Throws<IndexOutOfRangeException>(delegate { v[index] = 9; });
        }
        Assert.AreEqual(new Vector2(1, 5), v, "unchanged by a failed write");
    }

    [Test]
    public void ConversionToVector3AndBackDropsZ()
    {
        Vector2 flat = new Vector3(1, 2, 3);
        Vector3 back = flat;
        Assert.AreEqual(new Vector3(1, 2, 0), back);
    }

    struct NormalizeCase
    {
        public string name;
        public Vector2 value;
        public Vector2 expected;

        public NormalizeCase(string name, Vector2 value, Vector2 expected)
        {
            this.name = name;
            this.value = value;
            this.expected = expected;
        }
    }

    [Test]
    public void NormalizeTurnsTooShortVectorsIntoZero()
    {
        NormalizeCase[] cases = {
            new NormalizeCase("tiny", new Vector2(1e-6f, 0), Vector2.zero),
            new NormalizeCase("three-four", new Vector2(3, 4), new Vector2(0.6f, 0.8f)),
            new NormalizeCase("NaN", new Vector2(float.NaN, 0), Vector2.zero),
        };
        foreach (NormalizeCase c in cases)
        {
            Vector2 v = c.value;
            Assert.AreEqual(c.expected, v.normalized, c.name + " normalized");
            Assert.AreEqual(c.value, v, c.name + " unchanged by normalized");
            v.Normalize();
            Assert.AreEqual(c.expected, v, c.name + " Normalize");
        }
    }

    struct EqualityCase
    {
        public string name;
        public Vector2 a;
        public Vector2 b;
        public bool equal;
        public bool unequal;

        public EqualityCase(string name, Vector2 a, Vector2 b, bool equal, bool unequal)
        {
            this.name = name;
            this.a = a;
            this.b = b;
            this.equal = equal;
            this.unequal = unequal;
        }
    }

    [Test]
    public void EqualityOperatorsAreTolerantAndBothFalseForNaN()
    {
        EqualityCase[] cases = {
            new EqualityCase("within tolerance", new Vector2(0, 0), new Vector2(1e-6f, 1e-6f), true, false),
            new EqualityCase("at 1e-5", new Vector2(0, 0), new Vector2(1e-5f, 0), false, true),
            new EqualityCase("NaN", new Vector2(float.NaN, 0), new Vector2(float.NaN, 0), false, false),
        };
        foreach (EqualityCase c in cases)
        {
            Assert.AreEqual(c.equal, c.a == c.b, c.name + " ==");
            Assert.AreEqual(c.unequal, c.a != c.b, c.name + " !=");
        }
    }

    [Test]
    public void EqualsIsExactAndHashAgreesWithIt()
    {
        Assert.IsTrue(!new Vector2(0, 0).Equals(new Vector2(1e-6f, 0)), "tolerance does not apply");
        Assert.IsTrue(new Vector2(float.NaN, 1).Equals(new Vector2(float.NaN, 1)), "NaN equals NaN");
        Assert.IsTrue(!new Vector2(1, 2).Equals(new Vector3(1, 2, 0)), "a boxed Vector3 is another type");
        Assert.IsTrue(!new Vector2(1, 2).Equals(null), "null");
        Assert.IsTrue(new Vector2(-0f, 0).Equals(new Vector2(0, 0)), "-0 equals +0");
        Assert.AreEqual(new Vector2(0, 0).GetHashCode(), new Vector2(-0f, -0f).GetHashCode(), "-0 hashes like +0");
        Assert.AreEqual(unchecked((int)0xFE000000), new Vector2(0, 1).GetHashCode(), "hash of (0, 1)");
        Assert.AreEqual(0x3F800000, new Vector2(1, 0).GetHashCode(), "hash of (1, 0)");
    }

    [Test]
    public void AnglesAreUnsignedDegrees()
    {
        Assert.AreEqual(180f, Vector2.Angle(new Vector2(1, 0), new Vector2(-1, 0)), "opposite");
        Assert.AreEqual(90f, Vector2.Angle(new Vector2(1, 0), Vector2.zero), "against zero");
        Assert.AreNear(90f, Vector2.Angle(new Vector2(0, 1), new Vector2(1, 0)), 1e-4f, "right angle");
    }

    [Test]
    public void ClampLengthShortensOnlyLongerVectors()
    {
        Assert.AreEqual(new Vector2(0.6f, 0.8f), Vector2.ClampLength(new Vector2(3, 4), 1));
        Assert.AreEqual(new Vector2(3, 4), Vector2.ClampLength(new Vector2(3, 4), 10));
        Assert.AreEqual(new Vector2(3, 4), Vector2.ClampLength(new Vector2(3, 4), float.NaN));
    }

    [Test]
    public void ArithmeticInterpolationAndStepping()
    {
        Vector2 a = new Vector2(1, 2);
        Vector2 b = new Vector2(5, -2);
        Assert.AreEqual(new Vector2(6, 0), a + b, "sum");
        Assert.AreEqual(new Vector2(-4, 4), a - b, "difference");
        Assert.AreEqual(new Vector2(2, 4), a * 2, "scaled");
        Assert.AreEqual(new Vector2(2, 4), 2 * a, "scaled from the left");
        Assert.AreEqual(new Vector2(0.5f, 1), a / 2, "divided");
        Assert.AreEqual(1f, Vector2.Dot(a, b), "dot");
        Assert.AreEqual(new Vector2(5, -4), Vector2.Scale(a, b), "scale");
        Assert.AreEqual(new Vector2(1, -2), Vector2.Min(a, b), "min");
        Assert.AreEqual(new Vector2(3, 0), Vector2.Lerp(a, b, 0.5f), "lerp");
        Assert.AreEqual(b, Vector2.Lerp(a, b, 2), "lerp clamps above");
        Assert.AreEqual(new Vector2(4, -1), Vector2.StepTowards(new Vector2(0, 2), new Vector2(8, -4), 5), "step");
        Assert.AreEqual(b, Vector2.StepTowards(a, b, 100), "step reaching the target");
        Assert.AreEqual(5f, Vector2.Distance(new Vector2(0, 0), new Vector2(3, 4)), "distance");
        Assert.AreEqual(25f, Vector2.SquaredMagnitude(new Vector2(3, 4)), "static squared magnitude");
        Assert.AreEqual(25f, new Vector2(3, 4).SquaredMagnitude(), "instance squared magnitude");
    }
}
}
