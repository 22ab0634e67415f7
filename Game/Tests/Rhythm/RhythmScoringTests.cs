using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Records;
using OrvunGame.Rhythm;
using OrvunGame.Tables;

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

    // Ten seeded matches of a song with holds, three robots each: a robot's score grows with what
    // the song has offered and never passes it, whatever the player does; a perfect dance beats every
    // robot of every match, and a dance of seven tenths of the best beats some robots and loses to others.
    [Test]
    public void RobotsScoreBySkillWithinTheSongsBestSoAPerfectDanceBeatsThemAll()
    {
        bool simulated = Game.GetSimulateOpponents();
        Game.SetSimulateOpponents(true);
        int beaten = 0, lost = 0;
        try
        {
            for (int seed = 1; seed <= 10; ++seed)
            {
                using (RhythmStage stage = new RhythmStage(1))
                {
                    OrvunEngine.Random.seed = seed;
                    for (int id = 1; id <= 24; ++id)
                        stage.game.schedule.Add(new DanceStep { id = id, kind = id % 8 == 0 ? 1 : 2, holdTime = "1.25", time = id });
                    for (long robot = -1; robot >= -3; --robot)
                        stage.util.GetOrCreateDancer(robot, true, "Robot " + (-robot), 5);
                    GameObject ui = new GameObject(Game.MainUIName);
                    ui.AddComponent<ScoreBoard>();
                    stage.game.uiObjects[Game.MainUIName] = ui;
                    int best = stage.game.PointsOffered(stage.game.schedule.Count);
                    Assert.AreEqual((21 + 3 * 3) * Game.PerfectStepPoints, best, "a 1.25 s hold is judged three times");
                    var before = new Dictionary<long, int>();
                    for (int shown = 5; shown <= stage.game.schedule.Count; shown += 5)
                    {
                        stage.game.nextStep = shown;
                        foreach (var dancer in stage.util.dancers)
                            before[dancer.Key] = stage.util.GetDancer(dancer.Key).score;
                        // The player's own score is the server's and changes nothing of the robots'.
                        Logged(() => stage.game.OnResultsFlushed("{\"status\":0,\"value\":5,\"score\":" + (seed % 2) * best + "}"));
                        foreach (var dancer in stage.util.dancers)
                        {
                            int score = stage.util.GetDancer(dancer.Key).score;
                            Assert.IsTrue(score >= before[dancer.Key], "seed " + seed + ": dancer " + dancer.Key + " lost points");
                            Assert.IsTrue(score <= stage.game.PointsOffered(shown),
                                          "seed " + seed + ": dancer " + dancer.Key + " scored " + score + " of " + stage.game.PointsOffered(shown));
                        }
                    }
                    stage.game.nextStep = stage.game.schedule.Count;
                    Logged(() => stage.game.OnMusicEnd());
                    for (long robot = -1; robot >= -3; --robot)
                    {
                        int score = stage.util.GetDancer(robot).score;
                        Assert.IsTrue(score > 0 && score < best, "seed " + seed + ": robot " + robot + " scored " + score + " of " + best);
                        if (score < best * 7 / 10)
                            ++beaten;
                        else
                            ++lost;
                    }
                    Assert.AreEqual(0, stage.me.score, "the local dancer's score is the server's alone");
                    OrvunEngine.Object.DestroyImmediate(ui);
                }
            }
        }
        finally
        {
            Game.SetSimulateOpponents(simulated);
        }
        Assert.IsTrue(beaten > 0 && lost > 0, "an ordinary dance beat " + beaten + " robots and lost to " + lost);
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
