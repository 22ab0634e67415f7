using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GLBindingTests
{
    static Matrix4x4 Modelview()
    {
        object[] args = { new Matrix4x4() };
        Rendering.Call(typeof(GL), "INTERNAL_get_modelview", null, args);
        return (Matrix4x4)args[0];
    }

    static void SetModelview(Matrix4x4 m) { Rendering.Call(typeof(GL), "INTERNAL_set_modelview", null, m); }
    static void MultMatrix(Matrix4x4 m) { Rendering.Call(typeof(GL), "INTERNAL_CALL_MultMatrix", null, m); }

    static Matrix4x4 Translation(float x, float y, float z)
    {
        Matrix4x4 m = Matrix4x4.identity;
        m[0, 3] = x;
        m[1, 3] = y;
        m[2, 3] = z;
        return m;
    }

    static void Color(float r, float g, float b)
    {
        Rendering.Call(typeof(GL), "INTERNAL_CALL_Color", null, new Color(r, g, b, 1));
    }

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
        Rendering.Call(typeof(GL), "INTERNAL_CALL_LoadProjectionMatrix", null, Matrix4x4.identity);
        GL.Begin(7);
        Color(0, 1, 0);
        GL.Vertex3(0, 0, 0);
        GL.Vertex3(1, 0, 0);
        GL.Vertex3(1, 1, 0);
        GL.Vertex3(0, 1, 0);
        GL.End();
        Assert.AreEqual(Rendering.Green, RenderingNatives.ReadPixel(12, 12), "inside the quad");
        Assert.AreEqual(Rendering.Black, RenderingNatives.ReadPixel(3, 3), "outside the quad");
        GL.Begin(4);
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
            Assert.AreEqual(projection,
                            Rendering.Call(typeof(GL), "INTERNAL_CALL_GetGPUProjectionMatrix", null, projection,
                                           intoTexture),
                            "unchanged, into texture " + intoTexture);
        GL.wireframe = true;
        GL.sRGBWrite = true;
        Assert.IsTrue(!GL.wireframe && !GL.sRGBWrite, "both read false");
    }

    [Test]
    public void ClearFillsTheTargetWithTheColour()
    {
        Rendering.Call(typeof(GL), "INTERNAL_CALL_Internal_Clear", null, true, true, new Color(1, 0, 0, 1), 1.0f);
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(8, 8), "cleared red");
        Rendering.Call(typeof(GL), "INTERNAL_CALL_Internal_Clear", null, true, false, new Color(0, 1, 0, 1), 1.0f);
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(8, 8), "depth only keeps the colour");
    }
}
}
