using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class MathfTests
{
    struct Case
    {
        public string name;
        public float actual;
        public float expected;

        public Case(string name, float actual, float expected)
        {
            this.name = name;
            this.actual = actual;
            this.expected = expected;
        }
    }

    struct IntCase
    {
        public int value;
        public int expected;

        public IntCase(int value, int expected)
        {
            this.value = value;
            this.expected = expected;
        }
    }

    static void Check(Case[] cases)
    {
        foreach (Case c in cases)
            Assert.AreEqual(c.expected, c.actual, c.name);
    }

    [Test]
    public void SignMinMaxAndClampTreatNaNByPosition()
    {
        Check(new Case[] {
            new Case("Sign(0)", Mathf.Sign(0), 1),
            new Case("Sign(-0)", Mathf.Sign(-0f), 1),
            new Case("Sign(NaN)", Mathf.Sign(float.NaN), -1),
            new Case("Min(1, NaN)", Mathf.Min(1, float.NaN), float.NaN),
            new Case("Min(NaN, 1)", Mathf.Min(float.NaN, 1), 1),
            new Case("Max(NaN, 1)", Mathf.Max(float.NaN, 1), 1),
            new Case("Min()", Mathf.Min(new float[0]), 0),
            new Case("Max(3, NaN, 5)", Mathf.Max(3, float.NaN, 5), 5),
            new Case("Min(NaN, 1)", Mathf.Min(new float[] { float.NaN, 1 }), float.NaN),
            new Case("Min(4, 2, 3)", Mathf.Min(4, 2, 3), 2),
            new Case("Clamp(5, 10, 0)", Mathf.Clamp(5, 10, 0), 10),
            new Case("Clamp(NaN, 0, 1)", Mathf.Clamp(float.NaN, 0, 1), float.NaN),
            new Case("ClampToUnitRange(NaN)", Mathf.ClampToUnitRange(float.NaN), float.NaN),
            new Case("ClampToUnitRange(-2)", Mathf.ClampToUnitRange(-2), 0),
        });
        Assert.AreEqual(0, Mathf.Max(new int[0]), "Max of no ints");
        Assert.AreEqual(7, Mathf.Max(3, 7, -2), "Max of ints");
        Assert.AreEqual(-2, Mathf.Min(3, 7, -2), "Min of ints");
        Assert.AreEqual(10, Mathf.Clamp(5, 10, 0), "Clamp of ints");
        Assert.Throws<NullReferenceException>(delegate { Mathf.Min((float[])null); });
        Assert.Throws<OverflowException>(delegate { Mathf.Abs(int.MinValue); });
    }

    [Test]
    public void RoundingHalvesToEven()
    {
        Check(new Case[] {
            new Case("Round(2.5)", Mathf.Round(2.5f), 2),
            new Case("Round(3.5)", Mathf.Round(3.5f), 4),
            new Case("Ceil(-0.5)", Mathf.Ceil(-0.5f), -0f),
            new Case("Floor(-0.5)", Mathf.Floor(-0.5f), -1),
        });
        Assert.AreEqual(-2, Mathf.RoundAsInt(-2.5f), "RoundAsInt(-2.5)");
        Assert.AreEqual(0, Mathf.CeilingAsInt(-0.5f), "CeilingAsInt(-0.5)");
        Assert.AreEqual(-1, Mathf.FloorAsInt(-0.5f), "FloorAsInt(-0.5)");
    }

    [Test]
    public void WrappingAndAngles()
    {
        Check(new Case[] {
            new Case("Wrap(-1, 3)", Mathf.Wrap(-1, 3), 2),
            new Case("Wrap(5.5, 2)", Mathf.Wrap(5.5f, 2), 1.5f),
            new Case("Wrap(1, 0)", Mathf.Wrap(1, 0), float.NaN),
            new Case("TriangleWave(3, 2)", Mathf.TriangleWave(3, 2), 1),
            new Case("TriangleWave(5, 2)", Mathf.TriangleWave(5, 2), 1),
            new Case("TriangleWave(2, 2)", Mathf.TriangleWave(2, 2), 2),
            new Case("AngleDifference(0, 190)", Mathf.AngleDifference(0, 190), -170),
            new Case("AngleDifference(0, 180)", Mathf.AngleDifference(0, 180), 180),
            new Case("AngleDifference(350, 10)", Mathf.AngleDifference(350, 10), 20),
            new Case("AngleDifference(10, 350)", Mathf.AngleDifference(10, 350), -20),
            new Case("LerpDegrees(350, 10, 0.5)", Mathf.LerpDegrees(350, 10, 0.5f), 360),
            new Case("LerpDegrees(10, 350, 0.5)", Mathf.LerpDegrees(10, 350, 0.5f), 0),
            new Case("StepTowardsAngle(350, 10, 5)", Mathf.StepTowardsAngle(350, 10, 5), 355),
            new Case("StepTowardsAngle(350, 10, 50)", Mathf.StepTowardsAngle(350, 10, 50), 370),
        });
    }

    [Test]
    public void InterpolationAndStepping()
    {
        Check(new Case[] {
            new Case("Lerp(2, 4, 0.5)", Mathf.Lerp(2, 4, 0.5f), 3),
            new Case("Lerp(2, 4, 7)", Mathf.Lerp(2, 4, 7), 4),
            new Case("InverseInterpolate(10, 0, 2.5)", Mathf.InverseInterpolate(10, 0, 2.5f), 0.75f),
            new Case("InverseInterpolate(0, 10, 2.5)", Mathf.InverseInterpolate(0, 10, 2.5f), 0.25f),
            new Case("InverseInterpolate(0, 10, 20)", Mathf.InverseInterpolate(0, 10, 20), 1),
            new Case("InverseInterpolate(10, 0, 20)", Mathf.InverseInterpolate(10, 0, 20), 0),
            new Case("InverseInterpolate(5, 5, 7)", Mathf.InverseInterpolate(5, 5, 7), 0),
            new Case("InverseInterpolate(NaN, 5, 7)", Mathf.InverseInterpolate(float.NaN, 5, 7), 0),
            new Case("SmoothStep(0, 10, 0.5)", Mathf.SmoothStep(0, 10, 0.5f), 5),
            new Case("SmoothStep(0, 10, 2)", Mathf.SmoothStep(0, 10, 2), 10),
            new Case("SmoothStep(0, 10, 0.25)", Mathf.SmoothStep(0, 10, 0.25f), 1.5625f),
            new Case("StepTowards(0, 10, 3)", Mathf.StepTowards(0, 10, 3), 3),
            new Case("StepTowards(0, 10, 20)", Mathf.StepTowards(0, 10, 20), 10),
            new Case("StepTowards(0, NaN, 2)", Mathf.StepTowards(0, float.NaN, 2), -2),
            new Case("ApplyGamma(-0.25, 1, 2)", Mathf.ApplyGamma(-0.25f, 1, 2), -0.0625f),
            new Case("ApplyGamma(3, 2, 2)", Mathf.ApplyGamma(3, 2, 2), 3),
            new Case("ApplyGamma(1, 2, 2)", Mathf.ApplyGamma(1, 2, 2), 0.5f),
        });
    }

    [Test]
    public void NearlyEqualIsRelativeWithAnAbsoluteFloor()
    {
        Assert.IsTrue(Mathf.NearlyEqual(1, 1.0000001f), "one unit apart near 1");
        Assert.IsTrue(Mathf.NearlyEqual(0, 1e-38f), "below the floor");
        Assert.IsTrue(!Mathf.NearlyEqual(0, 1e-37f), "above the floor");
        Assert.IsTrue(Mathf.NearlyEqual(1000000, 1000000.5f), "relative for large values");
        Assert.IsTrue(!Mathf.NearlyEqual(1000000, 1000002), "but not too far");
        Assert.IsTrue(!Mathf.NearlyEqual(float.NaN, float.NaN), "NaN");
    }

    [Test]
    public void SmoothApproachIsACriticallyDampedSpring()
    {
        float velocity = 0;
        float unlimited = float.PositiveInfinity;
        Assert.AreEqual(0.172634363f, Mathf.SmoothApproach(0, 10, ref velocity, 1, unlimited, 0.1f), "step");
        Assert.AreEqual(3.27578855f, velocity, "velocity");

        velocity = 5;
        Assert.AreEqual(10f, Mathf.SmoothApproach(9.99f, 10, ref velocity, 1, unlimited, 0.1f), "overshoot");
        Assert.AreEqual(0f, velocity, "overshoot velocity");

        velocity = 2;
        Assert.AreEqual(3f, Mathf.SmoothApproach(3, 10, ref velocity, 1, 5, 0), "no time: stays");
        Assert.AreEqual(2f, velocity, "no time: velocity kept");
        velocity = 2;
        Assert.AreEqual(10f, Mathf.SmoothApproach(10, 10, ref velocity, 1, 5, 0), "no time at the target");
        Assert.IsTrue(float.IsNaN(velocity), "the guard divides 0 by 0");

        velocity = 0;
        float limited = Mathf.SmoothApproach(0, 100, ref velocity, 1, 10, 0.1f);
        Assert.AreEqual(0.172634363f, limited, "a speed limit of 10 over 1 s acts as a target 10 away");

        velocity = 0;
        Assert.AreEqual(-0.172634363f, Mathf.SmoothApproachAngle(0, 350, ref velocity, 1, unlimited, 0.1f),
                        "angles take the shorter way");
    }

    [Test]
    public void LineAndSegmentIntersections()
    {
        Vector2 result = new Vector2(7, 7);
        Assert.IsTrue(!Mathf.IntersectLines(Vector2.zero, Vector2.right, Vector2.up, new Vector2(1, 1), ref result),
                      "parallel lines");
        Assert.AreEqual(new Vector2(7, 7), result, "result untouched");
        Assert.IsTrue(Mathf.IntersectSegments(Vector2.zero, new Vector2(2, 0), new Vector2(1, -1), new Vector2(1, 1),
                                              ref result), "crossing segments");
        Assert.AreEqual(new Vector2(1, 0), result, "crossing point");
        result = new Vector2(7, 7);
        Assert.IsTrue(!Mathf.IntersectSegments(Vector2.zero, Vector2.right, new Vector2(2, -1), new Vector2(2, 1),
                                               ref result), "segments that miss");
        Assert.AreEqual(new Vector2(7, 7), result, "result untouched");
        Assert.IsTrue(Mathf.IntersectLines(Vector2.zero, Vector2.right, new Vector2(2, -1), new Vector2(2, 1),
                                           ref result), "though their lines meet");
        Assert.AreEqual(new Vector2(2, 0), result, "meeting point");
    }

    [Test]
    public void PowerOfTwoHelpers()
    {
        IntCase[] closest = {
            new IntCase(0, 0), new IntCase(1, 1), new IntCase(3, 4), new IntCase(5, 4),
            new IntCase(6, 8), new IntCase(7, 8), new IntCase(12, 16), new IntCase(1000, 1024),
        };
        foreach (IntCase c in closest)
            Assert.AreEqual(c.expected, Mathf.ClosestPowerOfTwo(c.value), "ClosestPowerOfTwo(" + c.value + ")");
        IntCase[] next = {
            new IntCase(0, 0), new IntCase(1, 1), new IntCase(5, 8), new IntCase(16, 16),
            new IntCase(17, 32), new IntCase(0x40000001, int.MinValue), new IntCase(-5, 0),
        };
        foreach (IntCase c in next)
            Assert.AreEqual(c.expected, Mathf.NextPowerOfTwo(c.value), "NextPowerOfTwo(" + c.value + ")");
        foreach (int power in new int[] { 0, 1, 2, 1024, int.MinValue })
            Assert.IsTrue(Mathf.IsPowerOfTwo(power), "IsPowerOfTwo(" + power + ")");
        foreach (int other in new int[] { 3, 6, 1023, -1 })
            Assert.IsTrue(!Mathf.IsPowerOfTwo(other), "!IsPowerOfTwo(" + other + ")");
    }

    [Test]
    public void ColourSpaceCurvesAndNoise()
    {
        Assert.AreNear(0.73536f, Mathf.LinearToGammaSpace(0.5f), 1e-5f, "LinearToGammaSpace(0.5)");
        Assert.AreNear(1.33483f, Mathf.LinearToGammaSpace(2), 1e-5f, "LinearToGammaSpace(2)");
        Assert.AreEqual(0f, Mathf.LinearToGammaSpace(-1), "LinearToGammaSpace(-1)");
        Assert.AreEqual(0.001f * 12.92f, Mathf.LinearToGammaSpace(0.001f), "the linear segment");
        Assert.AreNear(0.0030960f, Mathf.GammaToLinearSpace(0.04f), 1e-7f, "GammaToLinearSpace(0.04)");
        Assert.AreNear((float)Math.Pow(2, 2.4), Mathf.GammaToLinearSpace(2), 1e-5f, "GammaToLinearSpace(2)");
        Assert.AreNear(0.5f, Mathf.GammaToLinearSpace(Mathf.LinearToGammaSpace(0.5f)), 1e-4f, "round trip");

        Assert.AreEqual(0.69f / 1.483f, Mathf.PerlinNoise(0, 0), "0 at lattice points");
        Assert.AreEqual(0.69f / 1.483f, Mathf.PerlinNoise(3, 7), "at every lattice point");
        Assert.AreEqual(Mathf.PerlinNoise(2.3f, 4.1f), Mathf.PerlinNoise(-2.3f, 4.1f), "mirrored about the y axis");
        Assert.AreEqual(Mathf.PerlinNoise(0.5f, 0.25f), Mathf.PerlinNoise(256.5f, 0.25f), "period 256");
        float n = Mathf.PerlinNoise(0.37f, 0.81f);
        Assert.IsTrue(n != 0.69f / 1.483f && n > -0.1f && n < 1.1f, "between lattice points it varies: " + n);
    }

    [Test]
    public void RuntimeFunctionsRoundTheirDoubleResults()
    {
        Check(new Case[] {
            new Case("Sqrt(2)", Mathf.Sqrt(2), (float)Math.Sqrt(2)),
            new Case("Atan2(1, -1)", Mathf.Atan2(1, -1), (float)(Math.PI * 0.75)),
            new Case("Log(8, 2)", Mathf.Log(8, 2), 3),
            new Case("Log10(1000)", Mathf.Log10(1000), 3),
            new Case("Log(-1)", Mathf.Log(-1), float.NaN),
            new Case("Pow(2, 10)", Mathf.Pow(2, 10), 1024),
            new Case("Abs(-3)", Mathf.Abs(-3f), 3),
        });
        Assert.AreEqual(3, Mathf.Abs(-3), "Abs(int)");
    }
}
}
