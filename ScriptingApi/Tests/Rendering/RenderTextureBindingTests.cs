using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class RenderTextureBindingTests
{
    static object Field(object value, string name)
    {
        return value.GetType().GetField(name, System.Reflection.BindingFlags.NonPublic |
                                                  System.Reflection.BindingFlags.Instance).GetValue(value);
    }

    static bool Create(RenderTexture texture)
    {
        return (bool)Rendering.Call(typeof(RenderTexture), "INTERNAL_CALL_Create", null, texture);
    }

    static void Clear(Color colour)
    {
        Rendering.Call(typeof(GL), "INTERNAL_CALL_Internal_Clear", null, true, true, colour, 1.0f);
    }

    static Color32 ReadBack(int x, int y)
    {
        Texture2D read = new Texture2D(16, 16, TextureFormat.ARGB32, false);
        Rendering.Call(typeof(Texture2D), "INTERNAL_CALL_ReadPixels", null, read, new Rect(0, 0, 16, 16), 0, 0, false);
        return read.GetPixels32(0)[y * 16 + x];
    }

    [Test]
    public void DepthBitsMapToTheThreeDepthFormats()
    {
        RenderTexture texture = new RenderTexture(16, 16, 0);
        int[][] cases = { new int[] { 20, 24 }, new int[] { 16, 16 }, new int[] { 1, 16 }, new int[] { -1, 0 },
                          new int[] { 0, 0 }, new int[] { int.MaxValue, 24 } };
        foreach (int[] row in cases)
        {
            texture.depth = row[0];
            Assert.AreEqual(row[1], texture.depth, "depth " + row[0]);
        }
    }

    [Test]
    public void PowerOfTwoCountsZeroAsOne()
    {
        int[][] cases = { new int[] { 0, 0, 1 }, new int[] { 16, 8, 1 }, new int[] { 16, 12, 0 }, new int[] { 3, 4, 0 } };
        foreach (int[] row in cases)
        {
            RenderTexture texture = new RenderTexture(row[0], row[1], 0);
            Assert.AreEqual(row[2] == 1, texture.isPowerOfTwo, row[0] + " x " + row[1]);
            texture.isPowerOfTwo = row[2] != 1;
            Assert.AreEqual(row[2] == 1, texture.isPowerOfTwo, "the setter does nothing");
        }
    }

    [Test]
    public void ACreatedTextureKeepsItsSettings()
    {
        RenderTexture texture = new RenderTexture(8, 8, 16);
        Assert.IsTrue(Create(texture), "created");
        Assert.IsTrue((bool)Rendering.Call(typeof(RenderTexture), "INTERNAL_CALL_IsCreated", null, texture), "is created");
        string[] log = Rendering.Logged(delegate {
            Rendering.Call(typeof(RenderTexture), "Internal_SetWidth", null, texture, 32);
            texture.depth = 24;
            texture.isCubemap = true;
        });
        Assert.AreEqual(3, log.Length, "three refusals");
        Assert.Contains("Resizing of render texture that is loaded not supported!", log[0]);
        Assert.Contains("Setting depth of render texture that is loaded not supported!", log[1]);
        Assert.Contains("Setting dimension of already created render texture is not supported!", log[2]);
        Assert.AreEqual(8, (int)Rendering.Call(typeof(RenderTexture), "Internal_GetWidth", null, texture), "width kept");
        Assert.AreEqual(16, texture.depth, "depth kept");
        Rendering.Call(typeof(RenderTexture), "INTERNAL_CALL_Release", null, texture);
        Assert.IsTrue(!(bool)Rendering.Call(typeof(RenderTexture), "INTERNAL_CALL_IsCreated", null, texture), "released");
    }

    [Test]
    public void TemporariesComeFromThePoolAndGoBack()
    {
        RenderTexture temporary = RenderTexture.GetTemporary(16, 16, 20, RenderTextureFormat.ARGB32,
                                                             RenderTextureReadWrite.Default, 1);
        Assert.IsTrue(temporary != null, "given");
        Assert.AreEqual(24, temporary.depth, "20 bits ask for 24");
        Assert.AreEqual(0, Rendering.Logged(delegate { RenderTexture.ReleaseTemporary(temporary); }).Length, "returned");
        RenderTexture.ReleaseTemporary(null);
        RenderTexture own = new RenderTexture(16, 16, 0);
        string[] log = Rendering.Logged(delegate { RenderTexture.ReleaseTemporary(own); });
        Assert.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer", log[0]);
    }

    [Test]
    public void RenderTargetsSwitchAndReadPixelsReadsTheActiveOne()
    {
        Clear(new Color(1, 0, 0, 1));
        RenderTexture target = new RenderTexture(16, 16, 0);
        Assert.IsTrue(Create(target), "created");
        RenderTexture.active = target;
        Assert.IsTrue(RenderTexture.active == target, "active");
        Clear(new Color(0, 1, 0, 1));
        Assert.AreEqual(new Color32(0, 255, 0, 255), ReadBack(4, 4), "the texture holds green");
        RenderTexture.active = null;
        Assert.IsTrue(RenderTexture.active == null, "the screen again");
        Assert.AreEqual(new Color32(255, 0, 0, 255), ReadBack(4, 4), "the screen kept red");
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(4, 4), "as the back buffer says");
    }

    [Test]
    public void RenderBuffersNameTheirTexture()
    {
        RenderTexture texture = new RenderTexture(8, 8, 16);
        object[] args = { new RenderBuffer() };
        Rendering.Call(typeof(RenderTexture), "GetColorBuffer", texture, args);
        Assert.AreEqual(texture.GetInstanceIdentifier(), Field(args[0], "m_RenderTextureInstanceID"), "the texture's ID");
        Assert.IsTrue((IntPtr)Field(args[0], "m_BufferPtr") != IntPtr.Zero, "made on request");
        Assert.IsTrue((bool)Rendering.Call(typeof(RenderTexture), "INTERNAL_CALL_IsCreated", null, texture), "created");
    }
}
}
