using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using Object = OrvunEngine.Object;

namespace OrvunGameUiTests
{
public class UIBatchTests
{
    static UIBatch NewBatch(Material material)
    {
        UIBatch batch = new GameObject("Batch").AddComponent<UIBatch>();
        batch.material = material;
        return batch;
    }

    class Lists
    {
        public BufferList<Vector3> positions = new BufferList<Vector3>();
        public BufferList<Vector2> texCoords = new BufferList<Vector2>();
        public BufferList<Color32> colors = new BufferList<Color32>();
    }

    static Lists Quads(int vertices)
    {
        Lists lists = new Lists();
        for (int i = 0; i < vertices; ++i)
        {
            lists.positions.Add(new Vector3(i, 0f, 0f));
            lists.texCoords.Add(Vector2.zero);
            lists.colors.Add(new Color32(255, 255, 255, 255));
        }
        return lists;
    }

    static void Fill(UIBatch batch, Lists lists)
    {
        batch.Fill(lists.positions, null, null, lists.texCoords, lists.colors);
    }

    static Mesh HeldMesh(UIBatch batch)
    {
        return batch.GetComponent<MeshFilter>().sharedMesh;
    }

    [Test]
    public void QuadsAreIndexedInTheirCornerOrder()
    {
        UIBatch batch = NewBatch(UIDraw.ColoredMaterial("Quads"));
        Fill(batch, Quads(4));
        Assert.AreEqual("0,1,2,2,3,0", string.Join(",", Array.ConvertAll(HeldMesh(batch).triangles, i => i.ToString())));
        Fill(batch, Quads(8));
        Assert.AreEqual("0,1,2,2,3,0,4,5,6,6,7,4",
                        string.Join(",", Array.ConvertAll(HeldMesh(batch).triangles, i => i.ToString())));
        Assert.AreEqual(4, batch.triangleCount, "8 vertices in the current mesh");
    }

    [Test]
    public void TwoMeshesAlternateAndKeepTheirTrianglesAtOneVertexCount()
    {
        UIBatch batch = NewBatch(UIDraw.ColoredMaterial("Turns"));
        Fill(batch, Quads(8));
        Mesh first = HeldMesh(batch);
        Assert.Contains("UIBatch B Turns", first.name);
        Fill(batch, Quads(8));
        Mesh second = HeldMesh(batch);
        Assert.Contains("UIBatch A Turns", second.name);
        Assert.IsTrue(first != second, "the other mesh");
        Fill(batch, Quads(8));
        Assert.IsTrue(HeldMesh(batch) == first, "back to the first");
        Assert.AreEqual(12, first.triangles.Length, "its triangles were kept");
        Assert.AreEqual(HideFlags.DontSave, first.hideFlags & HideFlags.DontSave, "not saved");
    }

    [Test]
    public void ListsThatAreNotWholeQuadsOrTooManyAreRefusedWithTheirCount()
    {
        var cases = new[] {
            new { vertices = 0, texCoords = 0, colors = 0, message = UIToolkitText.UnevenBatch + "0" },
            new { vertices = 6, texCoords = 6, colors = 6, message = UIToolkitText.UnevenBatch + "6" },
            new { vertices = 8, texCoords = 4, colors = 8, message = UIToolkitText.UnevenBatch + "8" },
            new { vertices = 8, texCoords = 8, colors = 7, message = UIToolkitText.UnevenBatch + "8" },
            new { vertices = 65000, texCoords = 65000, colors = 65000, message = UIToolkitText.OversizedBatch + "65000" },
        };
        foreach (var c in cases)
        {
            UIBatch batch = NewBatch(UIDraw.ColoredMaterial("Refused"));
            Fill(batch, Quads(4));
            Lists lists = Quads(c.vertices);
            lists.texCoords.count = c.texCoords;
            lists.colors.count = c.colors;
            string[] logged = UIDraw.Logged(() => Fill(batch, lists));
            Assert.AreEqual(1, logged.Length, "one error for " + c.message);
            Assert.Contains(c.message, logged[0]);
            Assert.AreEqual(0, HeldMesh(batch).vertexCount, "the mesh is cleared for " + c.message);
        }
        UIBatch largest = NewBatch(UIDraw.ColoredMaterial("Largest"));
        Assert.AreEqual(0, UIDraw.Logged(() => Fill(largest, Quads(64996))).Length, "64996 vertices are taken");
        Assert.AreEqual(64996, HeldMesh(largest).vertexCount, "all of them");
    }

