using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Effects;

namespace OrvunGameEffectsTests
{
public class FeederTests
{
    // A sheet of 4 x 4 cells, one texel each, every cell its own colour.
    static Color32 Cell(int column, int texelRow)
    {
        return new Color32((byte)(column * 60 + 30), (byte)(texelRow * 60 + 30), 90, 255);
    }

    static Texture2D Sheet()
    {
        Texture2D sheet = new Texture2D(4, 4, TextureFormat.ARGB32, false);
        Color32[] texels = new Color32[16];
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                texels[row * 4 + column] = Cell(column, row);
        sheet.SetPixels32(texels);
        sheet.filterMode = FilterMode.Point;
        sheet.wrapMode = TextureWrapMode.Repeat;
        sheet.Apply();
        return sheet;
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            EffectScene.Frame();
    }

    // Seen by an orthographic camera that the sheet's quad fills.
    static GameObject Screen(out Camera eye)
    {
        EffectScene.UseGameResources();
        Material material = new Material(Resources.Load("shaders/spritesheet", typeof(Shader)) as Shader);
        material.mainTexture = Sheet();
        GameObject screen = EffectScene.Quad("Screen", 2f, material);
        screen.transform.rotation = Quaternion.FromEulerDegrees(90f, 0f, 0f);
        eye = EffectScene.Eye("Eye", new Vector3(0f, 0f, -5f), Vector3.zero);
        eye.orthographic = true;
        eye.orthographicSize = 1f;
        return screen;
    }

    [Test]
    public void FrameFiveAtFiveFramesASecondShowsColumnOneOfRowOne()
    {
        Camera eye;
        GameObject screen = Screen(out eye);
        SpriteSheetAnimator animator = screen.AddComponent<SpriteSheetAnimator>();
        EffectScene.Frame();
        Material material = screen.GetComponent<Renderer>().material;
        Assert.AreEqual(new Vector2(0.25f, 0.25f), material.mainTextureScale, "one cell of the sheet");
        Assert.AreEqual(new Vector2(0f, 0f), material.GetTextureOffset(SpriteSheetAnimator.SheetTextureProperty), "frame 0");
        eye.Render();
        // Frame 0: the first column of the sheet's bottom texel row (v 0 to 0.25).
        Color32 first = EffectScene.Read(eye.targetTexture)[32 * EffectScene.Size + 32];
        EffectScene.SameColour(Cell(0, 0), first, "frame 0's cell");

        Frames(32);
        Assert.AreNear(1.1f, Time.time, 1e-4f, "the time");
        Assert.AreNear(1.25f, animator.offsetX, 1e-6f, "frame 5's x offset");
        Assert.AreNear(-0.25f, animator.offsetY, 1e-6f, "frame 5's y offset");
        Vector2 offset = screen.GetComponent<Renderer>().material.GetTextureOffset(SpriteSheetAnimator.SheetTextureProperty);
        Assert.AreEqual(new Vector2(1.25f, -0.25f), offset, "the material's offset");
        eye.Render();
        // Column 1 (u 0.25 to 0.5 after the wrap) of the row one down: v -0.25 to 0 wraps to the top texel row.
        Color32 fifth = EffectScene.Read(eye.targetTexture)[32 * EffectScene.Size + 32];
        EffectScene.SameColour(Cell(1, 3), fifth, "frame 5's cell");
        EffectScene.Destroy(screen, eye);
    }

