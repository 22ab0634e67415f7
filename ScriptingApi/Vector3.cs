using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Three floats laid out like the engine's Vector3f: positions, directions, scales and Euler angles.
// Up is +y, forward +z, right +x.
public struct Vector3
{
    // Squared distance below which two vectors compare equal: the single just below 1e-10.
    const float kEqualityEpsilon = 9.99999944e-11f;
    // Lengths up to this count as zero: the single-precision 1e-5.
    const float kNormalizeEpsilon = 9.99999975e-06f;
    // The smallest normal single: shorter normals project everything to zero.
    const float kMinNormalSquaredLength = 1.17549435e-38f;
    const float kMinSmoothTime = 0.0001f;

    public float x;
    public float y;
    public float z;

    public Vector3(float x, float y, float z)
    {
        this.x = x;
        this.y = y;
        this.z = z;
    }

    public Vector3(float x, float y)
    {
        this.x = x;
        this.y = y;
        z = 0f;
    }

    public void Set(float x, float y, float z)
    {
        this.x = x;
        this.y = y;
        this.z = z;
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
                default: throw new IndexOutOfRangeException("Invalid Vector3 index!");
            }
        }
        set
        {
            switch (index)
            {
                case 0: x = value; break;
                case 1: y = value; break;
                case 2: z = value; break;
                default: throw new IndexOutOfRangeException("Invalid Vector3 index!");
            }
        }
    }

    public static Vector3 zero { get { return new Vector3(0f, 0f, 0f); } }
    public static Vector3 one { get { return new Vector3(1f, 1f, 1f); } }
    public static Vector3 forward { get { return new Vector3(0f, 0f, 1f); } }
    public static Vector3 back { get { return new Vector3(0f, 0f, -1f); } }
    public static Vector3 up { get { return new Vector3(0f, 1f, 0f); } }
    public static Vector3 down { get { return new Vector3(0f, -1f, 0f); } }
    public static Vector3 left { get { return new Vector3(-1f, 0f, 0f); } }
    public static Vector3 right { get { return new Vector3(1f, 0f, 0f); } }
    public static Vector3 forwardAlias { get { return new Vector3(0f, 0f, 1f); } }

    public static Vector3 operator +(Vector3 a, Vector3 b) { return new Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
    public static Vector3 operator -(Vector3 a, Vector3 b) { return new Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
    public static Vector3 operator -(Vector3 a) { return new Vector3(-a.x, -a.y, -a.z); }
    public static Vector3 operator *(Vector3 a, float d) { return new Vector3(a.x * d, a.y * d, a.z * d); }
    public static Vector3 operator *(float d, Vector3 a) { return new Vector3(a.x * d, a.y * d, a.z * d); }
    public static Vector3 operator /(Vector3 a, float d) { return new Vector3(a.x / d, a.y / d, a.z / d); }

    public static bool operator ==(Vector3 a, Vector3 b)
    {
        return SquaredMagnitude(a - b) < kEqualityEpsilon;
    }

    // A NaN makes both == and != false.
    public static bool operator !=(Vector3 a, Vector3 b)
    {
        return SquaredMagnitude(a - b) >= kEqualityEpsilon;
    }

    public static float Dot(Vector3 a, Vector3 b)
    {
        return (float)((double)a.x * b.x + (double)a.y * b.y + (double)a.z * b.z);
    }

    public static Vector3 Cross(Vector3 a, Vector3 b)
    {
        return new Vector3((float)((double)a.y * b.z - (double)a.z * b.y),
                           (float)((double)a.z * b.x - (double)a.x * b.z),
                           (float)((double)a.x * b.y - (double)a.y * b.x));
    }

    public static Vector3 Scale(Vector3 a, Vector3 b) { return new Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }

    public void Scale(Vector3 scale)
    {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
    }

    public static float Magnitude(Vector3 v) { return Mathf.Sqrt(SquaredMagnitude(v)); }
    public float magnitude { get { return Magnitude(this); } }

    public static float SquaredMagnitude(Vector3 v)
    {
        return (float)((double)v.x * v.x + (double)v.y * v.y + (double)v.z * v.z);
    }

    public float squaredMagnitude { get { return SquaredMagnitude(this); } }

    public static float Distance(Vector3 a, Vector3 b)
    {
        return Magnitude(new Vector3(a.x - b.x, a.y - b.y, a.z - b.z));
    }

    public static Vector3 Min(Vector3 a, Vector3 b)
    {
        return new Vector3(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y), Mathf.Min(a.z, b.z));
    }

    public static Vector3 Max(Vector3 a, Vector3 b)
    {
        return new Vector3(Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y), Mathf.Max(a.z, b.z));
    }

    // Too short (or NaN) a vector becomes zero rather than a vector of NaN.
    public static Vector3 Normalize(Vector3 v)
    {
        float length = Magnitude(v);
        if (length > kNormalizeEpsilon)
            return v / length;
        return zero;
    }

    public void Normalize()
    {
        this = Normalize(this);
    }

    public Vector3 normalized { get { return Normalize(this); } }

    public static Vector3 ClampLength(Vector3 v, float maxLength)
    {
        if (v.squaredMagnitude > (double)maxLength * maxLength)
            return v.normalized * maxLength;
        return v;
    }

    // Unsigned, in degrees.
    public static float Angle(Vector3 from, Vector3 to)
    {
        return AngleRadians(from, to) * 57.2957802f;
    }

    public static float AngleRadians(Vector3 from, Vector3 to)
    {
        return Mathf.Acos(Mathf.Clamp(Dot(from.normalized, to.normalized), -1f, 1f));
    }

    public static Vector3 Project(Vector3 vector, Vector3 onNormal)
    {
        float lengthSquared = Dot(onNormal, onNormal);
        if (lengthSquared < kMinNormalSquaredLength)
            return zero;
        return onNormal * Dot(vector, onNormal) / lengthSquared;
    }

    // The part of vector orthogonal to excluded.
    public static Vector3 Reject(Vector3 excluded, Vector3 vector)
    {
        return vector - Project(vector, excluded);
    }

    // inNormal is used as given, without normalising.
    public static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal)
    {
        return -2f * Dot(inNormal, inDirection) * inNormal + inDirection;
    }

    public static Vector3 Lerp(Vector3 a, Vector3 b, float t)
    {
        t = Mathf.ClampToUnitRange(t);
        return new Vector3((float)(a.x + ((double)b.x - a.x) * t), (float)(a.y + ((double)b.y - a.y) * t),
                           (float)(a.z + ((double)b.z - a.z) * t));
    }

    public static Vector3 Slerp(Vector3 a, Vector3 b, float t)
    {
        return INTERNAL_CALL_Slerp(ref a, ref b, t);
    }

    public static Vector3 StepTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
    {
        Vector3 delta = target - current;
        float length = delta.magnitude;
        if (length <= maxDistanceDelta || length == 0f)
            return target;
        return current + delta / length * maxDistanceDelta;
    }

    public static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta)
    {
        return INTERNAL_CALL_RotateTowards(ref current, ref target, maxRadiansDelta, maxMagnitudeDelta);
    }

    public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent)
    {
        Internal_OrthoNormalize2(ref normal, ref tangent);
    }

    public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent, ref Vector3 binormal)
    {
        Internal_OrthoNormalize3(ref normal, ref tangent, ref binormal);
    }

    // One step of a critically damped spring towards target (see Mathf.SmoothApproach); the change
    // is limited in length, and a step that would pass the target ends on it.
    public static Vector3 SmoothApproach(Vector3 current, Vector3 target, ref Vector3 velocity, float smoothTime,
                                         float maxSpeed, float deltaTime)
    {
        smoothTime = Mathf.Max(kMinSmoothTime, smoothTime);
        float omega = 2f / smoothTime;
        float x = omega * deltaTime;
        float decay = (float)(1.0 / (1.0 + x + 0.48f * (double)x * x + 0.235f * (double)x * x * x));
        Vector3 change = current - target;
        Vector3 initialTarget = target;
        change = ClampLength(change, maxSpeed * smoothTime);
        target = current - change;
        Vector3 temp = (velocity + omega * change) * deltaTime;
        velocity = (velocity - omega * temp) * decay;
        Vector3 output = target + (change + temp) * decay;
        if (Dot(initialTarget - current, output - initialTarget) > 0f)
        {
            output = initialTarget;
            velocity = (output - initialTarget) / deltaTime;
        }
        return output;
    }

    // The shorter forms take this frame's step from the frame clock.
    public static Vector3 SmoothApproach(Vector3 current, Vector3 target, ref Vector3 velocity, float smoothTime,
                                         float maxSpeed)
    {
        return SmoothApproach(current, target, ref velocity, smoothTime, maxSpeed, Time.deltaTime);
    }

    public static Vector3 SmoothApproach(Vector3 current, Vector3 target, ref Vector3 velocity, float smoothTime)
    {
        return SmoothApproach(current, target, ref velocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
    }

    public override bool Equals(object other)
    {
        if (!(other is Vector3))
            return false;
        Vector3 v = (Vector3)other;
        return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z);
    }

    public override int GetHashCode()
    {
        return FloatHash.Of(x) ^ (FloatHash.Of(y) << 2) ^ (FloatHash.Of(z) >> 2);
    }

    public override string ToString()
    {
        return OrvunString.Format("({0:F1}, {1:F1}, {2:F1})", x, y, z);
    }

    public string ToString(string format)
    {
        return OrvunString.Format("({0}, {1}, {2})", x.ToString(format), y.ToString(format), z.ToString(format));
    }

    static void Internal_OrthoNormalize2(ref Vector3 a, ref Vector3 b)
    {
        INTERNAL_CALL_Internal_OrthoNormalize2(ref a, ref b);
    }

    static void Internal_OrthoNormalize3(ref Vector3 a, ref Vector3 b, ref Vector3 c)
    {
        INTERNAL_CALL_Internal_OrthoNormalize3(ref a, ref b, ref c);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Vector3 INTERNAL_CALL_Slerp(ref Vector3 a, ref Vector3 b, float t);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_Internal_OrthoNormalize2(ref Vector3 a, ref Vector3 b);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_Internal_OrthoNormalize3(ref Vector3 a, ref Vector3 b, ref Vector3 c);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Vector3 INTERNAL_CALL_RotateTowards(ref Vector3 current, ref Vector3 target, float maxRadiansDelta,
                                                      float maxMagnitudeDelta);
}
}
