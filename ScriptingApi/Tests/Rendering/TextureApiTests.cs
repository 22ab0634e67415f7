using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class TextureApiTests
{
    [Test]
    public void ANewTextureIsARGB32WithMipLevels()
    {
        Texture2D texture = new Texture2D(4, 4);
        Assert.AreEqual(TextureFormat.ARGB32, texture.format, "format");
        Assert.IsTrue(texture.mipmapCount > 1, "a mip chain");
        Assert.AreEqual(4, texture.width, "width");
        Assert.AreEqual(4, texture.height, "height");
        Texture2D flat = new Texture2D(16, 8, TextureFormat.RGB24, false, true);
        Assert.AreEqual(TextureFormat.RGB24, flat.format, "the given format");
        Assert.AreEqual(1, flat.mipmapCount, "no mip chain");
        Assert.AreEqual(new Vector2(1.0f / 16, 1.0f / 8), flat.texelSize, "one texel");
    }

    [Test]
    public void TheSizeCannotBeAssigned()
    {
        Texture2D texture = new Texture2D(4, 2);
        Assert.AreEqual(typeof(Exception), Assert.Throws<Exception>(delegate { texture.width = 8; }).GetType(), "width");
        Assert.AreEqual(typeof(Exception), Assert.Throws<Exception>(delegate { texture.height = 8; }).GetType(), "height");
        Assert.AreEqual(4, texture.width, "width unchanged");
        Assert.AreEqual(2, texture.height, "height unchanged");
    }

    [Test]
    public void WholeLevelCallsAskForTheLevelsSize()
    {
        object[][] cases = { new object[] { 16, 8, 2, 8 }, new object[] { 16, 1, 2, 4 }, new object[] { 16, 8, 0, 128 } };
        foreach (object[] row in cases)
        {
            Texture2D texture = new Texture2D((int)row[0], (int)row[1]);
            int level = (int)row[2];
            string what = row[0] + " x " + row[1] + " level " + level;
            Assert.AreEqual(row[3], texture.GetPixels(level).Length, what);
            texture.SetPixels(Rendering.Filled((int)row[3], Color.red), level);
            Assert.AreEqual(Color.red, texture.GetPixels(level)[(int)row[3] - 1], what + " written");
        }
        Texture2D small = new Texture2D(4, 4, TextureFormat.ARGB32, false);
        small.SetPixels(Rendering.Filled(16, Color.green));
        small.SetPixel(1, 2, Color.blue);
        Assert.AreEqual(Color.blue, small.GetPixels()[2 * 4 + 1], "one texel in the whole image");
        Assert.AreEqual(Color.green, small.GetPixels(0, 0, 2, 2)[0], "a block of level 0");
        small.SetPixels(2, 2, 2, 2, Rendering.Filled(4, Color.white));
        Assert.AreEqual(Color.white, small.GetPixel(3, 3), "a block written");
        small.SetPixels32(new Color32[16]);
        Assert.AreEqual(new Color32(), small.GetPixels32()[5], "32-bit colours");
        string[] log = Rendering.Logged(delegate { small.GetPixels(3); });
        Assert.Contains("Invalid mip level", log[0]);
    }

    [Test]
    public void BlocksThatAreNegativeOrOverflowGiveAnErrorAndNoPixels()
    {
        Texture2D texture = new Texture2D(4, 4, TextureFormat.ARGB32, false);
        int[][] blocks = { new int[] { -1, 4 }, new int[] { 4, -1 }, new int[] { int.MaxValue, int.MaxValue },
                           new int[] { 65536, 65536 }, new int[] { int.MinValue, int.MinValue } };
        foreach (int[] block in blocks)
        {
            Color[] pixels = null;
            string[] log = Rendering.Logged(delegate { pixels = texture.GetPixels(0, 0, block[0], block[1]); });
            Assert.AreEqual(0, pixels.Length, "no pixels for " + block[0] + " x " + block[1]);
            Assert.AreEqual(1, log.Length, "one error for " + block[0] + " x " + block[1]);
        }
    }

    [Test]
    public void AShortArrayRaisesAndWritesNothing()
    {
        Cubemap cubemap = new Cubemap(4, TextureFormat.ARGB32, false);
        cubemap.SetPixels(Rendering.Filled(16, Color.red), CubemapFace.NegativeZ);
        Assert.Throws<OrvunException>(delegate { cubemap.SetPixels(Rendering.Filled(15, Color.blue), CubemapFace.NegativeZ); });
        Assert.AreEqual(Color.red, cubemap.GetPixels(CubemapFace.NegativeZ)[0], "the face is as it was");
        Assert.Throws<OrvunException>(delegate { cubemap.SetPixels(null, CubemapFace.NegativeZ); });

        Texture3D volume = new Texture3D(2, 2, 2, TextureFormat.ARGB32, false);
        volume.SetPixels(Rendering.Filled(8, Color.red));
        Assert.Throws<OrvunException>(delegate { volume.SetPixels(Rendering.Filled(7, Color.blue)); });
        Assert.AreEqual(Color.red, volume.GetPixels()[0], "the volume is as it was");
    }

    [Test]
    public void CubeFacesThroughTheirOverloads()
    {
        Cubemap cubemap = new Cubemap(4, TextureFormat.ARGB32, false);
        cubemap.SetPixels(Rendering.Filled(16, Color.green), CubemapFace.PositiveX);
        cubemap.SetPixel(CubemapFace.PositiveX, 0, 0, Color.red);
        Assert.AreEqual(Color.red, cubemap.GetPixel(CubemapFace.PositiveX, 0, 0), "one texel");
        Assert.AreEqual(Color.green, cubemap.GetPixels(CubemapFace.PositiveX)[15], "the face");
        cubemap.SmoothEdges();
        cubemap.Apply();
        Assert.AreEqual(16, cubemap.GetPixels(CubemapFace.PositiveX).Length, "still readable after Apply()");
        cubemap.Apply(false, true);
        Assert.Throws<OrvunException>(delegate { cubemap.GetPixels(CubemapFace.PositiveX); });
    }

    [Test]
    public void AnUnreadableTextureNamesItself()
    {
        Texture2D texture = new Texture2D(4, 4);
        texture.name = "Locked";
        texture.Apply(true, true);
        OrvunException thrown = Assert.Throws<OrvunException>(delegate { texture.GetPixels(); });
        Assert.AreEqual("Texture 'Locked' is not readable, the texture memory can not be accessed from scripts. " +
                        "You can make the texture readable in the Texture Import Settings.", thrown.Message);
        Assert.Throws<OrvunException>(delegate { texture.SetPixels(Rendering.Filled(16, Color.red)); });
        Assert.Throws<OrvunException>(delegate { texture.Apply(); });
        Assert.Throws<OrvunException>(delegate { texture.Resize(8, 8); });
    }

    [Test]
    public void ReadPixelsRebuildsTheMipLevelsUnlessToldNot()
    {
        Rendering.Call(typeof(GL), "INTERNAL_CALL_Internal_Clear", null, true, true, new Color(0, 1, 0, 1), 1.0f);
        Texture2D rebuilt = new Texture2D(16, 16);
        rebuilt.ReadPixels(new Rect(0, 0, 16, 16), 0, 0);
        Assert.AreEqual(new Color32(0, 255, 0, 255), rebuilt.GetPixels32(1)[0], "level 1 from the frame");
        Texture2D kept = new Texture2D(16, 16);
        kept.SetPixels(Rendering.Filled(64, Color.red), 1);
        kept.ReadPixels(new Rect(0, 0, 16, 16), 0, 0, false);
        Assert.AreEqual(new Color32(0, 255, 0, 255), kept.GetPixels32(0)[0], "level 0 from the frame");
        Assert.AreEqual(new Color32(255, 0, 0, 255), kept.GetPixels32(1)[0], "level 1 as it was");
    }

    [Test]
    public void PackingIntoAnAtlasOfTheDefaultSizeKeepsItReadable()
    {
        Texture2D atlas = new Texture2D(4, 4);
        Texture2D[] parts = { new Texture2D(8, 8), new Texture2D(4, 4) };
        Rect[] places = atlas.PackTextures(parts, 2);
        Assert.AreEqual(2, places.Length, "one place per texture");
        Assert.IsTrue(atlas.width <= 2048 && atlas.height <= 2048, "within the default atlas size");
        Assert.AreEqual(atlas.width * atlas.height, atlas.GetPixels().Length, "still readable");
    }
}
}
