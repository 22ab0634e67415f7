using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Rhythm;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The practice song's tips follow the music's playback position.
public class RhythmTipTests
{
    [Test]
    public void ThePracticeTipChangesAfterTwelveSecondsOfMusic()
    {
        // Read before the stage's clock wakes and takes them.
        LocalizedText.Read("<Table><Row id='1003' text='first tip'/><Row id='1004' text='second tip'/></Table>");
        using (RhythmStage stage = new RhythmStage(Game.PracticeSongId))
        {
            GameObject hint = new GameObject(Game.HintName);
            UITextBlock label = hint.AddComponent<UITextBlock>();
            try
            {
                AudioSource music = stage.game.GetComponent<AudioSource>();
                music.clip = AudioClip.Create("song", 44100 * 14, 1, 44100, false, false);
                stage.game.Play();
                Assert.IsTrue(stage.game.playing, "playing");
                stage.game.enabled = true;
                var cases = new[] { new { at = 11.5f, tip = "first tip" }, new { at = 12.0f, tip = "first tip" },
                                    new { at = 12.01f, tip = "second tip" }, new { at = 13.0f, tip = "second tip" } };
                foreach (var c in cases)
                {
                    music.time = c.at;
                    Natives.BeginLogCapture();
                    SceneNatives.RunFrame(0.02f, 0);
                    Natives.EndLogCapture();
                    Assert.AreEqual(c.tip, label.text, "at " + c.at + " s (" + music.time + ")");
                }
            }
            finally
            {
                OrvunEngine.Object.DestroyImmediate(hint);
            }
        }
    }
}
}
