using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Rhythm;
using OrvunGame.Tables;

namespace OrvunGameTests
{
// The practice song's end: dancing again counts down with the game bundle's song card and plays
// the same schedule from fresh counters; declining clears the other dancers.
public class RhythmPracticeTests
{
    // Frames of the player loop (scripts, then the mix) until the clock has fired `steps` steps
    // or the music ended; the frames run.
    static int PlayUntil(Game game, int steps)
    {
        int frames = 0;
        while (game.playing && game.nextStep < steps && frames < 200)
        {
            SceneNatives.RunFrame(1f / 60f, 0);
            GameAudioNatives.MixFrame();
            ++frames;
        }
        return frames;
    }

    [Test]
    public void DancingAgainCountsDownWithTheSongCardAndPlaysTheSameScheduleFromFreshCounters()
    {
        Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
        GameObject pads = new GameObject(StageNames.PadGroupA);
        new GameObject("0").transform.parent = pads.transform;
        GameObject cardParent = new GameObject(Game.SongCardParentName);
        using (RhythmStage stage = new RhythmStage(Game.PracticeSongId))
        {
            try
            {
                Game.ReadSteps("<Table><Step id='0' kind='2' time='0.1' hold='0' pads='1' approach='2'/>" +
                               "<Step id='1' kind='2' time='0.3' hold='0' pads='1' approach='2'/></Table>", stage.game.steps);
                stage.game.ScheduleSteps();
                AudioSource music = stage.game.GetComponent<AudioSource>();
                music.clip = AudioClip.Create("practice", 44100 / 2, 1, 44100, false, false);
                stage.touch.enabled = true;
                stage.game.enabled = true;
                Natives.BeginLogCapture();
                SceneNatives.RunFrame(1f / 60f, 0);
                stage.game.Play();
                PlayUntil(stage.game, 2);
                Assert.AreEqual(2, stage.game.nextStep, "both steps fired");
                stage.game.combo = 3;
                PlayUntil(stage.game, 3);
                Natives.EndLogCapture();
                Assert.IsTrue(!stage.game.playing, "the song ended");
                Assert.AreEqual(0, stage.game.pendingTallies.Count, "practice sends nothing");

                stage.game.OnPracticeEndChoice(true, null);
                SceneNatives.RunFrame(0.02f, 0);
                Assert.AreEqual(1, cardParent.transform.childCount, "the song card shown");
                PlayerCard card = cardParent.transform.GetChild(0).GetComponent<PlayerCard>();
                Assert.IsTrue(card != null, "the card's component");
                SceneNatives.RunFrame(0.02f, 0);
                Assert.AreEqual("Practice", card.parts[PlayerCard.TitlePart].GetComponent<UITextBlock>().text);
                Assert.AreEqual(0, stage.game.combo, "fresh counters");
                Assert.AreEqual(0, stage.game.nextStep);
                int frames = 0;
                while (!stage.game.playing && frames < 300)
                {
                    SceneNatives.RunFrame(0.02f, 0);
                    ++frames;
                }
                Assert.AreNear(3.0f, frames * 0.02f, 0.05f, "the song plays again after the 3-s countdown");
                SceneNatives.RunFrame(0.02f, 0);
                Assert.AreEqual(0, cardParent.transform.childCount, "the card goes when the song starts");
                Natives.BeginLogCapture();
                PlayUntil(stage.game, 2);
                Natives.EndLogCapture();
                Assert.AreEqual(2, stage.game.nextStep, "the same schedule fires again");
            }
            finally
            {
                OrvunEngine.Object.DestroyImmediate(pads);
                OrvunEngine.Object.DestroyImmediate(cardParent);
            }
        }
    }

    [Test]
    public void DecliningKeepsOnlyTheLocalDancer()
    {
        using (RhythmStage stage = new RhythmStage(Game.PracticeSongId))
        {
            stage.util.GetOrCreateDancer(2, true, "Robot", 5);
            Natives.BeginLogCapture();
            stage.game.OnPracticeEndChoice(false, null);
            SceneNatives.RunFrame(0.02f, 0);
            Natives.EndLogCapture();
            Assert.IsTrue(stage.util.HasDancer(RhythmStage.LocalId) && !stage.util.HasDancer(2), "the robot removed");
        }
    }
}
}
