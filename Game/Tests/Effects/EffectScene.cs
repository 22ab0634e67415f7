using System.IO;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunGameTests;

namespace OrvunEngineTests
{
public static class PopupNatives
{
    // The built game bundle's resource catalogue and built-in resources, as its player reads them.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool UseGameResources();
}

public static class LayoutHostNatives
{
    // Another screen size, as a device with that screen reports it.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetScreenSize(int width, int height);
}
}

namespace OrvunGameEffectsTests
{
// Small scenes for the effects on Mesa's OpenGL ES 2.0: flat-coloured boxes and quads, cameras
// drawing into render textures that the tests read back, the game bundle's effect shaders.
public static class EffectScene
{
    public const int Size = 64;
    static Shader flat;

    public static void UseGameResources()
    {
        Assert.IsTrue(OrvunEngineTests.PopupNatives.UseGameResources(), "the game bundle's resources are read");
    }

    // A frame of the player: the game clock a 30th of a second on, then the scripts.
    public static void Frame()
    {
        OrvunEngineTests.TimeNatives.StepGameTime();
        OrvunEngineTests.SceneNatives.RunFrame(1f / 30f, 0);
    }

    public static Material Flat(Color colour)
    {
        if (flat == null)
            flat = new Material(File.ReadAllText(GameTestPaths.DancerShader)).shader;
        Material material = new Material(flat);
        material.SetColor("_Color", colour);
        return material;
    }

    public static Material MirrorMaterial(Color baseColour, Color reflectionTint)
    {
        Shader shader = Resources.Load("shaders/mirrorsurface", typeof(Shader)) as Shader;
        Assert.IsTrue(shader != null, "the mirror surface shader is a resource of the game");
        Material material = new Material(shader);
        material.SetColor("_Color", baseColour);
        material.SetColor("_ReflectColor", reflectionTint);
        return material;
    }

    static GameObject Shape(string name, Mesh mesh, Material material)
    {
        GameObject go = new GameObject(name);
        go.AddComponent<MeshFilter>().sharedMesh = mesh;
        go.AddComponent<MeshRenderer>().sharedMaterial = material;
        return go;
    }

    // A square of the side in the object's x-z plane, facing up, with its normals.
    public static GameObject Quad(string name, float side, Material material)
    {
        float h = side / 2f;
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(-h, 0f, -h), new Vector3(-h, 0f, h), new Vector3(h, 0f, h), new Vector3(h, 0f, -h) };
        mesh.normals = new Vector3[] { Vector3.up, Vector3.up, Vector3.up, Vector3.up };
        mesh.uv = new Vector2[] { new Vector2(0f, 0f), new Vector2(0f, 1f), new Vector2(1f, 1f), new Vector2(1f, 0f) };
        mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        mesh.RecalculateBounds();
        return Shape(name, mesh, material);
    }

    // A box of the size, centred on the object.
    public static GameObject Box(string name, Vector3 centre, float side, Material material)
    {
        float h = side / 2f;
        Vector3[] corners = new Vector3[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = new Vector3((i & 1) != 0 ? h : -h, (i & 2) != 0 ? h : -h, (i & 4) != 0 ? h : -h);
        Mesh mesh = new Mesh();
        mesh.vertices = corners;
        mesh.triangles = new int[] { 0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                     2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3 };
        mesh.RecalculateBounds();
        GameObject go = Shape(name, mesh, material);
        go.transform.position = centre;
        return go;
    }

    public static Camera Eye(string name, Vector3 position, Vector3 target)
    {
        Camera camera = new GameObject(name).AddComponent<Camera>();
        camera.enabled = false;
        camera.transform.position = position;
        camera.transform.rotation = Quaternion.LookRotation(target - position);
        camera.fieldOfView = 60f;
        camera.nearClipPlane = 0.3f;
        camera.farClipPlane = 50f;
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = new Color(0f, 0f, 0f, 1f);
        camera.targetTexture = new RenderTexture(Size, Size, 16);
        camera.ResetAspect();
        return camera;
    }

    // The texture copied into the render texture as it is, through the game's sheet shader.
    public static void Fill(Texture2D texture, RenderTexture target)
    {
        Shader sheet = Resources.Load("shaders/spritesheet", typeof(Shader)) as Shader;
        Material copy = new Material(sheet);
        Graphics.Blit(texture, target, copy);
        Object.DestroyImmediate(copy);
    }

    // Whether two colours are equal, told apart in a failure's text.
    public static void SameColour(Color32 expected, Color32 actual, string what)
    {
        Assert.AreEqual(expected.ToString(), actual.ToString(), what);
    }

    public static Color32[] Read(RenderTexture texture)
    {
        RenderTexture.active = texture;
        Texture2D picture = new Texture2D(texture.width, texture.height, TextureFormat.ARGB32, false);
        picture.ReadPixels(new Rect(0, 0, texture.width, texture.height), 0, 0);
        RenderTexture.active = null;
        Color32[] pixels = picture.GetPixels32();
        Object.DestroyImmediate(picture);
        return pixels;
    }

    // The pixel of the camera's picture where the world point lands.
    public static Color32 At(Color32[] picture, Camera camera, Vector3 world)
    {
        Vector4 clip = camera.projectionMatrix * camera.worldToCameraMatrix * new Vector4(world.x, world.y, world.z, 1f);
        int x = (int)((clip.x / clip.w * 0.5f + 0.5f) * Size);
        int y = (int)((clip.y / clip.w * 0.5f + 0.5f) * Size);
        Assert.IsTrue(x >= 0 && x < Size && y >= 0 && y < Size, "the point " + world + " is in the picture");
        return picture[y * Size + x];
    }

    public static void Destroy(params Object[] objects)
    {
        foreach (Object o in objects)
            if (o != null)
                Object.DestroyImmediate(o is Component ? ((Component)o).gameObject : o);
    }
}
}
