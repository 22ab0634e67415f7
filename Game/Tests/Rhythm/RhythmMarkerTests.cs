using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Rhythm;

namespace OrvunGameTests
{
// The ring markers under the frames' virtual clock (the host's game time steps 0.02 s a frame):
// shrinking, grading, misses reported to the clock, and the hold marker's ticks and fill.
public class RhythmMarkerTests
{
    const float kFrame = 0.02f;

    static T NewMarker<T>(RhythmStage stage) where T : StepMarker
    {
        GameObject marker = new GameObject("marker");
        GameObject ring = new GameObject(StageNames.RingChild);
        ring.transform.parent = marker.transform;
        ring.AddComponent<UIAtlasImage>();
        GameObject bar = new GameObject(StageNames.HoldBarChild);
        bar.transform.parent = marker.transform;
        bar.AddComponent<UIFilledImage>();
        ring.transform.localScale = new Vector3(2f, 2f, 1f);
        return marker.AddComponent<T>();
    }

    [Test]
    public void ARingSetUpForTwoSecondsIsPerfectAtOneAndAHalfAndMissesAtTwo()
    {
        using (RhythmStage stage = new RhythmStage(1))
        {
            TapStepMarker tap = NewMarker<TapStepMarker>(stage);
            Assert.IsTrue(tap.game == stage.game, "the clock found when it woke");
            tap.SetStepIndex(12);
            tap.Setup(2.0f);
            int missedAt = -1;
            for (int frame = 1; frame <= 110 && missedAt < 0; ++frame)
            {
                SceneNatives.RunFrame(kFrame, 0);
                if (frame == 75)
                {
                    Assert.AreNear(0.4f, tap.currentScale, 1e-4f, "the size at 1.5 s");
                    Assert.AreEqual(4, tap.Grade());
                    Assert.AreNear(2f * (0.4f + 0.4f * kFrame), tap.transform.Find(StageNames.RingChild).localScale.x, 1e-4f,
                                   "the ring drawn at its base scale times the size of the frame before");
                }
                if (stage.game.pendingTallies.Count != 0)
                    missedAt = frame;
            }
            Assert.AreEqual(100, missedAt, "the frame of the miss, at 2.0 s");
            Assert.AreEqual(12, stage.game.pendingTallies[0].id);
            Assert.AreEqual(1, stage.game.pendingTallies[0].count, "a miss counts 1");
            Assert.AreEqual(1.0f, tap.currentScale, "the ring restarted");
            OrvunEngine.Object.DestroyImmediate(tap.gameObject);
        }
    }

    [Test]
    public void GradesFollowTheInclusiveWindowsAroundTheTargetSize()
    {
        using (RhythmStage stage = new RhythmStage(1))
        {
            RingStepMarker ring = NewMarker<RingStepMarker>(stage);
            var cases = new[] {
                new { size = 0.45f, grade = 4 }, new { size = 0.35f, grade = 4 }, new { size = 0.4f, grade = 4 },
                new { size = 0.46f, grade = 3 }, new { size = 0.55f, grade = 3 }, new { size = 0.25f, grade = 3 },
                new { size = 0.5501f, grade = 2 }, new { size = 0.2f, grade = 2 }, new { size = 0.8f, grade = 2 },
                new { size = 0.8001f, grade = 1 }, new { size = 1.0f, grade = 1 }, new { size = float.NaN, grade = 1 },
            };
            foreach (var c in cases)
            {
                ring.currentScale = c.size;
                Assert.AreEqual(c.grade, ring.Grade(), "size " + c.size);
            }
            OrvunEngine.Object.DestroyImmediate(ring.gameObject);
        }
    }

    [Test]
    public void AHeldMarkerTicksTwiceBeforeItsOneSecondBarIsFullThenHides()
    {
        using (RhythmStage stage = new RhythmStage(1))
        {
            HoldStepMarker hold = NewMarker<HoldStepMarker>(stage);
            hold.Setup(2.0f, 1.0f);
            hold.SetStepIndex(3);
            SceneNatives.RunFrame(kFrame, 0);
            hold.SetTickValue(4);
            hold.SetPressed(true);
            hold.SetFill(0f);
            int frames = 0;
            while (hold.gameObject.activeSelf && frames < 120)
            {
                SceneNatives.RunFrame(kFrame, 0);
                ++frames;
            }
            Assert.IsTrue(!hold.gameObject.activeSelf, "hidden once full");
            Assert.AreNear(50f, frames, 1.5f, "frames until full, 1.0 s");
            Assert.AreEqual(2, stage.game.pendingTallies.Count, "two ticks");
            foreach (var tally in stage.game.pendingTallies)
            {
                Assert.AreEqual(3, tally.id);
                Assert.AreEqual(4, tally.count, "the tick value");
            }
            Assert.AreNear(1.21f, hold.holdBar.transform.localScale.x, 1e-4f, "the bar grew a tenth per tick");
            Assert.IsTrue(!hold.ring.gameObject.activeSelf, "the ring hidden while pressed");
            OrvunEngine.Object.DestroyImmediate(hold.gameObject);
        }
    }

    [Test]
    public void TheHoldBarKeepsItsFillBetweenZeroAndOne()
    {
        using (RhythmStage stage = new RhythmStage(1))
        {
            HoldStepMarker hold = NewMarker<HoldStepMarker>(stage);
            var cases = new[] { new { set = 1.5f, kept = 1f }, new { set = -0.5f, kept = 0f }, new { set = 0.25f, kept = 0.25f } };
            foreach (var c in cases)
            {
                hold.SetFill(c.set);
                Assert.AreEqual(c.kept, hold.GetFill(), "SetFill(" + c.set + ")");
            }
            OrvunEngine.Object.DestroyImmediate(hold.gameObject);
        }
    }

    [Test]
    public void ANumberBadgeShowsTheSpriteNamedByItsDigitsAndKeepsItsNumberApart()
    {
        GameObject badge = new GameObject("badge");
        GameObject digits = new GameObject(StageNames.NumberChild);
        digits.transform.parent = badge.transform;
        UIAtlasImage image = digits.AddComponent<UIAtlasImage>();
        StepNumberMarker marker = badge.AddComponent<StepNumberMarker>();
        marker.SetNumber(41);
        marker.ShowNumber(3);
        Assert.AreEqual("3", image.spriteLabel);
        Assert.AreEqual(41, marker.GetNumber());
        OrvunEngine.Object.DestroyImmediate(digits);
        marker.ShowNumber(5);
        OrvunEngine.Object.DestroyImmediate(badge);
    }
}
}
