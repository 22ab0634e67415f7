using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class Vector4Tests
{
    [Test]
    public void IndexerReachesFourComponentsOnly()
    {
        Vector4 v = new Vector4(1, 2, 3, 4);
        Assert.AreEqual(4f, v[3]);
        foreach (int index in new int[] { 4, -1 })
        {
            Assert.Throws<IndexOutOfRangeException>(delegate { float unused = v[index]; });
            Assert.Throws<IndexOutOfRangeException>(delegate { v[index] = 9; });
        }
        Assert.AreEqual(new Vector4(1, 2, 3, 4), v, "unchanged by a failed write");
        Assert.AreEqual(new Vector4(1, 2, 3, 0), new Vector4(1, 2, 3), "three floats");
        Assert.AreEqual(new Vector4(1, 2, 0, 0), new Vector4(1, 2), "two floats");
    }

    [Test]
    public void NormalizeAndProjectHandleDegenerateInput()
    {
        Assert.AreEqual(Vector4.zero, Vector4.Normalize(new Vector4(1e-6f, 0, 0, 0)), "tiny");
        Assert.AreEqual(new Vector4(0, 0.6f, 0, 0.8f), Vector4.Normalize(new Vector4(0, 3, 0, 4)), "ordinary");
        Vector4 v = new Vector4(float.NaN, 1, 1, 1);
        v.Normalize();
        Assert.AreEqual(Vector4.zero, v, "NaN in place");
        Vector4 projected = Vector4.Project(new Vector4(1, 2, 3, 4), Vector4.zero);
        Assert.IsTrue(float.IsNaN(projected.x) && float.IsNaN(projected.w), "projecting on zero is unguarded");
        Assert.AreEqual(new Vector4(0, 0, 3, 0), Vector4.Project(new Vector4(1, 2, 3, 4), new Vector4(0, 0, 2, 0)),
                        "projection");
    }

    [Test]
    public void EqualityIsTolerantEqualsIsExact()
    {
        Assert.IsTrue(Vector4.zero == new Vector4(1e-6f, 0, 0, 0), "1e-6 apart");
        Assert.IsTrue(!(Vector4.zero == new Vector4(1e-5f, 0, 0, 0)), "1e-5 apart");
        Vector4 nan = new Vector4(0, 0, 0, float.NaN);
        Assert.IsTrue(!(nan == Vector4.zero) && !(nan != Vector4.zero), "NaN is neither");
        Assert.IsTrue(((object)nan).Equals(nan), "boxed NaN equals itself");
        Assert.IsTrue(!Vector4.zero.Equals(new Vector4(1e-6f, 0, 0, 0)), "Equals has no tolerance");
        Assert.AreEqual(0x0FD00000, new Vector4(1, 2, 3, 4).GetHashCode(), "hash of (1, 2, 3, 4)");
        Assert.AreEqual(unchecked((int)0xAFD00000), new Vector4(-1, -2, -3, -4).GetHashCode(), "hash of the negation");
    }

    [Test]
    public void ConversionsKeepOrDropComponents()
    {
        Vector3 three = (Vector3)new Vector4(1, 2, 3, 4);
        Assert.AreEqual(new Vector4(1, 2, 3, 0), (Vector4)three, "through Vector3 w becomes 0");
        Assert.AreEqual(new Vector3(5, 6, 7), (Vector3)(Vector4)new Vector3(5, 6, 7), "Vector3 round trip");
        Assert.AreEqual(new Vector4(1, 2, 0, 0), (Vector4)new Vector2(1, 2), "from Vector2");
        Assert.AreEqual(new Vector2(1, 2), (Vector2)new Vector4(1, 2, 3, 4), "to Vector2");
    }

    [Test]
    public void ArithmeticInterpolationAndStepping()
    {
        Vector4 a = new Vector4(1, 2, 3, 4);
        Vector4 b = new Vector4(3, 2, 1, 0);
        Assert.AreEqual(new Vector4(4, 4, 4, 4), a + b, "sum");
        Assert.AreEqual(new Vector4(-1, -2, -3, -4), -a, "negation");
        Assert.AreEqual(10f, Vector4.Dot(a, b), "dot");
        Assert.AreEqual(new Vector4(3, 4, 3, 0), Vector4.Scale(a, b), "scale");
        Assert.AreEqual(30f, a.SquaredMagnitude(), "squared magnitude");
        Assert.AreEqual(new Vector4(1, 2, 1, 0), Vector4.Min(a, b), "min");
        Assert.AreEqual(new Vector4(1, 2, 3, 4), Vector4.Max(new Vector4(float.NaN, 2, 3, 4), new Vector4(1, 0, 0, 0)),
                        "a NaN yields the second operand");
        Assert.AreEqual(b, Vector4.Lerp(a, b, 2), "lerp clamps");
        Assert.AreEqual(b, Vector4.StepTowards(a, b, Vector4.Distance(a, b)), "a full step lands exactly");
        Assert.AreEqual(new Vector4(0, 0, 0, 1), Vector4.StepTowards(Vector4.zero, new Vector4(0, 0, 0, 5), 1), "step");
    }
}
}
