using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class RendererApiTests
{
    const string kVertexColoured =
        "Shader \"Test/VertexColoured\" { SubShader { Pass { Cull Off ZTest Always " +
        "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }";

    static Renderer NewRenderer(string name)
    {
        GameObject holder = new GameObject(name);
        holder.AddComponent(typeof(MeshFilter));
        return (Renderer)holder.AddComponent(typeof(MeshRenderer));
    }

    static Color32 ReadBack(int x, int y)
    {
        Texture2D frame = new Texture2D(16, 16, TextureFormat.ARGB32, false);
        frame.ReadPixels(new Rect(0, 0, 16, 16), 0, 0);
        return frame.GetPixels32()[y * 16 + x];
    }

    [Test]
    public void AScriptBuiltQuadIsDrawnThroughItsFilter()
    {
        Renderer renderer = NewRenderer("quad");
        Mesh quad = renderer.GetComponent<MeshFilter>().mesh;
        quad.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0, 1, 0) };
        quad.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1) };
        Color32 red = new Color32(255, 0, 0, 255);
        quad.colors32 = new Color32[] { red, red, red, red };
        quad.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        Rendering.Call(typeof(GL), "INTERNAL_set_modelview", null, Matrix4x4.identity);
        Rendering.Call(typeof(GL), "INTERNAL_CALL_LoadProjectionMatrix", null, Matrix4x4.identity);
        Rendering.Call(typeof(GL), "INTERNAL_CALL_Internal_Clear", null, true, true, new Color(0, 0, 1, 1), 1.0f);

        Material material = new Material(kVertexColoured);
        Assert.IsTrue(material.SetPass(0), "the pass");
        renderer.Render(0);
        Assert.AreEqual(red, ReadBack(12, 12), "the quad's colour inside");
        Assert.AreEqual(new Color32(0, 0, 255, 255), ReadBack(3, 3), "the clear colour outside");
    }

    [Test]
    public void WithoutMaterialsTheInstanceIsACopyOfTheDefaultMaterial()
    {
        Renderer renderer = NewRenderer("bare");
        renderer.sharedMaterials = new Material[0];
        Assert.IsTrue(renderer.sharedMaterial == null, "no shared material");
        Assert.AreEqual(0, renderer.sharedMaterials.Length, "no slots");
        Material instance = renderer.material;
        Assert.IsTrue(instance != null, "a material all the same");
        Assert.AreEqual(1, renderer.sharedMaterials.Length, "now in slot 0");
        Assert.IsTrue(renderer.sharedMaterial == instance, "the copy is the renderer's material");
    }

    [Test]
    public void ASharedMaterialIsCopiedOncePerRenderer()
    {
        Material shared = new Material(ShaderTests.kColoredSource);
        shared.name = "Stone";
        Renderer first = NewRenderer("first");
        Renderer second = NewRenderer("second");
        first.sharedMaterial = shared;
        second.sharedMaterial = shared;
        Material copy = first.material;
        Assert.AreEqual("Stone (Instance)", copy.name, "the instance's name");
        Assert.IsTrue(copy != shared, "a copy");
        Assert.IsTrue(first.material == copy, "the same copy next time");
        Assert.IsTrue(second.material != copy, "another renderer makes its own");
        Assert.IsTrue(first.sharedMaterials[0] == copy && first.materials[0] == copy, "the copy holds slot 0");
    }

    [Test]
    public void LightmapIndicesAndSortingOrdersAreStoredInTheirWidths()
    {
        Renderer renderer = NewRenderer("stored");
        object[][] lightmaps = { new object[] { 254, 254, false }, new object[] { 255, -1, false },
                                 new object[] { -1, -1, false }, new object[] { 300, -1, true },
                                 new object[] { -2, -1, true } };
        foreach (object[] row in lightmaps)
        {
            renderer.lightmapIndex = 7;
            string[] log = Rendering.Logged(delegate { renderer.lightmapIndex = (int)row[0]; });
            Assert.AreEqual(row[1], renderer.lightmapIndex, "lightmap " + row[0]);
            Assert.AreEqual((bool)row[2] ? 1 : 0, log.Length, "refused " + row[0]);
            if ((bool)row[2])
                Assert.Contains("Lightmap index must be less than 256", log[0]);
        }
        renderer.sortingOrder = 40000;
        Assert.AreEqual(-25536, renderer.sortingOrder, "the low 16 bits, signed");
    }

    [Test]
    public void StructPropertiesCarryTheirValues()
    {
        Renderer renderer = NewRenderer("placed");
        renderer.transform.position = new Vector3(2, 3, 4);
        Matrix4x4 toWorld = renderer.localToWorldMatrix;
        Matrix4x4 toLocal = renderer.worldToLocalMatrix;
        Assert.AreEqual(new Vector3(2, 3, 4), new Vector3(toWorld[0, 3], toWorld[1, 3], toWorld[2, 3]), "local to world");
        Assert.AreEqual(new Vector3(-2, -3, -4), new Vector3(toLocal[0, 3], toLocal[1, 3], toLocal[2, 3]), "world to local");
        Vector4 tiling = new Vector4(2, 2, 0.5f, 0.25f);
        renderer.lightmapTilingOffset = tiling;
        Assert.AreEqual(tiling, renderer.lightmapTilingOffset, "tiling and offset");
        MeshFilter filter = renderer.GetComponent<MeshFilter>();
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(-1, -1, -1), new Vector3(1, 1, 1), Vector3.zero };
        mesh.RecalculateBounds();
        filter.sharedMesh = mesh;
        Assert.AreEqual(new Vector3(2, 3, 4), renderer.bounds.center, "bounds in world space");
    }
}

