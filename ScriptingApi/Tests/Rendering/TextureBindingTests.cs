using System;
using System.Runtime.Serialization;
using System.Security;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class TextureBindingTests
{
    const string kNotReadable = "Texture '' is not readable, the texture memory can not be accessed from scripts. " +
                                "You can make the texture readable in the Texture Import Settings.";

    static int Width(Texture texture) { return (int)Rendering.Call(typeof(Texture), "Internal_GetWidth", null, texture); }

    [Test]
    public void AnisotropyModesGiveTheDeviceTheirLimits()
    {
        Texture.anisotropicFiltering = AnisotropicFiltering.ForceEnable;
        Texture.SetGlobalAnisotropicFilteringLimits(2, 8);
        object[][] cases = {
            new object[] { "forced, as set", 2, 8, null },
            new object[] { "forced, the defaults", 9, 16, new int[] { -1, -1 } },
            new object[] { "enabled", 1, 16, AnisotropicFiltering.Enable },
            new object[] { "disabled", 1, 1, AnisotropicFiltering.Disable },
        };
        foreach (object[] row in cases)
        {
            if (row[3] is int[])
                Texture.SetGlobalAnisotropicFilteringLimits(((int[])row[3])[0], ((int[])row[3])[1]);
            else if (row[3] != null)
                Texture.anisotropicFiltering = (AnisotropicFiltering)row[3];
            int minimum, maximum;
            RenderingNatives.AnisoLimits(out minimum, out maximum);
            Assert.AreEqual(row[1], minimum, (string)row[0] + " minimum");
            Assert.AreEqual(row[2], maximum, (string)row[0] + " maximum");
        }
        Assert.AreEqual(AnisotropicFiltering.Disable, Texture.anisotropicFiltering, "the mode reads back");
    }

    [Test]
    public void Pixels32RoundTripAndAShortArrayWritesNothing()
    {
        Texture2D texture = new Texture2D(4, 4, TextureFormat.ARGB32, false);
        Color32 red = new Color32(255, 0, 0, 255);
        texture.SetPixels32(Rendering.Filled(16, red), 0);
        Assert.AreEqual(red, texture.GetPixels32(0)[15], "written");
        string[] log = Rendering.Logged(delegate { texture.SetPixels32(Rendering.Filled(15, new Color32(0, 0, 255, 255)), 0); });
        Assert.AreEqual(0, log.Length, "one short reports nothing");
        Assert.AreEqual(red, texture.GetPixels32(0)[0], "and writes nothing");
    }

    [Test]
    public void GetPixels32PastTheMipLevelsIsRefused()
    {
        Texture2D texture = new Texture2D(4, 4, TextureFormat.ARGB32, true);
        Assert.AreEqual(3, texture.mipmapCount, "4, 2, 1");
        Assert.AreEqual(1, texture.GetPixels32(2).Length, "the last level");
        foreach (int level in new int[] { 3, -1, int.MaxValue })
        {
            Color32[] pixels = null;
            int l = level;
            string[] log = Rendering.Logged(delegate { pixels = texture.GetPixels32(l); });
            Assert.AreEqual(0, pixels.Length, "empty at " + level);
            Assert.AreEqual(1, log.Length, "an error at " + level);
        }
    }

    [Test]
    public void LoadRawTextureDataNeedsTheWholeImage()
    {
        Texture2D texture = new Texture2D(2, 2, TextureFormat.ARGB32, false);
        byte[] bytes = new byte[16];
        for (int i = 0; i < 16; ++i)
            bytes[i] = 0xFF;
        texture.LoadRawTextureData(bytes);
        Assert.AreEqual(new Color32(255, 255, 255, 255), texture.GetPixels32(0)[3], "exactly the image");
        OrvunException thrown = Assert.Throws<OrvunException>(delegate { texture.LoadRawTextureData(new byte[15]); });
        Assert.AreEqual("LoadRawTextureData: not enough data provided (will result in overread).", thrown.Message);
        Assert.Throws<OrvunException>(delegate { texture.LoadRawTextureData(null); });
    }

    [Test]
    public void AnUnreadableTextureRaisesOnPixelAccess()
    {
        Texture2D texture = new Texture2D(2, 2, TextureFormat.ARGB32, false);
        texture.Apply(false, true);
        Action[] calls = {
            delegate { texture.GetPixel(0, 0); },
            delegate { texture.GetPixels32(0); },
            delegate { texture.SetPixels32(new Color32[4], 0); },
            delegate { texture.LoadRawTextureData(new byte[16]); },
            delegate { texture.EncodeToPNG(); },
            delegate { texture.Apply(false, false); },
        };
        for (int i = 0; i < calls.Length; ++i)
            Assert.AreEqual(kNotReadable, Assert.Throws<OrvunException>(calls[i]).Message, "call " + i);
        Assert.AreEqual(2, Width(texture), "the size stays readable");
    }

    [Test]
    public void RefusedCreationDestroysTheHalfMadeTexture()
    {
        object[][] cases = {
            new object[] { typeof(Texture2D), new object[] { null, 20000, 4, TextureFormat.ARGB32, false, false, IntPtr.Zero } },
            new object[] { typeof(Cubemap), new object[] { null, 3, TextureFormat.ARGB32, false } },
            new object[] { typeof(Texture3D), new object[] { null, 3, 4, 4, TextureFormat.ARGB32, false } },
        };
        foreach (object[] row in cases)
        {
            Type type = (Type)row[0];
            object[] arguments = (object[])row[1];
            Texture wrapper = (Texture)FormatterServices.GetUninitializedObject(type);
            arguments[0] = wrapper;
            string[] log = null;
            OrvunException thrown = null;
            log = Rendering.Logged(delegate {
                thrown = Assert.Throws<OrvunException>(delegate { Rendering.Call(type, "Internal_Create", null, arguments); });
            });
            Assert.AreEqual("Failed to create texture because of invalid parameters.", thrown.Message, type.Name);
            Assert.IsTrue(log.Length >= 1, type.Name + " says why");
            Assert.IsTrue(wrapper == null, type.Name + " is destroyed");
        }
    }

    [Test]
    public void ACubeFacePastItsMipLevelsIsOnePixel()
    {
        Cubemap cubemap = new Cubemap(4, TextureFormat.ARGB32, true);
        Assert.AreEqual(16, cubemap.GetPixels(CubemapFace.PositiveY, 0).Length, "level 0");
        Assert.AreEqual(1, cubemap.GetPixels(CubemapFace.PositiveY, 9).Length, "sides stay at least 1");
        cubemap.SetPixels(new Color[] { Color.red, Color.red, Color.red, Color.red }, CubemapFace.NegativeZ, 1);
        Assert.AreEqual(Color.red, cubemap.GetPixels(CubemapFace.NegativeZ, 1)[3], "a face's level written");
    }

    [Test]
    public void AVolumeReadsBackWhatWasWritten()
    {
        Texture3D volume = new Texture3D(2, 2, 2, TextureFormat.ARGB32, false);
        Assert.AreEqual(2, volume.depth, "depth");
        Color[] colours = new Color[8];
        colours[7] = Color.green;
        volume.SetPixels(colours, 0);
        Color[] back = volume.GetPixels(0);
        Assert.AreEqual(8, back.Length, "width x height x depth");
        Assert.AreEqual(Color.green, back[7], "the last voxel");
    }

    static Texture2D Drawn(Color colour)
    {
        Rendering.Call(typeof(GL), "INTERNAL_CALL_Internal_Clear", null, true, true, colour, 1.0f);
        Texture2D texture = new Texture2D(16, 16, TextureFormat.ARGB32, false);
        Rendering.Call(typeof(Texture2D), "INTERNAL_CALL_ReadPixels", null, texture, new Rect(0, 0, 16, 16), 0, 0,
                       false);
        return texture;
    }

    [Test]
    public void ReadPixelsReadsWhatWasDrawn()
    {
        Texture2D texture = Drawn(new Color(0, 1, 0, 1));
        Assert.AreEqual(new Color32(0, 255, 0, 255), texture.GetPixels32(0)[8 * 16 + 8], "the cleared colour");
    }

    [Test]
    public void ReadPixelsIsRefusedOnceTheScreenMayNotBeRead()
    {
        Texture2D texture = new Texture2D(16, 16, TextureFormat.ARGB32, false);
        RenderingNatives.ForbidScreenRead();
        SecurityException thrown = Assert.Throws<SecurityException>(delegate {
            Rendering.Call(typeof(Texture2D), "INTERNAL_CALL_ReadPixels", null, texture, new Rect(0, 0, 16, 16), 0, 0,
                           false);
        });
        Assert.Contains("Reading from the screen is not allowed", thrown.Message);
    }

    [Test]
    public void EncodeToPNGAndLoadImageRoundTrip()
    {
        Texture2D drawn = Drawn(new Color(1, 0, 0, 1));
        byte[] png = drawn.EncodeToPNG();
        Assert.AreEqual(0x89, (int)png[0], "a PNG signature");
        Assert.AreEqual((int)'P', (int)png[1], "a PNG signature");
        Texture2D loaded = new Texture2D(2, 2);
        Assert.IsTrue(loaded.LoadImage(png), "loaded");
        Assert.AreEqual(16, Width(loaded), "the file's width");
        Assert.AreEqual(new Color32(255, 0, 0, 255), loaded.GetPixels32(0)[0], "the drawn colour");
        Assert.AreEqual(TextureFormat.ARGB32, loaded.format, "a plain texture takes the decoded format");
        // A block-compressed texture is compressed again; its blocks hold the one colour exactly.
        Texture2D compressed = new Texture2D(4, 4, TextureFormat.DXT5, false);
        Assert.IsTrue(compressed.LoadImage(png), "loaded compressed");
        Assert.AreEqual(TextureFormat.DXT5, compressed.format, "stays compressed");
        Assert.AreEqual(new Color32(255, 0, 0, 255), compressed.GetPixels32(0)[255], "the drawn colour in blocks");
        string[] log = Rendering.Logged(delegate { Assert.IsTrue(!loaded.LoadImage(new byte[] { 1, 2, 3 }), "refused"); });
        Assert.IsTrue(log.Length >= 1, "says why");
        Assert.AreEqual(8, Width(loaded), "the error image");
    }
}
}