    [Test]
    public void ClippingDerivesAMaterialAndItsShaderValues()
    {
        Material source = UIDraw.ColoredMaterial("Clipped");
        var cases = new[] {
            new { mode = UIClipMode.HardEdge, shader = "UI/Colored (HardClip)", rect = new Vector4(10f, 20f, 200f, 50f),
                  feather = Vector2.zero, sharpness = new Vector2(1000f, 1000f) },
            new { mode = UIClipMode.AlphaClip, shader = "UI/Colored (HardClip)", rect = new Vector4(0f, 0f, 100f, 100f),
                  feather = new Vector2(0f, 5f), sharpness = new Vector2(1000f, 20f) },
            new { mode = UIClipMode.SoftEdge, shader = "UI/Colored (SoftClip)", rect = new Vector4(-4f, 8f, 200f, 40f),
                  feather = new Vector2(10f, 4f), sharpness = new Vector2(20f, 10f) },
        };
        foreach (var c in cases)
        {
            UIBatch batch = NewBatch(source);
            Fill(batch, Quads(4));
            batch.clipMode = c.mode;
            batch.clipRect = c.rect;
            batch.clipFeather = c.feather;
            batch.SendMessage("OnWillRenderObject");
            Material drawn = batch.GetComponent<MeshRenderer>().sharedMaterial;
            Assert.IsTrue(batch.hasClipMaterial && drawn != source, "a clip material is drawn for " + c.shader);
            Assert.AreEqual(c.shader, drawn.shader.name);
            Assert.AreEqual(new Vector2(-c.rect.x / c.rect.z, -c.rect.y / c.rect.w), drawn.mainTextureOffset, "offset");
            Assert.AreEqual(new Vector2(1f / c.rect.z, 1f / c.rect.w), drawn.mainTextureScale, "scale");
            Assert.AreEqual(new Vector4(c.sharpness.x, c.sharpness.y, 0f, 0f),
                            drawn.GetVector(UIToolkitText.ClipSharpness), "sharpness for " + c.shader);
            Assert.IsTrue(drawn.mainTexture == source.mainTexture, "the source's texture");
            Assert.AreEqual(Vector2.zero, source.mainTextureOffset, "the source keeps its offset");
        }
    }

    [Test]
    public void AMissingClipShaderTurnsClippingOffAndDrawsTheSource()
    {
        Material source = new Material(UIDraw.LoadShader("UIColored.shader", "Test/NoClipVariants"));
        UIBatch batch = NewBatch(source);
        Fill(batch, Quads(4));
        batch.clipMode = UIClipMode.SoftEdge;
        batch.SendMessage("OnWillRenderObject");
        Assert.AreEqual(UIClipMode.None, batch.clipMode, "clipping is off");
        Assert.IsTrue(!batch.hasClipMaterial, "no clip material");
        Assert.IsTrue(batch.GetComponent<MeshRenderer>().sharedMaterial == source, "the source is drawn");
    }

    [Test]
    public void AZeroOrNonFiniteHalfSizeLeavesTheClipValuesAsTheyWere()
    {
        UIBatch batch = NewBatch(UIDraw.ColoredMaterial("Guarded"));
        Fill(batch, Quads(4));
        batch.clipMode = UIClipMode.SoftEdge;
        batch.clipRect = new Vector4(10f, 10f, 100f, 50f);
        batch.clipFeather = new Vector2(10f, 10f);
        batch.SendMessage("OnWillRenderObject");
        Material drawn = batch.GetComponent<MeshRenderer>().sharedMaterial;
        Vector2 offset = drawn.mainTextureOffset;
        Vector2 scale = drawn.mainTextureScale;
        Vector4 sharpness = drawn.GetVector(UIToolkitText.ClipSharpness);
        Vector4[] bad = { new Vector4(10f, 10f, 0f, 50f), new Vector4(10f, 10f, 100f, 0f),
                          new Vector4(10f, 10f, float.NaN, 50f), new Vector4(10f, 10f, 100f, float.PositiveInfinity),
                          new Vector4(float.NaN, 10f, 100f, 50f), new Vector4(10f, 10f, 1e-39f, 50f) };
        foreach (Vector4 rect in bad)
        {
            batch.clipRect = rect;
            batch.SendMessage("OnWillRenderObject");
            Assert.AreEqual(offset, drawn.mainTextureOffset, "offset kept for " + rect);
            Assert.AreEqual(scale, drawn.mainTextureScale, "scale kept for " + rect);
            Assert.AreEqual(sharpness, drawn.GetVector(UIToolkitText.ClipSharpness), "sharpness kept for " + rect);
        }
    }

    [Test]
    public void TheDepthPassDrawsDepthThenTheDrawnMaterial()
    {
        Material source = UIDraw.ColoredMaterial("Deep");
        UIBatch batch = NewBatch(source);
        Fill(batch, Quads(4));
        batch.usesDepthPass = true;
        batch.SendMessage("OnWillRenderObject");
        Material[] materials = batch.GetComponent<MeshRenderer>().sharedMaterials;
        Assert.AreEqual(2, materials.Length, "two passes");
        Assert.AreEqual("UI/DepthOnly", materials[0].shader.name);
        Assert.IsTrue(materials[0].mainTexture == source.mainTexture, "the depth pass samples the source's texture");
        Assert.IsTrue(materials[1] == source, "then the source");
        batch.usesDepthPass = false;
        batch.SendMessage("OnWillRenderObject");
        Assert.AreEqual(1, batch.GetComponent<MeshRenderer>().sharedMaterials.Length, "one pass again");
        UIDraw.Frame();
        Assert.IsTrue(materials[0] == null, "the depth material is destroyed");
    }

    [Test]
    public void DestroyingABatchFreesItsMeshesAndDerivedMaterialsButNotTheSource()
    {
        Material source = UIDraw.ColoredMaterial("Freed");
        UIBatch batch = NewBatch(source);
        Fill(batch, Quads(4));
        Mesh first = HeldMesh(batch);
        Fill(batch, Quads(4));
        Mesh second = HeldMesh(batch);
        batch.clipMode = UIClipMode.HardEdge;
        batch.usesDepthPass = true;
        batch.SendMessage("OnWillRenderObject");
        Material[] derived = batch.GetComponent<MeshRenderer>().sharedMaterials;
        Object.DestroyImmediate(batch.gameObject);
        UIDraw.Frame();
        Assert.IsTrue(first == null && second == null, "both meshes are gone");
        Assert.IsTrue(derived[0] == null && derived[1] == null, "the depth and clip materials are gone");
        Assert.IsTrue(source != null, "the source stays");
    }
}
}
