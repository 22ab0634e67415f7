using System.IO;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngineTests;
using Sample;

namespace OrvunEngineTests
{
// The rendering runner's name map that Shader.Find searches.
public static class RenderingNatives
{
    // The pointer Input.mousePosition gives, in the screen's pixels from the bottom left.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetMousePosition(float x, float y);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RegisterShader(Shader shader, string name);
    // A dynamic font over DejaVu Sans at the size, with a texture of its own.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Font DejaVuFont(int size);
    // The player loop's skinning of the skinned renderers the last culling found visible.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SkinMeshes();
}
}

namespace OrvunGameUiTests
{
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

    // An atlas on a white "UI/Colored" material with one borderless sprite of 2 x 2 texels.
    public static UISpriteAtlas SolidAtlas(string sprite)
    {
        UISpriteAtlas atlas = new GameObject("Atlas").AddComponent<UISpriteAtlas>();
        atlas.sheetMaterial = ColoredMaterial("White");
        UISpriteAtlas.SpriteEntry entry = new UISpriteAtlas.SpriteEntry();
        entry.name = sprite;
        entry.outerRect = new Rect(0, 0, 2, 2);
        entry.innerRect = new Rect(0, 0, 2, 2);
        atlas.entries.Add(entry);
        return atlas;
    }

    // Panels read real time in their late update; the runner steps it by hand.
    public static UIRenderPanel NewPanel(string name)
    {
        UIToolkitClock.stepped = true;
        return new GameObject(name).AddComponent<UIRenderPanel>();
    }

    // The sample's quad widget, centred at the position with the size (the scale carries it).
    public static SampleQuad AddQuad(Component parent, string name, Material material, Color tint, int depth,
                                   Vector2 position, Vector2 size)
    {
        GameObject go = new GameObject(name);
        go.layer = parent.gameObject.layer;
        go.transform.parent = parent.transform;
        go.transform.localPosition = new Vector3(position.x, position.y, 0f);
        go.transform.localScale = new Vector3(size.x, size.y, 1f);
        SampleQuad quad = go.AddComponent<SampleQuad>();
        quad.tint = tint;
        quad.depth = depth;
        quad.material = material;
        return quad;
    }

    // The one hover tip, in the panel at depth 2: a frame of the atlas's "frame" sprite in the colour,
    // pivoted at its top-left corner at the tip's origin, and in front of it a white label of the
    // face at the offset and scale (its top-left corner there), drawn on the camera.
    public static UIHoverTip HoverTip(UIRenderPanel panel, UISpriteAtlas atlas, Color frameColour, UITypeface face,
                                      Vector2 labelOffset, float labelScale, Camera camera)
    {
        GameObject root = new GameObject("Tip");
        root.transform.parent = panel.transform;
        root.transform.localPosition = new Vector3(0f, 0f, 2f);
        GameObject frame = new GameObject("Frame");
        frame.transform.parent = root.transform;
        frame.transform.localPosition = Vector3.zero;
        UIAtlasImage background = frame.AddComponent<UIAtlasImage>();
        background.pivot = UIPivot.TopLeft;
        background.atlas = atlas;
        background.spriteLabel = "frame";
        background.color = frameColour;
        GameObject text = new GameObject("Text");
        text.transform.parent = root.transform;
        UITextBlock label = text.AddComponent<UITextBlock>();
        label.pivot = UIPivot.TopLeft;
        // In front of the frame, as the drawing sorts the two materials' draw calls by distance.
        text.transform.localPosition = new Vector3(labelOffset.x, labelOffset.y, -1f);
        text.transform.localScale = new Vector3(labelScale, labelScale, 1f);
        label.typeface = face;
        label.color = Color.white;
        label.depth = 1;
        UIHoverTip tip = root.AddComponent<UIHoverTip>();
        tip.label = label;
        tip.background = background;
        tip.tipCamera = camera;
        return tip;
    }

    // One frame: scripts' updates and late updates, as the player loop runs them.
    public static void Frame()
    {
        SceneNatives.RunFrame(1f / 30f, 0);
    }
}
}
