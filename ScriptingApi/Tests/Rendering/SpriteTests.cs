using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class SpriteTests
{
    static Texture2D Filled(int width, int height, Color colour)
    {
        Texture2D texture = new Texture2D(width, height, TextureFormat.ARGB32, false);
        texture.SetPixels(Rendering.Filled(width * height, colour));
        texture.Apply();
        return texture;
    }

    static void AssertNear(Vector3 expected, Vector3 actual, string what)
    {
        Assert.AreNear(expected.x, actual.x, 1e-5f, what + " x");
        Assert.AreNear(expected.y, actual.y, 1e-5f, what + " y");
        Assert.AreNear(expected.z, actual.z, 1e-5f, what + " z");
    }

    [Test]
    public void BoundsFollowTheRectThePivotAndThePixelsPerUnit()
    {
        Texture2D texture = Filled(256, 128, Color.white);
        // rect, pivot, pixels per unit (0: the three-argument Create), centre, extents
        object[][] cases = {
            new object[] { new Rect(0, 0, 200, 100), new Vector2(0.5f, 0.5f), 0.0f, Vector3.zero, new Vector3(1, 0.5f, 0.1f) },
            new object[] { new Rect(10, 20, 100, 50), new Vector2(0, 0), 100.0f, new Vector3(0.5f, 0.25f, 0),
                           new Vector3(0.5f, 0.25f, 0.1f) },
            new object[] { new Rect(0, 0, 100, 50), new Vector2(1, 1), 50.0f, new Vector3(-1, -0.5f, 0),
                           new Vector3(1, 0.5f, 0.1f) },
        };
        foreach (object[] row in cases)
        {
            Rect rect = (Rect)row[0];
            float ppu = (float)row[2];
            string what = rect + " at " + ppu + ": ";
            Sprite sprite = ppu == 0 ? Sprite.Create(texture, rect, (Vector2)row[1])
                                     : Sprite.Create(texture, rect, (Vector2)row[1], ppu);
            Assert.IsTrue(sprite != null, what + "made");
            AssertNear((Vector3)row[3], sprite.bounds.center, what + "centre");
            AssertNear((Vector3)row[4], sprite.bounds.extents, what + "extents");
            Assert.AreEqual(rect, sprite.rect, what + "rect");
            Assert.IsTrue(sprite.texture == texture, what + "its texture");
        }
    }

    // Opaque inside a disc, clear around it: a tight mesh follows the disc.
    static Texture2D Disc(int size)
    {
        Color[] pixels = new Color[size * size];
        float centre = size / 2.0f, radius = size / 3.0f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                float dx = x + 0.5f - centre, dy = y + 0.5f - centre;
                pixels[y * size + x] = dx * dx + dy * dy < radius * radius ? Color.white : new Color(1, 1, 1, 0);
            }
        Texture2D texture = new Texture2D(size, size, TextureFormat.ARGB32, false);
        texture.SetPixels(pixels);
        texture.Apply();
        return texture;
    }

    [Test]
    public void TightMeshesNeedARectOfThirtyTwoPixelsEachWay()
    {
        Texture2D disc = Disc(64);
        // rect, mesh type, whether the four-vertex rectangle is expected
        object[][] cases = {
            new object[] { new Rect(0, 0, 64, 64), SpriteMeshType.Tight, false },
            new object[] { new Rect(0, 0, 64, 64), SpriteMeshType.FullRect, true },
            new object[] { new Rect(16, 0, 31, 64), SpriteMeshType.Tight, true },
            new object[] { new Rect(0, 16, 64, 31), SpriteMeshType.Tight, true },
        };
        // The shorter forms ask for the tight mesh.
        Rect whole = new Rect(0, 0, 64, 64);
        Vector2 centre = new Vector2(0.5f, 0.5f);
        Sprite[] shortForms = { Sprite.Create(disc, whole, centre), Sprite.Create(disc, whole, centre, 100),
                                Sprite.Create(disc, whole, centre, 100, 0) };
        foreach (Sprite sprite in shortForms)
            Assert.IsTrue(sprite.textureRect.width < 64, "a short form: the opaque pixels' rect, not " + sprite.textureRect);
        foreach (object[] row in cases)
        {
            Sprite sprite = Sprite.Create(disc, (Rect)row[0], centre, 100, 0, (SpriteMeshType)row[1]);
            int vertices, indices;
            RenderingNatives.SpriteMesh(sprite, out vertices, out indices);
            string what = row[0] + " " + row[1];
            if ((bool)row[2])
            {
                Assert.AreEqual(4, vertices, what + ": the rectangle's vertices");
                Assert.AreEqual(6, indices, what + ": two triangles");
                Assert.AreEqual((Rect)row[0], sprite.textureRect, what + ": the whole rect drawn");
            }
            else
            {
                // The disc spans pixels 11 to 53 each way: the mesh covers no more.
                Rect covered = sprite.textureRect;
                Assert.IsTrue(covered.x >= 10 && covered.x + covered.width <= 54 && covered.y >= 10 && covered.y + covered.height <= 54,
                              what + ": the opaque pixels' rect, not " + covered);
                Assert.IsTrue(vertices >= 4 && indices >= 6, what + ": a mesh of " + vertices + " vertices");
            }
        }
    }

    [Test]
    public void ANullOrDestroyedTextureMakesNoSprite()
    {
        Texture2D gone = Filled(8, 8, Color.white);
        Object.DestroyImmediate(gone);
        foreach (Texture2D texture in new Texture2D[] { null, gone })
        {
            Texture2D t = texture;
            Sprite made = null;
            string[] logged = Rendering.Logged(() => made = Sprite.Create(t, new Rect(0, 0, 4, 4), Vector2.zero));
            Assert.IsTrue(made == null, "no sprite");
            Assert.AreEqual(0, logged.Length, "no message");
        }
    }

    [Test]
    public void RectsOutsideTheTextureAndBadScalesAreRefused()
    {
        Texture2D texture = Filled(64, 32, Color.white);
        // rect, pivot, pixels per unit
        object[][] cases = {
            new object[] { new Rect(40, 0, 32, 16), Vector2.zero, 100.0f },
            new object[] { new Rect(0, 20, 16, 16), Vector2.zero, 100.0f },
            new object[] { new Rect(-1, 0, 16, 16), Vector2.zero, 100.0f },
            new object[] { new Rect(0, 0, 0, 16), Vector2.zero, 100.0f },
            new object[] { new Rect(0, 0, 16, -4), Vector2.zero, 100.0f },
            new object[] { new Rect(float.NaN, 0, 16, 16), Vector2.zero, 100.0f },
            new object[] { new Rect(0, 0, float.PositiveInfinity, 16), Vector2.zero, 100.0f },
            new object[] { new Rect(0, 0, 16, 16), Vector2.zero, 0.0f },
            new object[] { new Rect(0, 0, 16, 16), Vector2.zero, -2.0f },
            new object[] { new Rect(0, 0, 16, 16), Vector2.zero, float.NaN },
            new object[] { new Rect(0, 0, 16, 16), Vector2.zero, float.PositiveInfinity },
            new object[] { new Rect(0, 0, 16, 16), new Vector2(float.NaN, 0), 100.0f },
        };
        foreach (object[] row in cases)
        {
            Sprite made = null;
            string[] logged = Rendering.Logged(
                () => made = Sprite.Create(texture, (Rect)row[0], (Vector2)row[1], (float)row[2]));
            string what = row[0] + " " + row[1] + " at " + row[2];
            Assert.IsTrue(made == null, what + ": no sprite");
            Assert.AreEqual(1, logged.Length, what + ": one error");
            Assert.Contains("Sprite.Create:", logged[0]);
        }
        Assert.IsTrue(Sprite.Create(texture, new Rect(0, 0, 64, 32), Vector2.zero, 1) != null, "the whole texture is fine");
    }

    [Test]
    public void AnUnpackedSpriteAnswersItsRectAndRaisesForPacking()
    {
        Sprite sprite = Sprite.Create(Filled(64, 64, Color.white), new Rect(8, 4, 20, 10), Vector2.zero);
        Assert.IsTrue(!sprite.packed, "not packed");
        Assert.AreEqual(new Rect(8, 4, 20, 10), sprite.textureRect, "the texture rect is the rect");
        Assert.AreEqual(Vector2.zero, sprite.textureRectOffset, "no offset");
        Assert.AreEqual("Sprite is not packed.", Assert.Throws<OrvunException>(() => { object m = sprite.packingMode; }).Message);
        Assert.AreEqual("Sprite is not packed.",
                        Assert.Throws<OrvunException>(() => { object r = sprite.packingRotation; }).Message);
    }

    [Test]
    public void MembersOfADestroyedSpriteRaise()
    {
        Sprite sprite = Sprite.Create(Filled(8, 8, Color.white), new Rect(0, 0, 8, 8), Vector2.zero);
        Object.DestroyImmediate(sprite);
        Action[] members = {
            () => { object b = sprite.bounds; },      () => { object r = sprite.rect; },
            () => { object t = sprite.texture; },     () => { object r = sprite.textureRect; },
            () => { object o = sprite.textureRectOffset; }, () => { object p = sprite.packed; },
        };
        foreach (Action member in members)
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(member).Message);
    }

    static SpriteRenderer NewRenderer(string name)
    {
        return (SpriteRenderer)new GameObject(name).AddComponent(typeof(SpriteRenderer));
    }

    [Test]
    public void TheSameSpriteAgainAndANewColourMarkNothingDirty()
    {
        Texture2D texture = Filled(16, 16, Color.white);
        Sprite first = Sprite.Create(texture, new Rect(0, 0, 16, 16), Vector2.zero);
        Sprite second = Sprite.Create(texture, new Rect(0, 0, 8, 8), Vector2.zero);
        SpriteRenderer renderer = NewRenderer("sprite");
        Assert.IsTrue(renderer.sprite == null, "none at first");
        renderer.sprite = first;
        Assert.IsTrue(renderer.sprite == first, "stored");
        Bounds settled = renderer.bounds;
        Assert.IsTrue(!RenderingNatives.BoundsDirty(renderer), "reading the bounds refreshed them");

        renderer.sprite = first;
        Assert.IsTrue(!RenderingNatives.BoundsDirty(renderer), "the same sprite: not dirty");
        Color tint = new Color(0.25f, 0.5f, 0.75f, 0.125f);
        renderer.color = tint;
        Assert.AreEqual(tint, renderer.color, "the colour's four floats");
        Assert.IsTrue(!RenderingNatives.BoundsDirty(renderer), "a colour: not dirty");

        renderer.sprite = second;
        Assert.IsTrue(RenderingNatives.BoundsDirty(renderer), "another sprite: dirty");
        Assert.IsTrue(renderer.bounds.extents != settled.extents, "the smaller sprite's bounds");
        renderer.sprite = null;
        Assert.IsTrue(renderer.sprite == null, "cleared");
        Object.DestroyImmediate(renderer.gameObject);
    }

    const string kTintedTexture =
        "Shader \"Test/Sprite\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { Pass { " +
        "ZTest Always Cull Off ZWrite Off Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n" +
        "#ifdef VERTEX\nuniform highp mat4 glstate_matrix_mvp;\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\n" +
        "attribute vec4 _glesMultiTexCoord0;\nvarying lowp vec4 xlv_color;\nvarying mediump vec2 xlv_uv;\n" +
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_color = _glesColor; " +
        "xlv_uv = _glesMultiTexCoord0.xy; }\n#endif\n#ifdef FRAGMENT\nuniform sampler2D _MainTex;\n" +
        "varying lowp vec4 xlv_color;\nvarying mediump vec2 xlv_uv;\n" +
        "void main() { gl_FragColor = xlv_color * texture2D(_MainTex, xlv_uv); }\n#endif\n\" } } " +
        "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } Fallback Off }";

    [Test]
    public void AScriptMadeSpriteCoversThePixelsItsRectPivotAndCameraGive()
    {
        // An orthographic camera eight units high each way on 16 pixels: one pixel a unit, the
        // world's origin at pixel (8, 8).
        Camera camera = (Camera)new GameObject("eye").AddComponent(typeof(Camera));
        camera.transform.position = new Vector3(0, 0, -10);
        camera.orthographic = true;
        camera.orthographicSize = 8;
        RenderTexture target = new RenderTexture(16, 16, 16);
        camera.targetTexture = target;
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = Color.black;

        // 8 x 8 pixels at 2 a unit: 4 x 4 units, the pivot a unit in from the lower left.
        Rect rect = new Rect(0, 0, 8, 8);
        Vector2 pivot = new Vector2(0.25f, 0.25f);
        float ppu = 2;
        Sprite sprite = Sprite.Create(Filled(8, 8, Color.white), rect, pivot, ppu);
        SpriteRenderer renderer = NewRenderer("drawn");
        renderer.transform.position = new Vector3(2, 1, 0);
        renderer.sprite = sprite;
        renderer.color = Color.green;
        renderer.sharedMaterial = new Material(kTintedTexture);

        int left = 8 + (int)(2 - pivot.x * rect.width / ppu), bottom = 8 + (int)(1 - pivot.y * rect.height / ppu);
        int right = left + (int)(rect.width / ppu) - 1, top = bottom + (int)(rect.height / ppu) - 1;
        Assert.AreEqual("9 8 12 11", left + " " + bottom + " " + right + " " + top, "the pixels worked out");

        camera.Render();
        RenderTexture.active = target;
        Texture2D read = new Texture2D(16, 16, TextureFormat.ARGB32, false);
        read.ReadPixels(new Rect(0, 0, 16, 16), 0, 0, false);
        Color32[] pixels = read.GetPixels32(0);
        RenderTexture.active = null;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                bool inside = x >= left && x <= right && y >= bottom && y <= top;
                Color32 pixel = pixels[y * 16 + x];
                Assert.AreEqual(inside ? "0 255 0" : "0 0 0", pixel.r + " " + pixel.g + " " + pixel.b,
                                "pixel " + x + ", " + y);
            }
        Object.DestroyImmediate(renderer.gameObject);
        Object.DestroyImmediate(camera.gameObject);
    }
}
}
