using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A 4x4 float matrix laid out like the engine's Matrix4x4f: element (row, column) is stored at
// row + 4 * column. Vectors are columns multiplied on the right; an affine matrix keeps its
// translation in m03, m13, m23. The default value is all zero.
public struct Matrix4x4
{
    public float m00;
    public float m10;
    public float m20;
    public float m30;
    public float m01;
    public float m11;
    public float m21;
    public float m31;
    public float m02;
    public float m12;
    public float m22;
    public float m32;
    public float m03;
    public float m13;
    public float m23;
    public float m33;

    public float this[int row, int column]
    {
        get { return this[row + column * 4]; }
        set { this[row + column * 4] = value; }
    }

    // Storage positions 0..15; row and column are not range-tested one by one.
    public float this[int index]
    {
        get
        {
            switch (index)
            {
                case 0: return m00;
                case 1: return m10;
                case 2: return m20;
                case 3: return m30;
                case 4: return m01;
                case 5: return m11;
                case 6: return m21;
                case 7: return m31;
                case 8: return m02;
                case 9: return m12;
                case 10: return m22;
                case 11: return m32;
                case 12: return m03;
                case 13: return m13;
                case 14: return m23;
                case 15: return m33;
                default: throw new IndexOutOfRangeException("Invalid matrix index!");
            }
        }
        set
        {
            switch (index)
            {
                case 0: m00 = value; break;
                case 1: m10 = value; break;
                case 2: m20 = value; break;
                case 3: m30 = value; break;
                case 4: m01 = value; break;
                case 5: m11 = value; break;
                case 6: m21 = value; break;
                case 7: m31 = value; break;
                case 8: m02 = value; break;
                case 9: m12 = value; break;
                case 10: m22 = value; break;
                case 11: m32 = value; break;
                case 12: m03 = value; break;
                case 13: m13 = value; break;
                case 14: m23 = value; break;
                case 15: m33 = value; break;
                default: throw new IndexOutOfRangeException("Invalid matrix index!");
            }
        }
    }

    public Vector4 GetColumn(int i) { return new Vector4(this[0, i], this[1, i], this[2, i], this[3, i]); }
    public Vector4 GetRow(int i) { return new Vector4(this[i, 0], this[i, 1], this[i, 2], this[i, 3]); }

    // Element by element: a bad i leaves the elements before the failing one written.
    public void SetColumn(int i, Vector4 v)
    {
        this[0, i] = v.x;
        this[1, i] = v.y;
        this[2, i] = v.z;
        this[3, i] = v.w;
    }

    public void SetRow(int i, Vector4 v)
    {
        this[i, 0] = v.x;
        this[i, 1] = v.y;
        this[i, 2] = v.z;
        this[i, 3] = v.w;
    }

    // With the projective divide; w = 0 is not guarded.
    public Vector3 ProjectPoint(Vector3 p)
    {
        float x = (float)((double)m00 * p.x + (double)m01 * p.y + (double)m02 * p.z + m03);
        float y = (float)((double)m10 * p.x + (double)m11 * p.y + (double)m12 * p.z + m13);
        float z = (float)((double)m20 * p.x + (double)m21 * p.y + (double)m22 * p.z + m23);
        float w = (float)((double)m30 * p.x + (double)m31 * p.y + (double)m32 * p.z + m33);
        float r = 1f / w;
        return new Vector3(x * r, y * r, z * r);
    }

    public Vector3 TransformPoint(Vector3 p)
    {
        return new Vector3((float)((double)m00 * p.x + (double)m01 * p.y + (double)m02 * p.z + m03),
                           (float)((double)m10 * p.x + (double)m11 * p.y + (double)m12 * p.z + m13),
                           (float)((double)m20 * p.x + (double)m21 * p.y + (double)m22 * p.z + m23));
    }

    // The upper-left 3x3 only: translation does not move directions.
    public Vector3 TransformDirection(Vector3 v)
    {
        return new Vector3((float)((double)m00 * v.x + (double)m01 * v.y + (double)m02 * v.z),
                           (float)((double)m10 * v.x + (double)m11 * v.y + (double)m12 * v.z),
                           (float)((double)m20 * v.x + (double)m21 * v.y + (double)m22 * v.z));
    }

