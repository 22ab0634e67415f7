using System;
using System.Collections.Generic;
using System.Globalization;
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
// Every song of the game bundle's song table as the stage reads it: the table, each song's step
// file through the clock's schedule loader, its music clip and its dancers' clip.
public class RhythmSongBundleTests
{
    // The stage's pads: the step format has one entry per pad.
    const int kPads = 20;
    // The limbs a dance must move, so that a player can follow it: the bones of each arm, then of
    // each leg.
    const string kChest = "Bip Hips/Bip Spine/Bip Chest";
    static readonly string[][] kLimbs = {
        new[] { kChest + "/Bip L Clavicle/Bip L UpperArm", kChest + "/Bip L Clavicle/Bip L UpperArm/Bip L Forearm",
                kChest + "/Bip R Clavicle/Bip R UpperArm", kChest + "/Bip R Clavicle/Bip R UpperArm/Bip R Forearm" },
        new[] { "Bip Hips/Bip L Thigh", "Bip Hips/Bip L Thigh/Bip L Calf", "Bip Hips/Bip R Thigh", "Bip Hips/Bip R Thigh/Bip R Calf" },
    };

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

    static int Count(string text, string part)
    {
        int count = 0;
        for (int at = text.IndexOf(part, StringComparison.Ordinal); at >= 0; at = text.IndexOf(part, at + 1, StringComparison.Ordinal))
            ++count;
        return count;
    }

    // The markers a step puts on the pads, by pad (0: none), as the touch input reads them.
    static int[] Marks(DanceStep step, string song)
    {
        string[] parts = step.pads.Split(',');
        Assert.IsTrue(parts.Length <= kPads, "no pad beyond the stage's " + kPads + " in " + song);
        int[] marks = new int[kPads];
        for (int i = 0; i < parts.Length; ++i)
        {
            Assert.IsTrue(int.TryParse(parts[i], NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out marks[i]) && marks[i] >= 0,
                          "pad " + i + " of " + song + ": '" + parts[i] + "'");
        }
        return marks;
    }

    // Each step can be made, judged and missed inside the music: a kind the touch input makes,
    // markers on the stage's pads (a numbered step's finishing marker among them, else nothing
    // would ever judge it), a hold time to keep, and its last moment (its ring run out, and a hold
    // kept to its end) before the music ends. No two steps have markers on one pad at once, and one
    // numbered step's touch order is done before the next begins.
    static void CheckSteps(List<DanceStep> schedule, float seconds, string song, HashSet<int> kinds)
    {
        var ends = new float[schedule.Count];
        var marks = new int[schedule.Count][];
        for (int i = 0; i < schedule.Count; ++i)
        {
            DanceStep step = schedule[i];
            string at = "step " + step.id + " of " + song;
            Assert.AreEqual(i, step.id, "the ids of " + song + " run from 0 without gaps");
            Assert.IsTrue(step.kind >= 0 && step.kind < TouchDanceStep.markerPrefabs.Length, at + ": kind " + step.kind);
            kinds.Add(step.kind);
            Assert.IsTrue(i == 0 || step.time >= schedule[i - 1].time, at + " comes after the one before");
            Assert.IsTrue(step.approachTime > 0f, at + ": an approach");
            marks[i] = Marks(step, at);
            Assert.IsTrue(Array.Exists(marks[i], n => n != 0), at + " puts a marker on a pad");
            float hold = 0f;
            if (step.kind == 1)
            {
                Assert.IsTrue(float.TryParse(step.holdTime, NumberStyles.Float, CultureInfo.InvariantCulture, out hold) && hold > 0f,
                              at + ": hold '" + step.holdTime + "'");
            }
            if (step.kind == 0)
            {
                Assert.IsTrue(marks[i][TouchDanceStep.finishPadA] != 0 || marks[i][TouchDanceStep.finishPadB] != 0,
                              at + " has its finishing marker");
            }
            ends[i] = step.time + step.approachTime + hold;
            Assert.IsTrue(ends[i] < seconds, at + " lasts to " + ends[i] + " s, past its music's " + seconds + " s");
            for (int j = 0; j < i; ++j)
            {
                if (step.time >= ends[j])
                    continue;
                for (int pad = 0; pad < kPads; ++pad)
                    Assert.IsTrue(marks[i][pad] == 0 || marks[j][pad] == 0, at + " and step " + j + " share pad " + pad + " at " + step.time + " s");
                Assert.IsTrue(step.kind != 0 || schedule[j].kind != 0, at + " begins before numbered step " + j + " is over");
            }
        }
    }

