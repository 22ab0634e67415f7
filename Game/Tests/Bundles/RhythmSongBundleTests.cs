using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Effects;
using OrvunGame.Items;
using OrvunGame.Requests;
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
        loader.UnloadAll(true);
        OrvunEngine.Object.DestroyImmediate(root);
    }

    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    // The clock's start-up on a stage of the objects it needs, with the song's bundles: the
    // schedule and the music are in and the badges off after the first frame; then up to 100
    // frames of 0.02 s until the countdown shows the song screen's UI. The frames counted (-1: no
    // countdown) and their log.
    static int StartUp(int songId, int steps, string music, out string log)
    {
        GameObject root = ServiceRoot.New();
        BundleLoader loader = root.AddComponent<BundleLoader>();
        MusicItemTable songs = root.AddComponent<MusicItemTable>();
        root.AddComponent<EffectItemTable>();
        root.AddComponent<EffectSpawner>();
        root.AddComponent<ServerRequests>();
        Load(loader, ContentUrls.DataBundleUrl(BundleNames.Songs));
        songs.Load(loader);
        MusicItem song = songs.GetItem(songId);
        Load(loader, ContentUrls.DataBundleUrl(song.name));
        Load(loader, ContentUrls.MusicBundleUrl(song.danceName));
        GameObject oldUtil = GameObject.Find(PanelAccess.UtilityName);
        if (oldUtil != null)
            OrvunEngine.Object.DestroyImmediate(oldUtil);
        GameUtil util = new GameObject(PanelAccess.UtilityName).AddComponent<GameUtil>();
        long savedUser = GameUtil.userId;
        GameUtil.userId = 8100;
        util.GetOrCreateDancer(8100, false, "Me", 5).songId = songId;
        SongStage stage = new SongStage();
        GameObject ui = stage.ui;
        try
        {
            Game game = stage.AddGame();
            string started = Logged(() => SceneNatives.RunFrame(0.02f, 0));
            Assert.AreEqual(steps, game.schedule.Count, "the schedule of " + songId + " read\n" + started);
            AudioClip clip = stage.holder.GetComponent<AudioSource>().clip;
            Assert.IsTrue(clip != null && clip.name == music, "its music on the source");
            foreach (UIAtlasImage badge in stage.badges)
                Assert.IsTrue(!badge.enabled, "the kind badges start hidden");
            Assert.IsTrue(game.uiObjects.ContainsKey(Game.MainUIName), "the song screen's UI registered");
            ui.SetActive(false);
            log = "";
            for (int frames = 1; frames <= 100; ++frames)
            {
                log += Logged(() => SceneNatives.RunFrame(0.02f, 0));
                if (ui.activeSelf)
                    return frames;
            }
            return -1;
        }
        finally
        {
            GameUtil.userId = savedUser;
            stage.Dispose();
            OrvunEngine.Object.DestroyImmediate(util.gameObject);
            // A bundle stays loaded until unloaded: the next stage loads the same files.
            loader.UnloadAll(true);
            OrvunEngine.Object.DestroyImmediate(root);
        }
    }

    [Test]
    public void ThePracticeSongStartsItsCountdownOneSecondAfterStartWithoutAskingTheServer()
    {
        string log;
        int frames = StartUp(Game.PracticeSongId, 5, "musicPractice", out log);
        Assert.AreNear(1.0f, frames * 0.02f, 0.03f, "the countdown one second after start");
        Assert.IsTrue(log.IndexOf("/dance-start", StringComparison.Ordinal) < 0, "no go-ahead asked: " + log);

        // Any other song asks for the go-ahead at that moment and waits for it.
        frames = StartUp(301, 9, "musicDrill", out log);
        Assert.AreEqual(-1, frames, "no countdown without the go-ahead");
        Assert.Contains("/dance-start", log);
    }
}
}
