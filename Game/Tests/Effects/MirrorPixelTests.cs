using OrvunEngine;
using OrvunEngine.Testing;
using OrvunGame.Effects;

namespace OrvunGameEffectsTests
{
// A dark mirror floor (4 x 4 at y = 0) seen from above and in front: a red box above it shows in the
// floor where the floor's mirror image of it lies; a green box below the plane is cut away by the
// reflection's near plane, so the floor shows nothing of it.
public class MirrorPixelTests
{
    static readonly Color Dark = new Color(0.1f, 0.1f, 0.1f, 1f);
    static readonly Vector3 Red = new Vector3(-1f, 0.4f, 0f);
    static readonly Vector3 Green = new Vector3(1f, -0.4f, 0f);

    // Mirrored about the floor's plane, which lies 0.07 above it.
    static Vector3 Mirrored(Vector3 p)
    {
        return new Vector3(p.x, 2f * 0.07f - p.y, p.z);
    }

    static bool IsRed(Color32 p) { return p.r > 150 && p.g < 60 && p.b < 60; }
    static bool IsGreen(Color32 p) { return p.g > 100 && p.r < 60; }

    [Test]
    public void TheFloorShowsWhatIsAboveItAndNothingBelow()
    {
        EffectScene.UseGameResources();
        GameObject floor = EffectScene.Quad("Floor", 4f, EffectScene.MirrorMaterial(Dark, new Color(1f, 1f, 1f, 1f)));
        GameObject red = EffectScene.Box("Red", Red, 0.3f, EffectScene.Flat(new Color(1f, 0f, 0f, 1f)));
        GameObject green = EffectScene.Box("Green", Green, 0.3f, EffectScene.Flat(new Color(0f, 1f, 0f, 1f)));
        Camera eye = EffectScene.Eye("Eye", new Vector3(0f, 2f, -4f), Vector3.zero);

        eye.Render();
        Color32[] bare = EffectScene.Read(eye.targetTexture);
        Assert.IsTrue(!IsRed(EffectScene.At(bare, eye, Mirrored(Red))), "without a mirror the floor is plain");

        PlanarMirror mirror = floor.AddComponent<PlanarMirror>();
        eye.Render();
        Color32[] picture = EffectScene.Read(eye.targetTexture);
        Color32 reflection = EffectScene.At(picture, eye, Mirrored(Red));
        Assert.IsTrue(IsRed(reflection), "the red box's image in the floor: " + reflection);
        Assert.IsTrue(IsRed(EffectScene.At(picture, eye, Red)), "the box itself above it");
        Color32 cut = EffectScene.At(picture, eye, Mirrored(Green));
        Assert.IsTrue(!IsGreen(cut) && cut.g < 60, "no image of the green box below the plane: " + cut);
        int greens = 0;
        foreach (Color32 p in picture)
            greens += IsGreen(p) ? 1 : 0;
        Assert.AreEqual(0, greens, "no green anywhere");

        // Moved, the image follows.
        red.transform.position = Red + new Vector3(1.5f, 0f, 0.5f);
        eye.Render();
        picture = EffectScene.Read(eye.targetTexture);
        Assert.IsTrue(IsRed(EffectScene.At(picture, eye, Mirrored(red.transform.position))), "the moved box's image");
        Assert.IsTrue(!IsRed(EffectScene.At(picture, eye, Mirrored(Red))), "gone from where it was");

        // From below, the floor turns its back to the eye and is not drawn.
        Assert.IsTrue(EffectScene.At(picture, eye, Vector3.zero).r > 10, "the floor's own colour from above");
        eye.transform.position = new Vector3(0f, -2f, -4f);
        eye.transform.rotation = Quaternion.LookRotation(-eye.transform.position);
        eye.Render();
        EffectScene.SameColour(new Color32(0, 0, 0, 255), EffectScene.At(EffectScene.Read(eye.targetTexture), eye, Vector3.zero),
                               "the floor seen from below");
        EffectScene.Destroy(floor, red, green, eye, mirror);
    }
}
}
