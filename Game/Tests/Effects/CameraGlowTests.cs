using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunGame.Effects;

namespace OrvunGameEffectsTests
{
// The glow of the camera drawing the 960 x 640 screen, as the stage's does: a mid-grey square of 16 x
// 16 pixels (472 to 487 across, 312 to 327 up) on black. The glow's quarter-size buffers are 240 x
// 160 and the square fills their texels 118 to 121 across and 78 to 81 up.
public class CameraGlowTests
{
    const int Width = 960, Height = 640;
    const int Left = 472, Bottom = 312, Side = 16;
    const float Grey = 0.5f;

    static Camera GlowCamera(out CameraGlow glow, out GameObject square)
    {
        EffectScene.UseGameResources();
        square = EffectScene.Box("Square", Vector3.zero, 0.5f, EffectScene.Flat(new Color(Grey, Grey, Grey, 1f)));
        Camera eye = EffectScene.Eye("Eye", new Vector3(0f, 0f, -5f), Vector3.zero);
        eye.targetTexture = null;
        eye.ResetAspect();
        eye.orthographic = true;
        eye.orthographicSize = 10f;
        glow = eye.gameObject.AddComponent<CameraGlow>();
        glow.shrinkShader = Resources.Load(CameraGlow.DownsampleShaderResource, typeof(Shader)) as Shader;
        return eye;
    }

    static Color32[] Screen()
    {
        RenderTexture.active = null;
        Texture2D picture = new Texture2D(Width, Height, TextureFormat.ARGB32, false);
        picture.ReadPixels(new Rect(0, 0, Width, Height), 0, 0);
        Color32[] pixels = picture.GetPixels32();
        OrvunEngine.Object.DestroyImmediate(picture);
        return pixels;
    }

    // The buffer after the downsample: the square's grey squared inside it, 0 around it.
    static float[,] Downsampled()
    {
        float[,] q = new float[Width / 4, Height / 4];
        for (int y = Bottom / 4; y < (Bottom + Side) / 4; ++y)
            for (int x = Left / 4; x < (Left + Side) / 4; ++x)
                q[x, y] = Grey * Grey;
        return q;
    }

    // One cone pass of iteration 0: four bilinear taps half a texel off, summed times the alpha,
    // which is the 1-2-1 kernel in both directions; the buffer holds 8 bits clamped to 0..1.
    static float[,] Blurred(float[,] q, float alpha)
    {
        int w = q.GetLength(0), h = q.GetLength(1);
        float[,] b = new float[w, h];
        float[] k = { 1f, 2f, 1f };
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
            {
                float sum = 0f;
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i)
                        sum += k[i] * k[j] * q[x + i - 1, y + j - 1];
                b[x, y] = Math.Min(1f, sum / 16f * 4f * alpha);
            }
        return b;
    }

    // The buffer drawn over the picture point-sampled, each texel over its 4 x 4 pixels: the light
    // it adds at the pixel.
    static float Upsampled(float[,] b, int px, int py)
    {
        return b[px / 4, py / 4];
    }

    // Distances in pixels from the square's left and right edges, along its middle row: outside it,
    // and (negative) inside it.
    static readonly int[] Distances = { 12, 8, 6, 4, 3, 2, 1, 0, -1, -3, -4 };
    const int MiddleRow = Bottom + Side / 2;

    static void AddsTheLight(float[,] buffer, float weight, Color32[] picture, string what)
    {
        foreach (int d in Distances)
        {
            int left = Left - d, right = Left + Side - 1 + d;
            float under = d > 0 ? 0f : Grey;
            float expected = Math.Min(1f, under + Math.Min(1f, Upsampled(buffer, left, MiddleRow) * weight)) * 255f;
            Assert.AreNear(expected, picture[MiddleRow * Width + left].r, 4f, what + ": at pixel " + left);
            Assert.AreNear(expected, picture[MiddleRow * Width + right].g, 4f, what + ": at its mirror pixel " + right);
        }
        Assert.AreEqual((byte)0, picture[10 * Width + 10].r, what + ": far from it the screen stays black");
    }

    [Test]
    public void WithoutBlurPassesTheDownsampledImageAloneIsAdded()
    {
        CameraGlow glow;
        GameObject square;
        Camera eye = GlowCamera(out glow, out square);
        float[] strengths = { 1.5f, 0.5f };
        foreach (float strength in strengths)
        {
            glow.passCount = 0;
            glow.strength = strength;
            eye.Render();
            AddsTheLight(Downsampled(), Math.Min(strength, 1f), Screen(),
                         "strength " + strength);
        }
        EffectScene.Destroy(square, eye);
    }