    [Test]
    public void ASheetWithoutCellsSetsNothing()
    {
        int[,] grids = { { 0, 4 }, { 4, -1 } };
        for (int i = 0; i < grids.GetLength(0); ++i)
        {
            Camera eye;
            GameObject screen = Screen(out eye);
            SpriteSheetAnimator animator = screen.AddComponent<SpriteSheetAnimator>();
            animator.columns = grids[i, 0];
            animator.rows = grids[i, 1];
            Natives.BeginLogCapture();
            Frames(3);
            string[] logged = Natives.EndLogCapture();
            string what = grids[i, 0] + " x " + grids[i, 1];
            Assert.AreEqual(1, logged.Length, what + ": one warning");
            Assert.Contains("SpriteSheetAnimator on Screen", logged[0]);
            Material material = screen.GetComponent<Renderer>().sharedMaterial;
            Assert.AreEqual(new Vector2(1f, 1f), material.mainTextureScale, what + ": the scale is left");
            Assert.AreEqual(new Vector2(0f, 0f), material.mainTextureOffset, what + ": and the offset");
            EffectScene.Destroy(screen, eye);
        }
    }

    // Colour 0: the published matrix applied to the origin (the object's position); colour 1: the
    // inverse after it, applied to (0.2, 0.4, 0.6).
    const string ProbeShader = @"Shader ""Test/PublishedMatrices"" {
Properties { _Which (""Which"", Float) = 0 }
SubShader { Pass { ZTest Always Cull Off ZWrite Off
    Program ""vp"" { SubProgram ""gles "" {
""!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _PublishedObjectToWorld;
uniform highp mat4 _PublishedWorldToObject;
uniform highp float _Which;
attribute vec4 _glesVertex;
varying highp vec4 xlv_colour;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec4 origin = _PublishedObjectToWorld * vec4(0.0, 0.0, 0.0, 1.0);
    highp vec4 back = _PublishedWorldToObject * (_PublishedObjectToWorld * vec4(0.2, 0.4, 0.6, 1.0));
    xlv_colour = _Which < 0.5 ? vec4(origin.xyz, 1.0) : vec4(back.xyz, 1.0);
}
#endif
#ifdef FRAGMENT
varying highp vec4 xlv_colour;
void main()
{
    gl_FragColor = xlv_colour;
}
#endif
""
    } }
    Program ""fp"" { SubProgram ""gles "" { ""!!GLES"" } }
} }
}";

    static Color32 Probe(Material probe, float which)
    {
        probe.SetFloat("_Which", which);
        RenderTexture target = new RenderTexture(2, 2, 0);
        Graphics.Blit(null, target, probe);
        Color32 got = EffectScene.Read(target)[0];
        EffectScene.Destroy(target);
        return got;
    }

    [Test]
    public void ThePublishedMatricesMultiplyToIdentity()
    {
        Material probe = new Material(ProbeShader);
        GameObject placed = new GameObject("Placed");
        placed.transform.position = new Vector3(0.25f, 0.5f, 0.75f);
        placed.transform.rotation = Quaternion.FromEulerDegrees(30f, 60f, 10f);
        placed.transform.localScale = new Vector3(2f, 0.5f, 3f);
        placed.AddComponent<TransformMatrixPublisher>();
        SceneNatives.RunFrame(0.02f, 0);
        Color32 origin = Probe(probe, 0f);
        Assert.AreNear(0.25f * 255f, origin.r, 1.5f, "the object's x");
        Assert.AreNear(0.5f * 255f, origin.g, 1.5f, "its y");
        Assert.AreNear(0.75f * 255f, origin.b, 1.5f, "its z");
        Color32 back = Probe(probe, 1f);
        Assert.AreNear(0.2f * 255f, back.r, 1.5f, "there and back: x");
        Assert.AreNear(0.4f * 255f, back.g, 1.5f, "y");
        Assert.AreNear(0.6f * 255f, back.b, 1.5f, "z");

        placed.transform.position = new Vector3(0.5f, 0.125f, 0f);
        SceneNatives.RunFrame(0.02f, 0);
        Color32 moved = Probe(probe, 0f);
        Assert.AreNear(0.5f * 255f, moved.r, 1.5f, "published again each frame: x");
        Assert.AreNear(0.125f * 255f, moved.g, 1.5f, "y");
        EffectScene.Destroy(placed, probe);
    }
}
}
