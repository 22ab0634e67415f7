using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Bars of plain images: the track's scale is its length in bar units, so every thumb place is
// worked out from the track's size, the thumb size and the value.
public class UIScrollBarTests
{
    static UIAtlasImage Image(Transform parent, string name, Vector2 size)
    {
        GameObject go = new GameObject(name);
        go.transform.parent = parent;
        go.transform.localScale = new Vector3(size.x, size.y, 1f);
        return go.AddComponent<UIAtlasImage>();
    }

    static UIScrollBar Bar(UIScrollBar.Axis axis, Vector2 trackSize, float size, bool reversed)
    {
        UIScrollBar bar = new GameObject("Bar").AddComponent<UIScrollBar>();
        bar.barAxis = axis;
        bar.isReversed = reversed;
        bar.sizeField = size;
        bar.trackImage = Image(bar.transform, "Track", trackSize);
        bar.thumbImage = Image(bar.transform, "Thumb", Vector2.one);
        bar.ForceUpdate();
        return bar;
    }

    [Test]
    public void ValuesClampAndAnnounceOnlyChanges()
    {
        UIScrollBar bar = Bar(UIScrollBar.Axis.Horizontal, new Vector2(200f, 20f), 0.25f, false);
        List<string> heard = new List<string>();
        bar.changed += b => heard.Add(b.value + "/" + b.thumbSize);
        bar.value = 1.7f;
        bar.value = 1f;
        bar.thumbSize = -2f;
        bar.thumbSize = 0f;
        Assert.AreEqual("1/0.25 1/0", string.Join(" ", heard.ToArray()), "one call per change");
        Assert.IsTrue(bar.value == 1f && bar.thumbSize == 0f, "clamped");
        OrvunEngine.Object.DestroyImmediate(bar.gameObject);
    }

    [Test]
    public void TheThumbLiesAlongTheTrackFromTheNearEndOrTheFar()
    {
        var cases = new[] {
            new { axis = UIScrollBar.Axis.Horizontal, reversed = false, value = 0f, at = new Vector3(0f, 0f, 0f) },
            new { axis = UIScrollBar.Axis.Horizontal, reversed = false, value = 1f, at = new Vector3(150f, 0f, 0f) },
            new { axis = UIScrollBar.Axis.Horizontal, reversed = true, value = 0f, at = new Vector3(150f, 0f, 0f) },
            new { axis = UIScrollBar.Axis.Horizontal, reversed = false, value = 0.5f, at = new Vector3(75f, 0f, 0f) },
            new { axis = UIScrollBar.Axis.Vertical, reversed = false, value = 0f, at = new Vector3(0f, 0f, 0f) },
            new { axis = UIScrollBar.Axis.Vertical, reversed = false, value = 1f, at = new Vector3(0f, -150f, 0f) },
            new { axis = UIScrollBar.Axis.Vertical, reversed = true, value = 1f, at = new Vector3(0f, 0f, 0f) },
        };
        foreach (var c in cases)
        {
            bool horizontal = c.axis == UIScrollBar.Axis.Horizontal;
            UIScrollBar bar = Bar(c.axis, horizontal ? new Vector2(200f, 20f) : new Vector2(20f, 200f), 0.25f,
                                  c.reversed);
            bar.value = c.value;
            bar.ForceUpdate();
            string what = c.axis + " reversed " + c.reversed + " value " + c.value;
            Assert.AreEqual(c.at, bar.thumb.transform.localPosition, what);
            Assert.AreEqual(horizontal ? new Vector3(50f, 20f, 1f) : new Vector3(20f, 50f, 1f),
                            bar.thumb.transform.localScale, "a quarter of the track, " + what);
            Assert.AreEqual(horizontal ? UIPivot.Left : UIPivot.Top, bar.thumb.pivot, "pivot, " + what);
            Assert.AreEqual(Vector3.zero, bar.track.transform.localPosition, "the track at the origin, " + what);
            OrvunEngine.Object.DestroyImmediate(bar.gameObject);
        }
    }

