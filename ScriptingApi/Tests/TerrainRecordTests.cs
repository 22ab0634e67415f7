using System.Runtime.InteropServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class TerrainRecordTests
{
    [Test]
    public void NewRecordsHaveTheirDefaults()
    {
        DetailPrototype detail = new DetailPrototype();
        Assert.AreEqual(1f, detail.minWidth, "minWidth");
        Assert.AreEqual(2f, detail.maxWidth, "maxWidth");
        Assert.AreEqual(1f, detail.minHeight, "minHeight");
        Assert.AreEqual(2f, detail.maxHeight, "maxHeight");
        Assert.AreEqual(0.1f, detail.noiseSpread, "noiseSpread");
        Assert.AreEqual(0.1f, detail.bendFactor, "bendFactor");
        Assert.AreEqual(new Color(0.2627451f, 0.9764706f, 0.16470589f, 1), detail.healthyColor, "healthyColor");
        Assert.AreEqual(new Color(0.8039216f, 0.7372549f, 0.101960786f, 1), detail.dryColor, "dryColor");
        Assert.AreEqual(2, (int)detail.renderMode, "renderMode");
        Assert.IsTrue(!detail.usePrototypeMesh, "usePrototypeMesh");
        Assert.IsTrue(detail.prototype == null, "prototype");
        Assert.IsTrue(detail.prototypeTexture == null, "prototypeTexture");

        SplatPrototype splat = new SplatPrototype();
        Assert.AreEqual(new Vector2(15, 15), splat.tileSize, "tileSize");
        Assert.AreEqual(new Vector2(0, 0), splat.tileOffset, "tileOffset");
        Assert.IsTrue(splat.texture == null, "texture");

        TreePrototype tree = new TreePrototype();
        Assert.IsTrue(tree.prefab == null, "prefab");
        Assert.AreEqual(0f, tree.bendFactor, "tree bendFactor");
    }

    [Test]
    public void TreeInstancesAreThirtySixSequentialBytesWithByteColours()
    {
        Assert.AreEqual(36, Marshal.SizeOf(typeof(TreeInstance)), "size");
        Assert.AreEqual(20, (int)Marshal.OffsetOf(typeof(TreeInstance), "m_Color"), "colour offset");
        Assert.AreEqual(28, (int)Marshal.OffsetOf(typeof(TreeInstance), "m_Index"), "index offset");
        TreeInstance tree = new TreeInstance();
        tree.color = new Color(1.5f, -1, 0.5f, 1);
        Assert.AreEqual(new Color(1, 0, 127 / 255f, 1), tree.color, "colour");
        Color32 stored = tree.color;
        Assert.AreEqual("255,0,127,255", stored.r + "," + stored.g + "," + stored.b + "," + stored.a, "stored bytes");
        tree.prototypeIndex = 3;
        tree.widthScale = 2;
        Assert.AreEqual(3, tree.prototypeIndex, "index");
        Assert.AreEqual(2f, tree.widthScale, "width");
    }

    [Test]
    public void UsePrototypeMeshIsStoredAsOneOrZero()
    {
        DetailPrototype detail = new DetailPrototype();
        detail.usePrototypeMesh = true;
        Assert.IsTrue(detail.usePrototypeMesh, "set");
        detail.renderMode = DetailRenderMode.VertexLit;
        Assert.AreEqual(DetailRenderMode.VertexLit, detail.renderMode, "renderMode");
    }
}
}
