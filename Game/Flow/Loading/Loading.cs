using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Tables;

namespace OrvunGame.Scenes
{
// The loading scene's script: prepares what the target scene needs (bundles of the old scene
// unloaded, tables reloaded, the new scene's bundles queued), starts the downloads and loads the
// target once nothing is pending.
public class Loading : MonoBehaviour
{
    public delegate void SRCallback();

    // Written only through PanelAccess.LoadLevel; kept across scenes.
    static int targetLevel;

    const string kMissingContentText = "Some of the game's content could not be loaded. The game starts over.";

    readonly Dictionary<int, SRCallback> callbacks = new Dictionary<int, SRCallback>();
    bool loadRequested;

    public static int GetTargetLevel() { return targetLevel; }
    public static void SetTargetLevel(int level) { targetLevel = level; }

    void Awake()
    {
        callbacks.Add(6, PrepareCommon);
        callbacks.Add(1, PrepareFirstScene);
        callbacks.Add(2, PrepareSecondScene);
        callbacks.Add(3, PrepareAvatarRoom);
        callbacks.Add(4, PrepareStage);
        callbacks.Add(5, NoWork);
        callbacks.Add(9, NoWork);
    }

    void Start()
    {
        try
        {
            PanelAccess.GetBundleLoader().ForgetFailures();
            SRCallback step;
            if (callbacks.TryGetValue(targetLevel, out step))
                step();
            PanelAccess.GetBundleLoader().DownloadQueued();
        }
        catch (Exception error)
        {
            Debug.LogWarning(error.ToString());
        }
    }

    // One load request: asking again on later frames would load the scene twice.
    void Update()
    {
        if (loadRequested || Time.frameCount % 2 != 0)
            return;
        BundleLoader loader = FindLoader();
        if (loader == null || loader.PendingCount != 0)
            return;
        loadRequested = true;
        string failure = targetLevel != 1 ? loader.FirstFailure() : null;
        if (failure != null)
        {
            // The target's scripts would stop on the missing assets: the player is told and the
            // game starts over from the first scene, whose own loading fetches its bundles again.
            Debug.LogWarning("Loading: level " + targetLevel + " is not loaded, its content is missing (" + failure + ")");
            MessageBox.ShowAlert(kMissingContentText, OnMissingContentDismissed, null);
            return;
        }
        LoadItemTables(loader);
        Debug.Log("Loading: loading level " + targetLevel);
        Application.LoadLevel(targetLevel);
    }

    public void OnMissingContentDismissed(bool confirmed, object data)
    {
        PanelAccess.StartOver();
    }

    static BundleLoader FindLoader()
    {
        try
        {
            return PanelAccess.GetBundleLoader();
        }
        catch (NullReferenceException)
        {
            return null;
        }
    }

    // Each table there is reads its bundle once the bundle is in.
    static void LoadItemTables(BundleLoader loader)
    {
        EquipItemTable equipment = PanelAccess.GetEquipItemTable();
        if (equipment != null && loader.IsLoaded(ContentUrls.DataBundleUrl(BundleNames.Items)))
            equipment.Load();
        EffectItemTable effects = PanelAccess.GetEffectItemTable();
        if (effects != null && loader.IsLoaded(ContentUrls.DataBundleUrl(BundleNames.Effects)))
            effects.Load();
    }

    void PrepareFirstScene() { PrepareCommon(); }
    void PrepareSecondScene() { PrepareCommon(); }
    void NoWork() { }

    // The table bundles: the dance steps and the name list, the items, the songs, the effects.
    void PrepareCommon()
    {
        BundleLoader loader = PanelAccess.GetBundleLoader();
        loader.UnloadAll(true);
        foreach (string name in new[] { BundleNames.Steps, BundleNames.Items, BundleNames.Songs, BundleNames.Effects })
            loader.RequestBundle(ContentUrls.DataBundleUrl(name), 0);
    }

