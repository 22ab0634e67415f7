using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class ScrollbarTests
{
    static GUIStyle Arrow()
    {
        GUIStyle arrow = new GUIStyle();
        arrow.fixedWidth = 20;
        return arrow;
    }

    static readonly GUIStyle kLeft = Arrow(), kRight = Arrow();

    // A horizontal bar of 240 pixels: a 20-pixel arrow at each end of a 200-pixel track.
    static float Bar(EventType type, float x, float value, float left = 0, float right = 100)
    {
        GUINatives.BeginGUIPass(type, new Vector2(x, 10));
        try
        {
            Type s = typeof(GUIStyle), f = typeof(float);
            return (float)GUICall.CallStatic(typeof(GUI), "DoScrollbar",
                                             new Type[] { typeof(Rect), f, f, f, f, s, s, s, s, typeof(bool) },
                                             new Rect(0, 0, 240, 20), value, 10f, left, right, new GUIStyle(),
                                             new GUIStyle(), kLeft, kRight, true);
        }
        finally
        {
            GUINatives.EndGUIPass();
        }
    }

    [Test]
    public void AnArrowStepsOnceAtOnceAndNotAgainBeforeTheRepeat()
    {
        try
        {
            Assert.AreEqual(50f, Bar(EventType.MouseDown, 10, 50), "the press on the left arrow");
            Assert.AreEqual(40f, Bar(EventType.Repaint, 10, 50), "a step of 10 at once");
            Assert.AreEqual(40f, Bar(EventType.Repaint, 10, 40), "none again before 250 ms");
            Assert.AreEqual(40f, Bar(EventType.MouseUp, 10, 40), "the release");
            Assert.AreEqual(0, GUICall.GetStatic(typeof(GUI), "repeatScrollerId"));
            Assert.AreEqual(50f, Bar(EventType.MouseDown, 230, 50), "the right arrow");
            Assert.AreEqual(60f, Bar(EventType.Repaint, 230, 50));
        }
        finally
        {
            GUIUtility.hotControl = 0;
            GUICall.SetStatic(typeof(GUI), "repeatScrollerId", 0);
        }
    }

    [Test]
    public void AReversedBarMovesTheOtherWayAndClampsBetweenItsEnds()
    {
        try
        {
            Assert.AreEqual(50f, Bar(EventType.MouseDown, 10, 50, 100, 0));
            Assert.AreEqual(60f, Bar(EventType.Repaint, 10, 50, 100, 0), "the left arrow adds");
            Bar(EventType.MouseUp, 10, 60, 100, 0);
            Assert.AreEqual(90f, Bar(EventType.Layout, 500, 95, 100, 0), "at most leftValue - size");
            Assert.AreEqual(0f, Bar(EventType.Layout, 500, -5, 100, 0), "at least rightValue");
            Assert.AreEqual(90f, Bar(EventType.Layout, 500, 95), "at most rightValue - size");
        }
        finally
        {
            GUIUtility.hotControl = 0;
            GUICall.SetStatic(typeof(GUI), "repeatScrollerId", 0);
        }
    }
}
}
