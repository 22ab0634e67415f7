using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Records;
using OrvunGame.Rhythm;

namespace OrvunGameTests
{
// Judgements into batches, the combo display, and the made-up results of simulated opponents.
public class RhythmScoringTests
{
    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    [Test]
    public void EveryJudgementIsKeptAndTheFifthSendsTheBatch()
    {
        using (RhythmStage stage = new RhythmStage(1))
        {
            // Six in a row: 1–5 leave in one post, 6 starts the next batch; none is dropped.
            int[] expectedPending = { 1, 2, 3, 4, 0, 1, 2 };
            for (int step = 1; step <= 7; ++step)
            {
                Logged(() => { if (step % 3 == 0) stage.game.OnMiss(step); else stage.game.OnHit(step, 3); });
                Assert.AreEqual(expectedPending[step - 1], stage.game.pendingTallies.Count, "after judgement " + step);
            }
            Assert.AreEqual(6, stage.game.pendingTallies[0].id, "the sixth is recorded");
            Assert.AreEqual(7, stage.game.pendingTallies[1].id);
            Assert.AreEqual(3, stage.game.pendingTallies[1].count, "a hit counts its grade");
        }
    }

    [Test]
    public void ThePracticeSongRecordsNothingAndNoDancerMeansNoChange()
    {
        using (RhythmStage stage = new RhythmStage(Game.PracticeSongId))
        {
            stage.game.OnHit(1, 4);
            stage.game.OnHit(2, 4);
            Assert.AreEqual(0, stage.game.pendingTallies.Count, "practice sends nothing");
            Assert.AreEqual(2, stage.game.combo, "the combo still counts");
            stage.util.RemoveDancer(RhythmStage.LocalId);
            stage.game.OnMiss(3);
            Assert.AreEqual(2, stage.game.combo, "without a local dancer nothing changes");
        }
    }

    [Test]
    public void TheComboShowsFromTheThirdHitAndAMissHidesItAndAsksForItsEffect()
    {
        using (RhythmStage stage = new RhythmStage(Game.PracticeSongId))
        {
            var shown = new[] { new { active = false, text = "" }, new { active = false, text = "" },
                                new { active = true, text = "2" }, new { active = true, text = "3" } };
            UITextBlock label = stage.game.comboLabelObject.GetComponent<UITextBlock>();
            for (int i = 0; i < shown.Length; ++i)
            {
                stage.game.OnHit(i, 4);
                Assert.AreEqual(shown[i].active, stage.game.comboRoot.activeSelf, "hit " + (i + 1));
                if (shown[i].active)
                    Assert.AreEqual(shown[i].text, label.text, "hit " + (i + 1));
            }
            stage.game.effects = stage.root.GetComponent<OrvunGame.Effects.EffectSpawner>();
            string log = Logged(() => stage.game.OnMiss(9));
            Assert.IsTrue(!stage.game.comboRoot.activeSelf, "a miss hides the combo");
            Assert.AreEqual(0, stage.game.combo);
            Assert.Contains(Game.MissEffect.ToString(), log);
        }
    }

    [Test]
    public void TheSongsEndSendsThePartialBatchOnceAndKeepsNothingForTheNextSong()
    {
        using (RhythmStage stage = new RhythmStage(1))
        {
            Logged(() => { stage.game.OnHit(1, 4); stage.game.OnHit(2, 2); stage.game.OnMiss(3); });
            Assert.AreEqual(3, stage.game.pendingTallies.Count);
            Logged(() => stage.game.OnMusicEnd());
            Assert.AreEqual(0, stage.game.pendingTallies.Count, "sent, so gone");
            Assert.IsTrue(!stage.game.comboRoot.activeSelf, "the combo hidden at the end");
            Logged(() => stage.game.OnHit(4, 3));
            Assert.AreEqual(1, stage.game.pendingTallies.Count, "the next song starts a batch of its own");
        }
    }

    [Test]
    public void ARefusedGoAheadAndFailedResultsAreWarnedAboutInsteadOfLeavingThePlayerStuck()
    {
        using (RhythmStage stage = new RhythmStage(1))
        {
            string refused = Logged(() => stage.game.OnStartReply("{\"status\":7}"));
            Assert.Contains("the server did not let the song start", refused);
            string failed = Logged(() => stage.game.OnFinalResults("{\"status\":3}"));
            Assert.Contains("the song's results could not be shown", failed);
        }
    }

    // Each flush adds the Part's 5 x (71 to 199) to every dancer, but no more than what a perfect
    // dance of the judgements sent so far has scored: a robot never beats the song's best.
    [Test]
    public void InSimulatedModeEveryFlushAddsAMultipleOfFiveFrom355To995BoundedByAPerfectDance()
    {
        bool simulated = Game.GetSimulateOpponents();
        Game.SetSimulateOpponents(true);
        using (RhythmStage stage = new RhythmStage(1))
        {
            try
            {
                stage.util.GetOrCreateDancer(2, true, "Robot", 5);
                GameObject ui = new GameObject(Game.MainUIName);
                ui.AddComponent<ScoreBoard>();
                stage.game.uiObjects[Game.MainUIName] = ui;
                int sent = 0;
                for (int flush = 0; flush < 20; ++flush)
                {
                    Logged(() => {
                        for (int i = 0; i < Game.BatchSize; ++i)
                            stage.game.OnHit(sent + i, 4);
                    });
                    sent += Game.BatchSize;
                    int best = sent * Game.PerfectStepPoints;
                    var before = new Dictionary<long, int>();
                    foreach (var dancer in stage.util.dancers)
                        before[dancer.Key] = stage.util.GetDancer(dancer.Key).score;
                    Logged(() => stage.game.OnResultsFlushed("{\"status\":0,\"value\":5,\"score\":120}"));
                    foreach (var dancer in stage.util.dancers)
                    {
                        int score = stage.util.GetDancer(dancer.Key).score;
                        int gain = score - before[dancer.Key];
                        int room = best - before[dancer.Key];
                        Assert.IsTrue(score <= best, "dancer " + dancer.Key + " scored " + score + " over " + best);
                        Assert.IsTrue(gain >= Math.Min(355, room) && gain <= Math.Min(995, room),
                                      "dancer " + dancer.Key + " gained " + gain + " with " + room + " to the best");
                        Assert.IsTrue(score == best || gain % 5 == 0, "dancer " + dancer.Key + " gained " + gain);
                    }
                }
                OrvunEngine.Object.DestroyImmediate(ui);
            }
            finally
            {
                Game.SetSimulateOpponents(simulated);
            }
        }
    }

    [Test]
    public void SimulatedResultsGradeAgainstTheThresholdsAndTheTopScoreGetsTheBestGrade()
    {
        var cases = new[] {
            new { score = 50, grade = 0 }, new { score = 100, grade = 0 }, new { score = 150, grade = 1 },
            new { score = 300, grade = 2 }, new { score = 301, grade = 3 }, new { score = 400, grade = 3 },
        };
        foreach (var c in cases)
        {
            DanceResultEntry entry = Game.MakeSimulatedResult(c.score, "Robot", "100|200|300");
            Assert.AreEqual(c.grade, entry.gradeIndex, "score " + c.score);
            Assert.AreEqual(c.score, entry.score);
            Assert.AreEqual("Robot", entry.name);
            Assert.IsTrue(entry.gain2 >= 20 && entry.gain2 <= 99, "gain2 " + entry.gain2);
            Assert.AreEqual(0, entry.gain1);
        }
        Assert.Throws<FormatException>(() => Game.MakeSimulatedResult(500, "Robot", "100|x"));
    }
}
}
