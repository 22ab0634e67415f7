using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class Matrix4x4Tests
{
    static Matrix4x4 Numbered()
    {
        Matrix4x4 m = new Matrix4x4();
        for (int i = 0; i < 16; i++)
            m[i] = i + 1;
        return m;
    }

    static Matrix4x4 Diagonal(float a, float b, float c, float d)
    {
        Matrix4x4 m = Matrix4x4.zero;
        m.m00 = a;
        m.m11 = b;
        m.m22 = c;
        m.m33 = d;
        return m;
    }

    [Test]
    public void ElementsAreStoredColumnByColumn()
    {
        Matrix4x4 m = Numbered();
        Assert.AreEqual(10f, m.m12, "linear index 9 is m12");
        Assert.AreEqual(m.m12, m[1, 2], "row 1, column 2");
        Assert.AreEqual(m.m01, m[4, 0], "row 4 of column 0 is linear index 4, without a range test");
        Assert.AreEqual(new Vector4(5, 6, 7, 8), m.GetColumn(1), "column 1");
        Assert.AreEqual(new Vector4(2, 6, 10, 14), m.GetRow(1), "row 1");
        m.SetRow(0, new Vector4(-1, -2, -3, -4));
        Assert.AreEqual(new Vector4(-1, -2, -3, -4), m.GetRow(0), "SetRow");
        m.SetColumn(3, new Vector4(9, 9, 9, 9));
        Assert.AreEqual(new Vector4(9, 9, 9, 9), m.GetColumn(3), "SetColumn");
    }

    [Test]
    public void OutOfRangeIndicesRaise()
    {
        Matrix4x4 m = Numbered();
        Assert.Throws<IndexOutOfRangeException>(delegate { float unused = m[0, 4]; });
        Assert.Throws<IndexOutOfRangeException>(delegate { float unused = m[-1, 0]; });
        Assert.Throws<IndexOutOfRangeException>(delegate { float unused = m[16]; });
        Assert.Throws<IndexOutOfRangeException>(delegate { m[-1] = 0; });
        Assert.Throws<IndexOutOfRangeException>(delegate { m.GetRow(4); });
        Assert.AreEqual(Numbered(), m, "failed reads and writes change nothing");
        // Row 4 walks into the next column: the first three stores land before the fourth raises.
        Assert.Throws<IndexOutOfRangeException>(delegate { m.SetRow(4, new Vector4(-1, -2, -3, -4)); });
        Assert.AreEqual(new Vector3(-1, -2, -3), new Vector3(m.m01, m.m02, m.m03), "written before the failure");
    }

    [Test]
    public void TransformsPointsAndDirections()
    {
        Matrix4x4 scale = Matrix4x4.Scaling(new Vector3(2, 3, 4));
        Assert.AreEqual(new Vector3(2, 3, 4), scale.TransformPoint(Vector3.one), "scaled point");
        Matrix4x4 move = Matrix4x4.TRS(new Vector3(5, 6, 7), Quaternion.identity, Vector3.one);
        Vector3 v = new Vector3(1, -2, 3);
        Assert.AreEqual(v, move.TransformDirection(v), "translation does not move directions");
        Assert.AreEqual(new Vector3(6, 4, 10), move.TransformPoint(v), "but moves points");
        Matrix4x4 projective = Matrix4x4.identity;
        projective.m33 = 2;
        Assert.AreEqual(new Vector3(0.5f, -1, 1.5f), projective.ProjectPoint(v), "divided by w");
        Vector3 infinite = Matrix4x4.zero.ProjectPoint(v);
        Assert.IsTrue(float.IsNaN(infinite.x), "w = 0 is not guarded");
        Assert.AreEqual(new Vector4(1, -2, 3, 2), projective * new Vector4(1, -2, 3, 1), "matrix times Vector4");
    }

    [Test]
    public void ProductsApplyTheRightOperandFirst()
    {
        Matrix4x4 move = Matrix4x4.TRS(new Vector3(1, 0, 0), Quaternion.identity, Vector3.one);
        Matrix4x4 scale = Matrix4x4.Scaling(new Vector3(2, 2, 2));
        Assert.AreEqual(new Vector3(3, 2, 2), (move * scale).TransformPoint(Vector3.one), "scale, then move");
        Assert.AreEqual(new Vector3(4, 2, 2), (scale * move).TransformPoint(Vector3.one), "move, then scale");
        Matrix4x4 m = Numbered();
        Matrix4x4 squared = m * m;
        m = m * m;
        Assert.AreEqual(squared, m, "the product may replace its operand");
        Assert.AreEqual(90f, squared.m00, "element (0, 0) of the square");
        Assert.AreEqual(Numbered(), Numbered() * Matrix4x4.identity, "identity on the right");
    }

    [Test]
    public void InverseOfASingularMatrixIsZero()
    {
        Assert.AreEqual(Matrix4x4.zero, Matrix4x4.Inverse(Matrix4x4.zero), "zero matrix");
        Assert.AreEqual(Matrix4x4.zero, Numbered().inverse, "rank two");
        Matrix4x4 result = Matrix4x4.identity;
        Assert.IsTrue(!Matrix4x4.Invert(Matrix4x4.zero, out result), "Invert answers false");
        Assert.AreEqual(Matrix4x4.zero, result, "and writes zeros");
        Assert.AreEqual(Diagonal(0.5f, 0.25f, 0.125f, 1), Matrix4x4.Scaling(new Vector3(2, 4, 8)).inverse, "scaling");
        Quaternion turn = Quaternion.AngleAxis(30, new Vector3(1, 1, 0));
        Matrix4x4 trs = Matrix4x4.TRS(new Vector3(1, 2, 3), turn, new Vector3(2, 2, 2));
        Assert.IsTrue(Matrix4x4.Invert(trs, out result), "a TRS matrix inverts");
        Assert.IsTrue((trs * result).isIdentity, "to its inverse");
    }

    [Test]
    public void TransposeTRSAndProjections()
    {
        Matrix4x4 m = Numbered();
        Assert.AreEqual(m.GetRow(2), m.transpose.GetColumn(2), "transposed");
        Assert.AreEqual(m, Matrix4x4.Transpose(m.transpose), "twice");

        Quaternion quarter = Quaternion.AngleAxis(90, Vector3.forward);
        Matrix4x4 trs = Matrix4x4.TRS(new Vector3(5, 6, 7), quarter, new Vector3(2, 3, 4));
        Assert.AreEqual(new Vector3(5, 6, 7), trs.TransformPoint(Vector3.zero), "translation in the last column");
        Vector3 p = trs.TransformPoint(new Vector3(1, 0, 0));
        Assert.AreNear(5f, p.x, 1e-5f, "x scaled by 2 then turned onto y: x");
        Assert.AreNear(8f, p.y, 1e-5f, "y");
        // (0, 0, 1, 1) is a quarter turn about z of length sqrt(2); normalised it would take x onto y.
        Matrix4x4 unnormalised = Matrix4x4.TRS(Vector3.zero, new Quaternion(0, 0, 1, 1), Vector3.one);
        Assert.AreEqual(new Vector3(-1, 2, 0), unnormalised.TransformPoint(Vector3.right), "rotation used as passed");
        Matrix4x4 set = new Matrix4x4();
        set.SetTRS(new Vector3(5, 6, 7), quarter, new Vector3(2, 3, 4));
        Assert.AreEqual(trs, set, "SetTRS");

        Matrix4x4 ortho = Matrix4x4.Ortho(-2, 2, -1, 1, 0.5f, 10.5f);
        Assert.AreEqual(new Vector4(0.5f, 1, -0.2f, 1), new Vector4(ortho.m00, ortho.m11, ortho.m22, ortho.m33),
                        "ortho scale");
        Assert.AreEqual(new Vector3(0, 0, -1.1f), new Vector3(ortho.m03, ortho.m13, ortho.m23), "ortho offset");
        Matrix4x4 perspective = Matrix4x4.Perspective(90, 2, 1, 3);
        Assert.AreNear(0.5f, perspective.m00, 1e-6f, "cot(45) / aspect");
        Assert.AreNear(1f, perspective.m11, 1e-6f, "cot(45)");
        Assert.AreEqual(-2f, perspective.m22, "(far + near) / (near - far)");
        Assert.AreEqual(-3f, perspective.m23, "2 far near / (near - far)");
        Assert.AreEqual(-1f, perspective.m32, "-1");
        Assert.AreEqual(0f, perspective.m33, "0");
    }

    [Test]
    public void IdentityTestHasATolerance()
    {
        Matrix4x4 m = Matrix4x4.identity;
        Assert.IsTrue(m.isIdentity, "identity");
        m.m21 = 9e-06f;
        Assert.IsTrue(m.isIdentity, "9e-6 off the diagonal");
        m.m21 = 1e-05f;
        Assert.IsTrue(!m.isIdentity, "1e-5 off the diagonal");
        m.m21 = float.NaN;
        Assert.IsTrue(!m.isIdentity, "NaN");
    }

    [Test]
    public void EqualityIsTolerantPerColumnEqualsIsExact()
    {
        Matrix4x4 near = Matrix4x4.identity;
        near.m00 = 1.000001f;
        Assert.IsTrue(Matrix4x4.identity == near, "==");
        Assert.IsTrue(!(Matrix4x4.identity != near), "!=");
        Assert.IsTrue(!Matrix4x4.identity.Equals(near), "Equals");
        Matrix4x4 nan = Matrix4x4.identity;
        nan.m23 = float.NaN;
        Matrix4x4 copy = nan;
        Assert.IsTrue(!(nan == copy), "NaN is unequal to itself under ==");
        Assert.IsTrue(nan != copy, "and != holds");
        Assert.IsTrue(nan.Equals((object)copy), "Equals of a boxed copy");
        Assert.IsTrue(!Matrix4x4.identity.Equals(new Vector4(1, 0, 0, 0)), "a boxed Vector4");
        Assert.AreEqual(unchecked((int)0xCB980000), Matrix4x4.identity.GetHashCode(), "hash of the identity");
        Assert.AreEqual(0, Matrix4x4.zero.GetHashCode(), "hash of zero");
    }
}
}
