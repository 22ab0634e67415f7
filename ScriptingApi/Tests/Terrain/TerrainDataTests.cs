using System;
using System.Reflection;
using System.Runtime.InteropServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// TerrainData as scripts use it: a data made by its constructor, its heights, alphamaps, detail
// layers, prototypes and trees, and the checks before anything is read or written.
public class TerrainDataTests
{
    const string kHeightsOutOfBounds = "Trying to access out-of-bounds terrain height information.";
    const string kAlphamapsOutOfBounds = "Trying to access out-of-bounds terrain alphamap information.";

    static TerrainData WithLayers(int layers)
    {
        TerrainData data = new TerrainData();
        SplatPrototype[] splats = new SplatPrototype[layers];
        for (int i = 0; i < layers; i++)
            splats[i] = new SplatPrototype();
        data.splatPrototypes = splats;
        return data;
    }

    // The exception an internal call raised through reflection.
    static Exception Inner(Action action)
    {
        return Assert.Throws<TargetInvocationException>(action).InnerException;
    }

    [Test]
    public void ANewDataHasTheSmallestHeightmap()
    {
        TerrainData data = new TerrainData();
        Assert.AreEqual(33, data.heightmapWidth);
        Assert.AreEqual(33, data.heightmapHeight);
        Assert.AreEqual(33, data.heightmapResolution);
        Assert.AreEqual(data.alphamapResolution, data.alphamapWidth);
        Assert.AreEqual(data.alphamapResolution, data.alphamapHeight);
        Assert.AreEqual(data.detailWidth, data.detailHeight);
        Assert.AreEqual(0, data.alphamapTextures.Length);
        Assert.AreEqual(false, data.HasTreeInstances());
    }

    [Test]
    public void TheSizeIsTheScaleTimesTheCellsAndSetsTheScale()
    {
        TerrainData data = new TerrainData();
        data.heightmapResolution = 513;
        Assert.AreEqual(513, data.heightmapWidth);
        data.size = new Vector3(1024, 600, 2048);
        Assert.AreEqual(new Vector3(2, 600, 4), data.heightmapScale);
        Assert.AreEqual(new Vector3(1024, 600, 2048), data.size);
    }

    [Test]
    public void HeightsAreReadInsideTheMapOnly()
    {
        TerrainData data = new TerrainData();
        data.size = new Vector3(32, 10, 32);
        float[,] all = data.GetHeights(0, 0, data.heightmapWidth, data.heightmapHeight);
        Assert.AreEqual(33, all.GetLength(0));
        Assert.AreEqual(33, all.GetLength(1));
        float[,] none = data.GetHeights(5, 6, 0, 0);
        Assert.AreEqual(0, none.Length);
        Assert.AreEqual(2, none.Rank);
        int[][] outside = { new[] { 1, 0, 33, 1 }, new[] { -1, 0, 1, 1 }, new[] { 0, 30, 1, 4 }, new[] { 0, 0, -1, 1 } };
        foreach (int[] r in outside)
            Assert.AreEqual(kHeightsOutOfBounds,
                            Assert.Throws<OrvunException>(() => data.GetHeights(r[0], r[1], r[2], r[3])).Message);
    }

    [Test]
    public void HeightsAreWrittenRowByRowAndTheManagedCheckRefusesWhatDoesNotFit()
    {
        TerrainData data = new TerrainData();
        float[,] heights = new float[33, 33];
        heights[2, 5] = 0.5f;
        data.SetHeights(0, 0, heights);
        Assert.AreNear(0.5f, data.GetHeights(5, 2, 1, 1)[0, 0], 1e-4f, "row 2, column 5");
        Assert.AreNear(0.0f, data.GetHeights(2, 5, 1, 1)[0, 0], 1e-4f, "row 5, column 2");
        foreach (float[,] tooLarge in new[] { new float[34, 33], new float[33, 34] })
        {
            Exception e = Assert.Throws<Exception>(() => data.SetHeights(0, 0, tooLarge));
            Assert.AreEqual(typeof(Exception), e.GetType());
        }
        Assert.AreEqual(typeof(Exception), Assert.Throws<Exception>(() => data.SetHeights(-1, 0, new float[1, 1])).GetType());
        Assert.Throws<NullReferenceException>(() => data.SetHeights(0, 0, null));
        // Without the managed check the native one refuses.
        Assert.AreEqual(kHeightsOutOfBounds,
                        Assert.Throws<OrvunException>(() => data.SetHeightsDelayLOD(32, 0, new float[1, 2])).Message);
        Assert.AreNear(0.5f, data.GetHeights(5, 2, 1, 1)[0, 0], 1e-4f, "kept");
    }

