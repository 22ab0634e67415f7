using System;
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
using OrvunGame.Scenes;
using OrvunGame.Tables;

namespace OrvunGameTests
{
// The way to the stage on the game's own tables and tool-built bundles: the loading scene queues
// the song's, the dancers' and the stage's bundles, and from exactly those the song screen builds
// its dancers, makes them dance with the song and return to idle at its end.
public class StageDancerTests
{
    const long kMe = 8200;

    static string Relative(string url) { return url.Substring(ContentUrls.BaseUrl().Length); }

    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    static BundleLoader TablesRoot()
    {
        BundleLoader loader = LoadingTests.NewRoot();
        GameObject root = loader.gameObject;
        root.AddComponent<EffectSpawner>();
        root.AddComponent<ServerRequests>();
        foreach (string table in new[] { BundleNames.Songs, BundleNames.Items, BundleNames.Effects })
        {
            string url = ContentUrls.DataBundleUrl(table);
            GameBundleFiles.Add(loader, Relative(url), url);
        }
        root.GetComponent<MusicItemTable>().Load(loader);
        root.AddComponent<EquipItemTable>().Load();
        root.AddComponent<EffectItemTable>().Load();
        return loader;
    }

    // Runs the loading scene's start for the stage and gives what it left queued.
    static int PrepareStage(BundleLoader loader, out string log)
    {
        Loading.SetTargetLevel(4);
        GameObject scene = new GameObject("loading");
        scene.AddComponent<Loading>();
        log = Logged(() => SceneNatives.RunFrame(0.02f, 0));
        OrvunEngine.Object.DestroyImmediate(scene);
        return loader.PendingCount;
    }

    static void AssertQueued(BundleLoader loader, string[] expected)
    {
        Assert.AreEqual(expected.Length, loader.PendingCount, "bundles queued");
        foreach (string url in expected)
        {
            loader.RequestBundle(url, 0);
            Assert.AreEqual(expected.Length, loader.PendingCount, Relative(url) + " among them");
        }
    }

    static void Dispose(BundleLoader loader, long savedUser)
    {
        GameUtil.userId = savedUser;
        loader.StopDownloads();
        GameObject util = GameObject.Find(PanelAccess.UtilityName);
        if (util != null)
            OrvunEngine.Object.DestroyImmediate(util);
        loader.UnloadAll(true);
        OrvunEngine.Object.DestroyImmediate(loader.gameObject);
    }

