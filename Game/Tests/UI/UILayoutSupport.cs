using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunEngineTests
{
// The game runner's screen, which starts at 960 x 640, and its engine time, which moves only when stepped.
public static class LayoutHostNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetScreenSize(int width, int height);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void StepEngineTime();
}
}

// A widget whose content has a size of its own, as a label's text has.
public class UISizedWidget : UIWidget
{
    public Vector2 size = Vector2.one;

    public override Vector2 contentSize
    {
        get { return size; }
    }
}

namespace OrvunGameUiTests
{
// Scenes the layout helpers' tests share.
public static class UILayout
{
    // An orthographic camera at (0, 0, -10) looking along +z, one world unit per pixel of a screen of
    // the given height, so a world point is its screen pixel minus the screen's centre.
    public static Camera PixelCamera(int screenHeight)
    {
        Camera camera = new GameObject("Eye").AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = screenHeight * 0.5f;
        camera.transform.position = new Vector3(0f, 0f, -10f);
        camera.nearClipPlane = 1f;
        camera.farClipPlane = 100f;
        return camera;
    }

    // An animation that holds its object's local position at the point for 100 s.
    public static Animation HoldingAnimation(GameObject go, Vector2 point)
    {
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, point.x, 100f, point.x));
        clip.SetCurve("", typeof(Transform), "localPosition.y", AnimationCurve.Linear(0f, point.y, 100f, point.y));
        Animation animation = go.AddComponent<Animation>();
        animation.AddClip(clip, "hold");
        animation.Play("hold");
        return animation;
    }

    // An atlas of 8 x 8 sprites with the names, side by side in that order on a sheet texture.
    public static UISpriteAtlas AtlasOf(params string[] spriteNames)
    {
        UISpriteAtlas atlas = new GameObject("Atlas").AddComponent<UISpriteAtlas>();
        Material material = new Material("Shader \"Test/UI Sheet\" { Properties { _MainTex (\"Sheet\", 2D) = \"white\" {} } "
                                         + "SubShader { Pass { SetTexture [_MainTex] } } }");
        material.mainTexture = new Texture2D(8 * spriteNames.Length, 8, TextureFormat.ARGB32, false);
        atlas.sheetMaterial = material;
        for (int i = 0; i < spriteNames.Length; ++i)
        {
            UISpriteAtlas.SpriteEntry entry = new UISpriteAtlas.SpriteEntry();
            entry.name = spriteNames[i];
            entry.outerRect = new Rect(8 * i, 0, 8, 8);
            entry.innerRect = entry.outerRect;
            atlas.entries.Add(entry);
        }
        return atlas;
    }

    // One frame of the scripts: starts, updates and late updates, as the player loop runs them.
    public static void Frame()
    {
        SceneNatives.RunFrame(1f / 60f, 0);
    }

    // A frame of 1/60 s of engine time (times the time scale) and then the scripts' frame.
    public static void TimedFrame()
    {
        Time.captureFramerate = 60;
        LayoutHostNatives.StepEngineTime();
        Frame();
    }

    public static void ExpectNear(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        bool near = Mathf.Abs(expected.x - actual.x) <= tolerance && Mathf.Abs(expected.y - actual.y) <= tolerance &&
                    Mathf.Abs(expected.z - actual.z) <= tolerance;
        Assert.IsTrue(near, what + ": expected " + expected + ", got " + actual);
    }
}
}