    [Test]
    public void AnInternalCallRefusesASizeItsArrayDoesNotHave()
    {
        TerrainData data = WithLayers(2);
        MethodInfo heights = typeof(TerrainData).GetMethod("Internal_SetHeights", BindingFlags.NonPublic | BindingFlags.Instance);
        Assert.AreEqual(typeof(ArgumentException),
                        Inner(() => heights.Invoke(data, new object[] { 0, 0, 3, 2, new float[2, 2] })).GetType());
        Assert.AreEqual(typeof(NullReferenceException),
                        Inner(() => heights.Invoke(data, new object[] { 0, 0, 1, 1, null })).GetType());
        MethodInfo alphamaps = typeof(TerrainData).GetMethod("Internal_SetAlphamaps", BindingFlags.NonPublic | BindingFlags.Instance);
        Assert.AreEqual(typeof(ArgumentException),
                        Inner(() => alphamaps.Invoke(data, new object[] { 0, 0, 5, 4, new float[4, 4, 2] })).GetType());
        Assert.AreEqual(typeof(ArgumentException),
                        Inner(() => alphamaps.Invoke(data, new object[] { 0, 0, 4, 4, new float[4, 4, 1] })).GetType());
        MethodInfo details = typeof(TerrainData).GetMethod("Internal_SetDetailLayer", BindingFlags.NonPublic | BindingFlags.Instance);
        Assert.AreEqual(typeof(ArgumentException),
                        Inner(() => details.Invoke(data, new object[] { 0, 0, 2, 9, 0, new int[2, 2] })).GetType());
    }

    [Test]
    public void AlphamapsAreCheckedForTheirLayersAndTheirRectangleBeforeAnyWrite()
    {
        TerrainData data = WithLayers(2);
        Assert.AreEqual(2, data.alphamapLayers);
        float[,,] map = new float[4, 4, 2];
        Exception layers = Assert.Throws<Exception>(() => data.SetAlphamaps(0, 0, new float[4, 4, 3]));
        Assert.AreEqual(typeof(Exception), layers.GetType());
        int edge = data.alphamapResolution - 2;
        Assert.AreEqual(kAlphamapsOutOfBounds, Assert.Throws<OrvunException>(() => data.SetAlphamaps(edge, 0, map)).Message);
        Assert.AreEqual(kAlphamapsOutOfBounds, Assert.Throws<OrvunException>(() => data.SetAlphamaps(0, -1, map)).Message);
        Assert.AreEqual(kAlphamapsOutOfBounds, Assert.Throws<OrvunException>(() => data.GetAlphamaps(edge, 0, 4, 1)).Message);
        Assert.AreEqual(kAlphamapsOutOfBounds, Assert.Throws<OrvunException>(() => data.GetAlphamaps(0, 0, -1, 1)).Message);
        Assert.AreEqual(data.alphamapTextureCount, data.alphamapTextures.Length);
    }