    // The whole screen, and areas round the square that leave out most of the screen: the buffers
    // then hold only the area, and the light they add lands where it came from all the same.
    [Test]
    public void OneBlurPassAddsTheBlurredLightAroundTheSquare()
    {
        Rect[] areas = { new Rect(0f, 0f, 1f, 1f), new Rect(0.45f, 0f, 0.55f, 1f), new Rect(0.45f, 0.4f, 0.1f, 0.3f) };
        CameraGlow glow;
        GameObject square;
        Camera eye = GlowCamera(out glow, out square);
        foreach (Rect area in areas)
        {
            glow.passCount = 1;
            glow.strength = 1.5f;
            glow.glowArea = area;
            eye.Render();
            Color32[] picture = Screen();
            AddsTheLight(Blurred(Downsampled(), 0.375f), 1f, picture, "one pass over " + area);
            Assert.IsTrue(picture[MiddleRow * Width + Left - 3].r > 15, area + ": the blur reaches beyond the square");
        }
        EffectScene.Destroy(square, eye);
    }

    // Areas given in the screen's 0..1 coordinates, grown to the 240 x 160 grid of quarter texels.
    [Test]
    public void TheBuffersCoverTheGlowAreaInWholeQuarterTexels()
    {
        Rect[] areas = {
            new Rect(0f, 0f, 1f, 1f), new Rect(0.207f, 0f, 0.587f, 1f), new Rect(0.5f, 0.5f, 0f, 0f),
            new Rect(-0.5f, 0.25f, 3f, 0.5f), new Rect(1.5f, 0f, 1f, 1f),
        };
        // Left, bottom, right and top quarter texel of each.
        int[,] texels = { { 0, 0, 240, 160 }, { 49, 0, 191, 160 }, { 120, 80, 121, 81 }, { 0, 40, 240, 120 }, { 239, 0, 240, 160 } };
        CameraGlow glow;
        GameObject square;
        Camera eye = GlowCamera(out glow, out square);
        for (int i = 0; i < areas.Length; ++i)
        {
            glow.glowArea = areas[i];
            Rect covered = glow.BufferArea(Width, Height);
            float[] expected = { texels[i, 0] / 240f, texels[i, 1] / 160f, texels[i, 2] / 240f, texels[i, 3] / 160f };
            float[] got = { covered.minX, covered.minY, covered.maxX, covered.maxY };
            for (int side = 0; side < 4; ++side)
                Assert.AreNear(expected[side], got[side], 1e-5f, areas[i] + ": side " + side + " of " + covered);
        }
        EffectScene.Destroy(square, eye);
    }

    // A 16 x 16 image red on its left half and white on its right, the glow over its right half:
    // the 2 x 4 buffer of that half is white all over, none of the red shrunk into it.
    [Test]
    public void TheDownsampleShrinksOnlyTheGlowArea()
    {
        CameraGlow glow;
        GameObject square;
        Camera eye = GlowCamera(out glow, out square);
        Texture2D halves = new Texture2D(16, 16, TextureFormat.ARGB32, false);
        Color32[] texels = new Color32[256];
        for (int i = 0; i < texels.Length; ++i)
            texels[i] = i % 16 < 8 ? new Color32(255, 0, 0, 255) : new Color32(255, 255, 255, 255);
        halves.SetPixels32(texels);
        halves.Apply();
        RenderTexture source = new RenderTexture(16, 16, 0);
        EffectScene.Fill(halves, source);
        RenderTexture buffer = new RenderTexture(2, 4, 0);
        glow.glowArea = new Rect(0.5f, 0f, 0.5f, 1f);
        glow.DownsampleQuarter(source, buffer);
        Color32[] shrunk = EffectScene.Read(buffer);
        Assert.AreEqual(8, shrunk.Length, "the buffer's texels");
        foreach (Color32 texel in shrunk)
            Assert.IsTrue(texel.r > 240 && texel.g > 240 && texel.b > 240, "a texel of the white half: " + texel);
        EffectScene.Destroy(square, eye, halves, source, buffer);
    }

