using System;
using System.Globalization;
using System.Threading;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class Vector3Tests
{
    struct Case
    {
        public string name;
        public Vector3 a;
        public Vector3 b;

        public Case(string name, Vector3 a, Vector3 b)
        {
            this.name = name;
            this.a = a;
            this.b = b;
        }
    }

    [Test]
    public void IndexerReachesThreeComponentsOnly()
    {
        Vector3 v = new Vector3(1, 2, 3);
        Assert.AreEqual(3f, v[2]);
        v[2] = 7;
        Assert.AreEqual(7f, v.z);
        foreach (int index in new int[] { 3, -1 })
        {
            Assert.Throws<IndexOutOfRangeException>(delegate { float unused = v[index]; });
            Assert.Throws<IndexOutOfRangeException>(delegate { v[index] = 9; });
        }
        Assert.AreEqual(new Vector3(1, 2, 7), v, "unchanged by a failed write");
    }

    [Test]
    public void ConstantsFollowTheAxisConvention()
    {
        Case[] cases = {
            new Case("zero", Vector3.zero, new Vector3(0, 0, 0)),
            new Case("one", Vector3.one, new Vector3(1, 1, 1)),
            new Case("forward", Vector3.forward, new Vector3(0, 0, 1)),
            new Case("forwardAlias", Vector3.forwardAlias, new Vector3(0, 0, 1)),
            new Case("back", Vector3.back, new Vector3(0, 0, -1)),
            new Case("up", Vector3.up, new Vector3(0, 1, 0)),
            new Case("down", Vector3.down, new Vector3(0, -1, 0)),
            new Case("left", Vector3.left, new Vector3(-1, 0, 0)),
            new Case("right", Vector3.right, new Vector3(1, 0, 0)),
            new Case("two floats", new Vector3(4, 5), new Vector3(4, 5, 0)),
        };
        foreach (Case c in cases)
            Assert.AreEqual(c.b, c.a, c.name);
    }

    [Test]
    public void NormalizeTurnsShortAndNaNVectorsIntoZero()
    {
        // The length of this vector is the threshold itself, which is not above itself.
        Vector3 atThreshold = new Vector3(9.99999975e-06f, 0, 0);
        Assert.AreEqual(9.99999975e-06f, atThreshold.magnitude, "premise: the length is the threshold");
        Case[] cases = {
            new Case("tiny", new Vector3(1e-6f, 0, 0), Vector3.zero),
            new Case("at the threshold", atThreshold, Vector3.zero),
            new Case("NaN", new Vector3(float.NaN, 0, 0), Vector3.zero),
            new Case("ordinary", new Vector3(0, 3, 4), new Vector3(0, 0.6f, 0.8f)),
        };
        foreach (Case c in cases)
        {
            Vector3 v = c.a;
            Assert.AreEqual(c.b, Vector3.Normalize(v), c.name + " static");
            Assert.AreEqual(c.b, v.normalized, c.name + " normalized");
            Assert.AreEqual(c.a, v, c.name + " unchanged by normalized");
            v.Normalize();
            Assert.AreEqual(c.b, v, c.name + " in place");
        }
    }

    [Test]
    public void EqualityOperatorsAreTolerant()
    {
        Vector3 origin = Vector3.zero;
        Assert.IsTrue(origin == new Vector3(1e-6f, 0, 0), "1e-6 apart is equal");
        Assert.IsTrue(!(origin != new Vector3(1e-6f, 0, 0)), "1e-6 apart is not unequal");
        // 1e-5 squared rounds to exactly the tolerance, which is not below itself.
        Assert.AreEqual(0x2EDBE6FE, FloatBits.Of(Vector3.SquaredMagnitude(new Vector3(1e-5f, 0, 0))), "premise");
        Assert.IsTrue(!(origin == new Vector3(1e-5f, 0, 0)), "1e-5 apart is not equal");
        Assert.IsTrue(origin != new Vector3(1e-5f, 0, 0), "1e-5 apart is unequal");
        Vector3 nan = new Vector3(float.NaN, 0, 0);
        Vector3 copy = nan;
        Assert.IsTrue(!(nan == copy) && !(nan != copy), "NaN is neither equal nor unequal");
        Assert.IsTrue(!(nan == origin) && !(nan != origin), "NaN against zero");
    }

    [Test]
    public void EqualsIsExactAndHashAgreesWithIt()
    {
        Vector3 nan = new Vector3(float.NaN, 0, 0);
        Assert.IsTrue(((object)nan).Equals(nan), "boxed NaN equals itself");
        Assert.IsTrue(new Vector3(0, -0f, 0).Equals(new Vector3(0, 0, 0)), "-0 equals +0");
        Assert.AreEqual(Vector3.zero.GetHashCode(), new Vector3(-0f, -0f, -0f).GetHashCode(), "so their hashes agree");
        Assert.AreEqual(nan.GetHashCode(), new Vector3(FloatBits.From(0x7FC12345), 0, 0).GetHashCode(),
                        "NaNs hash alike");
        Assert.IsTrue(!new Vector3(0, 0, 0).Equals(new Vector3(1e-6f, 0, 0)), "no tolerance");
        Assert.IsTrue(!new Vector3(1, 2, 0).Equals(new Vector2(1, 2)), "a boxed Vector2 is another type");
        Assert.IsTrue(!Vector3.one.Equals(null), "null");
        Assert.AreEqual(0x3F800000, new Vector3(1, 0, 0).GetHashCode(), "hash of x");
        Assert.AreEqual(unchecked((int)0xFE000000), new Vector3(0, 1, 0).GetHashCode(), "hash of y");
        Assert.AreEqual(0x0FE00000, new Vector3(0, 0, 1).GetHashCode(), "hash of z");
        Assert.AreEqual(unchecked((int)0xEFE00000), new Vector3(0, 0, -1).GetHashCode(), "z shifts in its sign");
    }

    [Test]
    public void ProductsAndProjections()
    {
        Vector3 a = new Vector3(1, 2, 3);
        Vector3 b = new Vector3(-2, 0.5f, 4);
        Assert.AreEqual(11f, Vector3.Dot(a, b), "dot");
        Assert.AreEqual(new Vector3(6.5f, -10, 4.5f), Vector3.Cross(a, b), "cross");
        Assert.AreEqual(new Vector3(0, 0, 1), Vector3.Cross(Vector3.right, Vector3.up), "right x up");
        Assert.AreEqual(new Vector3(-2, 1, 12), Vector3.Scale(a, b), "scale");
        Assert.AreEqual(new Vector3(0, 2, 0), Vector3.Project(a, new Vector3(0, 5, 0)), "project");
        Assert.AreEqual(Vector3.zero, Vector3.Project(a, Vector3.zero), "project on zero");
        Assert.AreEqual(new Vector3(1, 0, 3), Vector3.Reject(new Vector3(0, 5, 0), a), "reject");
        Assert.AreEqual(new Vector3(1, 1, 0), Vector3.Reflect(new Vector3(1, -1, 0), Vector3.up), "reflect");
        Assert.AreEqual(new Vector3(1, 7, 0), Vector3.Reflect(new Vector3(1, -1, 0), new Vector3(0, 2, 0)),
                        "reflect about an unnormalised normal");
        Assert.AreEqual(90f, Vector3.Angle(a, Vector3.zero), "angle against zero");
        Assert.AreEqual(180f, Vector3.Angle(Vector3.up, Vector3.down), "opposite");
        Assert.AreNear((float)(Math.PI / 2), Vector3.AngleRadians(Vector3.up, Vector3.right), 1e-6f, "radians");
        Assert.AreEqual(5f, Vector3.Distance(new Vector3(1, 1, 1), new Vector3(1, 4, 5)), "distance");
        Assert.AreEqual(new Vector3(-2, 0.5f, 3), Vector3.Min(a, b), "min");
        Assert.AreEqual(new Vector3(1, 2, 4), Vector3.Max(a, b), "max");
        Assert.AreEqual(new Vector3(0, 0.6f, 0.8f), Vector3.ClampLength(new Vector3(0, 3, 4), 1), "clamped");
        Assert.AreEqual(new Vector3(0, 3, 4), Vector3.ClampLength(new Vector3(0, 3, 4), 5), "not longer");
    }

    [Test]
    public void InterpolationAndSteppingReachTheirEnds()
    {
        Vector3 a = new Vector3(1, 2, 3);
        Vector3 b = new Vector3(-3, 0.25f, 9);
        Assert.AreEqual(b, Vector3.Lerp(a, b, 2), "lerp above 1");
        Assert.AreEqual(a, Vector3.Lerp(a, b, -1), "lerp below 0");
        Assert.AreEqual(new Vector3(-1, 1.125f, 6), Vector3.Lerp(a, b, 0.5f), "lerp half way");
        Assert.AreEqual(a, Vector3.StepTowards(a, a, 1), "step onto itself");
        Assert.AreEqual(b, Vector3.StepTowards(a, b, Vector3.Distance(a, b)), "step of exactly the distance");
        Assert.AreEqual(new Vector3(0, 0, 2), Vector3.StepTowards(Vector3.zero, new Vector3(0, 0, 10), 2), "a step");
        Assert.AreEqual(new Vector3(0, 0, -2), Vector3.StepTowards(Vector3.zero, new Vector3(0, 0, 10), -2),
                        "a negative step moves away");
    }

    [Test]
    public void SmoothApproachStepsLikeTheScalarSpring()
    {
        Vector3 velocity = Vector3.zero;
        Vector3 position = Vector3.SmoothApproach(Vector3.zero, new Vector3(10, 0, 0), ref velocity, 1,
                                                  float.PositiveInfinity, 0.1f);
        // Rounded after every vector operator, so one rounding away from the scalar step's 0.172634363.
        Assert.AreEqual(new Vector3(0.172634125f, 0, 0), position, "position");
        Assert.AreEqual(new Vector3(3.27578855f, 0, 0), velocity, "velocity");

        velocity = new Vector3(1, 2, 3);
        position = Vector3.SmoothApproach(new Vector3(4, 5, 6), Vector3.zero, ref velocity, 0.5f, 100, 0);
        Assert.AreEqual(new Vector3(4, 5, 6), position, "a zero time step stays");
        Assert.AreEqual(new Vector3(1, 2, 3), velocity, "and keeps the velocity");

        velocity = new Vector3(0, 50, 0);
        position = Vector3.SmoothApproach(new Vector3(0, 9.99f, 0), new Vector3(0, 10, 0), ref velocity, 1,
                                          float.PositiveInfinity, 0.1f);
        Assert.AreEqual(new Vector3(0, 10, 0), position, "an overshoot ends on the target");
        Assert.AreEqual(Vector3.zero, velocity, "with no velocity left");

        velocity = Vector3.zero;
        position = Vector3.SmoothApproach(Vector3.zero, new Vector3(100, 0, 0), ref velocity, 1, 10, 0.1f);
        Assert.AreEqual(0.172634125f, position.x, "a speed limit of 10 over 1 s acts as a target 10 away: x");
        Assert.AreEqual(0f, position.y, "y");
    }

    [Test]
    public void InternalCallsTurnAndOrthonormalise()
    {
        Vector3 half = Vector3.Slerp(new Vector3(2, 0, 0), new Vector3(0, 4, 0), 0.5f);
        Assert.AreNear(3f * 0.707106769f, half.x, 1e-5f, "slerp turns half way and blends the length: x");
        Assert.AreNear(3f * 0.707106769f, half.y, 1e-5f, "y");
        Vector3 clamped = Vector3.Slerp(new Vector3(2, 0, 0), new Vector3(0, 4, 0), 3);
        Assert.AreNear(0f, clamped.x, 1e-6f, "t clamped to 1: x");
        Assert.AreNear(4f, clamped.y, 1e-6f, "y");

        Vector3 turned = Vector3.RotateTowards(new Vector3(1, 0, 0), new Vector3(0, 2, 0), (float)(Math.PI / 4), 0.5f);
        Assert.AreNear(1.5f * 0.707106769f, turned.x, 1e-5f, "turned by at most 45 degrees, 0.5 longer: x");
        Assert.AreNear(1.5f * 0.707106769f, turned.y, 1e-5f, "y");

        Vector3 normal = new Vector3(0, 0, 5);
        Vector3 tangent = new Vector3(1, 0, 1);
        Vector3.OrthoNormalize(ref normal, ref tangent);
        Assert.AreEqual(new Vector3(0, 0, 1), normal, "normal made unit");
        Assert.AreEqual(new Vector3(1, 0, 0), tangent, "tangent made orthogonal");

        normal = Vector3.zero;
        tangent = new Vector3(0, 3, 0);
        Vector3 binormal = new Vector3(1, 1, 1);
        Vector3.OrthoNormalize(ref normal, ref tangent, ref binormal);
        Assert.AreEqual(new Vector3(1, 0, 0), normal, "a zero normal becomes x");
        Assert.AreEqual(new Vector3(0, 1, 0), tangent, "tangent");
        Assert.AreEqual(new Vector3(0, 0, 1), binormal, "binormal");
    }

    [Test]
    public void TextFormsListTheComponents()
    {
        Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
        Vector3 v = new Vector3(1.25f, -2, 3.5f);
        Assert.Contains("1.3", v.ToString());
        Assert.Contains("-2.0", v.ToString());
        Assert.Contains("1.250", v.ToString("F3"));
        Assert.Contains("3.500", v.ToString("F3"));
    }
}
}
