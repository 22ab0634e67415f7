using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GLBindingTests
{
    static Matrix4x4 Modelview() { return GL.modelview; }
    static void SetModelview(Matrix4x4 m) { GL.modelview = m; }
    static void MultMatrix(Matrix4x4 m) { GL.MultMatrix(m); }

    static Matrix4x4 Translation(float x, float y, float z)
    {
        Matrix4x4 m = Matrix4x4.identity;
        m[0, 3] = x;
        m[1, 3] = y;
        m[2, 3] = z;
        return m;
    }

    static void Color(float r, float g, float b) { GL.Color(new Color(r, g, b, 1)); }

    // Pixel centres of the 16 x 16 back buffer inside a viewport-space span [from, to).
    static bool Inside(int pixel, float from, float to)
    {
        float centre = (pixel + 0.5f) / 16.0f;
        return centre >= from && centre < to;
    }

    // A pass that tests depth, so the depth buffer shows in the colour.
    const string kDepthTestedGreen = "Shader \"Test/DepthGreen\" { SubShader { Pass { Cull Off ZTest LEqual ZWrite Off Color (0,1,0,1) } } }";

    [Test]
    public void BeginRefusesModesOtherThanLinesTrianglesStripsAndQuads()
    {
        foreach (int mode in new int[] { 0, 2, 3, 6, 8, -1 })
        {
            int m = mode;
            OrvunException thrown = Assert.Throws<OrvunException>(delegate { GL.Begin(m); });
            Assert.AreEqual("Invalid mode for GL.Begin", thrown.Message, "mode " + mode);
        }
    }

    [Test]
    public void ImmediateQuadsAndTrianglesDrawPixels()
    {
        SetModelview(Matrix4x4.identity);
        GL.LoadProjectionMatrix(Matrix4x4.identity);
        GL.Begin(GL.QUADS);
        Color(0, 1, 0);
        GL.Vertex3(0, 0, 0);
        GL.Vertex3(1, 0, 0);
        GL.Vertex3(1, 1, 0);
        GL.Vertex3(0, 1, 0);
        GL.End();
        Assert.AreEqual(Rendering.Green, RenderingNatives.ReadPixel(12, 12), "inside the quad");
        Assert.AreEqual(Rendering.Black, RenderingNatives.ReadPixel(3, 3), "outside the quad");
        GL.Begin(GL.TRIANGLES);
        Color(1, 0, 0);
        GL.Vertex3(-1, -1, 0);
        GL.Vertex3(0, -1, 0);
        GL.Vertex3(-1, 0, 0);
        GL.End();
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(1, 1), "inside the triangle");
    }

    [Test]
    public void MultMatrixReplacesTheWorldMatrixUnderTheView()
    {
        Matrix4x4 view = Translation(0, 0, -5);
        Matrix4x4 a = Translation(1, 0, 0);
        Matrix4x4 b = Translation(0, 2, 0);
        SetModelview(view);
        MultMatrix(a);
        MultMatrix(b);
        Assert.AreEqual(view * b, Modelview(), "view x B");
        GL.LoadIdentity();
        Assert.AreEqual(Matrix4x4.identity, Modelview(), "identity resets the world too");
    }

    [Test]
    public void TheMatrixStacksHoldFifteenPushesAndRefuseEmptyPops()
    {
        Matrix4x4 saved = Translation(3, 0, 0);
        SetModelview(saved);
        string[] pushes = Rendering.Logged(delegate {
            for (int i = 0; i < 15; ++i)
                GL.PushMatrix();
        });
        Assert.AreEqual(0, pushes.Length, "fifteen pushes fit");
        string[] full = Rendering.Logged(GL.PushMatrix);
        Assert.AreEqual(3, full.Length, "the sixteenth push, once per stack");
        foreach (string message in full)
            Assert.Contains("Matrix stack full depth reached", message);
        SetModelview(Matrix4x4.identity);
        GL.PopMatrix();
        Assert.AreEqual(saved, Modelview(), "the pop restores what the push saved");
        for (int i = 0; i < 14; ++i)
            GL.PopMatrix();
        string[] empty = Rendering.Logged(GL.PopMatrix);
        Assert.AreEqual(3, empty.Length, "the empty pop, once per stack");
        foreach (string message in empty)
            Assert.Contains("Matrix stack empty", message);
        Assert.AreEqual(saved, Modelview(), "the bottom entries, which the first push wrote, are set");
    }

    [Test]
    public void TexCoordUnitsOutsideTheTableAreRefused()
    {
        foreach (int unit in new int[] { -1, 8, int.MinValue, int.MaxValue })
        {
            int u = unit;
            string[] log = Rendering.Logged(delegate { GL.MultiTexCoord2(u, 0.5f, 0.5f); });
            Assert.AreEqual(1, log.Length, "unit " + unit);
            Assert.Contains("Invalid unit for texcoord", log[0]);
        }
        Assert.AreEqual(0, Rendering.Logged(delegate { GL.MultiTexCoord3(7, 1, 1, 1); }).Length, "unit 7 is fine");
    }

    [Test]
    public void TheDeviceTakesProjectionsAsTheyAreAndIgnoresWireframeAndSRGB()
    {
        Matrix4x4 projection = Matrix4x4.identity;
        projection[1, 1] = 2;
        projection[2, 3] = -0.5f;
        foreach (bool intoTexture in new bool[] { false, true })
            Assert.AreEqual(projection, GL.GetGPUProjectionMatrix(projection, intoTexture),
                            "unchanged, into texture " + intoTexture);
        GL.wireframe = true;
        GL.sRGBWrite = true;
        Assert.IsTrue(!GL.wireframe && !GL.sRGBWrite, "both read false");
    }

    [Test]
    public void ClearTakesColourAndDepthSeparately()
    {
        Material depthTested = new Material(kDepthTestedGreen);
        GL.modelview = Matrix4x4.identity;
        GL.LoadProjectionMatrix(Matrix4x4.identity);
        GL.Clear(true, true, new Color(0, 0, 1, 1), 0.0f);
        GL.Clear(false, true, new Color(1, 0, 0, 1), 0.5f);
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(8, 8), "the colour clear");
        // A quad at depth 0.5 fails against the depth 0 the colour-only clear kept.
        Assert.IsTrue(depthTested.SetPass(0), "the depth-tested pass");
        DrawQuad(-1, 1);
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(8, 8), "depth was not cleared with the colour");
        GL.Clear(true, false, new Color(0, 1, 1, 1));
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(8, 8), "a depth clear keeps the colour");
        Assert.IsTrue(depthTested.SetPass(0), "the depth-tested pass");
        DrawQuad(-1, 1);
        Assert.AreEqual(Rendering.Green, RenderingNatives.ReadPixel(8, 8), "depth cleared to 1 lets the quad through");
    }

    // The depth flag clears the stencil with the depth; the colour alone keeps both. (Both faces'
    // blocks are given: with culling off a block for both faces only fills the front one.)
    [Test]
    public void TheDepthClearClearsTheStencilAndTheColourClearKeepsIt()
    {
        Material mark = new Material("Shader \"Test/StencilMark\" { SubShader { Pass { Cull Off ZTest Always ZWrite Off " +
                                     "Stencil { Ref 1 CompFront Always PassFront Replace CompBack Always PassBack Replace } Color (0,0,0,1) } } }");
        Material marked = new Material("Shader \"Test/StencilMarked\" { SubShader { Pass { Cull Off ZTest Always ZWrite Off " +
                                       "Stencil { Ref 1 CompFront Equal CompBack Equal } Color (0,1,0,1) } } }");
        GL.modelview = Matrix4x4.identity;
        GL.LoadProjectionMatrix(Matrix4x4.identity);
        GL.Clear(true, true, new Color(1, 0, 0, 1));
        Assert.IsTrue(marked.SetPass(0), "the stencil-tested pass");
        DrawQuad(-1, 1);
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(8, 8), "the cleared stencil holds no mark");
        Assert.IsTrue(mark.SetPass(0), "the stencil-writing pass");
        DrawQuad(-1, 1);
        GL.Clear(false, true, new Color(1, 0, 0, 1));
        Assert.IsTrue(marked.SetPass(0), "the stencil-tested pass");
        DrawQuad(-1, 1);
        Assert.AreEqual(Rendering.Green, RenderingNatives.ReadPixel(8, 8), "the colour clear kept the mark");
        GL.Clear(true, false, new Color(0, 0, 1, 1));
        GL.Clear(false, true, new Color(1, 0, 0, 1));
        Assert.IsTrue(marked.SetPass(0), "the stencil-tested pass");
        DrawQuad(-1, 1);
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(8, 8), "the depth clear cleared the mark");
    }

    // The sky is drawn whatever the camera's clear flags say, behind what the depth holds unless
    // the call clears the depth first; a camera without a skybox leaves the target as it was.
    [Test]
    public void ClearWithSkyboxDrawsTheCamerasSkyBehindTheDepthUnlessItClearsIt()
    {
        GameObject holder = new GameObject("sky camera");
        Camera camera = holder.AddComponent<Camera>();
        camera.clearFlags = CameraClearFlags.Nothing;
        Material sky = new Material("Shader \"Test/BlueSky\" { SubShader { Pass { Cull Off ZTest LEqual ZWrite Off Color (0,0,1,1) } } }");
        RenderSettings.skybox = null;
        GL.Clear(true, true, new Color(1, 0, 0, 1), 0.0f);
        GL.ClearWithSkybox(true, camera);
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(8, 8), "no skybox: nothing drawn");
        holder.AddComponent<Skybox>().material = sky;
        GL.ClearWithSkybox(false, camera);
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(8, 8), "the sky is behind the depth 0 kept");
        GL.ClearWithSkybox(true, camera);
        Assert.AreEqual(Rendering.Blue, RenderingNatives.ReadPixel(8, 8), "the depth cleared, the sky drawn");
        Assert.AreEqual(Rendering.Blue, RenderingNatives.ReadPixel(0, 15), "over the whole target");
        OrvunEngine.Object.DestroyImmediate(holder);
    }

    static void DrawQuad(float from, float to)
    {
        GL.Begin(GL.QUADS);
        GL.Vertex3(from, from, 0);
        GL.Vertex3(to, from, 0);
        GL.Vertex3(to, to, 0);
        GL.Vertex3(from, to, 0);
        GL.End();
    }

    [Test]
    public void AnOrthoQuadCoversItsPixelsAndThePopPutsTheMatricesBack()
    {
        Matrix4x4 view = Translation(0, 0, -5);
        Matrix4x4 projection = Matrix4x4.identity;
        projection[0, 0] = 0.5f;
        GL.modelview = view;
        GL.LoadProjectionMatrix(projection);
        GL.Clear(true, true, Rendering.BlackColor);
        Assert.IsTrue(new Material(kDepthTestedGreen).SetPass(0), "a pass");
        GL.PushMatrix();
        GL.LoadOrtho();
        Assert.AreEqual(Matrix4x4.identity, GL.modelview, "LoadOrtho's view is the identity");
        DrawQuad(0.25f, 0.75f);
        GL.PopMatrix();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                bool inside = Inside(x, 0.25f, 0.75f) && Inside(y, 0.25f, 0.75f);
                Assert.AreEqual(inside ? Rendering.Green : Rendering.Black, RenderingNatives.ReadPixel(x, y),
                                "pixel " + x + ", " + y);
            }
        Assert.AreEqual(view, GL.modelview, "the view is back");
        // The restored projection draws the unit square over the middle half of the width.
        GL.modelview = Matrix4x4.identity;
        GL.Clear(true, true, Rendering.BlackColor);
        Assert.IsTrue(new Material(kDepthTestedGreen).SetPass(0), "a pass");
        DrawQuad(-1, 1);
        Assert.AreEqual(Rendering.Green, RenderingNatives.ReadPixel(8, 8), "inside the narrowed square");
        Assert.AreEqual(Rendering.Black, RenderingNatives.ReadPixel(2, 8), "the projection's half width");
    }

    [Test]
    public void APixelMatrixMapsItsRectangleOntoTheTarget()
    {
        GL.Clear(true, true, Rendering.BlackColor);
        GL.LoadPixelMatrix(0, 16, 0, 16);
        Assert.IsTrue(new Material(kDepthTestedGreen).SetPass(0), "a pass");
        DrawQuad(4, 8);
        Assert.AreEqual(Rendering.Green, RenderingNatives.ReadPixel(5, 5), "inside pixels 4-7");
        Assert.AreEqual(Rendering.Black, RenderingNatives.ReadPixel(8, 8), "pixel 8 is outside");
        Assert.AreEqual(Rendering.Black, RenderingNatives.ReadPixel(3, 5), "pixel 3 is outside");
    }
}
}
