using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunGameUiTests
{
public class UILayoutMathTests
{
    [Test]
    public void IndicesAndAngles()
    {
        int[][] wraps = { new[] { -1, 4, 3 }, new[] { 9, 4, 1 }, new[] { 3, 0, 0 }, new[] { int.MinValue, 7, 5 },
                          new[] { int.MaxValue, 3, 1 }, new[] { -8, 4, 0 } };
        foreach (int[] c in wraps)
            Assert.AreEqual(c[2], UILayoutMath.WrapIndex(c[0], c[1]), "WrapIndex(" + c[0] + ", " + c[1] + ")");
        Assert.AreEqual(4, UILayoutMath.ClampToRange(7, 5), "ClampToRange(7, 5)");
        Assert.AreEqual(0, UILayoutMath.ClampToRange(-2, 5), "ClampToRange(-2, 5)");
        Assert.AreEqual(180f, UILayoutMath.NormalizeAngle(540f), "NormalizeAngle(540)");
        Assert.AreEqual(170f, UILayoutMath.NormalizeAngle(-190f), "NormalizeAngle(-190)");
        Assert.AreEqual(355f, UILayoutMath.TurnTowards(350f, 10f, 5f), "TurnTowards(350, 10, 5)");
        Assert.AreEqual(12f, UILayoutMath.TurnTowards(10f, 12f, 5f), "a step within reach");
    }

    [Test]
    public void ColoursAndHexText()
    {
        Assert.AreEqual(unchecked((int)0xFF8000FF), UILayoutMath.PackColor(new Color(1f, 0.5f, 0f, 1f)), "FF8000FF");
        Color back = UILayoutMath.UnpackColor(unchecked((int)0xFF8000FF));
        Assert.AreEqual(new Color(1f, 128 * 0.003921569f, 0f, 1f), back, "unpacked");
        Assert.AreNear(0.50196f, back.g, 0.00001f, "g");
        // Out-of-range channels stay in their own byte.
        Assert.AreEqual(unchecked((int)0xFF0000FF), UILayoutMath.PackColor(new Color(2f, -1f, 0f, 1f)), "clamped");
        Assert.AreEqual(15, UILayoutMath.HexDigitValue('g'), "'g'");
        Assert.AreEqual(10, UILayoutMath.HexDigitValue('a'), "'a'");
        Assert.AreEqual(12, UILayoutMath.HexDigitValue('C'), "'C'");
        Assert.AreEqual('F', UILayoutMath.HexDigitChar(20), "above 15");
        Assert.AreEqual('B', UILayoutMath.HexDigitChar(11), "11");
        Assert.AreEqual("00ABCD", UILayoutMath.FormatHex24(unchecked((int)0xFF00ABCD)), "low 24 bits");
        Assert.AreEqual("1 00000000", UILayoutMath.BitString(256, 9), "separator before bit 7");
    }

    [Test]
    public void SpringsSimulateWholeMilliseconds()
    {
        Assert.AreEqual(0f, UILayoutMath.SpringFactor(8f, 0f), "dt 0");
        float f = 0f;
        for (int i = 0; i < 1000; ++i)
            f = Mathf.Lerp(f, 1f, 0.001f * 8f);
        Assert.AreEqual(f, UILayoutMath.SpringFactor(8f, 5f), "dt 5 is 1000 steps");
        float approach = 2f;
        for (int i = 0; i < 16; ++i)
            approach = Mathf.Lerp(approach, 10f, 0.001f * 8f);
        Assert.AreEqual(approach, UILayoutMath.SpringApproach(2f, 10f, 8f, 0.016f), "float approach");
        Vector3 velocity = new Vector3(1f, 0f, 0f);
        Vector3 offset = UILayoutMath.SpringDecay(ref velocity, 10f, 0.002f);
        Assert.AreNear(0.06f + 0.06f * 0.99f, offset.x, 1e-6f, "decay offset");
        Assert.AreNear(0.99f * 0.99f, velocity.x, 1e-6f, "decayed velocity");
    }

    [Test]
    public void ScreenDistancesAndKeepingInside()
    {
        Vector2[] square = { new Vector2(0f, 0f), new Vector2(0f, 10f), new Vector2(10f, 10f), new Vector2(10f, 0f) };
        Assert.AreEqual(0f, UILayoutMath.ScreenDistanceToQuad(square, new Vector2(5f, 5f)), "inside");
        Assert.AreEqual(5f, UILayoutMath.ScreenDistanceToQuad(square, new Vector2(15f, 5f)), "right of it");
        Assert.AreEqual(5f, UILayoutMath.DistanceToSegment(new Vector2(3f, 4f), Vector2.zero, Vector2.zero), "point segment");

        Vector2 offset = UILayoutMath.KeepRectInside(new Vector2(8f, -3f), new Vector2(12f, 1f), new Vector2(0f, 0f),
                                                     new Vector2(10f, 10f));
        Assert.AreEqual(new Vector2(-2f, 3f), offset, "moved back inside");
        // An area smaller than the rectangle is grown by the difference on both sides first.
        Vector2 small = UILayoutMath.KeepRectInside(new Vector2(0f, 0f), new Vector2(10f, 10f), new Vector2(4f, 4f),
                                                    new Vector2(6f, 6f));
        Assert.AreEqual(new Vector2(0f, 0f), small, "small area");
        Vector2 shifted = UILayoutMath.KeepRectInside(new Vector2(-10f, 0f), new Vector2(0f, 10f), new Vector2(4f, 4f),
                                                      new Vector2(6f, 6f));
        Assert.AreEqual(new Vector2(6f, 0f), shifted, "small area, rectangle off to the left");
    }

    [Test]
    public void HalfTexelShiftFollowsThePlatform()
    {
        int kept = UIToolkitPlatform.platformCode;
        try
        {
            Vector3 p = new Vector3(10f, 20f, 3f);
            UIToolkitPlatform.platformCode = 8;
            Assert.AreEqual(p, UILayoutMath.HalfTexelShift(p), "code 8");
            UIToolkitPlatform.platformCode = 2;
            Assert.AreEqual(new Vector3(9.5f, 20.5f, 3f), UILayoutMath.HalfTexelShift(p), "code 2");
            Assert.AreEqual(new Vector3(9.5f, 20f, 3f), UILayoutMath.HalfTexelShift(p, new Vector3(2f, 3f, 1f)),
                            "code 2, even x, odd y");
        }
        finally
        {
            UIToolkitPlatform.platformCode = kept;
        }
    }

    [Test]
    public void TextureRectangles()
    {
        Rect pixels = new Rect(16f, 8f, 32f, 24f);
        Rect uv = UILayoutMath.PixelRectToUV(pixels, 64, 64);
        Assert.AreEqual(new Rect(0.25f, 0.5f, 0.5f, 0.375f), uv, "to uv");
        Assert.AreEqual(pixels, UILayoutMath.UVRectToPixels(uv, 64, 64, true), "and back");
        Assert.AreEqual(pixels, UILayoutMath.PixelRectToUV(pixels, 0, 64), "zero width keeps it");
    }
}
}
