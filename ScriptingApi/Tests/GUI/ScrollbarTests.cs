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

    // A press held from one second of the host's clock: the value seen on repaints at each later time.
    static float[] HeldRepaints(float x, float value, double[] seconds)
    {
        GUINatives.SetClock(1.0);
        value = Bar(EventType.MouseDown, x, value);
        float[] seen = new float[seconds.Length];
        for (int i = 0; i < seconds.Length; ++i)
        {
            GUINatives.SetClock(1.0 + seconds[i]);
            seen[i] = value = Bar(EventType.Repaint, x, value);
        }
        Bar(EventType.MouseUp, x, value);
        return seen;
    }

    [Test]
    public void HeldArrowsAndTrackPagingRepeatAfter250MillisecondsThenEvery30()
    {
        double[] times = { 0, 0.249, 0.250, 0.279, 0.280, 0.281, 0.310 };
        try
        {
            float[] arrow = HeldRepaints(10, 50, times);
            float[] arrowExpected = { 40, 40, 30, 30, 20, 20, 10 };
            for (int i = 0; i < times.Length; ++i)
                Assert.AreEqual(arrowExpected[i], arrow[i], "the left arrow at " + times[i] + " s");
            // The track right of the thumb pages by 0.9 of the thumb's size; the press itself is the
            // first page.
            float[] track = HeldRepaints(215, 20, times);
            float[] trackExpected = { 29, 29, 38, 38, 47, 47, 56 };
            for (int i = 0; i < times.Length; ++i)
                Assert.AreEqual(trackExpected[i], track[i], "the track at " + times[i] + " s");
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
