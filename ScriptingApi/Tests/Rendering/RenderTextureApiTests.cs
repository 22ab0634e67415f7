using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class RenderTextureApiTests
{
    [Test]
    public void GetTemporaryAsksForTheDefaultsAndHandsBackAReleasedOne()
    {
        foreach (bool linear in new bool[] { false, true })
        {
            RenderingNatives.UseLinearLighting(linear);
            RenderTexture first = RenderTexture.GetTemporary(256, 256);
            string which = linear ? "linear" : "gamma";
            Assert.AreEqual(0, first.depth, which + " depth");
            // The default format comes back as the device's own colour format.
            Assert.AreEqual((int)new RenderTexture(16, 16, 0).format, (int)first.format, which + " format");
            Assert.AreEqual(1, first.antiAliasing, which + " samples");
            Assert.AreEqual(linear, first.sRGB, which + " sRGB follows the colour space");
            RenderTexture.ReleaseTemporary(first);
            RenderTexture again = RenderTexture.GetTemporary(256, 256);
            Assert.IsTrue(object.ReferenceEquals(first, again) || first == again, which + " the released one back");
            RenderTexture.ReleaseTemporary(again);
        }
        RenderingNatives.UseLinearLighting(false);
    }

    [Test]
    public void ConstructorsSetSizeDepthAndColourSpace()
    {
        RenderTexture odd = new RenderTexture(100, 64, 16);
        Assert.IsTrue(!odd.isPowerOfTwo, "100 x 64");
        Assert.AreEqual(16, odd.depth, "depth 16");
        Assert.AreEqual(100, odd.width, "width");
        Assert.AreEqual(64, odd.height, "height");
        RenderTexture even = new RenderTexture(128, 64, 24);
        Assert.IsTrue(even.isPowerOfTwo, "128 x 64");
        Assert.AreEqual(24, even.depth, "depth 24");
        int[][] depths = { new int[] { 8, 16 }, new int[] { -5, 0 }, new int[] { 32, 24 } };
        foreach (int[] row in depths)
            Assert.AreEqual(row[1], new RenderTexture(16, 16, row[0]).depth, "depth " + row[0]);
        foreach (bool linear in new bool[] { false, true })
        {
            RenderingNatives.UseLinearLighting(linear);
            Assert.IsTrue(!new RenderTexture(16, 16, 0, RenderTextureFormat.ARGB32, RenderTextureReadWrite.Linear).sRGB,
                          "linear read-write never sRGB");
            // Gamma rendering keeps no sRGB textures at all.
            Assert.AreEqual(linear,
                            new RenderTexture(16, 16, 0, RenderTextureFormat.ARGB32, RenderTextureReadWrite.sRGB).sRGB,
                            "sRGB read-write sRGB whenever the colour space allows it");
            Assert.AreEqual(linear, new RenderTexture(16, 16, 0, RenderTextureFormat.ARGB32).sRGB,
                            "default read-write follows the colour space");
        }
        RenderingNatives.UseLinearLighting(false);
    }

    [Test]
    public void SwitchingRenderTexturesOffReleasesThemUntilSwitchedOn()
    {
        RenderTexture texture = new RenderTexture(16, 16, 16);
        Assert.IsTrue(texture.Create(), "created");
        RenderTexture.enabled = false;
        try
        {
            Assert.IsTrue(!texture.IsCreated(), "released");
            Rendering.Logged(() => Assert.IsTrue(!texture.Create(), "refused while off"));
            Assert.IsTrue(!texture.IsCreated(), "still none");
        }
        finally
        {
            RenderTexture.enabled = true;
        }
        Assert.IsTrue(texture.Create(), "created again");
        Assert.IsTrue(texture.IsCreated(), "exists again");
    }
}
}
