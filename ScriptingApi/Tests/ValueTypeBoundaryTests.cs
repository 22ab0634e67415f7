using System;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Native code of the test runner working on the engine's own types: Swap takes one value by value
// and one by reference, stores the first through the reference and returns the old referenced value
// by value; Describe names the native fields' bit patterns in the native type's own field order.
public static class BoundaryNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Vector2 SwapVector2(Vector2 v, ref Vector2 r);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Vector3 SwapVector3(Vector3 v, ref Vector3 r);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Vector4 SwapVector4(Vector4 v, ref Vector4 r);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static Quaternion SwapQuaternion(Quaternion v, ref Quaternion r);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Color SwapColor(Color v, ref Color r);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Color32 SwapColor32(Color32 v, ref Color32 r);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Rect SwapRect(Rect v, ref Rect r);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static Matrix4x4 SwapMatrix4x4(Matrix4x4 v, ref Matrix4x4 r);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Bounds SwapBounds(Bounds v, ref Bounds r);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Ray SwapRay(Ray v, ref Ray r);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Plane SwapPlane(Plane v, ref Plane r);

    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string DescribeVector2(ref Vector2 v);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string DescribeVector3(ref Vector3 v);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string DescribeVector4(ref Vector4 v);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string DescribeQuaternion(ref Quaternion v);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string DescribeColor(ref Color v);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string DescribeColor32(ref Color32 v);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string DescribeRect(ref Rect v);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string DescribeMatrix4x4(ref Matrix4x4 v);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string DescribeBounds(ref Bounds v);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string DescribeRay(ref Ray v);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string DescribePlane(ref Plane v);
}

public class ValueTypeBoundaryTests
{
    // Patterns that a conversion through another type or register class would disturb: a NaN
    // payload, both zeros, a denormal, an infinity and ordinary values.
    static readonly float[] kPatterns = {
        FloatBits.From(0x7FC12345), -0f, FloatBits.From(0x00000001), float.NegativeInfinity, 1.5f, -2.25f,
        FloatBits.From(0x3EAAAAAB), 1e30f, FloatBits.From(0xFFA00001), 0f, 7f, -1e-30f, 123.456f, 0.1f, -3f, 42f,
    };

    static float Pattern(int i)
    {
        return kPatterns[i % kPatterns.Length];
    }

    // The managed fields in declaration order, as the native Describe writes them.
    static string Words(params float[] fields)
    {
        string[] words = new string[fields.Length];
        for (int i = 0; i < fields.Length; i++)
            words[i] = FloatBits.Of(fields[i]).ToString("x8");
        return String.Join(" ", words);
    }

    static string Words(Vector3 a, Vector3 b)
    {
        return Words(a.x, a.y, a.z, b.x, b.y, b.z);
    }

    static string Words(Matrix4x4 m)
    {
        float[] elements = new float[16];
        for (int i = 0; i < 16; i++)
            elements[i] = m[i];
        return Words(elements);
    }

    static Matrix4x4 PatternMatrix(int offset)
    {
        Matrix4x4 m = new Matrix4x4();
        for (int i = 0; i < 16; i++)
            m[i] = Pattern(i + offset);
        return m;
    }

