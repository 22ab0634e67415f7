using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Meshes drawn at once or queued for the cameras, blits and vertex lights, on the host's 16 x 16
// back buffer with identity matrices: a unit square from (0, 0) covers pixels 8-15 on both axes.
public class GraphicsDrawTests
{
    const string kGreenSource = "Shader \"Test/Green\" { SubShader { Pass { Cull Off ZTest Always Color (0,1,0,1) } } }";

    // A one-pass shader program that draws the fragment expression over the blit's texture coordinates.
    static string ProgramShader(string name, string fragment)
    {
        return "Shader \"" + name + "\" { Properties { _MainTex (\"Texture\", any) = \"\" {} } SubShader { Pass { " +
               "ZTest Always Cull Off ZWrite Off Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n" +
               "#ifdef VERTEX\nuniform highp mat4 glstate_matrix_mvp;\nattribute vec4 _glesVertex;\n" +
               "attribute vec4 _glesMultiTexCoord0;\nvarying mediump vec2 xlv_uv;\n" +
               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_uv = _glesMultiTexCoord0.xy; }\n" +
               "#endif\n#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nvarying mediump vec2 xlv_uv;\n" +
               "void main() { gl_FragColor = " + fragment + "; }\n#endif\n\" } } " +
               "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } Fallback Off }";
    }

    // The copy the blits use when no material is given.
    static readonly string kBlitCopySource = ProgramShader("Hidden/BlitCopy", "texture2D(_MainTex, xlv_uv)");
    static readonly string kGreenProgramSource = ProgramShader("Test/GreenProgram", "vec4(0.0, 1.0, 0.0, 1.0)");

    static Vector3[] Square(float x, float y)
    {
        return new Vector3[] { new Vector3(x, y, 0), new Vector3(x + 1, y, 0), new Vector3(x + 1, y + 1, 0),
                               new Vector3(x, y + 1, 0) };
    }

    // Sub-mesh 0 is the bottom-left square, sub-mesh 1 the top-right one.
    static Mesh TwoSquares()
    {
        Mesh mesh = new Mesh();
        Vector3[] vertices = new Vector3[8];
        Square(-1, -1).CopyTo(vertices, 0);
        Square(0, 0).CopyTo(vertices, 4);
        mesh.vertices = vertices;
        mesh.subMeshCount = 2;
        mesh.SetTriangles(new int[] { 0, 1, 2, 0, 2, 3 }, 0);
        mesh.SetTriangles(new int[] { 4, 5, 6, 4, 6, 7 }, 1);
        return mesh;
    }

    static void IdentityMatrices()
    {
        GL.modelview = Matrix4x4.identity;
        GL.LoadProjectionMatrix(Matrix4x4.identity);
    }

    static void Clear(Color colour) { GL.Clear(true, true, colour); }

    static void SetTarget(RenderTexture texture) { Graphics.SetRenderTarget(texture); }

    static void DrawNowTR(Mesh mesh, Vector3 position, int subMesh)
    {
        if (subMesh == -1)
            Graphics.DrawMeshNow(mesh, position, Quaternion.identity);
        else
            Graphics.DrawMeshNow(mesh, position, Quaternion.identity, subMesh);
    }

    static void DrawNowMatrix(Mesh mesh, Matrix4x4 matrix, int subMesh)
    {
        if (subMesh == -1)
            Graphics.DrawMeshImmediate(mesh, matrix);
        else
            Graphics.DrawMeshImmediate(mesh, matrix, subMesh);
    }

    [Test]
    public void DrawMeshNowNeedsAPassAndAMesh()
    {
        Mesh mesh = TwoSquares();
        string[] log = Rendering.Logged(delegate {
            DrawNowTR(mesh, Vector3.zero, -1);
            DrawNowMatrix(mesh, Matrix4x4.identity, -1);
        });
        Assert.AreEqual(2, log.Length, "one error per draw");
        foreach (string line in log)
            Assert.Contains("DrawMesh requires material.SetPass before!", line);
        Assert.AreEqual(Rendering.Black, RenderingNatives.ReadPixel(12, 12), "nothing drawn");
        Assert.IsTrue(new Material(kGreenSource).SetPass(0), "a pass");
        Assert.AreEqual("", Assert.Throws<NullReferenceException>(delegate { DrawNowTR(null, Vector3.zero, -1); }).Message);
        Assert.AreEqual("", Assert.Throws<NullReferenceException>(delegate { DrawNowMatrix(null, Matrix4x4.identity, -1); })
                                .Message);
    }

    [Test]
    public void DrawProceduralRefusesATopologyTheDeviceHasNot()
    {
        foreach (int topology in new int[] { -1, 6, 99, int.MinValue })
        {
            string[] log = Rendering.Logged(delegate { Graphics.DrawProcedural((MeshTopology)topology, 3, 1); });
            Assert.AreEqual(1, log.Length, "one error for " + topology);
            Assert.Contains("Graphics.DrawProcedural: unknown topology", log[0]);
        }
    }

    [Test]
    public void DrawMeshNowDrawsTheChosenSubMeshesWithTheSetPass()
    {
        // sub-mesh, position, expected at (3, 3) and (12, 12); past the last draws the last.
        object[][] cases = {
            new object[] { -1, Vector3.zero, Rendering.Green, Rendering.Green },
            new object[] { 0, Vector3.zero, Rendering.Green, Rendering.Black },
            new object[] { 7, Vector3.zero, Rendering.Black, Rendering.Green },
            new object[] { 1, new Vector3(-1, -1, 0), Rendering.Green, Rendering.Black },
        };
        Mesh mesh = TwoSquares();
        Material green = new Material(kGreenSource);
        foreach (bool matrixForm in new bool[] { false, true })
        {
            foreach (object[] row in cases)
            {
                IdentityMatrices();
                Clear(Color.black);
                Assert.IsTrue(green.SetPass(0), "the green pass");
                int subMesh = (int)row[0];
                Vector3 position = (Vector3)row[1];
                if (matrixForm)
                    DrawNowMatrix(mesh, Matrix4x4.TRS(position, Quaternion.identity, Vector3.one), subMesh);
                else
                    DrawNowTR(mesh, position, subMesh);
                string which = (matrixForm ? "matrix " : "TR ") + subMesh + " at " + position;
                Assert.AreEqual((int)row[2], RenderingNatives.ReadPixel(3, 3), which + ", bottom left");
                Assert.AreEqual((int)row[3], RenderingNatives.ReadPixel(12, 12), which + ", top right");
                Assert.AreEqual(Matrix4x4.identity, GL.modelview, which + ": the matrices are put back");
            }
        }
    }

    // A draw-mesh record of the engine's, from field name and value pairs.
    static object Record(string type, params object[] fields)
    {
        object record = Activator.CreateInstance(typeof(Graphics).Assembly.GetType("OrvunEngine." + type, true));
        for (int i = 0; i < fields.Length; i += 2)
            record.GetType().GetField((string)fields[i]).SetValue(record, fields[i + 1]);
        return record;
    }

    static void Queue(bool matrixForm, Camera camera, MaterialPropertyBlock block, Material material, Mesh mesh)
    {
        Vector3 position = new Vector3(1, 2, 3);
        if (matrixForm)
            Graphics.DrawMesh(mesh, Matrix4x4.TRS(position, Quaternion.identity, Vector3.one), material, 5, camera, 1,
                              block);
        else
            Graphics.DrawMesh(mesh, position, Quaternion.identity, material, 5, camera, 1, block, true, false);
    }

    [Test]
    public void DrawMeshQueuesAOneFrameRendererForTheCameraOrEveryCamera()
    {
        Camera camera = (Camera)new GameObject("eye").AddComponent(typeof(Camera));
        Material material = new Material(kGreenSource);
        Mesh mesh = TwoSquares();
        int name = Shader.PropertyToID("_Tint");
        foreach (bool matrixForm in new bool[] { false, true })
        {
            foreach (Camera target in new Camera[] { camera, null })
            {
                MaterialPropertyBlock block = new MaterialPropertyBlock();
                block.AddFloat(name, 0.75f);
                int before = RenderingNatives.QueuedDraws(target);
                Queue(matrixForm, target, block, material, mesh);
                string which = (matrixForm ? "matrix" : "TR") + (target == null ? " for every camera" : " for a camera");
                Assert.AreEqual(before + 1, RenderingNatives.QueuedDraws(target), which + ": one more draw");
                int layer, subMesh, materialID;
                Vector3 position;
                float value;
                RenderingNatives.LastQueuedDraw(target, name, out layer, out subMesh, out materialID, out position,
                                                out value);
                Assert.AreEqual(5, layer, which + " layer");
                Assert.AreEqual(1, subMesh, which + " sub-mesh");
                Assert.AreEqual(material.GetHashCode(), materialID, which + " material");
                Assert.AreEqual(new Vector3(1, 2, 3), position, which + " position");
                // The renderer holds a copy: the script's later changes do not reach it.
                block.Clear();
                Assert.AreEqual(0.75f, value, which + " block value");
                RenderingNatives.LastQueuedDraw(target, name, out layer, out subMesh, out materialID, out position,
                                                out value);
                Assert.AreEqual(0.75f, value, which + " copied block");
            }
        }
        // Without a block, a material or a mesh the draw is still queued, with nothing to draw.
        Rendering.Call(typeof(Graphics), "Internal_DrawMeshTR", null, Record("Internal_DrawMeshTRArguments"), null, null,
                       null, null);
        int noLayer, noSubMesh, noMaterial;
        Vector3 noPosition;
        float noValue;
        RenderingNatives.LastQueuedDraw(null, name, out noLayer, out noSubMesh, out noMaterial, out noPosition,
                                        out noValue);
        Assert.AreEqual(0, noMaterial, "no material");
        Assert.IsTrue(float.IsNaN(noValue), "no block");
        RenderingNatives.ClearQueuedDraws(camera);
        RenderingNatives.ClearQueuedDraws(null);

        // The shortest form: every camera's draw on layer 0, sub-mesh 0.
        Graphics.DrawMesh(mesh, Matrix4x4.TRS(new Vector3(4, 5, 6), Quaternion.identity, Vector3.one), material, 0);
        Assert.AreEqual(1, RenderingNatives.QueuedDraws(null), "queued for every camera");
        int shortLayer, shortSubMesh, shortMaterial;
        Vector3 shortPosition;
        float shortValue;
        RenderingNatives.LastQueuedDraw(null, name, out shortLayer, out shortSubMesh, out shortMaterial, out shortPosition,
                                        out shortValue);
        Assert.AreEqual(0, shortLayer, "layer 0");
        Assert.AreEqual(0, shortSubMesh, "sub-mesh 0");
        Assert.AreEqual(new Vector3(4, 5, 6), shortPosition, "the matrix's place");
        RenderingNatives.ClearQueuedDraws(null);
    }

    static RenderTexture Filled(Color colour)
    {
        RenderTexture texture = new RenderTexture(16, 16, 0);
        SetTarget(texture);
        Clear(colour);
        SetTarget(null);
        return texture;
    }

    [Test]
    public void BlitCopiesIntoARenderTextureOrTheScreen()
    {
        RenderingNatives.RegisterShader(new Material(kBlitCopySource).shader, "Hidden/BlitCopy");
        RenderTexture source = Filled(Color.red);
        RenderTexture destination = Filled(Color.black);
        Graphics.Blit(source, destination);
        SetTarget(destination);
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(3, 12), "read back from the destination");
        SetTarget(null);
        Assert.AreEqual(Rendering.Black, RenderingNatives.ReadPixel(3, 12), "the screen is untouched");
        Graphics.Blit(source, (RenderTexture)null);
        SetTarget(null);
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(3, 12), "a null destination is the screen");
        SetTarget(destination);
        Assert.AreEqual(destination.colorBuffer, Graphics.activeColorBuffer, "SetRenderTarget(rt): its colour surface");
        Assert.AreEqual(destination.depthBuffer, Graphics.activeDepthBuffer, "and its depth surface");
        SetTarget(null);
        Assert.AreEqual(new RenderBuffer(), Graphics.activeColorBuffer, "the screen gives the zero record");
    }

    [Test]
    public void BlitsWithAMaterialDrawItsPassesAndRefuseNone()
    {
        RenderTexture source = Filled(Color.red);
        RenderTexture destination = Filled(Color.black);
        Material green = new Material(kGreenProgramSource);
        Graphics.Blit(source, destination, green);
        SetTarget(destination);
        Assert.AreEqual(Rendering.Green, RenderingNatives.ReadPixel(8, 8), "the material's pass");
        Clear(Color.black);
        SetTarget(null);
        RenderTexture current = Filled(Color.black);
        SetTarget(current);
        Graphics.Blit(source, green);
        Assert.AreEqual(Rendering.Green, RenderingNatives.ReadPixel(8, 8), "without a destination: the current target");
        SetTarget(destination);
        Assert.AreEqual(Rendering.Black, RenderingNatives.ReadPixel(8, 8), "and not the other texture");
        SetTarget(null);
        Graphics.BlitMultiTap(source, destination, green, new Vector2(1, 0), new Vector2(-1, 0));
        SetTarget(destination);
        Assert.AreEqual(Rendering.Green, RenderingNatives.ReadPixel(8, 8), "the multi-tap pass");
        SetTarget(null);
        object[][] refusals = {
            new object[] { (Action)(() => Graphics.Blit(source, destination, (Material)null)),
                           "Graphics.Blit: material is null" },
            new object[] { (Action)(() => Graphics.Blit(source, destination, green, 5)),
                           "Invalid pass number for Graphics.Blit" },
            new object[] { (Action)(() => Graphics.DrawProcedural(MeshTopology.Triangles, 3, 2)),
                           "Can't do instanced Graphics.DrawProcedural" },
            new object[] { (Action)(() => Graphics.BlitMultiTap(source, destination, null, new Vector2[1])),
                           "Graphics.BlitMultiTap: material is null" },
        };
        foreach (object[] row in refusals)
        {
            string[] log = Rendering.Logged((Action)row[0]);
            Assert.AreEqual(1, log.Length, (string)row[1] + " logs once");
            Assert.Contains((string)row[1], log[0]);
        }
        Assert.AreEqual(Rendering.Black, RenderingNatives.ReadPixel(8, 8), "the refused blits drew nothing");
    }
    [Test]
    public void VertexLightsTakeTheGivenLightsInOrderSkippingNulls()
    {
        Light light = (Light)new GameObject("lamp").AddComponent(typeof(Light));
        Graphics.SetupVertexLights(new Light[] { null, light });
        Assert.IsTrue(RenderingNatives.VertexLightRed(0) > 0, "the light is the first vertex light");
        Assert.AreEqual(0.0f, RenderingNatives.VertexLightRed(1), "the null took no slot");
        Graphics.SetupVertexLights(new Light[0]);
        Assert.AreEqual(0.0f, RenderingNatives.VertexLightRed(0), "no lights switch the first off");
    }
}
}