    [Test]
    public void ANullArrayIsRefusedBeforeTheReceiverAndNullPrototypesEmptyTheList()
    {
        TerrainData gone = new TerrainData();
        OrvunEngine.Object.DestroyImmediate(gone);
        Assert.AreEqual("(null)", Assert.Throws<NullReferenceException>(() => gone.treeInstances = null).Message);
        Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => gone.treeInstances = new TreeInstance[0]).Message);

        TerrainData data = new TerrainData();
        data.detailPrototypes = new DetailPrototype[] { new DetailPrototype() };
        Assert.AreEqual(1, data.detailPrototypes.Length);
        data.detailPrototypes = null;
        Assert.AreEqual(0, data.detailPrototypes.Length);
        Assert.AreEqual("(null)",
                        Assert.Throws<NullReferenceException>(() => data.treePrototypes = new TreePrototype[] { new TreePrototype(), null }).Message);
        Assert.AreEqual(0, data.treePrototypes.Length);
    }

    [Test]
    public void PrototypesKeepEveryFieldThroughTheNativeLists()
    {
        TerrainData data = new TerrainData();
        GameObject grass = new GameObject("Grass");
        DetailPrototype detail = new DetailPrototype();
        detail.prototype = grass;
        detail.minWidth = 1.5f;
        detail.maxWidth = 2.5f;
        detail.minHeight = 0.25f;
        detail.maxHeight = 3.5f;
        detail.noiseSpread = 0.7f;
        detail.bendFactor = 0.3f;
        detail.healthyColor = new Color(0.1f, 0.2f, 0.3f, 0.4f);
        detail.dryColor = new Color(0.5f, 0.6f, 0.7f, 0.8f);
        detail.renderMode = DetailRenderMode.VertexLit;
        detail.usePrototypeMesh = true;
        data.detailPrototypes = new[] { detail, new DetailPrototype() };
        DetailPrototype back = data.detailPrototypes[0];
        Assert.AreEqual(grass, back.prototype);
        Assert.AreEqual(null, back.prototypeTexture);
        Assert.AreEqual(1.5f, back.minWidth);
        Assert.AreEqual(2.5f, back.maxWidth);
        Assert.AreEqual(0.25f, back.minHeight);
        Assert.AreEqual(3.5f, back.maxHeight);
        Assert.AreEqual(0.7f, back.noiseSpread);
        Assert.AreEqual(0.3f, back.bendFactor);
        Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), back.healthyColor);
        Assert.AreEqual(new Color(0.5f, 0.6f, 0.7f, 0.8f), back.dryColor);
        Assert.AreEqual(DetailRenderMode.VertexLit, back.renderMode);
        Assert.AreEqual(true, back.usePrototypeMesh);
        Assert.AreEqual(false, data.detailPrototypes[1].usePrototypeMesh);
        float[] factors = TerrainNatives.DetailLightmapFactors(data);
        Assert.AreEqual(2, factors.Length);
        Assert.AreEqual(1.0f, factors[0]);
        Assert.AreEqual(1.0f, factors[1]);

        SplatPrototype splat = new SplatPrototype();
        splat.tileSize = new Vector2(3, 4);
        splat.tileOffset = new Vector2(1, 2);
        data.splatPrototypes = new[] { splat };
        Assert.AreEqual(new Vector2(3, 4), data.splatPrototypes[0].tileSize);
        Assert.AreEqual(new Vector2(1, 2), data.splatPrototypes[0].tileOffset);
    }

    [Test]
    public void TreeRecordsAreThirtySixBytesCopiedWhole()
    {
        Assert.AreEqual(36, Marshal.SizeOf(typeof(TreeInstance)));
        TerrainData data = new TerrainData();
        TreeInstance tree = new TreeInstance();
        tree.position = new Vector3(0.25f, 0.0f, 0.75f);
        tree.widthScale = 1.5f;
        tree.heightScale = 2.5f;
        tree.color = new Color32(10, 20, 30, 40);
        tree.lightmapColor = new Color32(50, 60, 70, 80);
        tree.prototypeIndex = -1;
        tree.temporaryDistance = 9.0f;
        data.treeInstances = new[] { tree };
        TreeInstance back = data.treeInstances[0];
        Assert.AreEqual(new Vector3(0.25f, 0.0f, 0.75f), back.position);
        Assert.AreEqual(1.5f, back.widthScale);
        Assert.AreEqual(2.5f, back.heightScale);
        Assert.AreEqual((Color)new Color32(10, 20, 30, 40), back.color);
        Assert.AreEqual((Color)new Color32(50, 60, 70, 80), back.lightmapColor);
        Assert.AreEqual(9.0f, back.temporaryDistance);
        Assert.AreEqual(true, data.HasTreeInstances());
        Assert.AreEqual(1, data.RemoveTrees(new Vector2(0.25f, 0.75f), 0.01f, -1));
        Assert.AreEqual(false, data.HasTreeInstances());
    }

    [Test]
    public void TheBaseMapMarkIsSetAndClearedWithoutARecalculation()
    {
        TerrainData data = WithLayers(1);
        data.SetBasemapDirty(true);
        Assert.AreEqual(true, TerrainNatives.IsBasemapDirty(data));
        data.SetBasemapDirty(false);
        Assert.AreEqual(false, TerrainNatives.IsBasemapDirty(data));
        data.RecalculateBasemapIfDirty();
        Assert.AreEqual(false, TerrainNatives.IsBasemapDirty(data));
    }

    [Test]
    public void DetailLayersAreReadBackAndAnEmptyAreaListsNoLayers()
    {
        TerrainData data = new TerrainData();
        data.detailPrototypes = new[] { new DetailPrototype() };
        data.SetDetailResolution(32, 8);
        Assert.AreEqual(32, data.detailResolution);
        Assert.AreEqual(8, data.detailResolutionPerPatch);
        Assert.AreEqual(0, data.GetSupportedLayers(0, 0, 32, 32).Length);
        int[,] counts = new int[2, 3];
        counts[1, 2] = 5;
        data.SetDetailLayer(4, 6, 0, counts);
        int[,] back = data.GetDetailLayer(4, 6, 3, 2, 0);
        Assert.AreEqual(5, back[1, 2]);
        Assert.AreEqual(0, back[0, 0]);
        Assert.AreEqual(1, data.GetSupportedLayers(0, 0, 32, 32).Length);
        data.wavingGrassSpeed = 0.75f;
        Assert.AreEqual(0.75f, data.wavingGrassSpeed);
        data.wavingGrassTint = new Color(0.1f, 0.2f, 0.3f, 0.4f);
        Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), data.wavingGrassTint);
    }
}
}
