using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Bundles;
using OrvunGame.Rhythm;
using OrvunGame.Tables;

namespace OrvunGameTests
{
// The game bundle's two songs as the stage reads them: the song table, each song's step file
// through the clock's schedule loader, and its music clip.
public class RhythmSongBundleTests
{
    static void Load(BundleLoader loader, string url)
    {
        string file = "file://" + GameTestPaths.GameStreamingAssets + url.Substring(ContentUrls.BaseUrl().Length - 1);
        WWW download = new WWW(file);
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!download.isDone && DateTime.Now < deadline)
            WebNatives.NextTurn();
        Assert.IsTrue(download.error == null, file + " read: " + download.error);
        loader.AddLoaded(url, download);
    }

    [Test]
    public void BothSongsScheduleEveryKindOfStepOnThePadsAndOpenTheirMusic()
    {
        GameObject root = ServiceRoot.New();
        BundleLoader loader = root.AddComponent<BundleLoader>();
        MusicItemTable songs = root.AddComponent<MusicItemTable>();
        Load(loader, ContentUrls.DataBundleUrl(BundleNames.Songs));
        songs.Load(loader);
        var cases = new[] { new { id = 301, steps = 9, seconds = 10f }, new { id = Game.PracticeSongId, steps = 5, seconds = 14f } };
        foreach (var c in cases)
        {
            MusicItem item = songs.GetItem(c.id);
            Load(loader, ContentUrls.DataBundleUrl(item.name));
            Load(loader, ContentUrls.MusicBundleUrl(item.danceName));
            Game game = new GameObject("song" + c.id).AddComponent<Game>();
            Assert.IsTrue(game.LoadStepSchedule(item), "read");
            Assert.AreEqual(c.steps, game.schedule.Count, "steps of " + c.id);
            var kinds = new HashSet<int>();
            float last = 0f;
            for (int i = 0; i < game.schedule.Count; ++i)
            {
                DanceStep step = game.schedule[i];
                kinds.Add(step.kind);
                Assert.IsTrue(i == 0 || step.id > game.schedule[i - 1].id, "ascending ids");
                Assert.IsTrue(step.time >= last && step.time + step.approachTime < c.seconds, "step " + step.id + " of " + c.id + " (" + step.time + " + " + step.approachTime + ") inside the song");
                Assert.IsTrue(step.pads.Split(',').Length <= 20, "no pad beyond the stage's 20");
                last = step.time;
            }
            Assert.AreEqual(3, kinds.Count, "numbered, hold and tap steps in " + c.id);
            AudioClip clip = loader.GetMainAsset(ContentUrls.MusicBundleUrl(item.danceName)) as AudioClip;
            Assert.IsTrue(clip != null, "the music of " + c.id);
            Assert.AreEqual(44100, clip.frequency);
            Assert.AreNear(c.seconds, clip.length, 0.05f, "length of " + c.id);
            float[] start = new float[4410];
            clip.GetData(start, 0);
            float quietest = 0f;
            for (int i = 64; i < start.Length; ++i)
                quietest = Math.Max(quietest, Math.Abs(start[i]));
            Assert.IsTrue(Math.Abs(start[0]) > 0.3f || Math.Abs(start[1]) > 0.3f, "the click opens the music: " + start[0]);
            Assert.IsTrue(quietest < 0.05f, "and stands alone: " + quietest);
            OrvunEngine.Object.DestroyImmediate(game.gameObject);
        }
        OrvunEngine.Object.DestroyImmediate(root);
    }
}
}
