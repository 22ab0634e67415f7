using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UIPictureTests
{
    static Texture2D NewTexture(int width, int height)
    {
        return new Texture2D(width, height, TextureFormat.ARGB32, false);
    }

    // A picture under a new panel, without material or texture yet.
    static UIPicture NewPicture(out UIRenderPanel panel)
    {
        panel = UIDraw.NewPanel("Panel");
        return UIHelper.CreateChild<UIPicture>(panel.gameObject);
    }

    // A picture given a texture of the size, so that it makes its material on "UI/Colored".
    static UIPicture TexturedPicture(out UIRenderPanel panel, int width, int height)
    {
        UIDraw.LoadShader("UIColored.shader", "UI/Colored");
        UIPicture picture = NewPicture(out panel);
        picture.mainTexture = NewTexture(width, height);
        return picture;
    }

    static Vector2[] TexCoords(UIWidget widget)
    {
        BufferList<Vector2> uv = new BufferList<Vector2>();
        widget.CopyGeometryTo(new BufferList<Vector3>(), uv, new BufferList<Color32>(), null, null);
        Vector2[] result = new Vector2[uv.count];
        for (int i = 0; i < uv.count; ++i)
            result[i] = uv[i];
        return result;
    }

    static Color32 FirstColor(UIWidget widget)
    {
        BufferList<Color32> colors = new BufferList<Color32>();
        widget.CopyGeometryTo(new BufferList<Vector3>(), new BufferList<Vector2>(), colors, null, null);
        Assert.AreEqual(4, colors.count, "one quad");
        return colors[0];
    }

    [Test]
    public void ATextureMakesOneHiddenMaterialThatASecondTextureReuses()
    {
        UIDraw.LoadShader("UIColored.shader", "UI/Colored");
        UIRenderPanel panel;
        UIPicture picture = NewPicture(out panel);
        Assert.IsTrue(picture.material == null, "no texture, no material");
        Texture2D first = NewTexture(4, 4);
        picture.mainTexture = first;
        Material own = picture.ownMaterial;
        Assert.IsTrue(own != null && picture.hasOwnMaterial, "a material of its own");
        Assert.IsTrue(picture.material == own, "the widget's material");
        Assert.AreEqual(HideFlags.DontSave, own.hideFlags, "not saved with the scene");
        Assert.AreEqual("UI/Colored", own.shader.name, "the default shader");
        Assert.IsTrue(own.mainTexture == first, "the texture on it");
        Texture2D second = NewTexture(8, 8);
        picture.mainTexture = second;
        Assert.IsTrue(picture.ownMaterial == own && picture.material == own, "the second texture reuses it");
        Assert.IsTrue(own.mainTexture == second && picture.mainTexture == second, "with the second texture");
        UIDraw.Frame();
        Assert.IsTrue(picture.panel == panel, "registered with the panel");
        Assert.AreEqual(1, panel.liveBatches.count, "one draw call");
    }

    [Test]
    public void AnotherMaterialOrTheWidgetsEndDestroysTheOwnMaterial()
    {
        UIRenderPanel panel;
        UIPicture picture = TexturedPicture(out panel, 4, 4);
        Material own = picture.ownMaterial;
        Material other = UIDraw.ColoredMaterial("Other");
        picture.material = other;
        UIDraw.Frame();
        Assert.IsTrue(own == null, "the own material is destroyed");
        Assert.IsTrue(!picture.hasOwnMaterial && picture.material == other, "the other material is used");
        UIPicture second = UIHelper.CreateChild<UIPicture>(panel.gameObject);
        second.mainTexture = NewTexture(4, 4);
        Material secondOwn = second.ownMaterial;
        Object.Destroy(second.gameObject);
        UIDraw.Frame();
        UIDraw.Frame();
        Assert.IsTrue(secondOwn == null, "destroyed with the widget");
        Assert.IsTrue(other != null, "a material it did not make stays");
    }

    [Test]
    public void SnappingScalesToTheTexelsOfTheSourceRectangle()
    {
        UIRenderPanel panel;
        UIPicture picture = TexturedPicture(out panel, 256, 128);
        picture.sourceRect = new Rect(0f, 0f, 0.5f, 1f);
        picture.transform.localPosition = new Vector3(10.3f, 4.6f, 0f);
        picture.SnapToPixels();
        Assert.AreEqual(new Vector3(128f, 128f, 1f), picture.transform.localScale, "scale");
        Assert.AreEqual(new Vector3(10f, 5f, 0f), picture.transform.localPosition, "whole pixels, even sides");
    }

    [Test]
    public void TheQuadsTextureCoordinatesFollowTheSourceRectangle()
    {
        UIRenderPanel panel;
        UIPicture picture = TexturedPicture(out panel, 4, 4);
        picture.sourceRect = new Rect(0.25f, 0.5f, 0.5f, 0.25f);
        UIDraw.Frame();
        Vector2[] uv = TexCoords(picture);
        Vector2[] expected = { new Vector2(0.75f, 0.75f), new Vector2(0.75f, 0.5f), new Vector2(0.25f, 0.5f),
                               new Vector2(0.25f, 0.75f) };
        Assert.AreEqual(4, uv.Length, "one quad");
        for (int i = 0; i < 4; ++i)
            Assert.AreEqual(expected[i], uv[i], "corner " + i);
        Assert.IsTrue(!picture.RefreshGeometry(panel, false), "nothing left to rebuild");
        picture.sourceRect = new Rect(0.25f, 0.5f, 0.5f, 0.25f);
        Assert.IsTrue(!picture.RefreshGeometry(panel, false), "the same rectangle marks nothing");
        picture.sourceRect = new Rect(0f, 0f, 1f, 1f);
        Assert.IsTrue(picture.RefreshGeometry(panel, false), "another rectangle rebuilds");
        Assert.AreEqual(new Vector2(1f, 1f), TexCoords(picture)[0], "the new rectangle's top right");
    }

    // Panel alpha 0.5 on tint (1, 0.5, 0.25, 1): a shader named premultiplied scales r, g and b with it.
    [Test]
    public void APremultipliedShaderScalesTheColourByTheAlpha()
    {
        string text = System.IO.File.ReadAllText(System.IO.Path.Combine(UIDrawTestPaths.Shaders, "UIColored.shader"));
        Shader marked = new Material(text.Replace("\"UI/Colored\"", "\"UI/Colored Premultiplied\"")).shader;
        Shader plain = UIDraw.LoadShader("UIColored.shader", "UI/Colored");
        UIRenderPanel panel;
        UIPicture picture = NewPicture(out panel);
        picture.mainTexture = NewTexture(4, 4);
        picture.color = new Color(1f, 0.5f, 0.25f, 1f);
        panel.alpha = 0.5f;
        UIDraw.Frame();
        Assert.IsTrue(!picture.usesPremultipliedAlpha, "the plain shader");
        Assert.AreEqual((Color32)new Color(1f, 0.5f, 0.25f, 0.5f), FirstColor(picture), "plain");
        picture.shader = marked;
        Assert.IsTrue(picture.material.shader == marked, "the material takes the new shader");
        Assert.IsTrue(picture.usesPremultipliedAlpha, "the marked shader");
        picture.Invalidate();
        UIDraw.Frame();
        Assert.AreEqual((Color32)new Color(0.5f, 0.25f, 0.125f, 0.5f), FirstColor(picture), "premultiplied");
        panel.alpha = 1f;
        UIDraw.Frame();
        Assert.AreEqual((Color32)new Color(1f, 0.5f, 0.25f, 1f), FirstColor(picture), "alpha 1 leaves it");
        Assert.IsTrue(plain != null, "the plain shader was found first");
    }

    // Without the default shader a material would be made with none and fail on every rebuild.
    [Test]
    public void WithoutTheDefaultShaderItLogsOnceAndStaysOutOfThePanel()
    {
        UIRenderPanel panel;
        UIPicture picture = NewPicture(out panel);
        Assert.IsTrue(Shader.Find("UI/Colored") == null, "no shader of that name in this run");
        string[] logged = UIDraw.Logged(() =>
        {
            picture.mainTexture = NewTexture(4, 4);
            UIDraw.Frame();
            UIDraw.Frame();
            Assert.IsTrue(picture.material == null, "no material");
        });
        Assert.AreEqual(1, logged.Length, "one message: " + string.Join(" / ", logged));
        Assert.Contains("UI/Colored", logged[0]);
        Assert.Contains("\"Panel/Picture\"", logged[0]);
        Assert.IsTrue(!picture.hasOwnMaterial, "nothing owned");
        Assert.AreEqual(0, panel.members.count, "not registered");
        Assert.AreEqual(0, panel.liveBatches.count, "nothing drawn");
    }

    // A 2 x 2 texture of four colours drawn with its right column: only green (bottom) and yellow (top)
    // show, each over half of the picture's 20 x 20 pixels centred at (32, 32).
    [Test]
    public void ASourceRectangleShowsOnlyItsPartOfTheTexture()
    {
        Camera camera = UIPixelTests.PixelCamera();
        UIDraw.LoadShader("UIColored.shader", "UI/Colored");
        UIDraw.LoadToolkitShaders();
        Texture2D fixture = NewTexture(2, 2);
        fixture.filterMode = FilterMode.Point;
        Color magenta = new Color(1f, 0f, 1f, 1f);
        Color yellow = new Color(1f, 1f, 0f, 1f);
        fixture.SetPixels32(new Color32[] { Color.red, Color.green, magenta, yellow });
        fixture.Apply();
        UIRenderPanel panel;
        UIPicture picture = NewPicture(out panel);
        picture.mainTexture = fixture;
        picture.sourceRect = new Rect(0.5f, 0f, 0.5f, 1f);
        picture.transform.localPosition = new Vector3(32f, 32f, 0f);
        picture.transform.localScale = new Vector3(20f, 20f, 1f);
        Color32[] shown = UIPixelTests.Draw(camera);
        Color clear = UIPixelTests.Clear;
        int[,] probes = { { 32, 22 }, { 32, 31 }, { 22, 26 }, { 41, 26 }, { 32, 32 }, { 32, 41 }, { 22, 36 }, { 41, 36 },
                          { 21, 26 }, { 42, 36 }, { 32, 21 }, { 32, 42 } };
        Color[] expected = { Color.green, Color.green, Color.green, Color.green, yellow, yellow, yellow, yellow,
                             clear, clear, clear, clear };
        for (int i = 0; i < expected.Length; ++i)
            UIPixelTests.Expect(shown, probes[i, 0], probes[i, 1], expected[i], "probe " + i);
        for (int y = 22; y < 42; ++y)
            for (int x = 22; x < 42; ++x)
            {
                Color32 c = shown[y * 64 + x];
                Assert.IsTrue(c.g > 200 && c.b < 50, "only the right column's colours at (" + x + ", " + y + "): " + c);
            }
    }
}
}