    // The clip moves the dancer's limbs: sampled over its length on a fresh body, a bone of the arms
    // and one of the legs each turn well away from their rest pose (a clip on bones the body lacks,
    // or one that only sways the trunk, would leave them hanging still).
    static void CheckDance(BundleLoader loader, string dance, string song)
    {
        GameObject holder = loader.GetMainAsset(ContentUrls.NamedBundleUrl(dance)) as GameObject;
        Assert.IsTrue(holder != null && holder.animation != null, "the clip bundle of " + song + " holds an animation");
        AnimationClip clip = holder.animation.GetClip(dance);
        Assert.IsTrue(clip != null, "the clip " + dance + " of " + song);
        Assert.IsTrue(clip.length > 0f, "the clip " + dance + " lasts");
        GameObject body = OrvunEngine.Object.Instantiate(loader.GetMainAsset(ContentUrls.NumberedBundleUrl("0"))) as GameObject;
        try
        {
            var rest = new Dictionary<string, Quaternion>();
            foreach (string[] limb in kLimbs)
                foreach (string bone in limb)
                {
                    Transform t = body.transform.Find(bone);
                    Assert.IsTrue(t != null, "the body's " + bone);
                    rest[bone] = t.localRotation;
                }
            var turned = new float[kLimbs.Length];
            for (float time = 0f; time <= clip.length; time += 1f / 30f)
            {
                body.SampleAnimation(clip, time);
                for (int limb = 0; limb < kLimbs.Length; ++limb)
                    foreach (string bone in kLimbs[limb])
                        turned[limb] = Math.Max(turned[limb], Quaternion.Angle(body.transform.Find(bone).localRotation, rest[bone]));
            }
            Assert.IsTrue(turned[0] > 20f, "the clip " + dance + " of " + song + " moves the arms: " + turned[0] + " degrees");
            Assert.IsTrue(turned[1] > 20f, "the clip " + dance + " of " + song + " moves the legs: " + turned[1] + " degrees");
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(body);
        }
    }

    // The click the music opens with, which the player runs find the music's first frame by.
    static void CheckClick(AudioClip clip, string song)
    {
        float[] start = new float[4410];
        clip.GetData(start, 0);
        float quietest = 0f;
        for (int i = 64; i < start.Length; ++i)
            quietest = Math.Max(quietest, Math.Abs(start[i]));
        Assert.IsTrue(Math.Abs(start[0]) > 0.3f || Math.Abs(start[1]) > 0.3f, "the click opens the music of " + song + ": " + start[0]);
        Assert.IsTrue(quietest < 0.05f, "and stands alone in " + song + ": " + quietest);
    }

    [Test]
    public void EverySongOfTheTableHasItsStepsMusicAndDanceInTheBundle()
    {
        GameObject root = ServiceRoot.New();
        BundleLoader loader = root.AddComponent<BundleLoader>();
        MusicItemTable songs = root.AddComponent<MusicItemTable>();
        Load(loader, ContentUrls.DataBundleUrl(BundleNames.Songs));
        Load(loader, ContentUrls.NumberedBundleUrl("0"));
        songs.Load(loader);
        Assert.IsTrue(songs.items.Count > 0, "the song table read");
        var ids = new List<int>(songs.items.Keys);
        ids.Sort();
        var kinds = new HashSet<int>();
        foreach (int id in ids)
        {
            MusicItem item = songs.GetItem(id);
            string song = "song " + id + " (" + item.title + ")";
            Load(loader, ContentUrls.DataBundleUrl(item.name));
            Load(loader, ContentUrls.MusicBundleUrl(item.danceName));
            Load(loader, ContentUrls.NamedBundleUrl(item.danceName));
            AudioClip clip = loader.GetMainAsset(ContentUrls.MusicBundleUrl(item.danceName)) as AudioClip;
            Assert.IsTrue(clip != null, "the music of " + song);
            Assert.AreEqual(44100, clip.frequency);
            CheckClick(clip, song);
            TextAsset text = loader.GetMainAsset(ContentUrls.DataBundleUrl(item.name)) as TextAsset;
            Assert.IsTrue(text != null, "the step file of " + song);
            Game game = new GameObject("song" + id).AddComponent<Game>();
            Assert.IsTrue(game.LoadStepSchedule(item), "read");
            Assert.IsTrue(game.schedule.Count > 0, "steps in " + song);
            Assert.AreEqual(Count(text.text, "<Step "), game.schedule.Count, "every step of " + song + " read, no id twice");
            CheckSteps(game.schedule, clip.length, song, kinds);
            CheckDance(loader, item.danceName, song);
            OrvunEngine.Object.DestroyImmediate(game.gameObject);
        }
        Assert.AreEqual(TouchDanceStep.markerPrefabs.Length, kinds.Count, "numbered, hold and tap steps among the songs");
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
