using OrvunEngine;
using OrvunGame.Effects;

namespace SceneFeatureScriptBench
{
// The stage's two script effects on the 640 x 1136 phone screen, with the game bundle's shaders:
// a stage frame whose floor reflects four dancers through MeshPlaneReflection, beside the same
// frame with the reflection off and a plain second camera drawing the scene once more into a
// texture of the reflection's size; and a camera's CameraGlow beside one Graphics.Blit copy of an
// image of the same size, through the game's copy shader.
public static class Scene
{
    const int kWidth = 640, kHeight = 1136;
    static Camera s_Stage, s_Second, s_Glowing, s_Plain;
    static MeshPlaneReflection s_Reflection;
    static CameraGlow s_Glow;
    static RenderTexture s_Copy;

    static GameObject Shape(string name, Mesh mesh, Material material, Vector3 position)
    {
        GameObject go = new GameObject(name);
        go.AddComponent<MeshFilter>().sharedMesh = mesh;
        go.AddComponent<MeshRenderer>().sharedMaterial = material;
        go.transform.position = position;
        return go;
    }

    static Mesh Floor(float side)
    {
        float h = side / 2f;
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(-h, 0f, -h), new Vector3(-h, 0f, h), new Vector3(h, 0f, h), new Vector3(h, 0f, -h) };
        mesh.normals = new Vector3[] { Vector3.up, Vector3.up, Vector3.up, Vector3.up };
        mesh.uv = new Vector2[] { new Vector2(0f, 0f), new Vector2(0f, 1f), new Vector2(1f, 1f), new Vector2(1f, 0f) };
        mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        mesh.RecalculateBounds();
        return mesh;
    }

    // A dancer's stand-in: a box one wide and two high.
    static Mesh Box()
    {
        Vector3[] corners = new Vector3[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = new Vector3((i & 1) != 0 ? 0.5f : -0.5f, (i & 2) != 0 ? 1f : -1f, (i & 4) != 0 ? 0.5f : -0.5f);
        Mesh mesh = new Mesh();
        mesh.vertices = corners;
        mesh.triangles = new int[] { 0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                     2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3 };
        mesh.RecalculateBounds();
        return mesh;
    }

    static Camera Eye(string name, Vector3 position, Vector3 target, int width, int height)
    {
        Camera camera = new GameObject(name).AddComponent<Camera>();
        camera.enabled = false;
        camera.transform.position = position;
        camera.transform.rotation = Quaternion.LookRotation(target - position);
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = new Color(0.05f, 0.05f, 0.1f, 1f);
        camera.targetTexture = new RenderTexture(width, height, 16);
        camera.ResetAspect();
        return camera;
    }

    // Empty when the scene is ready; otherwise what is missing.
    public static string Prepare(string flatShaderText)
    {
        Shader mirror = Resources.Load("shaders/mirrorsurface", typeof(Shader)) as Shader;
        Shader shrink = Resources.Load(CameraGlow.DownsampleShaderResource, typeof(Shader)) as Shader;
        if (mirror == null || shrink == null)
            return "the game bundle's mirror or downsample shader is missing";
        Shader flat = new Material(flatShaderText).shader;
        Material floor = new Material(mirror);
        floor.SetColor("_Color", new Color(0.3f, 0.3f, 0.35f, 1f));
        floor.SetColor("_ReflectColor", new Color(0.6f, 0.6f, 0.6f, 1f));
        GameObject stage = Shape("Floor", Floor(12f), floor, Vector3.zero);
        s_Reflection = stage.AddComponent<MeshPlaneReflection>();
        s_Reflection.raiseByMeshVertex = true;
        Mesh box = Box();
        Color[] colours = { Color.red, Color.green, Color.blue, Color.yellow };
        for (int i = 0; i < colours.Length; ++i)
        {
            Material dancer = new Material(flat);
            dancer.SetColor("_Color", colours[i]);
            Shape("Dancer " + i, box, dancer, new Vector3(-3f + 2f * i, 1f, 0f));
        }
        s_Stage = Eye("Stage Camera", new Vector3(0f, 4f, -9f), new Vector3(0f, 1f, 0f), kWidth, kHeight);
        s_Second = Eye("Second Camera", new Vector3(0f, -4f, -9f), new Vector3(0f, -1f, 0f),
                       s_Reflection.mirrorTextureSize, s_Reflection.mirrorTextureSize);

        // The glow's camera sees nothing but its clear colour: what it adds is the glow's passes.
        s_Glowing = Eye("Glowing Camera", new Vector3(0f, 0f, -50f), Vector3.zero, kWidth, kHeight);
        s_Glowing.cullingMask = 0;
        s_Glow = s_Glowing.gameObject.AddComponent<CameraGlow>();
        s_Glow.shrinkShader = shrink;
        s_Plain = Eye("Plain Camera", new Vector3(0f, 0f, -50f), Vector3.zero, kWidth, kHeight);
        s_Plain.cullingMask = 0;
        s_Copy = new RenderTexture(kWidth, kHeight, 0);
        return "";
    }

    // Empty after one frame of each when the reflection was drawn and the glow runs.
    public static string Check()
    {
        ReflectionFrame();
        if (s_Reflection.mirrorCameras.Count != 1 || s_Reflection.mirrorTexture == null)
            return "the floor drew no reflection (" + s_Reflection.mirrorCameras.Count + " reflection cameras)";
        if (!s_Glow.enabled)
            return "the glow switched itself off: its shaders are not supported here";
        return "";
    }

    public static void ReflectionFrame()
    {
        s_Reflection.enabled = true;
        s_Stage.Render();
    }

    public static void SecondCameraFrame()
    {
        s_Reflection.enabled = false;
        s_Second.Render();
        s_Stage.Render();
    }

    public static void GlowFrame() { s_Glowing.Render(); }

    public static void BlitFrame()
    {
        s_Plain.Render();
        Graphics.Blit(s_Plain.targetTexture, s_Copy, BlitUtil.ModeMaterial(BlitBlendMode.Copy));
    }
}
}
