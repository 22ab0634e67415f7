using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class RendererBindingTests
{
    static Renderer NewRenderer()
    {
        GameObject holder = new GameObject("drawn");
        holder.AddComponent(typeof(MeshFilter));
        return (Renderer)holder.AddComponent(typeof(MeshRenderer));
    }

    [Test]
    public void MaterialSlotRules()
    {
        Renderer renderer = NewRenderer();
        Assert.IsTrue(renderer.sharedMaterial == null, "no slot, no material");
        renderer.sharedMaterial = null;
        Assert.AreEqual(1, renderer.sharedMaterials.Length, "setting it gives one slot");
        renderer.sharedMaterials = new Material[3];
        renderer.material = null;
        Assert.AreEqual(3, renderer.sharedMaterials.Length, "material keeps three slots");
        NullReferenceException thrown = Assert.Throws<NullReferenceException>(delegate { renderer.materials = null; });
        Assert.AreEqual("material array is null", thrown.Message);
        renderer.materials = new Material[0];
        Assert.AreEqual(0, renderer.sharedMaterials.Length, "an empty array leaves no slot");
        renderer.sharedMaterials = new Material[2];
        Rendering.Call(typeof(Renderer), "SetSubsetIndex", renderer, 4, 1);
        Assert.AreEqual(5, renderer.sharedMaterials.Length, "slot 4 grows the slots to five");
        string[] log = Rendering.Logged(delegate { Rendering.Call(typeof(Renderer), "SetSubsetIndex", renderer, -1, 0); });
        Assert.AreEqual(1, log.Length, "a negative slot is refused");
        Assert.AreEqual(5, renderer.sharedMaterials.Length, "and changes nothing");
    }

    [Test]
    public void SortingLightmapAndShadowFields()
    {
        Renderer renderer = NewRenderer();
        renderer.sortingOrder = 70000;
        Assert.AreEqual(4464, renderer.sortingOrder, "16 bits, sign-extended");
        renderer.sortingOrder = -5;
        Assert.AreEqual(-5, renderer.sortingOrder, "negative orders");
        Assert.AreEqual(-1, renderer.lightmapIndex, "no lightmap");
        renderer.lightmapIndex = 3;
        Assert.AreEqual(3, renderer.lightmapIndex, "lightmap 3");
        renderer.castShadows = false;
        renderer.receiveShadows = false;
        Assert.IsTrue(!renderer.castShadows && !renderer.receiveShadows, "shadow flags");
        renderer.enabled = false;
        Assert.IsTrue(!renderer.enabled, "disabled");
        Vector4 tiling = new Vector4(2, 2, 0.5f, 0.25f);
        Rendering.Call(typeof(Renderer), "INTERNAL_set_lightmapTilingOffset", renderer, tiling);
        object[] args = { new Vector4() };
        Rendering.Call(typeof(Renderer), "INTERNAL_get_lightmapTilingOffset", renderer, args);
        Assert.AreEqual(tiling, args[0], "tiling and offset");
        Transform anchor = new GameObject("anchor").transform;
        renderer.lightProbeAnchor = anchor;
        Assert.IsTrue(renderer.lightProbeAnchor == anchor, "the anchor");
    }

    [Test]
    public void PropertyBlocksCopyInAndOut()
    {
        Renderer renderer = NewRenderer();
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        block.AddFloat(7, 2.5f);
        renderer.SetPropertyBlock(block);
        MaterialPropertyBlock copy = new MaterialPropertyBlock();
        renderer.GetPropertyBlock(copy);
        Assert.AreEqual(2.5f, copy.GetFloat(7), "copied out");
        renderer.SetPropertyBlock(null);
        MaterialPropertyBlock empty = new MaterialPropertyBlock();
        empty.AddFloat(7, 1);
        renderer.GetPropertyBlock(empty);
        Assert.AreEqual(0.0f, empty.GetFloat(7), "a cleared block copies out empty");
        Object.DestroyImmediate(renderer);
        NullReferenceException thrown = Assert.Throws<NullReferenceException>(delegate { renderer.GetPropertyBlock(null); });
        Assert.AreEqual("dest property block is null", thrown.Message, "checked before the renderer");
        Assert.AreEqual("", Assert.Throws<NullReferenceException>(delegate { renderer.GetPropertyBlock(copy); }).Message,
                        "a destroyed renderer");
    }

    [Test]
    public void RenderNeedsAPass()
    {
        Renderer renderer = NewRenderer();
        string[] log = Rendering.Logged(delegate { Rendering.Call(typeof(Renderer), "Render", renderer, 0); });
        Assert.AreEqual(1, log.Length, "one error");
        Assert.Contains("Render requires material.SetPass before!", log[0]);
    }

    [Test]
    public void MeshFilterMeshes()
    {
        MeshFilter filter = (MeshFilter)new GameObject("filtered").AddComponent(typeof(MeshFilter));
        Assert.IsTrue(filter.sharedMesh == null, "none yet");
        Mesh shared = new Mesh();
        shared.vertices = new Vector3[] { Vector3.zero, Vector3.one, Vector3.up };
        filter.sharedMesh = shared;
        Assert.IsTrue(filter.sharedMesh == shared, "the shared mesh");
        Mesh own = filter.mesh;
        Assert.IsTrue(own != shared, "the filter's own copy");
        Assert.IsTrue(filter.mesh == own, "made once");
        Assert.AreEqual(3, own.vertexCount, "a copy of the shared mesh");
        Object.DestroyImmediate(shared);
        filter.sharedMesh = shared;
        Assert.IsTrue(filter.sharedMesh == null, "a destroyed mesh resolves to nothing");
        filter.mesh = shared;
        Assert.IsTrue(filter.sharedMesh == null, "and the instance setter stores none");
    }
}