    [Test]
    public void TheGlowIsAddedOnlyOverItsArea()
    {
        CameraGlow glow;
        GameObject square;
        Camera eye = GlowCamera(out glow, out square);
        glow.passCount = 1;
        glow.strength = 1.5f;
        // The left half of the screen ends in the middle of the square (pixel 480).
        glow.glowArea = new Rect(0f, 0f, 0.5f, 1f);
        eye.Render();
        Color32[] picture = Screen();
        float[,] buffer = Blurred(Downsampled(), 0.375f);
        foreach (int d in Distances)
        {
            int left = Left - d, right = Left + Side - 1 + d;
            float under = d > 0 ? 0f : Grey;
            float expected = Math.Min(1f, under + Math.Min(1f, Upsampled(buffer, left, MiddleRow))) * 255f;
            Assert.AreNear(expected, picture[MiddleRow * Width + left].r, 4f, "inside the area: at pixel " + left);
            Assert.AreNear(under * 255f, picture[MiddleRow * Width + right].r, 4f, "outside it: no light at pixel " + right);
        }
        Assert.IsTrue(picture[MiddleRow * Width + Left - 3].r > 15, "the blur reaches beyond the square inside the area");
        EffectScene.Destroy(square, eye);
    }

    [Test]
    public void SettingsAreClampedAndKeptEachFrame()
    {
        CameraGlow glow;
        GameObject square;
        Camera eye = GlowCamera(out glow, out square);
        glow.passCount = 40;
        glow.strength = -2f;
        glow.spreadStep = 0.2f;
        eye.Render();
        Assert.AreEqual(30, glow.passCount, "passCount");
        Assert.AreEqual(0f, glow.strength, "strength");
        Assert.AreEqual(0.5f, glow.spreadStep, "spreadStep");
        // A strength of 0 adds nothing, around the square or over it.
        Color32[] picture = Screen();
        foreach (int d in Distances)
            Assert.AreNear(d > 0 ? 0f : Grey * 255f, picture[MiddleRow * Width + Left - d].r, 1f, "no light " + d + " pixels out");
        EffectScene.Destroy(square, eye);
    }

    [Test]
    public void TheBlurAndCompositeWeightsFollowTheStrength()
    {
        float[] strengths = { 3f, 1.5f, 0.5f };
        float[] blur = { 0.75f, 0.375f, 0.25f };
        float[] composite = { 1f, 1f, 0.5f };
        CameraGlow glow;
        GameObject square;
        Camera eye = GlowCamera(out glow, out square);
        for (int i = 0; i < strengths.Length; ++i)
        {
            glow.strength = strengths[i];
            eye.Render();
            Assert.AreNear(blur[i], CameraGlow.ConeMaterial().color.a, 1e-6f, "strength " + strengths[i] + ": blur alpha");
            Assert.AreNear(composite[i], CameraGlow.AddMaterial().color.a, 1e-6f, "strength " + strengths[i] + ": composite alpha");
        }
        EffectScene.Destroy(square, eye);
    }

    [Test]
    public void BuffersAreAQuarterOfTheSourceAndNeverEmpty()
    {
        int[] sizes = { 1024, 768, 6, 3, 1 };
        int[] quarters = { 256, 192, 1, 1, 1 };
        for (int i = 0; i < sizes.Length; ++i)
            Assert.AreEqual(quarters[i], CameraGlow.QuarterOf(sizes[i]), "a quarter of " + sizes[i]);

        // A grey 3 x 3 image still glows: its 1 x 1 buffers hold its grey, which the blur brightens.
        CameraGlow glow;
        GameObject square;
        Camera eye = GlowCamera(out glow, out square);
        Texture2D centre = new Texture2D(3, 3, TextureFormat.ARGB32, false);
        Color32 grey = new Color32(102, 102, 102, 255);
        centre.SetPixels32(new Color32[] { grey, grey, grey, grey, grey, grey, grey, grey, grey });
        centre.Apply();
        RenderTexture source = new RenderTexture(3, 3, 0);
        EffectScene.Fill(centre, source);
        // The destination shows the image already, as the camera hands it over.
        RenderTexture dest = new RenderTexture(3, 3, 0);
        EffectScene.Fill(centre, dest);
        typeof(CameraGlow).GetMethod("OnRenderImage", BindingFlags.NonPublic | BindingFlags.Instance)
            .Invoke(glow, new object[] { source, dest });
        Color32 corner = EffectScene.Read(dest)[0];
        Assert.IsTrue(corner.r > 150, "the grey image with its glow added: " + corner);
        EffectScene.Destroy(square, eye, centre, source, dest);
    }