    public static Matrix4x4 Scaling(Vector3 s)
    {
        Matrix4x4 m = new Matrix4x4();
        m.m00 = s.x;
        m.m11 = s.y;
        m.m22 = s.z;
        m.m33 = 1f;
        return m;
    }

    public static Matrix4x4 zero { get { return new Matrix4x4(); } }

    public static Matrix4x4 identity
    {
        get
        {
            Matrix4x4 m = new Matrix4x4();
            m.m00 = 1f;
            m.m11 = 1f;
            m.m22 = 1f;
            m.m33 = 1f;
            return m;
        }
    }

    // Translation x rotation x scale; the rotation is used as passed, not normalised.
    public static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale)
    {
        return INTERNAL_CALL_TRS(ref position, ref rotation, ref scale);
    }

    public void SetTRS(Vector3 position, Quaternion rotation, Vector3 scale)
    {
        this = TRS(position, rotation, scale);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    // fov is the vertical field of view in degrees.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

    // A singular matrix gives the zero matrix.
    public static Matrix4x4 Inverse(Matrix4x4 m)
    {
        return INTERNAL_CALL_Inverse(ref m);
    }

    public Matrix4x4 inverse { get { return Inverse(this); } }

    public static Matrix4x4 Transpose(Matrix4x4 m)
    {
        return INTERNAL_CALL_Transpose(ref m);
    }

    public Matrix4x4 transpose { get { return Transpose(this); } }

    // False, with the zero matrix in result, for a singular source.
    public static bool Invert(Matrix4x4 source, out Matrix4x4 result)
    {
        return INTERNAL_CALL_Invert(ref source, out result);
    }

    public extern bool isIdentity
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // Every element from the operands as they were on entry, so the product may replace either.
    public static Matrix4x4 operator *(Matrix4x4 lhs, Matrix4x4 rhs)
    {
        Matrix4x4 result;
        result.m00 = (float)((double)lhs.m00 * rhs.m00 + (double)lhs.m01 * rhs.m10 +
                             (double)lhs.m02 * rhs.m20 + (double)lhs.m03 * rhs.m30);
        result.m10 = (float)((double)lhs.m10 * rhs.m00 + (double)lhs.m11 * rhs.m10 +
                             (double)lhs.m12 * rhs.m20 + (double)lhs.m13 * rhs.m30);
        result.m20 = (float)((double)lhs.m20 * rhs.m00 + (double)lhs.m21 * rhs.m10 +
                             (double)lhs.m22 * rhs.m20 + (double)lhs.m23 * rhs.m30);
        result.m30 = (float)((double)lhs.m30 * rhs.m00 + (double)lhs.m31 * rhs.m10 +
                             (double)lhs.m32 * rhs.m20 + (double)lhs.m33 * rhs.m30);
        result.m01 = (float)((double)lhs.m00 * rhs.m01 + (double)lhs.m01 * rhs.m11 +
                             (double)lhs.m02 * rhs.m21 + (double)lhs.m03 * rhs.m31);
        result.m11 = (float)((double)lhs.m10 * rhs.m01 + (double)lhs.m11 * rhs.m11 +
                             (double)lhs.m12 * rhs.m21 + (double)lhs.m13 * rhs.m31);
        result.m21 = (float)((double)lhs.m20 * rhs.m01 + (double)lhs.m21 * rhs.m11 +
                             (double)lhs.m22 * rhs.m21 + (double)lhs.m23 * rhs.m31);
        result.m31 = (float)((double)lhs.m30 * rhs.m01 + (double)lhs.m31 * rhs.m11 +
                             (double)lhs.m32 * rhs.m21 + (double)lhs.m33 * rhs.m31);
        result.m02 = (float)((double)lhs.m00 * rhs.m02 + (double)lhs.m01 * rhs.m12 +
                             (double)lhs.m02 * rhs.m22 + (double)lhs.m03 * rhs.m32);
        result.m12 = (float)((double)lhs.m10 * rhs.m02 + (double)lhs.m11 * rhs.m12 +
                             (double)lhs.m12 * rhs.m22 + (double)lhs.m13 * rhs.m32);
        result.m22 = (float)((double)lhs.m20 * rhs.m02 + (double)lhs.m21 * rhs.m12 +
                             (double)lhs.m22 * rhs.m22 + (double)lhs.m23 * rhs.m32);
        result.m32 = (float)((double)lhs.m30 * rhs.m02 + (double)lhs.m31 * rhs.m12 +
                             (double)lhs.m32 * rhs.m22 + (double)lhs.m33 * rhs.m32);
        result.m03 = (float)((double)lhs.m00 * rhs.m03 + (double)lhs.m01 * rhs.m13 +
                             (double)lhs.m02 * rhs.m23 + (double)lhs.m03 * rhs.m33);
        result.m13 = (float)((double)lhs.m10 * rhs.m03 + (double)lhs.m11 * rhs.m13 +
                             (double)lhs.m12 * rhs.m23 + (double)lhs.m13 * rhs.m33);
        result.m23 = (float)((double)lhs.m20 * rhs.m03 + (double)lhs.m21 * rhs.m13 +
                             (double)lhs.m22 * rhs.m23 + (double)lhs.m23 * rhs.m33);
        result.m33 = (float)((double)lhs.m30 * rhs.m03 + (double)lhs.m31 * rhs.m13 +
                             (double)lhs.m32 * rhs.m23 + (double)lhs.m33 * rhs.m33);
        return result;
    }

    public static Vector4 operator *(Matrix4x4 m, Vector4 v)
    {
        Vector4 result;
        result.x = (float)((double)m.m00 * v.x + (double)m.m01 * v.y + (double)m.m02 * v.z + (double)m.m03 * v.w);
        result.y = (float)((double)m.m10 * v.x + (double)m.m11 * v.y + (double)m.m12 * v.z + (double)m.m13 * v.w);
        result.z = (float)((double)m.m20 * v.x + (double)m.m21 * v.y + (double)m.m22 * v.z + (double)m.m23 * v.w);
        result.w = (float)((double)m.m30 * v.x + (double)m.m31 * v.y + (double)m.m32 * v.z + (double)m.m33 * v.w);
        return result;
    }

    // Tolerant, column by column.
    public static bool operator ==(Matrix4x4 lhs, Matrix4x4 rhs)
    {
        for (int i = 0; i < 4; i++)
        {
            if (!(lhs.GetColumn(i) == rhs.GetColumn(i)))
                return false;
        }
        return true;
    }

    public static bool operator !=(Matrix4x4 lhs, Matrix4x4 rhs)
    {
        return !(lhs == rhs);
    }

    // Exact, and in agreement with GetHashCode.
    public override bool Equals(object other)
    {
        if (!(other is Matrix4x4))
            return false;
        Matrix4x4 m = (Matrix4x4)other;
        for (int i = 0; i < 4; i++)
        {
            if (!GetColumn(i).Equals(m.GetColumn(i)))
                return false;
        }
        return true;
    }

    public override int GetHashCode()
    {
        return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
               (GetColumn(3).GetHashCode() >> 1);
    }

    // Row by row.
    public override string ToString()
    {
        return OrvunString.Format("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n" +
                                  "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n",
                                  m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
    }

    public string ToString(string format)
    {
        return OrvunString.Format("{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n" +
                                  "{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n",
            m00.ToString(format), m01.ToString(format), m02.ToString(format), m03.ToString(format),
            m10.ToString(format), m11.ToString(format), m12.ToString(format), m13.ToString(format),
            m20.ToString(format), m21.ToString(format), m22.ToString(format), m23.ToString(format),
            m30.ToString(format), m31.ToString(format), m32.ToString(format), m33.ToString(format));
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Matrix4x4 INTERNAL_CALL_TRS(ref Vector3 position, ref Quaternion rotation, ref Vector3 scale);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Matrix4x4 INTERNAL_CALL_Inverse(ref Matrix4x4 m);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Matrix4x4 INTERNAL_CALL_Transpose(ref Matrix4x4 m);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_Invert(ref Matrix4x4 source, out Matrix4x4 result);
}
}
