using System;
using OrvunEngine;

namespace ScriptingTests
{
// Called by native tests with the engine's native math types: each Swap takes one value by value
// and one by reference, stores the first through the reference and returns the old referenced value
// by value; each Describe names the managed fields' bit patterns in declaration order.
public static class ValueTypes
{
    static string Words(params float[] fields)
    {
        string[] words = new string[fields.Length];
        for (int i = 0; i < fields.Length; i++)
            words[i] = BitConverter.ToInt32(BitConverter.GetBytes(fields[i]), 0).ToString("x8");
        return String.Join(" ", words);
    }

    public static Vector2 SwapVector2(Vector2 v, ref Vector2 r) { Vector2 old = r; r = v; return old; }
    public static Vector3 SwapVector3(Vector3 v, ref Vector3 r) { Vector3 old = r; r = v; return old; }
    public static Vector4 SwapVector4(Vector4 v, ref Vector4 r) { Vector4 old = r; r = v; return old; }
    public static Quaternion SwapQuaternion(Quaternion v, ref Quaternion r) { Quaternion old = r; r = v; return old; }
    public static Color SwapColor(Color v, ref Color r) { Color old = r; r = v; return old; }
    public static Color32 SwapColor32(Color32 v, ref Color32 r) { Color32 old = r; r = v; return old; }
    public static Rect SwapRect(Rect v, ref Rect r) { Rect old = r; r = v; return old; }
    public static Matrix4x4 SwapMatrix4x4(Matrix4x4 v, ref Matrix4x4 r) { Matrix4x4 old = r; r = v; return old; }
    public static Bounds SwapBounds(Bounds v, ref Bounds r) { Bounds old = r; r = v; return old; }
    public static Ray SwapRay(Ray v, ref Ray r) { Ray old = r; r = v; return old; }
    public static Plane SwapPlane(Plane v, ref Plane r) { Plane old = r; r = v; return old; }

    public static string DescribeVector2(Vector2 v) { return Words(v.x, v.y); }
    public static string DescribeVector3(Vector3 v) { return Words(v.x, v.y, v.z); }
    public static string DescribeVector4(Vector4 v) { return Words(v.x, v.y, v.z, v.w); }
    public static string DescribeQuaternion(Quaternion q) { return Words(q.x, q.y, q.z, q.w); }
    public static string DescribeColor(Color c) { return Words(c.r, c.g, c.b, c.a); }
    public static string DescribeRect(Rect r) { return Words(r.x, r.y, r.width, r.height); }

    public static string DescribeColor32(Color32 c)
    {
        return String.Format("{0:x2} {1:x2} {2:x2} {3:x2}", c.r, c.g, c.b, c.a);
    }

    public static string DescribeMatrix4x4(Matrix4x4 m)
    {
        float[] elements = new float[16];
        for (int i = 0; i < 16; i++)
            elements[i] = m[i];
        return Words(elements);
    }

    public static string DescribeBounds(Bounds b)
    {
        return Words(b.center.x, b.center.y, b.center.z, b.extents.x, b.extents.y, b.extents.z);
    }

    public static string DescribeRay(Ray r)
    {
        return Words(r.origin.x, r.origin.y, r.origin.z, r.direction.x, r.direction.y, r.direction.z);
    }

    public static string DescribePlane(Plane p)
    {
        return Words(p.normal.x, p.normal.y, p.normal.z, p.distance);
    }
}
}
