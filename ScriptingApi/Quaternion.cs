using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A rotation as a quaternion laid out like the engine's Quaternionf: vector part (x, y, z), scalar w.
// Nothing renormalises: a non-unit value also scales what it rotates. Angles are in degrees except
// where a member says radians.
public struct Quaternion
{
    // Rotations whose dot product exceeds the single-precision 0.999999 compare equal.
    const float kEqualityDot = 0.999998987f;
    const float kRadiansToDegrees = 57.2957802f;
    const float kDegreesToRadians = 0.0174532924f;

    public float x;
    public float y;
    public float z;
    public float w;

    public Quaternion(float x, float y, float z, float w)
    {
        this.x = x;
        this.y = y;
        this.z = z;
        this.w = w;
    }

    public void Set(float x, float y, float z, float w)
    {
        this.x = x;
        this.y = y;
        this.z = z;
        this.w = w;
    }

    public float this[int index]
    {
        get
        {
            switch (index)
            {
                case 0: return x;
                case 1: return y;
                case 2: return z;
                case 3: return w;
                default: throw new IndexOutOfRangeException("Invalid Quaternion index!");
            }
        }
        set
        {
            switch (index)
            {
                case 0: x = value; break;
                case 1: y = value; break;
                case 2: z = value; break;
                case 3: w = value; break;
                default: throw new IndexOutOfRangeException("Invalid Quaternion index!");
            }
        }
    }

    public static Quaternion identity { get { return new Quaternion(0f, 0f, 0f, 1f); } }

    public static float Dot(Quaternion a, Quaternion b)
    {
        return (float)((double)a.x * b.x + (double)a.y * b.y + (double)a.z * b.z + (double)a.w * b.w);
    }

    // Applies r first, then l.
    public static Quaternion operator *(Quaternion l, Quaternion r)
    {
        return new Quaternion((float)((double)l.w * r.x + (double)l.x * r.w + (double)l.y * r.z - (double)l.z * r.y),
                              (float)((double)l.w * r.y + (double)l.y * r.w + (double)l.z * r.x - (double)l.x * r.z),
                              (float)((double)l.w * r.z + (double)l.z * r.w + (double)l.x * r.y - (double)l.y * r.x),
                              (float)((double)l.w * r.w - (double)l.x * r.x - (double)l.y * r.y - (double)l.z * r.z));
    }

    // The rotation matrix of q applied to p, without normalising q.
    public static Vector3 operator *(Quaternion q, Vector3 p)
    {
        float tx = q.x * 2f;
        float ty = q.y * 2f;
        float tz = q.z * 2f;
        float xx = q.x * tx;
        float yy = q.y * ty;
        float zz = q.z * tz;
        float xy = q.x * ty;
        float xz = q.x * tz;
        float yz = q.y * tz;
        float wx = q.w * tx;
        float wy = q.w * ty;
        float wz = q.w * tz;
        Vector3 result;
        result.x = (float)((1.0 - ((double)yy + zz)) * p.x + ((double)xy - wz) * p.y + ((double)xz + wy) * p.z);
        result.y = (float)(((double)xy + wz) * p.x + (1.0 - ((double)xx + zz)) * p.y + ((double)yz - wx) * p.z);
        result.z = (float)(((double)xz - wy) * p.x + ((double)yz + wx) * p.y + (1.0 - ((double)xx + yy)) * p.z);
        return result;
    }

    // q and -q are the same rotation but compare unequal; a NaN makes both == and != false.
    public static bool operator ==(Quaternion a, Quaternion b)
    {
        return Dot(a, b) > kEqualityDot;
    }

    public static bool operator !=(Quaternion a, Quaternion b)
    {
        return Dot(a, b) <= kEqualityDot;
    }

    // In degrees, 0 to 180; q and -q are 0 apart.
    public static float Angle(Quaternion a, Quaternion b)
    {
        return (float)(Mathf.Acos(Mathf.Min(Mathf.Abs(Dot(a, b)), 1f)) * 2.0 * kRadiansToDegrees);
    }

    public static Quaternion AngleAxis(float angle, Vector3 axis)
    {
        return INTERNAL_CALL_AngleAxis(angle, ref axis);
    }

    public void ToAngleAxisDegrees(out float angle, out Vector3 axis)
    {
        Internal_ToAxisAngleRad(this, out axis, out angle);
        angle *= kRadiansToDegrees;
    }

    public static Quaternion FromToRotation(Vector3 from, Vector3 to)
    {
        return INTERNAL_CALL_FromToRotation(ref from, ref to);
    }

    public void SetFromToRotation(Vector3 from, Vector3 to)
    {
        this = FromToRotation(from, to);
    }

    public static Quaternion LookRotation(Vector3 forward, Vector3 upwards)
    {
        return INTERNAL_CALL_LookRotation(ref forward, ref upwards);
    }

    public static Quaternion LookRotation(Vector3 forward)
    {
        Vector3 upwards = Vector3.up;
        return INTERNAL_CALL_LookRotation(ref forward, ref upwards);
    }

    public void SetLookRotation(Vector3 view, Vector3 up)
    {
        this = LookRotation(view, up);
    }

    public void SetLookRotation(Vector3 view)
    {
        SetLookRotation(view, Vector3.up);
    }

    public static Quaternion Slerp(Quaternion from, Quaternion to, float t)
    {
        return INTERNAL_CALL_Slerp(ref from, ref to, t);
    }

    public static Quaternion Lerp(Quaternion from, Quaternion to, float t)
    {
        return INTERNAL_CALL_Lerp(ref from, ref to, t);
    }

