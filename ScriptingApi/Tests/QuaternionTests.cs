using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class QuaternionTests
{
    const float kHalfSqrt2 = 0.707106769f;

    static void AreNear(Quaternion expected, Quaternion actual, string what)
    {
        for (int i = 0; i < 4; i++)
            Assert.AreNear(expected[i], actual[i], 1e-6f, what + " [" + i + "]");
    }

    static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        for (int i = 0; i < 3; i++)
            Assert.AreNear(expected[i], actual[i], tolerance, what + " [" + i + "]");
    }

    [Test]
    public void IndexerReachesFourComponentsOnly()
    {
        Quaternion q = new Quaternion(1, 2, 3, 4);
        Assert.AreEqual(4f, q[3]);
        foreach (int index in new int[] { 4, -1 })
        {
            Assert.Throws<IndexOutOfRangeException>(delegate { float unused = q[index]; });
            Assert.Throws<IndexOutOfRangeException>(delegate { q[index] = 9; });
        }
        Assert.AreEqual(new Quaternion(1, 2, 3, 4), q, "unchanged by a failed write");
    }

    [Test]
    public void EqualityIsADotProductThreshold()
    {
        // A rotation whose dot product with the identity is 0.9999995.
        float w = 0.9999995f;
        Quaternion near = new Quaternion((float)Math.Sqrt(1 - (double)w * w), 0, 0, w);
        Assert.IsTrue(Quaternion.identity == near, "near the identity");
        Quaternion q = Quaternion.AngleAxis(40, new Vector3(1, 2, 3));
        Quaternion negated = new Quaternion(-q.x, -q.y, -q.z, -q.w);
        Assert.IsTrue(!(q == negated) && q != negated, "q and -q are unequal");
        Quaternion nan = new Quaternion(float.NaN, 0, 0, 1);
        Assert.IsTrue(!(nan == Quaternion.identity) && !(nan != Quaternion.identity), "NaN is neither");
        Assert.IsTrue(((object)nan).Equals(nan), "boxed NaN equals itself");
        Assert.IsTrue(!Quaternion.identity.Equals(near), "Equals is exact");
        Assert.AreEqual(0x1FC00000, Quaternion.identity.GetHashCode(), "hash of the identity");
    }

    [Test]
    public void AngleUsesTheAbsoluteDotProduct()
    {
        Quaternion q = Quaternion.AngleAxis(70, new Vector3(0, 1, 1));
        Assert.AreEqual(0f, Quaternion.Angle(q, q), "to itself");
        Assert.AreEqual(0f, Quaternion.Angle(q, new Quaternion(-q.x, -q.y, -q.z, -q.w)), "to its negation");
        foreach (Vector3 axis in new Vector3[] { Vector3.up, Vector3.right, new Vector3(1, 1, 0) })
            Assert.AreNear(180f, Quaternion.Angle(Quaternion.identity, Quaternion.AngleAxis(180, axis)), 1e-3f,
                           "half turn about " + axis);
    }

    [Test]
    public void ProductsComposeRightToLeft()
    {
        Quaternion yaw = Quaternion.AngleAxis(90, Vector3.up);
        Quaternion pitch = Quaternion.AngleAxis(90, Vector3.right);
        AreNear(new Vector3(1, 0, 0), yaw * Vector3.forward, 1e-6f, "yaw turns forward to the right");
        AreNear(new Vector3(0, 0, 1), pitch * Vector3.up, 1e-6f, "pitch turns up to forward");
        AreNear(new Vector3(1, 0, 0), (yaw * pitch) * Vector3.up, 1e-6f, "pitch first, then yaw");
        Assert.AreEqual(new Vector3(2, 0, 0), new Quaternion(0, 0, 0, 1) * new Vector3(2, 0, 0), "identity");
        Assert.AreEqual(new Vector3(4, 0, 0), new Quaternion(0, 0, 0, 2) * new Vector3(4, 0, 0),
                        "a non-unit quaternion is applied as its matrix, not normalised");
    }

    [Test]
    public void AxisAngleConstruction()
    {
        Assert.AreEqual(Quaternion.identity, Quaternion.AngleAxis(90, Vector3.zero), "zero axis");
        Assert.AreEqual(Quaternion.AngleAxis(90, new Vector3(0, 0, 1)), Quaternion.AngleAxis(90, new Vector3(0, 0, 2)),
                        "the axis is normalised");
        AreNear(new Quaternion(0, 1, 0, (float)Math.Cos(Math.PI / 2)), Quaternion.AngleAxis(180, new Vector3(0, 2, 0)),
                "half turn");
        float quarterTurn = (float)(Math.PI / 2);
        Quaternion quarter = new Quaternion(0, 0, kHalfSqrt2, kHalfSqrt2);
        AreNear(quarter, Quaternion.AxisAngle(Vector3.forward, quarterTurn), "radians");
        Quaternion q = new Quaternion();
        q.SetFromAxisAngle(Vector3.forward, quarterTurn);
        AreNear(quarter, q, "set from axis and angle");
    }

    [Test]
    public void AxisAngleReadBack()
    {
        float angle;
        Vector3 axis;
        Quaternion.identity.ToAngleAxisDegrees(out angle, out axis);
        Assert.AreEqual(0f, angle, "identity angle");
        Assert.AreEqual(new Vector3(1, 0, 0), axis, "identity axis");
        Quaternion.AngleAxis(60, new Vector3(0, 3, 0)).ToAngleAxisDegrees(out angle, out axis);
        Assert.AreNear(60f, angle, 1e-4f, "degrees");
        AreNear(Vector3.up, axis, 1e-6f, "axis");
        new Quaternion(0, 0, 0, 5).ToAxisAngleRadians(out axis, out angle);
        Assert.AreEqual(0f, angle, "a scaled identity reads as the identity");
        Quaternion.AngleAxis(90, Vector3.forward).ToAxisAngleRadians(out axis, out angle);
        Assert.AreNear((float)(Math.PI / 2), angle, 1e-6f, "radians");
    }

    [Test]
    public void EulerAnglesRoundTrip()
    {
        AreNear(new Vector3(1, 0, 0), Quaternion.FromEulerDegrees(0, 90, 0) * Vector3.forward, 1e-6f,
                "yaw of 90 turns forward to the right");
        Vector3 euler = Quaternion.FromEulerDegrees(-10, 0, 0).eulerDegrees;
        Assert.AreNear(350f, euler.x, 1e-3f, "negative angles come back in [0, 360)");
        Assert.AreNear(0f, euler.y, 1e-4f, "y");
        Vector3 angles = new Vector3(30, 200, 45);
        AreNear(angles, Quaternion.FromEulerDegrees(angles).eulerDegrees, 1e-3f, "round trip");
        Quaternion q = Quaternion.identity;
        q.eulerDegrees = new Vector3(0, 0, 90);
        AreNear(Quaternion.AngleAxis(90, Vector3.forward), q, "set_eulerDegrees");
        AreNear(new Vector3(0.5f, 1, 0.25f), Quaternion.FromEulerRadians(0.5f, 1, 0.25f).ToEulerRadians(), 1e-5f,
                "radians");
        Quaternion fromRadians = Quaternion.FromEulerRadians(new Vector3(0.5f, 1, 0.25f));
        AreNear(fromRadians, Quaternion.FromEulerRadiansAlias(0.5f, 1, 0.25f), "alias");
        // z first, then x, then y.
        Quaternion zxy = Quaternion.AngleAxis(30, Vector3.up) * Quaternion.AngleAxis(20, Vector3.right) *
                         Quaternion.AngleAxis(10, Vector3.forward);
        AreNear(zxy, Quaternion.FromEulerDegrees(20, 30, 10), "composition order");
        Vector3 pole = Quaternion.FromEulerDegrees(90, 0, 0).eulerDegrees;
        Assert.AreNear(90f, pole.x, 1e-3f, "pole x");
        Assert.AreEqual(0f, pole.z, "at the pole z is 0");
    }

    [Test]
    public void LookRotationFallsBackAndLogsAZeroView()
    {
        AreNear(Quaternion.FromToRotation(Vector3.forward, Vector3.up), Quaternion.LookRotation(new Vector3(0, 1, 0)),
                "a view along up turns the shortest way");
        AreNear(Quaternion.AngleAxis(90, Vector3.up), Quaternion.LookRotation(new Vector3(3, 0, 0)), "looking right");
        AreNear(Quaternion.AngleAxis(90, Vector3.forward), Quaternion.LookRotation(Vector3.forward, Vector3.left),
                "rolled by the up vector");

        Natives.BeginLogCapture();
        Quaternion zero = Quaternion.LookRotation(Vector3.zero);
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(Quaternion.identity, zero, "identity");
        Assert.AreEqual(1, messages.Length, "one message");
        Assert.AreEqual("Look rotation viewing vector is zero", messages[0], "the message");

        Quaternion q = Quaternion.identity;
        q.SetLookRotation(Vector3.right);
        AreNear(Quaternion.AngleAxis(90, Vector3.up), q, "SetLookRotation");
    }

    [Test]
    public void FromToRotationTakesTheShortestArc()
    {
        Assert.AreEqual(Quaternion.identity, Quaternion.FromToRotation(Vector3.zero, Vector3.up), "zero vector");
        Quaternion rightToUp = Quaternion.FromToRotation(new Vector3(2, 0, 0), new Vector3(0, 5, 0));
        AreNear(Vector3.up, rightToUp * Vector3.right, 1e-6f, "right onto up");
        Quaternion opposite = Quaternion.FromToRotation(Vector3.right, Vector3.left);
        AreNear(Vector3.left, opposite * Vector3.right, 1e-6f, "a half turn");
        Assert.AreNear(180f, Quaternion.Angle(Quaternion.identity, opposite), 1e-3f, "by 180 degrees");
    }

    [Test]
    public void InterpolationAndInversion()
    {
        Quaternion a = Quaternion.AngleAxis(20, Vector3.up);
        Quaternion b = Quaternion.AngleAxis(80, Vector3.up);
        AreNear(Quaternion.AngleAxis(50, Vector3.up), Quaternion.Slerp(a, b, 0.5f), "slerp half way");
        AreNear(b, Quaternion.Slerp(a, b, 2), "slerp clamps t");
        AreNear(Quaternion.AngleAxis(140, Vector3.up), Quaternion.UnclampedSlerp(a, b, 2), "unclamped slerp goes on");
        Quaternion negatedA = new Quaternion(-a.x, -a.y, -a.z, -a.w);
        AreNear(a, Quaternion.Lerp(a, negatedA, 0.5f), "lerp of q and -q flips -q first");
        AreNear(a, Quaternion.Lerp(a, b, -1), "lerp clamps t");

        // Its dot product with itself rounds to 1, so the angle is exactly 0.
        Quaternion exact = new Quaternion(0, 0.6f, 0, 0.8f);
        Assert.AreEqual(exact, Quaternion.RotateTowards(exact, exact, 5), "towards itself returns exactly the target");
        AreNear(Quaternion.AngleAxis(30, Vector3.up), Quaternion.RotateTowards(a, b, 10), "by at most the step");
        Assert.AreEqual(Quaternion.UnclampedSlerp(a, b, 1), Quaternion.RotateTowards(a, b, 100), "beyond the angle");
        AreNear(Quaternion.AngleAxis(10, Vector3.up), Quaternion.RotateTowards(a, b, -10), "a negative step");

        Quaternion inverse = Quaternion.Inverse(new Quaternion(0, 0, 0, 2));
        Assert.AreEqual(unchecked((int)0x80000000), FloatBits.Of(inverse.x), "the vector part changes sign only");
        Assert.AreEqual(2f, inverse.w, "no division by the squared length");
        Assert.AreEqual(new Quaternion(0, 0, 0, 2), inverse, "equal to the original");
        Assert.AreEqual(new Quaternion(-1, -2, -3, 4), Quaternion.Inverse(new Quaternion(1, 2, 3, 4)), "conjugate");
    }

    [Test]
    public void HamiltonProduct()
    {
        Quaternion l = new Quaternion(1, 2, 3, 4);
        Quaternion r = new Quaternion(5, 6, 7, 8);
        Assert.AreEqual(new Quaternion(24, 48, 48, -6), l * r);
        Assert.AreEqual(70f, Quaternion.Dot(l, r), "dot");
    }
}
}
