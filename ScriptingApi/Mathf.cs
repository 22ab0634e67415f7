using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Single-precision math for scripts. Compound expressions are evaluated in double precision and
// rounded once when stored, as every math value type of the engine does.
public sealed class Mathf
{
    const float kMinSmoothTime = 0.0001f;
    const float kNearlyEqualFactor = 1e-06f;
    // Eight times the smallest normal single: the absolute floor of the tolerant comparison.
    const float kNearlyEqualFloor = 9.40395481e-38f;

    public static float Sin(float f) { return (float)Math.Sin(f); }
    public static float Cos(float f) { return (float)Math.Cos(f); }
    public static float Tan(float f) { return (float)Math.Tan(f); }
    public static float Asin(float f) { return (float)Math.Asin(f); }
    public static float Acos(float f) { return (float)Math.Acos(f); }
    public static float Atan(float f) { return (float)Math.Atan(f); }
    public static float Atan2(float y, float x) { return (float)Math.Atan2(y, x); }
    public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
    public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }
    public static float Exp(float power) { return (float)Math.Exp(power); }
    public static float Log(float f) { return (float)Math.Log(f); }
    public static float Log(float f, float newBase) { return (float)Math.Log(f, newBase); }
    public static float Log10(float f) { return (float)Math.Log10(f); }
    public static float Ceil(float f) { return (float)Math.Ceiling(f); }
    public static float Floor(float f) { return (float)Math.Floor(f); }
    public static float Round(float f) { return (float)Math.Round(f); }
    public static int CeilingAsInt(float f) { return (int)Math.Ceiling(f); }
    public static int FloorAsInt(float f) { return (int)Math.Floor(f); }
    public static int RoundAsInt(float f) { return (int)Math.Round(f); }
    public static float Abs(float f) { return Math.Abs(f); }
    public static int Abs(int value) { return Math.Abs(value); }

    // A NaN in either position yields b.
    public static float Min(float a, float b) { return a < b ? a : b; }
    public static float Max(float a, float b) { return a > b ? a : b; }
    public static int Min(int a, int b) { return a < b ? a : b; }
    public static int Max(int a, int b) { return a > b ? a : b; }

    public static float Min(params float[] values)
    {
        int length = values.Length;
        if (length == 0)
            return 0f;
        float result = values[0];
        for (int i = 1; i < length; i++)
        {
            if (values[i] < result)
                result = values[i];
        }
        return result;
    }

    public static float Max(params float[] values)
    {
        int length = values.Length;
        if (length == 0)
            return 0f;
        float result = values[0];
        for (int i = 1; i < length; i++)
        {
            if (values[i] > result)
                result = values[i];
        }
        return result;
    }

    public static int Min(params int[] values)
    {
        int length = values.Length;
        if (length == 0)
            return 0;
        int result = values[0];
        for (int i = 1; i < length; i++)
        {
            if (values[i] < result)
                result = values[i];
        }
        return result;
    }

    public static int Max(params int[] values)
    {
        int length = values.Length;
        if (length == 0)
            return 0;
        int result = values[0];
        for (int i = 1; i < length; i++)
        {
            if (values[i] > result)
                result = values[i];
        }
        return result;
    }

    // min is tested first, so with min > max a value below min yields min; NaN passes through.
    public static float Clamp(float value, float min, float max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }

    public static int Clamp(int value, int min, int max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }

    public static float ClampToUnitRange(float value)
    {
        if (value < 0f)
            return 0f;
        if (value > 1f)
            return 1f;
        return value;
    }

    // NaN counts as negative; both zeros as positive.
    public static float Sign(float f)
    {
        return f >= 0f ? 1f : -1f;
    }

    public static float Lerp(float a, float b, float t)
    {
        return (float)(a + ((double)b - a) * ClampToUnitRange(t));
    }

    // Along the shorter way round; the result is not wrapped.
    public static float LerpDegrees(float a, float b, float t)
    {
        float delta = Wrap(b - a, 360f);
        if (delta > 180f)
            delta -= 360f;
        return (float)(a + (double)delta * ClampToUnitRange(t));
    }

    // Where value lies between from and to, within 0..1 whichever way round they are.
    public static float InverseInterpolate(float from, float to, float value)
    {
        if (from < to)
        {
            if (value < from)
                return 0f;
            if (value > to)
                return 1f;
            return (float)(((double)value - from) / ((double)to - from));
        }
        if (to < from)
        {
            if (value < to)
                return 1f;
            if (value > from)
                return 0f;
            return (float)(1.0 - ((double)value - to) / ((double)from - to));
        }
        return 0f;
    }

    public static float SmoothStep(float from, float to, float t)
    {
        t = ClampToUnitRange(t);
        t = (float)(-2.0 * t * t * t + 3.0 * t * t);
        return (float)((double)to * t + (double)from * (1.0 - t));
    }

    // Applies gamma to |value| / absmax, keeping the sign; values beyond absmax pass unchanged.
    public static float ApplyGamma(float value, float absmax, float gamma)
    {
        bool negative = value < 0f;
        float absolute = Abs(value);
        if (absolute > absmax)
            return negative ? -absolute : absolute;
        float result = (float)((double)Pow(absolute / absmax, gamma) * absmax);
        return negative ? -result : result;
    }

    public static float StepTowards(float current, float target, float maxDelta)
    {
        if (Abs(target - current) <= maxDelta)
            return target;
        return (float)(current + (double)Sign(target - current) * maxDelta);
    }

    public static float StepTowardsAngle(float current, float target, float maxDelta)
    {
        return StepTowards(current, current + AngleDifference(current, target), maxDelta);
    }

    // The signed turn from current to target, in (-180, 180].
    public static float AngleDifference(float current, float target)
    {
        float delta = Wrap(target - current, 360f);
        if (delta > 180f)
            delta -= 360f;
        return delta;
    }

    public static float Wrap(float t, float length)
    {
        return (float)(t - (double)Floor(t / length) * length);
    }

    // Rises from 0 to length and falls back over each period of 2 * length.
    public static float TriangleWave(float t, float length)
    {
        t = Wrap(t, length * 2f);
        return length - Abs(t - length);
    }

    public static bool NearlyEqual(float a, float b)
    {
        return Abs(b - a) < Max(kNearlyEqualFactor * Max(Abs(a), Abs(b)), kNearlyEqualFloor);
    }

    // One step of a critically damped spring towards target, integrated with a rational
    // approximation of the exponential decay; it never overshoots the target.
    public static float SmoothApproach(float current, float target, ref float velocity, float smoothTime,
                                       float maxSpeed, float deltaTime)
    {
        smoothTime = Max(kMinSmoothTime, smoothTime);
        float omega = 2f / smoothTime;
        float x = omega * deltaTime;
        float decay = (float)(1.0 / (1.0 + x + 0.48f * (double)x * x + 0.235f * (double)x * x * x));
        float change = current - target;
        float requestedTarget = target;
        float maxChange = maxSpeed * smoothTime;
        change = Clamp(change, -maxChange, maxChange);
        target = current - change;
        float temp = (float)((velocity + (double)omega * change) * deltaTime);
        velocity = (float)((velocity - (double)omega * temp) * decay);
        float output = (float)(target + ((double)change + temp) * decay);
        if ((requestedTarget - current > 0f) == (output > requestedTarget))
        {
            output = requestedTarget;
            velocity = (output - requestedTarget) / deltaTime;
        }
        return output;
    }

    // The shorter forms take this frame's step from the frame clock.
    public static float SmoothApproach(float current, float target, ref float velocity, float smoothTime,
                                       float maxSpeed)
    {
        return SmoothApproach(current, target, ref velocity, smoothTime, maxSpeed, Time.deltaTime);
    }

    public static float SmoothApproach(float current, float target, ref float velocity, float smoothTime)
    {
        return SmoothApproach(current, target, ref velocity, smoothTime, float.PositiveInfinity,
                              Time.deltaTime);
    }

    // The result is not wrapped into 0..360.
    public static float SmoothApproachAngle(float current, float target, ref float velocity, float smoothTime,
                                            float maxSpeed, float deltaTime)
    {
        target = current + AngleDifference(current, target);
        return SmoothApproach(current, target, ref velocity, smoothTime, maxSpeed, deltaTime);
    }

    public static float SmoothApproachAngle(float current, float target, ref float velocity, float smoothTime,
                                            float maxSpeed)
    {
        return SmoothApproachAngle(current, target, ref velocity, smoothTime, maxSpeed, Time.deltaTime);
    }

    public static float SmoothApproachAngle(float current, float target, ref float velocity, float smoothTime)
    {
        return SmoothApproachAngle(current, target, ref velocity, smoothTime, float.PositiveInfinity,
                                   Time.deltaTime);
    }

    // The infinite lines through p1, p2 and through p3, p4; result is untouched when they are parallel.
    public static bool IntersectLines(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, ref Vector2 result)
    {
        Vector2 b = p2 - p1;
        Vector2 d = p4 - p3;
        float det = (float)((double)b.x * d.y - (double)b.y * d.x);
        if (det == 0f)
            return false;
        Vector2 c = p3 - p1;
        float t = (float)(((double)c.x * d.y - (double)c.y * d.x) / det);
        result = p1 + t * b;
        return true;
    }

    // The segments p1-p2 and p3-p4; result is untouched when they do not cross.
    public static bool IntersectSegments(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, ref Vector2 result)
    {
        Vector2 b = p2 - p1;
        Vector2 d = p4 - p3;
        float det = (float)((double)b.x * d.y - (double)b.y * d.x);
        if (det == 0f)
            return false;
        Vector2 c = p3 - p1;
        float t = (float)(((double)c.x * d.y - (double)c.y * d.x) / det);
        if (t < 0f || t > 1f)
            return false;
        float u = (float)(((double)c.x * b.y - (double)c.y * b.x) / det);
        if (u < 0f || u > 1f)
            return false;
        result = p1 + t * b;
        return true;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ClosestPowerOfTwo(int value);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int NextPowerOfTwo(int value);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool IsPowerOfTwo(int value);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float GammaToLinearSpace(float value);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float LinearToGammaSpace(float value);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float PerlinNoise(float x, float y);
}
}
