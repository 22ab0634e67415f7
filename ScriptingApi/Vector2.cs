using System;

namespace OrvunEngine
{
// Two floats laid out like the engine's Vector2f: screen, touch and texture positions.
public struct Vector2
{
    // Squared distance below which two vectors compare equal: the single just below 1e-10.
    const float kEqualityEpsilon = 9.99999944e-11f;
    // Lengths up to this count as zero: the single-precision 1e-5.
    const float kNormalizeEpsilon = 9.99999975e-06f;

    public float x;
    public float y;

    public Vector2(float x, float y)
    {
        this.x = x;
        this.y = y;
    }

    public void Set(float x, float y)
    {
        this.x = x;
        this.y = y;
    }

    public float this[int index]
    {
        get
        {
            switch (index)
            {
                case 0: return x;
                case 1: return y;
                default: throw new IndexOutOfRangeException("Invalid Vector2 index!");
            }
        }
        set
        {
            switch (index)
            {
                case 0: x = value; break;
                case 1: y = value; break;
                default: throw new IndexOutOfRangeException("Invalid Vector2 index!");
            }
        }
    }

    public static Vector2 zero { get { return new Vector2(0f, 0f); } }
    public static Vector2 one { get { return new Vector2(1f, 1f); } }
    public static Vector2 up { get { return new Vector2(0f, 1f); } }
    public static Vector2 right { get { return new Vector2(1f, 0f); } }

    public static Vector2 operator +(Vector2 a, Vector2 b) { return new Vector2(a.x + b.x, a.y + b.y); }
    public static Vector2 operator -(Vector2 a, Vector2 b) { return new Vector2(a.x - b.x, a.y - b.y); }
    public static Vector2 operator -(Vector2 a) { return new Vector2(-a.x, -a.y); }
    public static Vector2 operator *(Vector2 a, float d) { return new Vector2(a.x * d, a.y * d); }
    public static Vector2 operator *(float d, Vector2 a) { return new Vector2(a.x * d, a.y * d); }
    public static Vector2 operator /(Vector2 a, float d) { return new Vector2(a.x / d, a.y / d); }

    public static bool operator ==(Vector2 a, Vector2 b)
    {
        return SquaredMagnitude(a - b) < kEqualityEpsilon;
    }

    // A NaN makes both == and != false.
    public static bool operator !=(Vector2 a, Vector2 b)
    {
        return SquaredMagnitude(a - b) >= kEqualityEpsilon;
    }

    public static implicit operator Vector2(Vector3 v) { return new Vector2(v.x, v.y); }
    public static implicit operator Vector3(Vector2 v) { return new Vector3(v.x, v.y, 0f); }

    public static float Dot(Vector2 a, Vector2 b)
    {
        return (float)((double)a.x * b.x + (double)a.y * b.y);
    }

    public static Vector2 Scale(Vector2 a, Vector2 b) { return new Vector2(a.x * b.x, a.y * b.y); }

    public void Scale(Vector2 scale)
    {
        x *= scale.x;
        y *= scale.y;
    }

    public float magnitude { get { return Mathf.Sqrt((float)((double)x * x + (double)y * y)); } }
    public float squaredMagnitude { get { return (float)((double)x * x + (double)y * y); } }
    public float SquaredMagnitude() { return (float)((double)x * x + (double)y * y); }
    public static float SquaredMagnitude(Vector2 a) { return (float)((double)a.x * a.x + (double)a.y * a.y); }

    public static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude; }

    public static Vector2 Min(Vector2 a, Vector2 b) { return new Vector2(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y)); }
    public static Vector2 Max(Vector2 a, Vector2 b) { return new Vector2(Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y)); }

    // Too short (or NaN) a vector becomes zero rather than a vector of NaN.
    public void Normalize()
    {
        float length = magnitude;
        if (length > kNormalizeEpsilon)
            this = this / length;
        else
            this = zero;
    }

    public Vector2 normalized
    {
        get
        {
            Vector2 result = new Vector2(x, y);
            result.Normalize();
            return result;
        }
    }

    public static Vector2 ClampLength(Vector2 v, float maxLength)
    {
        if (v.squaredMagnitude > (double)maxLength * maxLength)
            return v.normalized * maxLength;
        return v;
    }

    // Unsigned, in degrees.
    public static float Angle(Vector2 from, Vector2 to)
    {
        return Mathf.Acos(Mathf.Clamp(Dot(from.normalized, to.normalized), -1f, 1f)) * 57.2957802f;
    }

    public static Vector2 Lerp(Vector2 a, Vector2 b, float t)
    {
        t = Mathf.ClampToUnitRange(t);
        return new Vector2((float)(a.x + ((double)b.x - a.x) * t), (float)(a.y + ((double)b.y - a.y) * t));
    }

    public static Vector2 StepTowards(Vector2 current, Vector2 target, float maxDistanceDelta)
    {
        Vector2 delta = target - current;
        float length = delta.magnitude;
        if (length <= maxDistanceDelta || length == 0f)
            return target;
        return current + delta / length * maxDistanceDelta;
    }

    public override bool Equals(object other)
    {
        if (!(other is Vector2))
            return false;
        Vector2 v = (Vector2)other;
        return x.Equals(v.x) && y.Equals(v.y);
    }

    public override int GetHashCode()
    {
        return FloatHash.Of(x) ^ (FloatHash.Of(y) << 2);
    }

    public override string ToString()
    {
        return OrvunString.Format("({0:F1}, {1:F1})", x, y);
    }

    public string ToString(string format)
    {
        return OrvunString.Format("({0}, {1})", x.ToString(format), y.ToString(format));
    }
}
}