    [Test]
    public void VectorsAndQuaternionsCrossWithTheirBits()
    {
        for (int offset = 0; offset < kPatterns.Length; offset++)
        {
            string what = " at pattern " + offset;
            Vector2 v2 = new Vector2(Pattern(offset), Pattern(offset + 1));
            Vector2 r2 = new Vector2(Pattern(offset + 5), Pattern(offset + 6));
            string v2Words = Words(v2.x, v2.y);
            string r2Words = Words(r2.x, r2.y);
            Assert.AreEqual(v2Words, BoundaryNatives.DescribeVector2(ref v2), "Vector2 layout" + what);
            Vector2 back2 = BoundaryNatives.SwapVector2(v2, ref r2);
            Assert.AreEqual(r2Words, Words(back2.x, back2.y), "Vector2 returned" + what);
            Assert.AreEqual(v2Words, Words(r2.x, r2.y), "Vector2 written" + what);

            Vector3 v3 = new Vector3(Pattern(offset), Pattern(offset + 1), Pattern(offset + 2));
            Vector3 r3 = new Vector3(Pattern(offset + 7), Pattern(offset + 8), Pattern(offset + 9));
            string v3Words = Words(v3.x, v3.y, v3.z);
            string r3Words = Words(r3.x, r3.y, r3.z);
            Assert.AreEqual(v3Words, BoundaryNatives.DescribeVector3(ref v3), "Vector3 layout" + what);
            Vector3 back3 = BoundaryNatives.SwapVector3(v3, ref r3);
            Assert.AreEqual(r3Words, Words(back3.x, back3.y, back3.z), "Vector3 returned" + what);
            Assert.AreEqual(v3Words, Words(r3.x, r3.y, r3.z), "Vector3 written" + what);

            Vector4 v4 = new Vector4(Pattern(offset), Pattern(offset + 1), Pattern(offset + 2), Pattern(offset + 3));
            Vector4 r4 = new Vector4(Pattern(offset + 4), Pattern(offset + 5), Pattern(offset + 6),
                                     Pattern(offset + 7));
            string v4Words = Words(v4.x, v4.y, v4.z, v4.w);
            string r4Words = Words(r4.x, r4.y, r4.z, r4.w);
            Assert.AreEqual(v4Words, BoundaryNatives.DescribeVector4(ref v4), "Vector4 layout" + what);
            Vector4 back4 = BoundaryNatives.SwapVector4(v4, ref r4);
            Assert.AreEqual(r4Words, Words(back4.x, back4.y, back4.z, back4.w), "Vector4 returned" + what);
            Assert.AreEqual(v4Words, Words(r4.x, r4.y, r4.z, r4.w), "Vector4 written" + what);

            Quaternion q = new Quaternion(Pattern(offset + 3), Pattern(offset + 2), Pattern(offset + 1),
                                          Pattern(offset));
            Quaternion rq = new Quaternion(Pattern(offset + 9), Pattern(offset + 10), Pattern(offset + 11),
                                           Pattern(offset + 12));
            string qWords = Words(q.x, q.y, q.z, q.w);
            string rqWords = Words(rq.x, rq.y, rq.z, rq.w);
            Assert.AreEqual(qWords, BoundaryNatives.DescribeQuaternion(ref q), "Quaternion layout" + what);
            Quaternion backQ = BoundaryNatives.SwapQuaternion(q, ref rq);
            Assert.AreEqual(rqWords, Words(backQ.x, backQ.y, backQ.z, backQ.w), "Quaternion returned" + what);
            Assert.AreEqual(qWords, Words(rq.x, rq.y, rq.z, rq.w), "Quaternion written" + what);
        }
    }

    [Test]
    public void ColoursCrossWithTheirBits()
    {
        for (int offset = 0; offset < kPatterns.Length; offset++)
        {
            string what = " at pattern " + offset;
            Color c = new Color(Pattern(offset), Pattern(offset + 1), Pattern(offset + 2), Pattern(offset + 3));
            Color rc = new Color(Pattern(offset + 8), Pattern(offset + 9), Pattern(offset + 10), Pattern(offset + 11));
            string cWords = Words(c.r, c.g, c.b, c.a);
            string rcWords = Words(rc.r, rc.g, rc.b, rc.a);
            Assert.AreEqual(cWords, BoundaryNatives.DescribeColor(ref c), "Color layout" + what);
            Color backC = BoundaryNatives.SwapColor(c, ref rc);
            Assert.AreEqual(rcWords, Words(backC.r, backC.g, backC.b, backC.a), "Color returned" + what);
            Assert.AreEqual(cWords, Words(rc.r, rc.g, rc.b, rc.a), "Color written" + what);
        }
        // Four bytes in one word, r lowest: each byte must keep its place.
        Color32 bytes = new Color32(0x01, 0x80, 0xFE, 0x7F);
        Color32 other = new Color32(0xFF, 0x00, 0x10, 0x20);
        Assert.AreEqual("01 80 fe 7f", BoundaryNatives.DescribeColor32(ref bytes), "Color32 layout");
        Color32 back = BoundaryNatives.SwapColor32(bytes, ref other);
        Assert.AreEqual("ff 00 10 20", BoundaryNatives.DescribeColor32(ref back), "Color32 returned");
        Assert.AreEqual("01 80 fe 7f", BoundaryNatives.DescribeColor32(ref other), "Color32 written");
    }