    // The thumb's centre follows the point over the part of the track it can reach: 25 to 175 of a
    // 200 track for a thumb of 50.
    [Test]
    public void PointsMapToValuesMirroredWhenReversed()
    {
        var cases = new[] {
            new { axis = UIScrollBar.Axis.Horizontal, reversed = false, size = 0.25f, p = new Vector2(25f, 0f), v = 0f },
            new { axis = UIScrollBar.Axis.Horizontal, reversed = false, size = 0.25f, p = new Vector2(100f, 0f), v = 0.5f },
            new { axis = UIScrollBar.Axis.Horizontal, reversed = false, size = 0.25f, p = new Vector2(400f, 0f), v = 1f },
            new { axis = UIScrollBar.Axis.Horizontal, reversed = true, size = 0.25f, p = new Vector2(62.5f, 0f), v = 0.75f },
            new { axis = UIScrollBar.Axis.Vertical, reversed = false, size = 0.25f, p = new Vector2(0f, -25f), v = 0f },
            new { axis = UIScrollBar.Axis.Vertical, reversed = false, size = 0.25f, p = new Vector2(0f, -137.5f), v = 0.75f },
            new { axis = UIScrollBar.Axis.Vertical, reversed = true, size = 0.25f, p = new Vector2(0f, -137.5f), v = 0.25f },
            // A thumb as long as the track leaves no travel: value 0.
            new { axis = UIScrollBar.Axis.Horizontal, reversed = false, size = 1f, p = new Vector2(180f, 0f), v = 0f },
        };
        foreach (var c in cases)
        {
            bool horizontal = c.axis == UIScrollBar.Axis.Horizontal;
            UIScrollBar bar = Bar(c.axis, horizontal ? new Vector2(200f, 20f) : new Vector2(20f, 200f), c.size,
                                  c.reversed);
            bar.value = 0.4f;
            bar.ValueFromLocal(c.p);
            Assert.AreNear(c.v, bar.value, 1e-5f, c.axis + " reversed " + c.reversed + " size " + c.size + " at " + c.p);
            OrvunEngine.Object.DestroyImmediate(bar.gameObject);
        }
    }

    [Test]
    public void WithoutATrackOrThumbNothingIsLaidOutOrTaken()
    {
        foreach (bool withTrack in new bool[] { true, false })
        {
            UIScrollBar bar = new GameObject("Bar").AddComponent<UIScrollBar>();
            UIAtlasImage only = Image(bar.transform, "Only", new Vector2(200f, 20f));
            only.transform.localPosition = new Vector3(3f, 4f, 0f);
            if (withTrack)
                bar.track = only;
            else
                bar.thumb = only;
            bar.value = 0.3f;
            bar.ForceUpdate();
            bar.ValueFromLocal(new Vector2(180f, 0f));
            bar.OnTrackPress(only.gameObject, true);
            bar.OnThumbDrag(only.gameObject, new Vector2(50f, 0f));
            Assert.AreEqual(new Vector3(3f, 4f, 0f), only.transform.localPosition, "not moved, track " + withTrack);
            Assert.AreEqual(0.3f, bar.value, "value kept, track " + withTrack);
            OrvunEngine.Object.DestroyImmediate(bar.gameObject);
        }
    }

    [Test]
    public void AFadedBarsObjectsAreInactive()
    {
        UIScrollBar bar = Bar(UIScrollBar.Axis.Horizontal, new Vector2(200f, 20f), 0.25f, false);
        foreach (float a in new float[] { 0f, 0.001f, 0.5f, 1f })
        {
            bar.alpha = a;
            bool shown = a > 0.001f;
            Assert.IsTrue(bar.track.gameObject.activeSelf == shown && bar.thumb.gameObject.activeSelf == shown,
                          "active at alpha " + a);
            Assert.AreEqual(a, bar.alpha, "alpha read back");
        }
        OrvunEngine.Object.DestroyImmediate(bar.gameObject);
    }

    [Test]
    public void TurningTheAxisSwapsTheTrackLaysOutAndRefitsTheColliders()
    {
        UIScrollBar bar = Bar(UIScrollBar.Axis.Horizontal, new Vector2(200f, 20f), 0.5f, false);
        bar.track.gameObject.AddComponent<BoxCollider>().size = new Vector3(5f, 5f, 5f);
        bar.thumb.gameObject.AddComponent<BoxCollider>().size = new Vector3(5f, 5f, 5f);
        bar.axis = UIScrollBar.Axis.Vertical;
        Assert.AreEqual(new Vector3(20f, 200f, 1f), bar.track.transform.localScale, "track swapped");
        Assert.AreEqual(new Vector3(20f, 100f, 1f), bar.thumb.transform.localScale, "thumb along the new axis");
        Assert.AreEqual(UIPivot.Top, bar.thumb.pivot, "laid out at once");
        Vector3 trackBox = ((BoxCollider)bar.track.gameObject.collider).size;
        Vector3 thumbBox = ((BoxCollider)bar.thumb.gameObject.collider).size;
        Assert.AreEqual(new Vector3(1f, 1f, 0f), trackBox, "track box refitted to the widget's unit rectangle");
        Assert.AreEqual(new Vector3(1f, 1f, 0f), thumbBox, "thumb box refitted");
        bar.axis = UIScrollBar.Axis.Vertical;
        Assert.AreEqual(new Vector3(20f, 200f, 1f), bar.track.transform.localScale, "the same axis swaps nothing");
        OrvunEngine.Object.DestroyImmediate(bar.gameObject);
    }
}
}
