using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Rhythm;

namespace OrvunEngineTests
{
public static class GameAudioNatives
{
    // The host's audio step of one frame: 1/60 s more of mix.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void MixFrame();
}
}

namespace OrvunGameTests
{
// The song clock on the music's playback position, with the touch input on a stage of pads (no
// marker prefabs among the test's resources: a tap step is made without markers and still kept).
public class RhythmClockTests
{
    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    static GameObject Pads(string name, int[] names)
    {
        GameObject group = new GameObject(name);
        foreach (int n in names)
            new GameObject(n.ToString()).transform.parent = group.transform;
        return group;
    }

    [Test]
    public void StepsFireOnePerFrameInIdOrderPastGapsAndUnmakeableSteps()
    {
        bool simulated = Game.GetSimulateOpponents();
        Game.SetSimulateOpponents(true);
        GameObject padsA = Pads(StageNames.PadGroupA, new[] { 0, 1, 2, 3, 4, 5, 6, 7, 8, 20 });
        GameObject padsB = Pads(StageNames.PadGroupB, new[] { 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 });
        try
        {
            using (RhythmStage stage = new RhythmStage(1))
            {
                Game.ReadSteps("<Table>" +
                    "<Step id='1' kind='2' time='0.1' hold='0' pads='0,1' approach='1'/>" +
                    "<Step id='0' kind='2' time='0.1' hold='0' pads='1' approach='1'/>" +
                    "<Step id='5' kind='2' time='0.3' hold='0' pads='0,0,1' approach='1'/>" +
                    "<Step id='6' kind='7' time='0.4' hold='0' pads='1' approach='1'/>" +
                    "<Step id='7' kind='2' time='0.5' hold='0' pads='1' approach='1'/>" +
                    "<Step id='7' kind='2' time='0.05' hold='0' pads='1' approach='1'/>" +
                    "</Table>", stage.game.steps);
                stage.game.ScheduleSteps();
                AudioSource music = stage.game.GetComponent<AudioSource>();
                music.playOnAwake = false;
                AudioClip clip = AudioClip.Create("song", 44100, 1, 44100, false, false);
                music.clip = clip;
                stage.touch.enabled = true;
                stage.game.enabled = true;
                // The start-up routine stops at the song's bundles this stage has not got.
                Logged(() => SceneNatives.RunFrame(1f / 60f, 0));
                Assert.AreEqual(20, stage.touch.pads.Count, "pads 0–18 and the last pad");
                Assert.AreEqual("20", stage.touch.pads[19].name, "the last pad is group A's child 20");
                // The local dancer has no character to animate: that is logged, and the song runs.
                string played = Logged(() => stage.game.Play());
                Assert.Contains("Game: the dancer " + RhythmStage.LocalId + " could not dance Basic", played);
                Assert.IsTrue(stage.game.playing && music.isPlaying, "the song runs");
                var firedAt = new Dictionary<int, int>();
                var timeAt = new Dictionary<int, float>();
                string log = "";
                int frame = 0;
                for (; frame < 90 && stage.game.playing; ++frame)
                {
                    float before = music.time;
                    log += Logged(() => { SceneNatives.RunFrame(1f / 60f, 0); GameAudioNatives.MixFrame(); });
                    foreach (int id in stage.touch.activeSteps.Keys)
                        if (!firedAt.ContainsKey(id))
                        {
                            firedAt[id] = frame;
                            timeAt[id] = before;
                        }
                }
                Assert.AreEqual(4, firedAt.Count, "steps 0, 1, 5 and 7 made");
                Assert.AreEqual(firedAt[0] + 1, firedAt[1], "two steps due together fire on two frames");
                Assert.IsTrue(timeAt[0] >= 0.1f && timeAt[0] < 0.1f + 1f / 60f, "step 0 when due: " + timeAt[0]);
                Assert.IsTrue(timeAt[5] >= 0.3f && timeAt[5] < 0.3f + 1f / 60f, "the step after the gap when due: " + timeAt[5]);
                Assert.IsTrue(timeAt[7] >= 0.5f, "the first step of id 7 kept: " + timeAt[7]);
                Assert.AreEqual(1, CountOf(log, "NullReferenceException: 7"), "the unmakeable step logged once\n" + log);
                Assert.IsTrue(!stage.game.playing, "the end of the music seen");
                Assert.AreEqual(0, stage.touch.activeSteps.Count, "the song's end clears the steps");
            }
        }
        finally
        {
            Game.SetSimulateOpponents(simulated);
            OrvunEngine.Object.DestroyImmediate(padsA);
            OrvunEngine.Object.DestroyImmediate(padsB);
        }
    }

    static int CountOf(string text, string part)
    {
        int count = 0;
        for (int at = text.IndexOf(part, StringComparison.Ordinal); at >= 0; at = text.IndexOf(part, at + 1, StringComparison.Ordinal))
            ++count;
        return count;
    }
}
}