    [Test]
    public void RectsMatricesBoundsRaysAndPlanesCrossWithTheirBits()
    {
        for (int offset = 0; offset < kPatterns.Length; offset++)
        {
            string what = " at pattern " + offset;
            Rect rect = new Rect(Pattern(offset), Pattern(offset + 1), Pattern(offset + 2), Pattern(offset + 3));
            Rect otherRect = new Rect(Pattern(offset + 4), Pattern(offset + 5), Pattern(offset + 6),
                                      Pattern(offset + 7));
            string rectWords = Words(rect.x, rect.y, rect.width, rect.height);
            string otherRectWords = Words(otherRect.x, otherRect.y, otherRect.width, otherRect.height);
            Assert.AreEqual(rectWords, BoundaryNatives.DescribeRect(ref rect), "Rect layout" + what);
            Rect backRect = BoundaryNatives.SwapRect(rect, ref otherRect);
            Assert.AreEqual(otherRectWords, Words(backRect.x, backRect.y, backRect.width, backRect.height),
                            "Rect returned" + what);
            Assert.AreEqual(rectWords, Words(otherRect.x, otherRect.y, otherRect.width, otherRect.height),
                            "Rect written" + what);

            Matrix4x4 m = PatternMatrix(offset);
            Matrix4x4 otherM = PatternMatrix(offset + 3);
            string mWords = Words(m);
            string otherMWords = Words(otherM);
            Assert.AreEqual(mWords, BoundaryNatives.DescribeMatrix4x4(ref m), "Matrix4x4 layout" + what);
            Matrix4x4 backM = BoundaryNatives.SwapMatrix4x4(m, ref otherM);
            Assert.AreEqual(otherMWords, Words(backM), "Matrix4x4 returned" + what);
            Assert.AreEqual(mWords, Words(otherM), "Matrix4x4 written" + what);

            Bounds box = new Bounds();
            box.center = new Vector3(Pattern(offset), Pattern(offset + 1), Pattern(offset + 2));
            box.extents = new Vector3(Pattern(offset + 3), Pattern(offset + 4), Pattern(offset + 5));
            Bounds otherBox = new Bounds();
            otherBox.center = new Vector3(Pattern(offset + 6), Pattern(offset + 7), Pattern(offset + 8));
            otherBox.extents = new Vector3(Pattern(offset + 9), Pattern(offset + 10), Pattern(offset + 11));
            string boxWords = Words(box.center, box.extents);
            string otherBoxWords = Words(otherBox.center, otherBox.extents);
            Assert.AreEqual(boxWords, BoundaryNatives.DescribeBounds(ref box), "Bounds layout" + what);
            Bounds backBox = BoundaryNatives.SwapBounds(box, ref otherBox);
            Assert.AreEqual(otherBoxWords, Words(backBox.center, backBox.extents), "Bounds returned" + what);
            Assert.AreEqual(boxWords, Words(otherBox.center, otherBox.extents), "Bounds written" + what);

            Plane plane = new Plane();
            plane.normal = new Vector3(Pattern(offset), Pattern(offset + 1), Pattern(offset + 2));
            plane.distance = Pattern(offset + 3);
            Plane otherPlane = new Plane();
            otherPlane.normal = new Vector3(Pattern(offset + 4), Pattern(offset + 5), Pattern(offset + 6));
            otherPlane.distance = Pattern(offset + 7);
            string planeWords = Words(plane.normal.x, plane.normal.y, plane.normal.z, plane.distance);
            string otherPlaneWords = Words(otherPlane.normal.x, otherPlane.normal.y, otherPlane.normal.z,
                                           otherPlane.distance);
            Assert.AreEqual(planeWords, BoundaryNatives.DescribePlane(ref plane), "Plane layout" + what);
            Plane backPlane = BoundaryNatives.SwapPlane(plane, ref otherPlane);
            Assert.AreEqual(otherPlaneWords, Words(backPlane.normal.x, backPlane.normal.y, backPlane.normal.z,
                                                   backPlane.distance), "Plane returned" + what);
            Assert.AreEqual(planeWords, Words(otherPlane.normal.x, otherPlane.normal.y, otherPlane.normal.z,
                                              otherPlane.distance), "Plane written" + what);

            // A ray's direction is stored normalised, so only the origin takes arbitrary patterns.
            Vector3 origin = new Vector3(Pattern(offset), Pattern(offset + 1), Pattern(offset + 2));
            Ray ray = new Ray(origin, new Vector3(0, 0.6f, 0.8f));
            Vector3 otherOrigin = new Vector3(Pattern(offset + 3), Pattern(offset + 4), Pattern(offset + 5));
            Ray otherRay = new Ray(otherOrigin, Vector3.left);
            string rayWords = Words(ray.origin, ray.direction);
            string otherRayWords = Words(otherRay.origin, otherRay.direction);
            Assert.AreEqual(rayWords, BoundaryNatives.DescribeRay(ref ray), "Ray layout" + what);
            Ray backRay = BoundaryNatives.SwapRay(ray, ref otherRay);
            Assert.AreEqual(otherRayWords, Words(backRay.origin, backRay.direction), "Ray returned" + what);
            Assert.AreEqual(rayWords, Words(otherRay.origin, otherRay.direction), "Ray written" + what);
        }
    }
}
}