    [Test]
    public void TheStageIsBuiltFromWhatTheLoadingSceneQueued()
    {
        BundleLoader loader = TablesRoot();
        GameUtil util = PanelAccess.GetGameUtil();
        long savedUser = GameUtil.userId;
        GameUtil.userId = kMe;
        SongStage stage = null;
        try
        {
            // Kinds 0, 1, 2; both genders; one shirt worn by two dancers; one dancer in nothing.
            AvatarModel me = util.GetOrCreatePlayer(kMe, 1, "Me", 5);
            me.songId = Game.PracticeSongId;
            me.equipment = "20001|20002";
            AvatarModel second = util.GetOrCreatePlayer(-1, 0, "Robot A", 3);
            second.kind = 1;
            second.equipment = "10001|30001";
            AvatarModel third = util.GetOrCreatePlayer(-2, 0, "Robot B", 3);
            third.kind = 2;
            third.equipment = "10001";
            GameBundleFiles.Add(loader, "Numbered/1.numbered.orvun3d", ContentUrls.NumberedBundleUrl("1"));
            Logged(() => me.BuildPreviewAt(Vector3.zero, Vector3.one, Vector3.zero));
            Assert.IsTrue(me.HasModel(), "the lobby's character");

            string log;
            PrepareStage(loader, out log);
            Assert.IsTrue(!me.HasModel(), "the lobby's character went with its bundles");
            Assert.IsTrue(!loader.IsLoaded(ContentUrls.DataBundleUrl(BundleNames.Songs)), "the old bundles unloaded");
            string[] expected = {
                ContentUrls.DataBundleUrl("practice"), ContentUrls.NamedBundleUrl("Practice"),
                ContentUrls.MusicBundleUrl("Practice"), ContentUrls.EquipBundleUrl("top-f01_blouse"),
                ContentUrls.EquipBundleUrl("legs-f01_skirt"), ContentUrls.NumberedBundleUrl("1"),
                ContentUrls.NamedBundleUrl("Idle1"), ContentUrls.EquipBundleUrl("top-m01_shirt"),
                ContentUrls.EquipBundleUrl("cap-01_cap"), ContentUrls.NumberedBundleUrl("0"),
                ContentUrls.NamedBundleUrl("Idle0"), ContentUrls.NamedBundleUrl(BundleNames.StageSet),
                ContentUrls.EffectBundleUrl("1006"), ContentUrls.EffectBundleUrl("1007"),
                ContentUrls.EffectBundleUrl("1008"), ContentUrls.EffectBundleUrl("1009"),
                ContentUrls.EffectBundleUrl("1010"), ContentUrls.EffectBundleUrl("1011"),
                ContentUrls.EffectBundleUrl("3000"), ContentUrls.EffectBundleUrl("3001"),
                ContentUrls.EffectBundleUrl("3009"), ContentUrls.EffectBundleUrl("3012"),
            };
            AssertQueued(loader, expected);
            loader.StopDownloads();

            // Every queued bundle is in the content; the song screen needs no other.
            foreach (string url in expected)
                GameBundleFiles.Add(loader, Relative(url), url);
            stage = new SongStage();
            for (int i = 0; i < Game.SpawnPointNames.Length; ++i)
                stage.dancers.transform.Find(Game.SpawnPointNames[i]).position = new Vector3(2f * i, 0f, 1f);
            Game game = stage.AddGame();
            string started = Logged(() => SceneNatives.RunFrame(0.02f, 0));
            AvatarModel[] dancers = { me, second, third };
            int[] idleEffects = { 3000, 3001, 3012 };
            for (int i = 0; i < dancers.Length; ++i)
            {
                AvatarModel dancer = dancers[i];
                string who = dancer.displayName + ": ";
                Assert.IsTrue(dancer.HasModel(), who + "built\n" + started);
                Assert.AreNear(2f * i, dancer.model.transform.position.x, 1e-4f, who + "on its spawn point");
                Assert.AreNear(1f, dancer.model.transform.position.z, 1e-4f, who + "on its spawn point");
                Assert.AreNear(0.8f, dancer.model.transform.localScale.y, 1e-5f, who + "scaled");
                Assert.IsTrue(dancer.follower != null && dancer.follower.name == idleEffects[i].ToString(), who + "its kind's effect");
                Assert.IsTrue(dancer.model.animation.IsPlaying(DancerNames.IdleClip(dancer.gender)), who + "idle");
            }
            // (The host has no built-in resources, so the score board's own prefab is missing.)
            foreach (string missing in new[] { "KeyNotFoundException", "is not loaded", "holds no animation", "has no clip" })
                Assert.IsTrue(started.IndexOf(missing, StringComparison.Ordinal) < 0, "no bundle missing: " + started);

            game.Play();
            foreach (AvatarModel dancer in dancers)
                Assert.IsTrue(dancer.model.animation.IsPlaying("Practice"), dancer.displayName + " dances the song's clip");
            game.OnMusicEnd();
            foreach (AvatarModel dancer in dancers)
                Assert.IsTrue(dancer.model.animation.IsPlaying(DancerNames.IdleClip(dancer.gender)), dancer.displayName + " idle again");

            // The finishing effect of the table lands on the dancer's hips.
            me.PlayEffect(TouchDanceStep.FinishDancerEffect);
            Transform hips = AvatarModel.FindPartIn(me.model, DancerNames.EffectAnchor);
            Assert.IsTrue(hips.Find(TouchDanceStep.FinishDancerEffect.ToString()) != null, "the finishing effect on the hips");
        }
        finally
        {
            if (stage != null)
                stage.Dispose();
            Dispose(loader, savedUser);
        }
    }

    [Test]
    public void ASetQueuesItsMembersAndAnUnknownIdEndsThePreparationWithWhatWasQueuedBefore()
    {
        BundleLoader loader = TablesRoot();
        GameUtil util = PanelAccess.GetGameUtil();
        long savedUser = GameUtil.userId;
        GameUtil.userId = kMe;
        try
        {
            AvatarModel me = util.GetOrCreatePlayer(kMe, 0, "Me", 5);
            me.songId = 301;
            me.equipment = "40001|777";
            string log;
            PrepareStage(loader, out log);
            AssertQueued(loader, new[] {
                ContentUrls.DataBundleUrl("song301"), ContentUrls.NamedBundleUrl("Drill"), ContentUrls.MusicBundleUrl("Drill"),
                ContentUrls.EquipBundleUrl("set-m01_set"), ContentUrls.EquipBundleUrl("top-m01_shirt"),
                ContentUrls.EquipBundleUrl("legs-m01_trousers"),
            });
            Assert.Contains("777", log);

            // A song missing from the table queues nothing for it, and nothing after it.
            loader.StopDownloads();
            me.songId = 4242;
            me.equipment = "";
            PrepareStage(loader, out log);
            Assert.AreEqual(0, loader.PendingCount, "nothing queued");
            Assert.Contains("4242", log);
        }
        finally
        {
            Dispose(loader, savedUser);
        }
    }
}
}