    public static Quaternion UnclampedSlerp(Quaternion from, Quaternion to, float t)
    {
        return INTERNAL_CALL_UnclampedSlerp(ref from, ref to, t);
    }

    // A negative maxDegreesDelta turns away from to.
    public static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
    {
        float angle = Angle(from, to);
        if (angle == 0f)
            return to;
        float t = Mathf.Min(1f, maxDegreesDelta / angle);
        return UnclampedSlerp(from, to, t);
    }

    // The conjugate: a non-unit rotation is not divided by its squared length.
    public static Quaternion Inverse(Quaternion rotation)
    {
        return INTERNAL_CALL_Inverse(ref rotation);
    }

    // Each angle normally in [0, 360).
    public Vector3 eulerDegrees
    {
        get { return Internal_ToEulerRad(this) * kRadiansToDegrees; }
        set { this = Internal_FromEulerRad(value * kDegreesToRadians); }
    }

    public static Quaternion FromEulerDegrees(float x, float y, float z)
    {
        return Internal_FromEulerRad(new Vector3(x, y, z) * kDegreesToRadians);
    }

    public static Quaternion FromEulerDegrees(Vector3 euler)
    {
        return Internal_FromEulerRad(euler * kDegreesToRadians);
    }

    public static Quaternion FromEulerRadians(float x, float y, float z)
    {
        return Internal_FromEulerRad(new Vector3(x, y, z));
    }

    public static Quaternion FromEulerRadians(Vector3 euler) { return Internal_FromEulerRad(euler); }

    public static Quaternion FromEulerRadiansAlias(float x, float y, float z)
    {
        return Internal_FromEulerRad(new Vector3(x, y, z));
    }

    public static Quaternion FromEulerRadiansAlias(Vector3 euler) { return Internal_FromEulerRad(euler); }
    public void SetFromEulerRadians(float x, float y, float z) { this = Internal_FromEulerRad(new Vector3(x, y, z)); }
    public void SetFromEulerRadians(Vector3 euler) { this = Internal_FromEulerRad(euler); }

    public void SetFromEulerRadiansAlias(float x, float y, float z)
    {
        this = Internal_FromEulerRad(new Vector3(x, y, z));
    }

    public void SetFromEulerRadiansAlias(Vector3 euler) { this = Internal_FromEulerRad(euler); }
    public Vector3 ToEulerRadians() { return Internal_ToEulerRad(this); }
    public static Vector3 ToEulerRadians(Quaternion rotation) { return Internal_ToEulerRad(rotation); }
    public Vector3 ToEulerRadiansAlias() { return Internal_ToEulerRad(this); }

    public void ToAxisAngleRadians(out Vector3 axis, out float angle)
    {
        Internal_ToAxisAngleRad(this, out axis, out angle);
    }

    public static Quaternion AxisAngle(Vector3 axis, float angle)
    {
        return INTERNAL_CALL_AxisAngle(ref axis, angle);
    }

    public void SetFromAxisAngle(Vector3 axis, float angle)
    {
        this = AxisAngle(axis, angle);
    }

    public override bool Equals(object other)
    {
        if (!(other is Quaternion))
            return false;
        Quaternion q = (Quaternion)other;
        return x.Equals(q.x) && y.Equals(q.y) && z.Equals(q.z) && w.Equals(q.w);
    }

    public override int GetHashCode()
    {
        return FloatHash.Of(x) ^ (FloatHash.Of(y) << 2) ^ (FloatHash.Of(z) >> 2) ^ (FloatHash.Of(w) >> 1);
    }

    public override string ToString()
    {
        return OrvunString.Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", x, y, z, w);
    }

    public string ToString(string format)
    {
        return OrvunString.Format("({0}, {1}, {2}, {3})", x.ToString(format), y.ToString(format), z.ToString(format),
                                  w.ToString(format));
    }

    static Vector3 Internal_ToEulerRad(Quaternion rotation)
    {
        return INTERNAL_CALL_Internal_ToEulerRad(ref rotation);
    }

    static Quaternion Internal_FromEulerRad(Vector3 euler)
    {
        return INTERNAL_CALL_Internal_FromEulerRad(ref euler);
    }

    static void Internal_ToAxisAngleRad(Quaternion q, out Vector3 axis, out float angle)
    {
        INTERNAL_CALL_Internal_ToAxisAngleRad(ref q, out axis, out angle);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Quaternion INTERNAL_CALL_AngleAxis(float angle, ref Vector3 axis);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Quaternion INTERNAL_CALL_AxisAngle(ref Vector3 axis, float angle);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Quaternion INTERNAL_CALL_FromToRotation(ref Vector3 from, ref Vector3 to);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Quaternion INTERNAL_CALL_LookRotation(ref Vector3 forward, ref Vector3 upwards);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Quaternion INTERNAL_CALL_Slerp(ref Quaternion from, ref Quaternion to, float t);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Quaternion INTERNAL_CALL_Lerp(ref Quaternion from, ref Quaternion to, float t);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Quaternion INTERNAL_CALL_UnclampedSlerp(ref Quaternion from, ref Quaternion to, float t);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Quaternion INTERNAL_CALL_Inverse(ref Quaternion rotation);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Vector3 INTERNAL_CALL_Internal_ToEulerRad(ref Quaternion rotation);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Quaternion INTERNAL_CALL_Internal_FromEulerRad(ref Vector3 euler);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_Internal_ToAxisAngleRad(ref Quaternion q, out Vector3 axis, out float angle);
}
}