public class MaterialPropertyBlockApiTests
{
    [Test]
    public void NamedOperationsUseThePropertyIDs()
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        Matrix4x4 moved = Matrix4x4.TRS(Vector3.one, Quaternion.identity, Vector3.one);
        block.AddFloat("_Fade", 0.25f);
        block.AddVector("_Offset", new Vector4(1, 2, 3, 4));
        block.AddColor("_Tint", new Color(0.5f, 0.5f, 0.5f, 0.5f));
        block.AddMatrix("_Placed", moved);
        Assert.AreEqual(0.25f, block.GetFloat(Shader.PropertyToID("_Fade")), "float by ID");
        Assert.AreEqual(0.25f, block.GetFloat("_Fade"), "float by name");
        Assert.AreEqual(new Vector4(1, 2, 3, 4), block.GetVector("_Offset"), "vector");
        Assert.AreEqual(new Vector4(0.5f, 0.5f, 0.5f, 0.5f), block.GetVector("_Tint"), "colour under gamma lighting");
        Assert.AreEqual(moved, block.GetMatrix("_Placed"), "matrix");
        Assert.AreEqual(Matrix4x4.identity, block.GetMatrix("_Offset"), "a vector is no matrix");
        Assert.IsTrue(block.GetTexture("_Offset") == null, "nor a texture");
        block.AddFloat("_Fade", 0.75f);
        Assert.AreEqual(0.25f, block.GetFloat("_Fade"), "the first value under a name wins");
        Texture texture = new Texture2D(2, 2);
        block.AddTexture("_Detail", texture);
        Assert.IsTrue(block.GetTexture("_Detail") == texture, "texture");
        block.Clear();
        Assert.AreEqual(Vector4.zero, block.GetVector("_Offset"), "cleared");
    }

    [Test]
    public void LinearLightingStoresColoursLinear()
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        RenderingNatives.UseLinearLighting(true);
        try
        {
            block.AddColor("_Tint", new Color(0.5f, 0.5f, 0.5f, 0.5f));
        }
        finally
        {
            RenderingNatives.UseLinearLighting(false);
        }
        Vector4 stored = block.GetVector("_Tint");
        Assert.IsTrue(Mathf.Abs(stored.x - 0.214f) < 0.001f, "red about 0.214, not " + stored.x);
        Assert.IsTrue(Mathf.Abs(stored.z - 0.214f) < 0.001f, "blue about 0.214, not " + stored.z);
        Assert.AreEqual(0.5f, stored.w, "alpha as given");
    }

    // The finaliser runs on its own thread after an explicit destroy: the block is freed once.
    [Test]
    public void TheFinaliserAfterADestroyFreesNothingTwice()
    {
        for (int i = 0; i < 64; ++i)
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.AddFloat(1, i);
            Rendering.Call(typeof(MaterialPropertyBlock), "DestroyBlock", block);
        }
        GC.Collect();
        GC.WaitForPendingFinalizers();
        MaterialPropertyBlock live = new MaterialPropertyBlock();
        live.AddFloat(1, 3);
        Assert.AreEqual(3.0f, live.GetFloat(1), "blocks still work");
    }
}
}
