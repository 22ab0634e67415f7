using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using Sample;

namespace OrvunGameUiTests
{
// Tweened widgets drawn on Mesa at a quarter, half and three quarters of their run: the colour and
// the screen position come from the ease-in-out formula worked out here in single precision.
public class UITweenPixelTests
{
    static float EaseInOut(float f)
    {
        const float t = 6.2831855f;
        return f - (float)Math.Sin(f * t) / t;
    }

    // The first and last pixel columns whose centres lie inside the edges.
    static void Span(float x0, float x1, out int first, out int last)
    {
        first = (int)Math.Ceiling(x0 - 0.5f);
        last = (int)Math.Ceiling(x1 - 0.5f) - 1;
    }

    [Test]
    public void ColourAndPositionTweensDrawWhereTheirEasingPutsThem()
    {
        Camera camera = UIPixelTests.PixelCamera();
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        Material material = UIDraw.ColoredMaterial("Tweened");
        SampleQuad tinted = UIDraw.AddQuad(panel, "Tinted", material, Color.red, 0, new Vector2(12f, 48f), new Vector2(12f, 12f));
        SampleQuad moved = UIDraw.AddQuad(panel, "Moved", material, Color.green, 0, new Vector2(12f, 16f), new Vector2(8f, 8f));
        UIToolkitClock.steppedTime = 10f;
        UIColorTween colour = UIColorTween.Launch(tinted.gameObject, 1f, Color.blue);
        colour.easing = UITweener.Easing.EaseInOut;
        UIPositionTween slide = UIPositionTween.Launch(moved.gameObject, 1f, new Vector3(52f, 16f, 0f));
        slide.easing = UITweener.Easing.EaseInOut;
        UIPixelTests.Draw(camera);
        foreach (float f in new[] { 0.25f, 0.5f, 0.75f })
        {
            UIToolkitClock.steppedTime = 10f + f;
            Color32[] picture = UIPixelTests.Draw(camera);
            float e = EaseInOut(f);
            Color c = Color.red + (Color.blue - Color.red) * e;
            UIPixelTests.Expect(picture, 12, 48, c, "the colour at " + f);

            float x = 12f + (52f - 12f) * e;
            int first, last;
            Span(x - 4f, x + 4f, out first, out last);
            UIPixelTests.Expect(picture, first + 1, 16, Color.green, "inside the left edge at " + f);
            UIPixelTests.Expect(picture, last - 1, 16, Color.green, "inside the right edge at " + f);
            UIPixelTests.Expect(picture, first - 2, 16, UIPixelTests.Clear, "left of it at " + f);
            UIPixelTests.Expect(picture, last + 2, 16, UIPixelTests.Clear, "right of it at " + f);
        }
        UIToolkitClock.stepped = false;
        UIToolkitPlatform.platformCode = (int)Application.platform;
    }
}
}
