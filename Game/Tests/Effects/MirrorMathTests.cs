using OrvunEngine;
using OrvunEngine.Testing;
using OrvunGame.Effects;

namespace OrvunGameEffectsTests
{
public class MirrorMathTests
{
    static void AreNear(Matrix4x4 expected, Matrix4x4 actual, string what)
    {
        for (int i = 0; i < 16; ++i)
            Assert.AreNear(expected[i], actual[i], 1e-5f, what + ", element " + i);
    }

    static Matrix4x4 Rows(float[] r)
    {
        Matrix4x4 m = Matrix4x4.zero;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                m[row, column] = r[row * 4 + column];
        return m;
    }

    struct MirrorCase
    {
        public string name;
        public Vector4 plane;
        public float[] rows;
    }

    [Test]
    public void TheMirrorMatrixReflectsAboutThePlane()
    {
        MirrorCase[] cases = {
            new MirrorCase { name = "the floor y = 0", plane = new Vector4(0f, 1f, 0f, 0f),
                             rows = new float[] { 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 } },
            new MirrorCase { name = "the wall x = 1", plane = new Vector4(1f, 0f, 0f, -1f),
                             rows = new float[] { -1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 } },
            // 0.6 x + 0.8 y = 2, worked out by hand from I - 2 n n^T and -2 d n.
            new MirrorCase { name = "a slanted plane", plane = new Vector4(0.6f, 0.8f, 0f, -2f),
                             rows = new float[] { 0.28f, -0.96f, 0, 2.4f, -0.96f, -0.28f, 0, 3.2f, 0, 0, 1, 0, 0, 0, 0, 1 } },
        };
        foreach (MirrorCase c in cases)
        {
            Matrix4x4 m = Matrix4x4.zero;
            MirrorMath.BuildMirrorMatrix(ref m, c.plane);
            AreNear(Rows(c.rows), m, c.name);
        }
        // A point reflected lands as far behind the slanted plane as it was in front.
        Matrix4x4 slanted = Matrix4x4.zero;
        MirrorMath.BuildMirrorMatrix(ref slanted, cases[2].plane);
        Vector3 p = new Vector3(3f, 4f, 1f);
        Vector3 q = slanted.TransformPoint(p);
        Assert.AreNear(-(0.6f * p.x + 0.8f * p.y - 2f), 0.6f * q.x + 0.8f * q.y - 2f, 1e-5f, "the distance changes sign");
        Assert.AreNear(1f, q.z, 1e-6f, "along the plane nothing moves");
    }

    [Test]
    public void SignOfGivesZeroForZero()
    {
        float[] inputs = { 0f, -0f, 2.5f, -1e-30f, 1e-30f };
        float[] signs = { 0f, 0f, 1f, -1f, 1f };
        for (int i = 0; i < inputs.Length; ++i)
            Assert.AreEqual(signs[i], MirrorMath.SignOf(inputs[i]), "the sign of " + inputs[i]);
    }

    // A camera-space plane in front of the camera, facing away from it: on the near plane after.
    [Test]
    public void PointsOnTheClipPlaneLandOnTheNearPlane()
    {
        Vector4[] planes = {
            // x is 0: that lane of the corner vector is 0.
            new Vector4(0f, 0.6f, -0.8f, -1.8f),
            new Vector4(0.48f, 0.6f, -0.64f, -1.5f),
        };
        foreach (Vector4 plane in planes)
        {
            Matrix4x4 projection = Matrix4x4.Perspective(60f, 1.5f, 0.3f, 50f);
            Assert.IsTrue(MirrorMath.MakeObliqueProjection(ref projection, plane), "the plane " + plane + " is usable");
            Vector3 n = new Vector3(plane.x, plane.y, plane.z);
            Vector3 onPlane = n * -plane.w;
            Vector3 along = Vector3.Cross(n, Vector3.right).normalized;
            Vector3 across = Vector3.Cross(n, along);
            for (int i = 0; i < 5; ++i)
            {
                Vector3 p = onPlane + along * (i - 2) * 0.3f + across * (i % 3 - 1) * 0.2f;
                Vector4 clip = projection * new Vector4(p.x, p.y, p.z, 1f);
                Assert.AreNear(-1f, clip.z / clip.w, 1e-5f, "NDC depth of " + p + " on " + plane);
            }
            Vector3 beyond = onPlane + n * 2f;
            Vector4 far = projection * new Vector4(beyond.x, beyond.y, beyond.z, 1f);
            Assert.IsTrue(far.z / far.w > -1f, "a point beyond the plane stays in front of the near plane");
        }
    }

    [Test]
    public void ADegeneratePlaneLeavesTheProjectionAlone()
    {
        Matrix4x4 projection = Matrix4x4.Perspective(60f, 1f, 0.3f, 50f);
        Matrix4x4 before = projection;
        // The plane of a mirror whose normal is (0, 0, 0): the reflection plane keeps its offset.
        Vector4 plane = MirrorMath.MirrorPlane(Vector3.zero, new Vector3(1f, 2f, 3f), 0.07f);
        Assert.AreEqual(new Vector4(0f, 0f, 0f, -0.07f), plane, "the reflection plane");
        Assert.IsTrue(!MirrorMath.MakeObliqueProjection(ref projection, new Vector4(0f, 0f, 0f, 0f)), "no oblique projection");
        AreNear(before, projection, "the projection as it was");
    }
}
}
