using System;

namespace OrvunEngine
{
// Four floats laid out like the engine's Vector4f: homogeneous points, shader vectors, tangents, and
// the form in which colours and matrix columns are compared.
public struct Vector4
{
    // Squared distance below which two vectors compare equal: the single just below 1e-10.
    const float kEqualityEpsilon = 9.99999944e-11f;
    // Lengths up to this count as zero: the single-precision 1e-5.
    const float kNormalizeEpsilon = 9.99999975e-06f;

    public float x;
    public float y;
    public float z;
    public float w;

    public Vector4(float x, float y, float z, float w)
    {
        this.x = x;
        this.y = y;
        this.z = z;
        this.w = w;
    }

    public Vector4(float x, float y, float z)
    {
        this.x = x;
        this.y = y;
        this.z = z;
        w = 0f;
    }

    public Vector4(float x, float y)
    {
        this.x = x;
        this.y = y;
        z = 0f;
        w = 0f;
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
                default: throw new IndexOutOfRangeException("Invalid Vector4 index!");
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
                default: throw new IndexOutOfRangeException("Invalid Vector4 index!");
            }
        }
    }

    public static Vector4 zero { get { return new Vector4(0f, 0f, 0f, 0f); } }
    public static Vector4 one { get { return new Vector4(1f, 1f, 1f, 1f); } }

    public static Vector4 operator +(Vector4 a, Vector4 b)
    {
        return new Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
    }

    public static Vector4 operator -(Vector4 a, Vector4 b)
    {
        return new Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    }

    public static Vector4 operator -(Vector4 a) { return new Vector4(-a.x, -a.y, -a.z, -a.w); }
    public static Vector4 operator *(Vector4 a, float d) { return new Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
    public static Vector4 operator *(float d, Vector4 a) { return new Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
    public static Vector4 operator /(Vector4 a, float d) { return new Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }

    public static bool operator ==(Vector4 a, Vector4 b)
    {
        return SquaredMagnitude(a - b) < kEqualityEpsilon;
    }

    // A NaN makes both == and != false.
    public static bool operator !=(Vector4 a, Vector4 b)
    {
        return SquaredMagnitude(a - b) >= kEqualityEpsilon;
    }

    public static implicit operator Vector4(Vector3 v) { return new Vector4(v.x, v.y, v.z, 0f); }
    public static implicit operator Vector3(Vector4 v) { return new Vector3(v.x, v.y, v.z); }
    public static implicit operator Vector4(Vector2 v) { return new Vector4(v.x, v.y, 0f, 0f); }
    public static implicit operator Vector2(Vector4 v) { return new Vector2(v.x, v.y); }

    public static float Dot(Vector4 a, Vector4 b)
    {
        return (float)((double)a.x * b.x + (double)a.y * b.y + (double)a.z * b.z + (double)a.w * b.w);
    }

    public static Vector4 Scale(Vector4 a, Vector4 b)
    {
        return new Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
    }

    public void Scale(Vector4 scale)
    {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
        w *= scale.w;
    }

    public static float Magnitude(Vector4 v) { return Mathf.Sqrt(Dot(v, v)); }
    public float magnitude { get { return Magnitude(this); } }
    public static float SquaredMagnitude(Vector4 v) { return Dot(v, v); }
    public float SquaredMagnitude() { return Dot(this, this); }
    public float squaredMagnitude { get { return Dot(this, this); } }

    public static float Distance(Vector4 a, Vector4 b) { return Magnitude(a - b); }

    // Too short (or NaN) a vector becomes zero rather than a vector of NaN.
    public static Vector4 Normalize(Vector4 v)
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

    public Vector4 normalized { get { return Normalize(this); } }

    // No guard: a zero b gives NaN components.
    public static Vector4 Project(Vector4 a, Vector4 b)
    {
        return b * Dot(a, b) / Dot(b, b);
    }

    public static Vector4 Min(Vector4 a, Vector4 b)
    {
        return new Vector4(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y), Mathf.Min(a.z, b.z), Mathf.Min(a.w, b.w));
    }

    public static Vector4 Max(Vector4 a, Vector4 b)
    {
        return new Vector4(Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y), Mathf.Max(a.z, b.z), Mathf.Max(a.w, b.w));
    }

    public static Vector4 Lerp(Vector4 a, Vector4 b, float t)
    {
        t = Mathf.ClampToUnitRange(t);
        return new Vector4((float)(a.x + ((double)b.x - a.x) * t), (float)(a.y + ((double)b.y - a.y) * t),
                           (float)(a.z + ((double)b.z - a.z) * t), (float)(a.w + ((double)b.w - a.w) * t));
    }

    public static Vector4 StepTowards(Vector4 current, Vector4 target, float maxDistanceDelta)
    {
        Vector4 delta = target - current;
        float length = delta.magnitude;
        if (length <= maxDistanceDelta || length == 0f)
            return target;
        return current + delta / length * maxDistanceDelta;
    }

    public override bool Equals(object other)
    {
        if (!(other is Vector4))
            return false;
        Vector4 v = (Vector4)other;
        return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z) && w.Equals(v.w);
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
}
}
