using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GUIGridTests
{
    static GUIStyle Margined(int margin)
    {
        GUIStyle style = new GUIStyle();
        style.margin = new RectOffset(margin, margin, margin, margin);
        return style;
    }

    static Rect[] CellRects(Rect position, int count, int xCount, float width, float height, GUIStyle style)
    {
        Type s = typeof(GUIStyle);
        return (Rect[])GUICall.CallStatic(typeof(GUI), "CellRects",
                                          new Type[] { typeof(Rect), typeof(int), typeof(int), typeof(float),
                                                       typeof(float), s, s, s, s, typeof(bool) },
                                          position, count, xCount, width, height, style, style, style, style, false);
    }

    [Test]
    public void AToolbarOfThreeSplitsItsWidthAroundTheMargins()
    {
        GUIStyle style = Margined(4);
        Type s = typeof(GUIStyle);
        int spacing = (int)GUICall.CallStatic(typeof(GUI), "TotalHorizontalSpacing",
                                              new Type[] { typeof(int), s, s, s, s }, 3, style, style, style, style);
        Assert.AreEqual(8, spacing);
        float width = (300f - spacing) / 3;
        Rect[] cells = CellRects(new Rect(0, 0, 300, 20), 3, 3, width, 20, style);
        float[][] expected = { new float[] { 0, 97 }, new float[] { 101, 98 }, new float[] { 203, 97 } };
        for (int i = 0; i < 3; ++i)
        {
            Assert.AreEqual(expected[i][0], cells[i].x, "cell " + i + " x");
            Assert.AreEqual(expected[i][1], cells[i].width, "cell " + i + " width");
        }
    }

    [Test]
    public void FiveContentsInTwoColumnsMakeThreeRows()
    {
        Rect[] cells = CellRects(new Rect(0, 0, 100, 60), 5, 2, 50, 20, new GUIStyle());
        Assert.AreEqual(5, cells.Length);
        Assert.AreEqual(new Rect(0, 40, 50, 20), cells[4]);
        Assert.AreEqual(new Rect(50, 20, 50, 20), cells[3]);
    }

    static int Grid(EventType type, Vector2 mouse, int selected)
    {
        GUINatives.BeginGUIPass(type, mouse);
        try
        {
            GUI.changed = false;
            int result = GUI.SelectionGrid(new Rect(0, 0, 208, 20), selected, new string[] { "a", "b" }, 2, Margined(8));
            return GUI.changed ? result + 100 : result;
        }
        finally
        {
            GUINatives.EndGUIPass();
        }
    }

    [Test]
    public void AReleaseInTheGapPicksTheNearerCellAndFarAwayNone()
    {
        try
        {
            // Cells (0, 100) and (108, 100): the gap runs from 100 to 108.
            Assert.AreEqual(0, Grid(EventType.MouseDown, new Vector2(10, 10), 0));
            Assert.AreEqual(101, Grid(EventType.MouseUp, new Vector2(106, 10), 0), "nearer the second, changed");
            Assert.AreEqual(1, Grid(EventType.MouseDown, new Vector2(10, 10), 1));
            Assert.AreEqual(99, Grid(EventType.MouseUp, new Vector2(10, 10000), 1), "-1 from far away, changed");
            Assert.AreEqual(1, Grid(EventType.MouseDown, new Vector2(150, 40), 1), "a press beside takes nothing");
            Assert.AreEqual(0, GUIUtility.hotControl);
        }
        finally
        {
            GUIUtility.hotControl = 0;
        }
    }

    [Test]
    public void AGridWithoutColumnsOrContentsReturnsTheSelection()
    {
        GUINatives.BeginGUIPass(EventType.MouseDown, new Vector2(5, 5));
        Natives.BeginLogCapture();
        int none = GUI.SelectionGrid(new Rect(0, 0, 100, 20), 3, new string[0], 2, new GUIStyle());
        int noColumns = GUI.SelectionGrid(new Rect(0, 0, 100, 20), 4, new string[] { "a" }, 0, new GUIStyle());
        string[] log = Natives.EndLogCapture();
        GUINatives.EndGUIPass();
        Assert.AreEqual(3, none);
        Assert.AreEqual(4, noColumns);
        Assert.AreEqual(1, log.Length);
    }

    [Test]
    public void AToolbarFindsItsCellStylesInTheSkin()
    {
        GUINatives.BeginGUIPass(EventType.Repaint);
        GUI.skin = null;
        object[] arguments = { null, null, null, null, "left", "mid", "right" };
        Type r = typeof(GUIStyle).MakeByRefType();
        GUICall.CallStatic(typeof(GUI), "FindStyles",
                           new Type[] { r, r, r, r, typeof(string), typeof(string), typeof(string) }, arguments);
        GUISkin skin = GUI.skin;
        int painted = GUI.Toolbar(new Rect(0, 0, 90, 20), 1, new string[] { "x" });
        GUINatives.EndGUIPass();
        Assert.IsTrue(arguments[0] == skin.button, "a null style is the skin's button");
        Assert.IsTrue(arguments[1] == skin.button && arguments[2] == skin.button && arguments[3] == skin.button,
                      "no variants in the skin: the button itself");
        Assert.AreEqual(1, painted);
    }
}
}