    [Test]
    public void WithoutADownsampleShaderTheGlowSwitchesOff()
    {
        EffectScene.UseGameResources();
        Camera eye = EffectScene.Eye("Eye", new Vector3(0f, 0f, -5f), Vector3.zero);
        CameraGlow glow = eye.gameObject.AddComponent<CameraGlow>();
        OrvunEngineTests.Natives.BeginLogCapture();
        OrvunEngineTests.SceneNatives.RunFrame(0.02f, 0);
        string[] logged = OrvunEngineTests.Natives.EndLogCapture();
        Assert.AreEqual(1, logged.Length, "one warning");
        Assert.Contains(CameraGlow.MissingShrinkShaderText, logged[0]);
        Assert.IsTrue(!glow.enabled, "disabled");
        EffectScene.Destroy(eye);
    }

    // The quad's v runs 1 to 0 for a flipped source: a picture red at the bottom and blue at the
    // top comes out upside down.
    [Test]
    public void AnInvertedQuadDrawsTheSourceUpsideDown()
    {
        EffectScene.UseGameResources();
        Texture2D halves = new Texture2D(4, 4, TextureFormat.ARGB32, false);
        Color32[] texels = new Color32[16];
        for (int i = 0; i < 16; ++i)
            texels[i] = i < 8 ? new Color32(255, 0, 0, 255) : new Color32(0, 0, 255, 255);
        halves.SetPixels32(texels);
        halves.filterMode = FilterMode.Point;
        halves.Apply();
        RenderTexture source = new RenderTexture(4, 4, 0);
        source.filterMode = FilterMode.Point;
        EffectScene.Fill(halves, source);
        bool[] inverts = { false, true };
        foreach (bool invert in inverts)
        {
            RenderTexture dest = new RenderTexture(4, 4, 0);
            RenderTexture.active = dest;
            source.SetGlobalShaderProperty(BlitUtil.SourceTextureProperty);
            GL.PushMatrix();
            GL.LoadOrtho();
            BlitUtil.ModeMaterial(BlitBlendMode.Copy).SetPass(0);
            BlitUtil.EmitQuad(invert);
            GL.PopMatrix();
            Color32[] picture = EffectScene.Read(dest);
            Color32 bottom = picture[0], top = picture[15];
            Assert.IsTrue(invert ? bottom.b > 200 && top.r > 200 : bottom.r > 200 && top.b > 200,
                          "inverted " + invert + ": bottom " + bottom + ", top " + top);
            EffectScene.Destroy(dest);
        }
        EffectScene.Destroy(source, halves);
    }

    // Each blend mode over a mid-grey target with a source of (0.8, 0.4, 0.2, 0.5).
    [Test]
    public void TheBlendModesMixTheSourceWithTheTarget()
    {
        EffectScene.UseGameResources();
        float[] s = { 0.8f, 0.4f, 0.2f };
        const float sa = 0.5f, d = 0.5f;
        Func<float, float>[] modes = {
            x => x, x => Math.Min(1f, x + d), x => x * d, x => x + d * (1 - x), x => x * sa + d * (1 - sa), x => d * (1 - x),
        };
        Texture2D one = new Texture2D(2, 2, TextureFormat.ARGB32, false);
        Color32 colour = new Color32(204, 102, 51, 128);
        one.SetPixels32(new Color32[] { colour, colour, colour, colour });
        one.Apply();
        RenderTexture source = new RenderTexture(2, 2, 0);
        EffectScene.Fill(one, source);
        for (int m = 0; m < modes.Length; ++m)
        {
            RenderTexture dest = new RenderTexture(2, 2, 0);
            RenderTexture.active = dest;
            GL.Clear(false, true, new Color(d, d, d, 1f));
            BlitUtil.CopyWithMode(source, dest, (BlitBlendMode)m);
            Color32 got = EffectScene.Read(dest)[0];
            byte[] channels = { got.r, got.g, got.b };
            for (int c = 0; c < 3; ++c)
                Assert.AreNear(modes[m](s[c]) * 255f, channels[c], 3f, (BlitBlendMode)m + ", channel " + c);
            EffectScene.Destroy(dest);
        }
        EffectScene.Destroy(source, one);
    }
}
}