    // The tables are read again, then the local dancer's bundles are queued: its gender's idle clip,
    // its outfit with each item's members, its gender's default outfit, and its body.
    void PrepareAvatarRoom()
    {
        try
        {
            BundleLoader loader = PanelAccess.GetBundleLoader();
            GameUtil util = PanelAccess.GetGameUtil();
            if (util == null)
                throw new NullReferenceException(typeof(GameUtil).Name);
            MusicItemTable songs = PanelAccess.GetMusicItemTable();
            if (songs != null)
                songs.Load(loader);
            LoadItemTables(loader);
            loader.UnloadAll(true);
            AvatarModel player = util.GetLocalPlayer();
            if (player == null)
                return;
            loader.RequestBundle(ContentUrls.NamedBundleUrl(DancerNames.IdleClip(player.gender)), 0);
            QueueOutfit(loader, player.equipment, true);
            QueueOutfit(loader, player.gender ? DefaultOutfits.forTrue : DefaultOutfits.forFalse, false);
            loader.RequestBundle(ContentUrls.NumberedBundleUrl(player.gender.ToString()), 0);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    // Each item's bundle at its version, in list order; with members, each item's members after it.
    // A part that is no number or an id the table lacks raises.
    static void QueueOutfit(BundleLoader loader, string ids, bool withMembers)
    {
        EquipItemTable table = PanelAccess.GetEquipItemTable();
        if (table == null)
            throw new NullReferenceException(typeof(EquipItemTable).Name);
        foreach (int id in XmlRows.Ids(ids))
        {
            EquipItem item = table.GetItem(id);
            loader.RequestBundle(ContentUrls.EquipBundleUrl(item.assetName), item.version);
            if (withMembers)
                QueueOutfit(loader, item.memberIds, false);
        }
    }

    // The effects the stage shows: markers, grades, the dancers' idle and finishing effects.
    static readonly int[] s_StageEffects = {
        1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 3000, 3001, 3002, 3003, 3009, 3010, 3011, 3012
    };

    // The song's steps, dance clip and music; every dancer's outfit, body and clips; the stage set;
    // the stage's effects.
    void PrepareStage()
    {
        try
        {
            BundleLoader loader = PanelAccess.GetBundleLoader();
            loader.UnloadAll(true);
            GameUtil util = PanelAccess.GetGameUtil();
            if (util == null)
                throw new NullReferenceException(typeof(GameUtil).Name);
            AvatarModel me = util.GetLocalPlayer();
            if (me != null)
            {
                me.Destroy();
                MusicItem song = PanelAccess.GetMusicItemTable().GetItem(me.songId);
                loader.RequestBundle(ContentUrls.DataBundleUrl(song.name), song.version);
                loader.RequestBundle(ContentUrls.NamedBundleUrl(song.danceName), song.version);
                loader.RequestBundle(ContentUrls.MusicBundleUrl(song.danceName), song.version);
            }
            foreach (long id in util.dancers.Keys)
            {
                AvatarModel dancer = util.GetPlayer(id);
                if (dancer == null)
                    continue;
                QueueOutfit(loader, dancer.equipment, true);
                loader.RequestBundle(ContentUrls.NumberedBundleUrl(dancer.gender.ToString()), 0);
                // The gender's named bundle: the body itself is the numbered one, this its idle clip.
                loader.RequestBundle(ContentUrls.NamedBundleUrl(DancerNames.IdleClip(dancer.gender)), 0);
            }
            loader.RequestBundle(ContentUrls.NamedBundleUrl(BundleNames.StageSet), 0);
            EffectItemTable effects = PanelAccess.GetEffectItemTable();
            if (effects != null)
                foreach (KeyValuePair<int, EffectItem> entry in effects.items)
                    if (Array.IndexOf(s_StageEffects, entry.Key) >= 0)
                        loader.RequestBundle(ContentUrls.EffectBundleUrl(entry.Value.assetName), entry.Value.version);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }
}
}