public class MaterialPropertyBlockBindingTests
{
    [Test]
    public void ValuesAndTheirAbsentDefaults()
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        Assert.AreEqual(0.0f, block.GetFloat(1), "absent float");
        Assert.AreEqual(Vector4.zero, block.GetVector(1), "absent vector");
        Assert.AreEqual(Matrix4x4.identity, block.GetMatrix(1), "absent matrix");
        Assert.IsTrue(block.GetTexture(1) == null, "absent texture");
        Matrix4x4 m = Matrix4x4.identity;
        m[0, 3] = 5;
        Rendering.Call(typeof(MaterialPropertyBlock), "INTERNAL_CALL_AddVector", null, block, 2, new Vector4(1, 2, 3, 4));
        Rendering.Call(typeof(MaterialPropertyBlock), "INTERNAL_CALL_AddMatrix", null, block, 3, m);
        block.AddFloat(4, 1);
        block.AddFloat(4, 2);
        Assert.AreEqual(new Vector4(1, 2, 3, 4), block.GetVector(2), "vector");
        Assert.AreEqual(m, block.GetMatrix(3), "matrix");
        Assert.AreEqual(1.0f, block.GetFloat(4), "the first of a repeated name");
        string[] log = Rendering.Logged(delegate { block.AddTexture(5, null); });
        Assert.Contains("Invalid argument for AddTexture()", log[0]);
        block.Clear();
        Assert.AreEqual(0.0f, block.GetFloat(4), "cleared");
    }

    [Test]
    public void ADestroyedBlockRaisesInsteadOfUsingFreedMemory()
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        Rendering.Call(typeof(MaterialPropertyBlock), "DestroyBlock", block);
        Assert.AreEqual("", Assert.Throws<NullReferenceException>(delegate { block.AddFloat(1, 1); }).Message, "add");
        Assert.AreEqual("", Assert.Throws<NullReferenceException>(delegate { block.GetFloat(1); }).Message, "get");
        Rendering.Call(typeof(MaterialPropertyBlock), "DestroyBlock", block);
    }
}
}
