using System.IO;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngineTests;

namespace OrvunEngineTests
{
// The rendering runner's name map that Shader.Find searches.
public static class RenderingNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RegisterShader(Shader shader, string name);
}
}

namespace OrvunGameUiTests
{
// A widget of one quad in its tint, faded by its panel's alpha, as the sample's widgets are.
public class TintQuad : UIWidget
{
    // The material comes from the description (or the test) and stays through disabling.
    public override bool retainsMaterial
    {
        get { return true; }
    }

    public override void FillGeometry(BufferList<Vector3> positions, BufferList<Vector2> texCoords,
                                      BufferList<Color32> colors)
    {
        Color c = tint;
        c.a = effectiveAlpha;
        Color32 packed = c;
        Vector3[] corners = { new Vector3(1f, 0f, 0f), new Vector3(1f, -1f, 0f), new Vector3(0f, -1f, 0f),
                              new Vector3(0f, 0f, 0f) };
        foreach (Vector3 corner in corners)
        {
            positions.Add(corner);
            texCoords.Add(new Vector2(corner.x, 1f + corner.y));
            colors.Add(packed);
        }
    }
}

// A real-time behaviour whose steps the tests take by hand.
public class RealTimeProbe : UIRealTimeBehaviour
{
    public float Step()
    {
        return StepRealTime();
    }
}

public static class UIDraw
{
    public static string[] Logged(System.Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }

    // The sample's toolkit shaders, read from their files and named in the map Shader.Find reads.
    public static Shader LoadShader(string file, string name)
    {
        Shader shader = new Material(File.ReadAllText(Path.Combine(UIDrawTestPaths.Shaders, file))).shader;
        RenderingNatives.RegisterShader(shader, name);
        return shader;
    }

    public static void LoadToolkitShaders()
    {
        LoadShader("UIColoredHardClip.shader", "UI/Colored (HardClip)");
        LoadShader("UIColoredSoftClip.shader", "UI/Colored (SoftClip)");
        LoadShader("UIDepthOnly.shader", "UI/DepthOnly");
    }

    // "UI/Colored" on a white texture, with its clip variants and depth shader findable.
    public static Material ColoredMaterial(string name)
    {
        Shader colored = LoadShader("UIColored.shader", "UI/Colored");
        LoadToolkitShaders();
        Material material = new Material(colored);
        material.name = name;
        Texture2D white = new Texture2D(2, 2, TextureFormat.ARGB32, false);
        white.SetPixels32(new Color32[] { Color.white, Color.white, Color.white, Color.white });
        white.Apply();
        material.mainTexture = white;
        return material;
    }

    // Panels read real time in their late update; the runner steps it by hand.
    public static UIRenderPanel NewPanel(string name)
    {
        UIToolkitClock.stepped = true;
        return new GameObject(name).AddComponent<UIRenderPanel>();
    }

    // A centred quad of the size at the position (the scale carries the size), under the parent.
    public static TintQuad AddQuad(Component parent, string name, Material material, Color tint, int depth,
                                   Vector2 position, Vector2 size)
    {
        GameObject go = new GameObject(name);
        go.layer = parent.gameObject.layer;
        go.transform.parent = parent.transform;
        go.transform.localPosition = new Vector3(position.x, position.y, 0f);
        go.transform.localScale = new Vector3(size.x, size.y, 1f);
        TintQuad quad = go.AddComponent<TintQuad>();
        quad.tint = tint;
        quad.depth = depth;
        quad.material = material;
        return quad;
    }

    // One frame: scripts' updates and late updates, as the player loop runs them.
    public static void Frame()
    {
        SceneNatives.RunFrame(1f / 30f, 0);
    }
}
}
