using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class SliderTests
{
    const int kID = 771001;
    static readonly Rect kTrack = new Rect(0, 0, 210, 20);

    static GUIStyle Thumb(float width)
    {
        GUIStyle thumb = new GUIStyle();
        thumb.fixedWidth = width;
        return thumb;
    }

    // One event of the slider 0 to 100 (or as given) with a 10-pixel thumb on a 210-pixel track: 2
    // pixels a value.
    static float Slide(EventType type, float x, float value, float start = 0, float end = 100, float thumb = 10,
                       Rect? track = null)
    {
        GUINatives.BeginGUIPass(type, new Vector2(x, 10));
        try
        {
            return GUI.Slider(track ?? kTrack, value, 0, start, end, new GUIStyle(), Thumb(thumb), true, kID);
        }
        finally
        {
            GUINatives.EndGUIPass();
        }
    }

    static void Release()
    {
        GUIUtility.hotControl = 0;
    }

    [Test]
    public void PressingTheThumbStartsADragThatMovesHalfAValueAPixel()
    {
        try
        {
            Assert.AreEqual(50f, Slide(EventType.MouseDown, 105, 50), "the press keeps the value");
            Assert.AreEqual(kID, GUIUtility.hotControl);
            Assert.AreEqual(55f, Slide(EventType.MouseDrag, 115, 50), "10 pixels at 2 a value");
            Assert.AreEqual(100f, Slide(EventType.MouseDrag, 1000, 50), "clamped");
            Assert.AreEqual(50f, Slide(EventType.MouseUp, 115, 50));
            Assert.AreEqual(0, GUIUtility.hotControl);
        }
        finally
        {
            Release();
        }
    }

    [Test]
    public void PressingTheTrackCentresTheThumbUnderThePointer()
    {
        try
        {
            Assert.AreEqual(7.5f, Slide(EventType.MouseDown, 20, 50), "(20 - 5) / 2");
            Assert.AreEqual(12.5f, Slide(EventType.MouseDrag, 30, 7.5f), "and drags on from there");
        }
        finally
        {
            Release();
        }
    }

    [Test]
    public void AReversedRangeRunsTheOtherWay()
    {
        try
        {
            Assert.AreEqual(82.5f, Slide(EventType.MouseDown, 40, 30, 100, 0), "(40 - 5) / -2 + 100");
            Release();
            Assert.AreEqual(0f, Slide(EventType.MouseDown, 209, 30, 100, 0), "the right end is the minimum");
        }
        finally
        {
            Release();
        }
    }

    [Test]
    public void AThinThumbIsHitAsTwelvePixels()
    {
        try
        {
            // A 4-pixel thumb at 103 on a 206-pixel room: 2.06 pixels a value.
            Assert.AreEqual(50f, Slide(EventType.MouseDown, 110.5f, 50, 0, 100, 4), "inside the 12 pixels");
            Release();
            Assert.IsTrue(Slide(EventType.MouseDown, 112, 50, 0, 100, 4) != 50f, "beside them the thumb jumps");
        }
        finally
        {
            Release();
        }
    }

    [Test]
    public void AValuePastTheEndIsKeptUntilTheMouseActs()
    {
        try
        {
            Assert.AreEqual(150f, Slide(EventType.Repaint, 500, 150), "shown at the end, returned as given");
            // Pressing the thumb (drawn at 200 to 210) never moves it; the drag starts from the clamped value.
            Assert.AreEqual(150f, Slide(EventType.MouseDown, 205, 150), "the press");
            Assert.AreEqual(100f, Slide(EventType.MouseDrag, 205, 150), "a drag is within the range");
            Release();
            Assert.AreEqual(7.5f, Slide(EventType.MouseDown, 20, 150), "a track press too");
        }
        finally
        {
            Release();
        }
    }

    [Test]
    public void WithoutRoomTheMouseIsIgnoredAndNoNaNComesBack()
    {
        try
        {
            foreach (float x in new float[] { 1, 5, 100 })
            {
                Assert.AreEqual(40f, Slide(EventType.MouseDown, x, 40, 7, 7), "start = end at " + x);
                Assert.AreEqual(0, GUIUtility.hotControl);
                Assert.AreEqual(40f, Slide(EventType.MouseDown, x, 40, 0, 100, 10, new Rect(0, 0, 8, 20)),
                                "a track shorter than its thumb at " + x);
                float painted = Slide(EventType.Repaint, x, 40, 7, 7);
                Assert.IsTrue(!float.IsNaN(painted), "repaint");
            }
        }
        finally
        {
            Release();
        }
    }
}
}
