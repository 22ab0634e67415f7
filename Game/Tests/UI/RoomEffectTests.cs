using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Rooms;

namespace OrvunGameUiTests
{
// The hall wheel, the waiting dots and the fading pop on objects built here, under the toolkit's
// stepped clock.
public class RoomEffectTests
{
    static void Frame() { SceneNatives.RunFrame(1f / 60f, 0); }
    static void FrameAt(float seconds) { TweenClock.At(seconds); Frame(); }

    [Test]
    public void TheDotsShowOneTwoThreeAndNoneForTenTenTwentyAndTwentyFrames()
    {
        GameObject root = new GameObject("Dots");
        for (int i = 0; i < 3; ++i)
        {
            GameObject dot = new GameObject("Dot" + i);
            dot.transform.parent = root.transform;
            dot.AddComponent<UIWidget>();
        }
        WaitingDots dots = root.AddComponent<WaitingDots>();
        Frame();
        Assert.AreEqual(1, dots.frameCounter, "counted from the first frame");
        // Frames 2 to 59 end the first cycle; the second, frames 60 to 119, is read whole.
        for (int i = 0; i < 58; ++i)
            Frame();
        var runs = new List<string>();
        for (int i = 0; i < 60; ++i)
        {
            Frame();
            int shown = 0;
            for (int d = 0; d < 3; ++d)
            {
                bool on = dots.dots[d].enabled;
                Assert.IsTrue(!on || d == shown, "dots light from the first, frame " + dots.frameCounter);
                shown += on ? 1 : 0;
            }
            if (runs.Count > 0 && runs[runs.Count - 1].StartsWith(shown + "x", StringComparison.Ordinal))
            {
                int count = int.Parse(runs[runs.Count - 1].Substring(2)) + 1;
                runs[runs.Count - 1] = shown + "x" + count;
            }
            else
                runs.Add(shown + "x1");
        }
        Assert.AreEqual("1x10 2x10 3x20 0x20", string.Join(" ", runs.ToArray()));
        OrvunEngine.Object.DestroyImmediate(root);
    }

    // The wheel and its five entries, each an entry of its own number.
    static GameObject NewWheel(List<GameObject> entries)
    {
        GameObject wheel = new GameObject("Wheel");
        for (int i = 0; i < 5; ++i)
        {
            GameObject entry = new GameObject(WheelEntry.EntryNames[i]);
            entry.transform.parent = wheel.transform;
            entry.AddComponent<WheelEntry>().index = i;
            entries.Add(entry);
        }
        new GameObject(WheelMenu.BackButtonName);
        wheel.AddComponent<WheelMenu>();
        return wheel;
    }

    static string Scales(List<GameObject> entries)
    {
        var scales = new List<string>();
        foreach (GameObject entry in entries)
            scales.Add(entry.transform.localScale.x.ToString("0.00"));
        return string.Join(" ", scales.ToArray());
    }

    [Test]
    public void AChosenEntryTurnsTheWheelToItsAngleAndShrinksTheEntriesAfterIt()
    {
        var entries = new List<GameObject>();
        GameObject wheel = NewWheel(entries);
        try
        {
            FrameAt(10f);
            var cases = new[] {
                new { entry = 2, angle = 145f, scales = "0.85 0.80 1.00 0.95 0.90" },
                new { entry = 4, angle = 285f, scales = "0.95 0.90 0.85 0.80 0.90" },
                // Entry 0 turns the wheel home and scales nothing.
                new { entry = 0, angle = 0f, scales = "0.95 0.90 0.85 0.80 0.90" },
            };
            float now = 10f;
            foreach (var c in cases)
            {
                entries[c.entry].GetComponent<WheelEntry>().Choose();
                Assert.AreEqual(c.entry, WheelEntry.selected, "the click stores the entry");
                FrameAt(now += 0.02f);
                Assert.AreEqual(WheelEntry.Idle, WheelEntry.selected, "the wheel consumed the choice");
                Assert.AreEqual(c.entry, wheel.GetComponent<WheelMenu>().current, "the choice seen");
                UIRotationTween tween = wheel.GetComponent<UIRotationTween>();
                Assert.IsTrue(tween.from == Vector3.zero && tween.to == new Vector3(0f, 0f, c.angle) && tween.duration == 0.5f,
                              "entry " + c.entry + " turns the wheel from 0 to " + c.angle + " in 0.5 s");
                FrameAt(now += 0.6f);
                Assert.AreNear(c.angle, wheel.transform.localRotation.eulerDegrees.z, 0.01f, "the wheel's angle after the turn");
                Assert.AreEqual(c.scales, Scales(entries), "scales after entry " + c.entry);
            }
            // Idle and values from 5 up change nothing.
            foreach (int value in new[] { 10, 5, 7 })
            {
                WheelEntry.selected = value;
                entries[1].transform.localScale = Vector3.one;
                FrameAt(now += 0.6f);
                Assert.AreEqual(value, WheelEntry.selected, value + " is left as it is");
                Assert.AreNear(0f, wheel.transform.localRotation.eulerDegrees.z, 0.01f, value + " turns nothing");
                Assert.AreEqual("0.95 1.00 0.85 0.80 0.90", Scales(entries), value + " scales nothing");
            }
            WheelEntry.selected = WheelEntry.Idle;
        }
        finally
        {
            TweenClock.Release();
            OrvunEngine.Object.DestroyImmediate(wheel);
            OrvunEngine.Object.DestroyImmediate(GameObject.Find(WheelMenu.BackButtonName));
        }
    }

    [Test]
    public void APopGrowsThreefoldAndFadesOutAfterHalfASecond()
    {
        FrameAt(20f);
        GameObject pop = new GameObject("Pop");
        UIWidget widget = pop.AddComponent<UIWidget>();
        pop.AddComponent<PopFade>();
        FrameAt(20.02f);
        FrameAt(20.4f);
        Assert.IsTrue(pop.transform.localScale == Vector3.one && widget.alpha == 1f, "nothing before the delay");
        FrameAt(21.1f);
        FrameAt(21.7f);
        Assert.AreNear(3f, pop.transform.localScale.x, 1e-3f, "grown threefold");
        Assert.AreNear(0f, widget.alpha, 1e-3f, "faded out");
        Assert.IsTrue(pop.transform.localPosition == new Vector3(1f, 1f, 0f), "moved to (1, 1, 0)");
        TweenClock.Release();
        OrvunEngine.Object.DestroyImmediate(pop);
    }

}
}
