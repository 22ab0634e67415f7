using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GUIStyleTests
{
    [Test]
    public void AStateIsOneWrapperAndAssigningCopiesIt()
    {
        GUIStyle style = new GUIStyle();
        GUIStyleState normal = style.normal;
        Assert.IsTrue(ReferenceEquals(normal, style.normal), "the same wrapper");
        Texture2D texture = new Texture2D(2, 2);
        GUIStyleState standalone = new GUIStyleState();
        standalone.textColor = new Color(0.25f, 0.5f, 0.75f, 1);
        standalone.background = texture;
        style.normal = standalone;
        Assert.IsTrue(ReferenceEquals(normal, style.normal), "the wrapper is kept");
        Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1), normal.textColor);
        Assert.IsTrue(normal.background == texture, "the background");
        standalone.textColor = Color.red;
        Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1), normal.textColor);
        Assert.IsTrue(GUICall.Record(normal) != GUICall.Record(standalone), "the style's own block");
        Assert.Throws<NullReferenceException>(() => style.hover = null);
        Assert.Throws<NullReferenceException>(() => style.margin = null);
    }

    [Test]
    public void OffsetsViewTheStylesBlock()
    {
        GUIStyle style = new GUIStyle();
        RectOffset padding = style.padding;
        Assert.IsTrue(ReferenceEquals(padding, style.padding), "the same wrapper");
        style.padding = new RectOffset(1, 2, 3, 4);
        Assert.AreEqual(3, padding.horizontal);
        Assert.AreEqual(0, style.margin.horizontal + style.border.vertical + style.overflow.left);
    }

    class HeldViews
    {
        public GUIStyleState state;
        public RectOffset offset;
    }

    // The style itself is reachable only through its views once this returns.
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
    static HeldViews ViewsOfADroppedStyle()
    {
        GUIStyle style = new GUIStyle();
        style.name = "held";
        HeldViews views = new HeldViews();
        views.state = style.onActive;
        views.offset = style.border;
        views.state.textColor = new Color(0, 1, 0, 1);
        views.offset.left = 5;
        return views;
    }

    // The collector scans stacks conservatively: collect until the count settles, a few times at most.
    static int OwnedRecordsAfterCollecting(int expected)
    {
        int owned = GUINatives.OwnedWrapperRecords();
        for (int i = 0; i < 10 && owned != expected; ++i)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            // The finalisers' releases wait for the main thread's frame.
            SceneNatives.ReleaseFinalizedRecords();
            owned = GUINatives.OwnedWrapperRecords();
        }
        return owned;
    }

    [Test]
    public void AHeldStateKeepsItsStyleAliveAndOnlyTheStyleFreesTheRecord()
    {
        for (int i = 0; i < 3; ++i)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        int before = GUINatives.OwnedWrapperRecords();
        HeldViews views = ViewsOfADroppedStyle();
        Assert.AreEqual(before + 1, GUINatives.OwnedWrapperRecords(), "one record, the style's");
        for (int i = 0; i < 3; ++i)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        Assert.AreEqual(before + 1, GUINatives.OwnedWrapperRecords(), "still alive");
        Assert.AreEqual(new Color(0, 1, 0, 1), views.state.textColor);
        Assert.AreEqual(5, views.offset.left);
        views.state = null;
        views.offset = null;
        Assert.AreEqual(before, OwnedRecordsAfterCollecting(before), "freed once");
    }

    [Test]
    public void RectOffsetsGrowAndShrinkRectangles()
    {
        RectOffset offset = new RectOffset(1, 2, 3, 4);
        Assert.AreEqual(3, offset.horizontal);
        Assert.AreEqual(7, offset.vertical);
        Assert.AreEqual(new Rect(9, 7, 103, 57), offset.Add(new Rect(10, 10, 100, 50)));
        Assert.AreEqual(new Rect(11, 13, 97, 43), offset.Remove(new Rect(10, 10, 100, 50)));
        Assert.AreEqual("RectOffset (l:1 r:2 t:3 b:4)", offset.ToString());
    }

    [Test]
    public void HugeOffsetsWrapInTheirSumsAndMeasureAsFloats()
    {
        RectOffset offset = new RectOffset(int.MaxValue, 1, int.MinValue, -1);
        Assert.AreEqual(int.MinValue, offset.horizontal);
        Assert.AreEqual(int.MaxValue, offset.vertical);
        GUIStyle style = new GUIStyle();
        style.padding = new RectOffset(int.MaxValue, int.MaxValue, int.MaxValue, int.MaxValue);
        Vector2 size = style.CalcSize(new GUIContent("x"));
        Assert.IsTrue(size.x > 4e9f && size.y > 4e9f, "both paddings counted: " + size);
    }

    [Test]
    public void ScreenSizesAddThePaddingOrTakeTheFixedSize()
    {
        GUIStyle style = new GUIStyle();
        style.padding = new RectOffset(2, 2, 2, 2);
        Assert.AreEqual(new Vector2(15, 9), style.CalcScreenSize(new Vector2(10.2f, 5)));
        style.fixedWidth = 40;
        Assert.AreEqual(new Vector2(40, 9), style.CalcScreenSize(new Vector2(10.2f, 5)));
        style.fixedHeight = 3;
        Assert.AreEqual(new Vector2(40, 3), style.CalcScreenSize(new Vector2(10.2f, 5)));
    }

    static Color CursorColour(float speed, double elapsed)
    {
        GUISettings settings = new GUISettings();
        settings.cursorFlashSpeed = speed;
        settings.cursorColor = Color.red;
        return (Color)GUICall.CallStatic(typeof(GUIStyle), "CursorColor", new Type[] { typeof(GUISettings), typeof(double) },
                                         settings, elapsed);
    }

    [Test]
    public void TheCursorBlinksInTheFirstHalfOfEachPeriod()
    {
        Color clear = new Color(0, 0, 0, 0);
        foreach (double elapsed in new double[] { 0, 0.3, 0.7, 12.9, -3 })
            Assert.AreEqual(Color.red, CursorColour(0, elapsed), "speed 0 at " + elapsed);
        Assert.AreEqual(Color.red, CursorColour(1, 0.25), "first half");
        Assert.AreEqual(clear, CursorColour(1, 0.75), "second half");
        Assert.AreEqual(Color.red, CursorColour(1, 3.49), "a later first half");
        Assert.AreEqual(clear, CursorColour(1, 3.5), "a later second half");
        Assert.AreEqual(Color.red, CursorColour(1, -0.75), "before the offset the remainder is negative");
        Assert.AreEqual(clear, CursorColour(1, double.NaN), "no phase");
    }

    [Test]
    public void HeightDependsOnWidthOnlyForWrappedTextOfFreeHeight()
    {
        GUIStyle style = new GUIStyle();
        Assert.IsTrue(!style.heightDependsOnWidth, "no word wrap");
        style.wordWrap = true;
        Assert.IsTrue(style.heightDependsOnWidth, "word wrap");
        style.imagePosition = ImagePosition.ImageOnly;
        Assert.IsTrue(!style.heightDependsOnWidth, "image only");
        style.imagePosition = ImagePosition.ImageAbove;
        style.fixedHeight = 20;
        Assert.IsTrue(!style.heightDependsOnWidth, "fixed height");
    }

    [Test]
    public void ANewStyleHasTheDefaults()
    {
        GUIStyle style = new GUIStyle();
        Assert.IsTrue(style.richText && style.stretchWidth, "rich text, stretch width");
        Assert.IsTrue(!style.stretchHeight && !style.wordWrap, "no stretch height, no word wrap");
        Assert.AreEqual("", style.name);
        Assert.AreEqual(TextAnchor.UpperLeft, style.alignment);
        Assert.AreEqual(TextClipping.Overflow, style.clipping);
        foreach (GUIStyleState state in new GUIStyleState[] { style.normal, style.hover, style.active, style.focused,
                                                               style.onNormal, style.onHover, style.onActive,
                                                               style.onFocused })
            Assert.AreEqual(new Color(0, 0, 0, 1), state.textColor);
        Assert.IsTrue(ReferenceEquals(GUIStyle.none, GUIStyle.none), "one none style");
        Assert.Contains("'", style.ToString());
    }

    [Test]
    public void ACopyIsDeep()
    {
        GUIStyle source = new GUIStyle();
        source.name = "copied";
        source.normal.textColor = Color.red;
        source.padding = new RectOffset(1, 2, 3, 4);
        source.fontSize = 12;
        GUIStyle copy = new GUIStyle(source);
        Assert.AreEqual("copied", copy.name);
        Assert.AreEqual(Color.red, copy.normal.textColor);
        Assert.AreEqual(7, copy.padding.vertical);
        Assert.AreEqual(12, copy.fontSize);
        copy.normal.textColor = Color.white;
        Assert.AreEqual(Color.red, source.normal.textColor);
        Assert.Throws<NullReferenceException>(() => new GUIStyle(null));
    }

    [Test]
    public void DrawingANullContentIsReportedAndDrawsNothing()
    {
        GUIStyle style = new GUIStyle();
        style.normal.background = new Texture2D(4, 4);
        GUINatives.BeginGUIPass(EventType.Repaint);
        Natives.BeginLogCapture();
        style.Draw(new Rect(0, 0, 10, 10), null, 1);
        style.Draw(new Rect(0, 0, 10, 10), null, 1, true);
        string[] log = Natives.EndLogCapture();
        GUINatives.EndGUIPass();
        Assert.AreEqual(2, log.Length);
        Assert.Contains("GUIContent.none", log[0]);
    }

    [Test]
    public void LineHeightIsWhole()
    {
        GUIStyle style = new GUIStyle();
        float height = style.lineHeight;
        Assert.IsTrue(height > 0 && height == Mathf.Round(height), "a whole line height: " + height);
    }
}
}
