using System;
using System.Runtime.InteropServices;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class ClothTests
{
    const int KitBending = 0x40;

    // An n x n sheet spacing apart hanging down from y = 0 in the x-y plane, normals towards -z.
    static Mesh Sheet(int n, float spacing)
    {
        Vector3[] vertices = new Vector3[n * n];
        Vector3[] normals = new Vector3[n * n];
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column)
            {
                vertices[row * n + column] = new Vector3(column * spacing, -row * spacing, 0);
                normals[row * n + column] = new Vector3(0, 0, -1);
            }
        int[] triangles = new int[(n - 1) * (n - 1) * 6];
        int t = 0;
        for (int row = 0; row + 1 < n; ++row)
            for (int column = 0; column + 1 < n; ++column)
            {
                int a = row * n + column, b = a + 1, c = a + n, d = c + 1;
                triangles[t++] = a; triangles[t++] = b; triangles[t++] = c;
                triangles[t++] = b; triangles[t++] = d; triangles[t++] = c;
            }
        Mesh mesh = new Mesh();
        mesh.vertices = vertices;
        mesh.normals = normals;
        mesh.triangles = triangles;
        return mesh;
    }

    static InteractiveCloth ClothAt(string name, Vector3 position)
    {
        GameObject gameObject = new GameObject(name);
        gameObject.transform.position = position;
        InteractiveCloth cloth = gameObject.AddComponent<InteractiveCloth>();
        cloth.mesh = Sheet(4, 0.25f);
        return cloth;
    }

    // A skirt of `columns` vertices around a hip bone in `rows` rings, every vertex on the bone.
    static SkinnedCloth SkirtAt(string name, Vector3 position, int columns, int rows)
    {
        GameObject body = new GameObject(name);
        body.transform.position = position;
        GameObject hips = new GameObject(name + "Hips");
        hips.transform.position = position;
        hips.transform.parent = body.transform;
        Vector3[] vertices = new Vector3[columns * rows];
        Vector3[] normals = new Vector3[columns * rows];
        BoneWeight[] weights = new BoneWeight[columns * rows];
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
            {
                float angle = 6.28318531f * column / columns;
                normals[row * columns + column] = new Vector3(Mathf.Cos(angle), 0, Mathf.Sin(angle));
                vertices[row * columns + column] = normals[row * columns + column] * 0.3f + new Vector3(0, -0.1f * row, 0);
                weights[row * columns + column].weight0 = 1;
            }
        int[] triangles = new int[(rows - 1) * columns * 6];
        int t = 0;
        for (int row = 0; row + 1 < rows; ++row)
            for (int column = 0; column < columns; ++column)
            {
                int a = row * columns + column, b = row * columns + (column + 1) % columns, c = a + columns, d = b + columns;
                triangles[t++] = a; triangles[t++] = c; triangles[t++] = b;
                triangles[t++] = b; triangles[t++] = c; triangles[t++] = d;
            }
        Mesh mesh = new Mesh();
        mesh.vertices = vertices;
        mesh.normals = normals;
        mesh.triangles = triangles;
        mesh.boneWeights = weights;
        mesh.bindposes = new Matrix4x4[] { Matrix4x4.identity };
        SkinnedMeshRenderer renderer = body.AddComponent<SkinnedMeshRenderer>();
        renderer.sharedMesh = mesh;
        renderer.bones = new Transform[] { hips.transform };
        renderer.rootBone = hips.transform;
        return body.AddComponent<SkinnedCloth>();
    }

    [Test]
    public void BendingStiffnessIsClampedAndZeroSwitchesKitBendingOff()
    {
        InteractiveCloth cloth = ClothAt("Bent", new Vector3(3000, 0, 0));
        Natives.BeginLogCapture();
        cloth.bendingStiffness = 1.5f;
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(1, log.Length);
        Assert.Contains("value must be smaller than or equal to 1", log[0]);
        Assert.AreEqual(1.0f, cloth.bendingStiffness);
        Assert.AreEqual(KitBending, PhysicsNatives.ClothKitFlags(cloth) & KitBending);
        Natives.BeginLogCapture();
        cloth.bendingStiffness = -1;
        log = Natives.EndLogCapture();
        Assert.AreEqual(1, log.Length);
        Assert.Contains("value must be greater than or equal to 0", log[0]);
        Assert.AreEqual(0.0f, cloth.bendingStiffness);
        Assert.AreEqual(0, PhysicsNatives.ClothKitFlags(cloth) & KitBending);
        cloth.bendingStiffness = 0.5f;
        Assert.AreEqual(KitBending, PhysicsNatives.ClothKitFlags(cloth) & KitBending);
        cloth.bendingStiffness = 0;
        Assert.AreEqual(0, PhysicsNatives.ClothKitFlags(cloth) & KitBending);
        Object.DestroyImmediate(cloth.gameObject);
    }

    [Test]
    public void ThicknessNotAboveZeroIsRefusedAndKeepsThePreviousValue()
    {
        // The kit takes no thickness of 0: the message, and the value before stays.
        InteractiveCloth cloth = ClothAt("Thick", new Vector3(3010, 0, 0));
        cloth.thickness = 0.3f;
        Natives.BeginLogCapture();
        cloth.thickness = 0;
        cloth.stretchingStiffness = 0;
        cloth.density = -2;
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(3, log.Length);
        foreach (string line in log)
            Assert.Contains("value must be greater than 0", line);
        Assert.AreEqual(0.3f, cloth.thickness);
        Assert.AreEqual(1.0f, cloth.stretchingStiffness);
        Assert.AreEqual(1.0f, cloth.density);
        Object.DestroyImmediate(cloth.gameObject);
    }

    [Test]
    public void AttachingHoldsTheClothOneWayAndANullColliderDoesNothing()
    {
        PhysicsNatives.SetFrameRate(50);
        InteractiveCloth held = ClothAt("Held", new Vector3(3020, 0, 0));
        InteractiveCloth loose = ClothAt("Loose", new Vector3(3030, 0, 0));
        // A post along the top edge.
        GameObject post = new GameObject("Post");
        post.transform.position = new Vector3(3020.375f, 0, 0);
        BoxCollider box = post.AddComponent<BoxCollider>();
        box.size = new Vector3(1, 0.1f, 0.1f);
        held.AttachToCollider(box);
        loose.AttachToCollider(null);
        held.DetachFromCollider(null);
        PhysicsNatives.Step(50);
        Vector3[] hanging = held.vertices;
        Vector3[] fallen = loose.vertices;
        Assert.AreEqual(16, hanging.Length);
        Assert.IsTrue(Mathf.Abs(hanging[0].y) < 0.05f, "the top corner stays at the post: " + hanging[0].y);
        Assert.IsTrue(fallen[0].y < -1, "the unattached cloth falls: " + fallen[0].y);
        Assert.IsTrue(!held.isTeared, "not torn");
        Object.DestroyImmediate(held.gameObject);
        Object.DestroyImmediate(loose.gameObject);
        Object.DestroyImmediate(post);
    }

    [Test]
    public void OnlyATwoWayAttachmentPullsTheBodyItHangsFrom()
    {
        PhysicsNatives.SetFrameRate(50);
        foreach (bool twoWay in new[] { false, true })
        {
            float x = twoWay ? 3060 : 3050;
            InteractiveCloth cloth = ClothAt("Hanging", new Vector3(x, 0, 0));
            cloth.density = 20;
            // A light floating post along the top edge: only the cloth's weight can move it.
            GameObject post = new GameObject("Post");
            post.transform.position = new Vector3(x + 0.375f, 0, 0);
            post.AddComponent<BoxCollider>().size = new Vector3(1, 0.1f, 0.1f);
            Rigidbody body = post.AddComponent<Rigidbody>();
            body.useGravity = false;
            body.mass = 0.1f;
            cloth.AttachToCollider(post.GetComponent<BoxCollider>(), false, twoWay);
            PhysicsNatives.Step(50);
            if (twoWay)
                Assert.IsTrue(post.transform.position.y < -0.05f, "the cloth pulls the post down: " + post.transform.position.y);
            else
                Assert.AreEqual(0.0f, post.transform.position.y, "the post stays where it is");
            Assert.IsTrue(Mathf.Abs(cloth.vertices[0].y - post.transform.position.y) < 0.05f, "the corner hangs on the post");
            Object.DestroyImmediate(cloth.gameObject);
            Object.DestroyImmediate(post);
        }
    }

    [Test]
    public void VerticesAreSnapshots()
    {
        InteractiveCloth cloth = ClothAt("Snap", new Vector3(3040, 0, 0));
        Vector3[] first = cloth.vertices;
        Vector3[] second = cloth.vertices;
        Assert.IsTrue(!Object.ReferenceEquals(first, second), "two arrays");
        Assert.AreEqual(first.Length, second.Length);
        for (int i = 0; i < first.Length; ++i)
            Assert.AreEqual(first[i], second[i]);
        Assert.AreEqual(16, cloth.normals.Length);
        PhysicsNatives.Step(5);
        Assert.AreEqual(second[15], first[15]);
        Assert.IsTrue(cloth.vertices[15] != first[15], "a step moves the cloth, not the copy");
        Object.DestroyImmediate(cloth.gameObject);
    }

    [Test]
    public void CoefficientsAreSixteenByteEntriesAndAWrongLengthIsRefused()
    {
        Assert.AreEqual(16, Marshal.SizeOf(typeof(ClothSkinningCoefficient)));
        SkinnedCloth cloth = SkirtAt("Skirt", new Vector3(3050, 0, 0), 8, 3);
        ClothSkinningCoefficient[] stored = cloth.coefficients;
        Assert.AreEqual(24, stored.Length);
        Assert.AreEqual(0.05f, stored[5].maxDistance);
        Assert.AreEqual(0.5f, stored[5].collisionSphereRadius);
        stored[5].maxDistance = 0.2f;
        cloth.coefficients = stored;
        Assert.AreEqual(0.2f, cloth.coefficients[5].maxDistance);

        ClothSkinningCoefficient[] shorter = new ClothSkinningCoefficient[23];
        Natives.BeginLogCapture();
        cloth.coefficients = shorter;
        cloth.coefficients = null;
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(2, log.Length);
        foreach (string line in log)
            Assert.Contains("Number of coefficients must match number of vertices!", line);
        Assert.AreEqual(0.2f, cloth.coefficients[5].maxDistance);
        Assert.AreEqual(0.05f, cloth.coefficients[6].maxDistance);

        cloth.worldVelocityScale = -3;
        Assert.AreEqual(-3.0f, cloth.worldVelocityScale);
        Assert.AreEqual(1.0f, cloth.worldAccelerationScale);
        Object.DestroyImmediate(cloth.gameObject);
    }

    [Test]
    public void FadingInADisabledSkinnedClothEnablesItTowardsOneOverHalfASecond()
    {
        PhysicsNatives.SetFrameRate(50);
        SkinnedCloth cloth = SkirtAt("Fading", new Vector3(3060, 0, 0), 8, 3);
        cloth.enabled = false;
        Assert.IsTrue(!cloth.enabled, "disabled");
        cloth.SetEnabledFading(true);
        Assert.IsTrue(cloth.enabled, "enabled by fading in");
        Assert.AreEqual(1.0f, PhysicsNatives.ClothFadeTarget(cloth));
        Assert.AreEqual(0.5f, PhysicsNatives.ClothFadeTime(cloth));
        cloth.SetEnabledFading(false, 0.1f);
        Assert.AreEqual(0.0f, PhysicsNatives.ClothFadeTarget(cloth));
        for (int frame = 0; frame < 5 && cloth.enabled; ++frame)
            PhysicsNatives.ClothFrame();
        Assert.IsTrue(!cloth.enabled, "faded out and disabled");
        Object.DestroyImmediate(cloth.gameObject);
    }

    [Test]
    public void ANewClothRendererPausesWhenNotVisible()
    {
        InteractiveCloth cloth = ClothAt("Drawn", new Vector3(3070, 0, 0));
        ClothRenderer renderer = cloth.gameObject.AddComponent<ClothRenderer>();
        Assert.IsTrue(renderer.pauseWhenNotVisible, "pauses by default");
        renderer.pauseWhenNotVisible = false;
        Assert.IsTrue(!renderer.pauseWhenNotVisible, "stored");
        Object.DestroyImmediate(cloth.gameObject);
        Assert.Throws<NullReferenceException>(() => { float unused = cloth.thickness; });
    }
}
}
