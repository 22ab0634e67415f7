using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class SkinnedMeshRendererTests
{
    static SkinnedMeshRenderer NewSkinned()
    {
        return (SkinnedMeshRenderer)new GameObject("skinned").AddComponent(typeof(SkinnedMeshRenderer));
    }

    // A strip up the y axis: the lower two vertices follow bone 0, the upper two bone 1, which
    // rests one unit up.
    static Mesh Strip()
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(0, 2, 0), new Vector3(0, 3, 0) };
        mesh.triangles = new int[] { 0, 1, 2, 1, 2, 3 };
        BoneWeight[] weights = new BoneWeight[4];
        for (int v = 0; v < 4; ++v)
        {
            weights[v].weight0 = 1;
            weights[v].boneIndex0 = v < 2 ? 0 : 1;
        }
        mesh.boneWeights = weights;
        mesh.bindposes = new Matrix4x4[] { Matrix4x4.identity, Matrix4x4.TRS(new Vector3(0, -1, 0), Quaternion.identity, Vector3.one) };
        return mesh;
    }

    [Test]
    public void BonesKeepTheirOrderAndNullEntries()
    {
        SkinnedMeshRenderer renderer = NewSkinned();
        Assert.AreEqual(0, renderer.bones.Length, "no bones at first");
        Transform hips = new GameObject("Hips").transform;
        Transform chest = new GameObject("Chest").transform;
        renderer.bones = new Transform[] { hips, null, chest };
        Transform[] bones = renderer.bones;
        Assert.AreEqual(3, bones.Length, "three entries");
        Assert.IsTrue(bones[0] == hips && bones[1] == null && bones[2] == chest, "in order, the null one kept");
        Assert.IsTrue(!object.ReferenceEquals(bones, renderer.bones), "each read is a new array");
        Object.DestroyImmediate(chest.gameObject);
        Assert.IsTrue(renderer.bones[2] == null, "a destroyed bone reads null");
        renderer.bones = null;
        Assert.AreEqual(0, renderer.bones.Length, "a null array empties the list");
    }

    [Test]
    public void PlainMembersStoreWhatTheyAreGiven()
    {
        SkinnedMeshRenderer renderer = NewSkinned();
        Transform root = new GameObject("root").transform;
        renderer.rootBone = root;
        Assert.IsTrue(renderer.rootBone == root, "root bone");
        renderer.rootBone = null;
        Assert.IsTrue(renderer.rootBone == null, "no root bone");
        renderer.quality = (SkinQuality)3;
        Assert.AreEqual(3, (int)renderer.quality, "quality unchecked");
        renderer.quality = SkinQuality.Bone2;
        Assert.AreEqual(SkinQuality.Bone2, renderer.quality, "two bones");
        Mesh mesh = Strip();
        renderer.sharedMesh = mesh;
        Assert.IsTrue(renderer.sharedMesh == mesh, "shared mesh");
        renderer.sharedMesh = null;
        Assert.IsTrue(renderer.sharedMesh == null, "no mesh");
        renderer.updateWhenOffscreen = true;
        Assert.IsTrue(renderer.updateWhenOffscreen, "update when off screen");
        renderer.updateWhenOffscreen = false;
        Bounds box = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 4, 6));
        renderer.localBounds = box;
        Assert.AreEqual(box, renderer.localBounds, "stored bounds");
        renderer.fixedTrueFlag = false;
        Assert.IsTrue(renderer.fixedTrueFlag, "always true");
        Assert.IsTrue(!renderer.isPartOfStaticBatch, "never statically batched");
    }

    [Test]
    public void BlendShapeWeightsOutsideTheMeshsChannels()
    {
        SkinnedMeshRenderer renderer = NewSkinned();
        renderer.sharedMesh = Strip();
        Assert.AreEqual(0.0f, renderer.GetBlendShapeWeight(1), "no channels read 0");
        Assert.AreEqual(0.0f, renderer.GetBlendShapeWeight(-3), "a negative index reads 0");
        string[] log = Rendering.Logged(delegate { renderer.SetBlendShapeWeight(1, 50); });
        Assert.AreEqual(1, log.Length, "one error");
        Assert.IsTrue(log[0].Contains("Array index (1) is out of bounds (size=0)"), log[0]);
        log = Rendering.Logged(delegate { renderer.SetBlendShapeWeight(-1, 50); });
        Assert.IsTrue(log.Length == 1 && log[0].Contains("Array index (-1) is out of bounds (size=0)"), "negative index");
        Assert.AreEqual(0.0f, renderer.GetBlendShapeWeight(1), "nothing stored");
    }

    [Test]
    public void BakeMeshWritesThePoseOfTheBones()
    {
        SkinnedMeshRenderer renderer = NewSkinned();
        Transform hips = renderer.transform;
        Transform chest = new GameObject("Chest").transform;
        chest.parent = hips;
        chest.localPosition = new Vector3(0, 1, 0);
        chest.localRotation = Quaternion.AngleAxis(90, new Vector3(0, 0, 1));
        renderer.sharedMesh = Strip();
        renderer.bones = new Transform[] { hips, chest };
        Mesh baked = new Mesh();
        renderer.BakeMesh(baked);
        Vector3[] vertices = baked.vertices;
        Assert.AreEqual(4, vertices.Length, "every vertex");
        Vector3[] expected = { new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(-1, 1, 0), new Vector3(-2, 1, 0) };
        for (int v = 0; v < 4; ++v)
        {
            Assert.AreNear(expected[v].x, vertices[v].x, 1e-4f, "x of " + v);
            Assert.AreNear(expected[v].y, vertices[v].y, 1e-4f, "y of " + v);
        }
        Assert.AreEqual(6, baked.triangles.Length, "the triangles too");
        NullReferenceException thrown = Assert.Throws<NullReferenceException>(delegate { renderer.BakeMesh(null); });
        Assert.AreEqual("", thrown.Message, "an empty message");
    }
}
}
