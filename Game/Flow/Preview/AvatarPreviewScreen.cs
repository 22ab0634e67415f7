using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Effects;
using OrvunGame.Items;
using OrvunGame.Tables;

namespace OrvunGame.Preview
{
// A scene of its own for checking dancer content: it makes the game's services itself, downloads
// the tables and every item's bundle, spawns a preview dancer and offers buttons that step through
// the equipment of each slot, the effects and the dances, with labels of what is shown.
public class AvatarPreviewScreen : MonoBehaviour
{
    public static readonly string[] DataBundles = { BundleNames.Items, BundleNames.Effects, BundleNames.Songs, BundleNames.Texts };
    public static readonly string[] NamedBundles = { "Idle0", "Idle1", BundleNames.StageSet };
    public static readonly string[] GenderTexts = { "preview-male", "preview-female" };
    public const string MaleCaption = "Male";
    public const string FemaleCaption = "Female";
    // The selector buttons 3 to 9: their captions, the slot or group each steps, and their labels'
    // prefixes; the labels start as their captions. A caption names the slot its button steps:
    // this game's top and legs, its two whole-body slots and slot 3, which it has no name for.
    public static readonly string[] SelectorCaptions = { "Legs", "Top", "Body 0", "Body 4", "Slot 3", "Effect", "Dance" };
    public static readonly int[] SelectorSlots = { 2, 1, 0, 4, 3, 0, 0 };
    public const int EffectSelector = 5;
    public const int MusicSelector = 6;
    const long kPreviewUserId = 0;

    public GameObject effectAnchor;
    public GameObject serviceRoot;
    public Dictionary<byte, Dictionary<int, List<int>>> equipIndex = new Dictionary<byte, Dictionary<int, List<int>>>();
    public Dictionary<int, List<int>> effectIndex = new Dictionary<int, List<int>>();
    public Dictionary<int, List<string>> musicIndex = new Dictionary<int, List<string>>();
    public string[] labels = new string[SelectorCaptions.Length];
    public int state;
    public static int[] selection = new int[SelectorCaptions.Length];

    void Awake()
    {
        Caching.CleanCache();
        serviceRoot = new GameObject(PanelAccess.RootName);
        serviceRoot.AddComponent<BundleLoader>();
        serviceRoot.AddComponent<EquipItemTable>();
        serviceRoot.AddComponent<EffectItemTable>();
        serviceRoot.AddComponent<EffectSpawner>();
        serviceRoot.AddComponent<MusicItemTable>();
        GameObject utility = new GameObject(PanelAccess.UtilityName);
        utility.transform.parent = serviceRoot.transform;
        utility.AddComponent<GameUtil>();
    }

    void Start()
    {
        BundleLoader loader = serviceRoot.GetComponent<BundleLoader>();
        if (loader != null)
        {
            foreach (string name in DataBundles)
                loader.RequestBundle(ContentUrls.DataBundleUrl(name), 0);
            loader.RequestBundle(ContentUrls.NumberedBundleUrl("0"), 0);
            loader.RequestBundle(ContentUrls.NumberedBundleUrl("1"), 0);
            foreach (string name in NamedBundles)
                loader.RequestBundle(ContentUrls.NamedBundleUrl(name), 0);
            loader.DownloadQueued();
        }
        for (int k = 0; k < labels.Length; ++k)
            labels[k] = SelectorCaptions[k];
    }

    void Update()
    {
        BundleLoader loader = serviceRoot.GetComponent<BundleLoader>();
        if (state == 0 && loader != null && loader.IsIdle)
        {
            EquipItemTable equipment = serviceRoot.GetComponent<EquipItemTable>();
            equipment.Load();
            foreach (EquipItem item in equipment.items.Values)
                loader.RequestBundle(ContentUrls.EquipBundleUrl(item.assetName), item.version);
            IndexEquipment();
            EffectItemTable effects = serviceRoot.GetComponent<EffectItemTable>();
            effects.Load();
            foreach (EffectItem item in effects.items.Values)
                loader.RequestBundle(ContentUrls.EffectBundleUrl(item.assetName), item.version);
            IndexEffects();
            MusicItemTable music = serviceRoot.GetComponent<MusicItemTable>();
            music.Load(loader);
            foreach (MusicItem item in music.GetAllItems())
                loader.RequestBundle(ContentUrls.MusicBundleUrl(item.danceName), item.version);
            IndexMusic();
            loader.DownloadQueued();
            state = 1;
        }
        else if (state == 1 && loader != null && loader.IsIdle)
        {
            SpawnPreviewAvatar(0);
            state = 2;
        }
    }

    public void IndexEquipment()
    {
        foreach (EquipItem item in serviceRoot.GetComponent<EquipItemTable>().items.Values)
        {
            Dictionary<int, List<int>> slots;
            if (!equipIndex.TryGetValue(item.gender, out slots))
                equipIndex[item.gender] = slots = new Dictionary<int, List<int>>();
            Append(slots, item.type, item.id);
        }
    }

    public void IndexEffects()
    {
        foreach (EffectItem item in serviceRoot.GetComponent<EffectItemTable>().items.Values)
            Append(effectIndex, item.type, item.id);
    }

    public void IndexMusic()
    {
        foreach (MusicItem item in serviceRoot.GetComponent<MusicItemTable>().GetAllItems())
            Append(musicIndex, item.group, item.danceName);
    }

    static void Append<T>(Dictionary<int, List<T>> index, int key, T value)
    {
        List<T> list;
        if (!index.TryGetValue(key, out list))
            index[key] = list = new List<T>();
        list.Add(value);
    }

    public void SpawnPreviewAvatar(byte gender)
    {
        AvatarModel model = PanelAccess.GetGameUtil().GetOrCreateDancer(kPreviewUserId, gender != 0, gender.ToString(), 0);
        if (model == null)
            return;
        model.note = GenderTexts[gender != 0 ? 1 : 0];
        model.BuildPreviewAt(Vector3.zero, Vector3.one, Vector3.zero);
    }

    // Buttons 1 and 2: the preview dancer made again with that gender.
    public void ReplacePreviewAvatar(byte gender)
    {
        PanelAccess.GetGameUtil().RemoveDancer(kPreviewUserId);
        SpawnPreviewAvatar(gender);
    }

    // Selector k one further, wrapping to the list's start; the chosen entry, or nothing (logged)
    // when the list is missing or empty.
    bool Step<T>(int k, Dictionary<int, List<T>> index, string what, out T chosen)
    {
        chosen = default(T);
        List<T> list;
        if (index == null || !index.TryGetValue(SelectorSlots[k], out list) || list.Count == 0)
        {
            Debug.LogWarning("AvatarPreviewScreen: " + SelectorCaptions[k] + " has no " + what + " " + SelectorSlots[k] +
                             " to step through.");
            return false;
        }
        selection[k] += 1;
        if (selection[k] >= list.Count)
            selection[k] = 0;
        chosen = list[selection[k]];
        return true;
    }

    public void StepEquipment(int k)
    {
        AvatarModel model = PanelAccess.GetGameUtil().GetPlayer(kPreviewUserId);
        if (model == null)
            return;
        Dictionary<int, List<int>> slots;
        equipIndex.TryGetValue(model.gender, out slots);
        int id;
        if (!Step(k, slots, "items of gender " + (byte)model.gender + " in slot", out id))
            return;
        model.Equip(id);
        labels[k] = SelectorCaptions[k] + id;
    }

    public void StepEffect()
    {
        int id;
        if (!Step(EffectSelector, effectIndex, "effects in group", out id))
            return;
        PanelAccess.GetEffectSpawner().PlayAt(id, effectAnchor.transform.position);
        labels[EffectSelector] = SelectorCaptions[EffectSelector] + id;
    }

    public void StepMusic()
    {
        AvatarModel model = PanelAccess.GetGameUtil().GetPlayer(kPreviewUserId);
        string dance;
        if (model == null || !Step(MusicSelector, musicIndex, "dances in group", out dance))
            return;
        model.LoadAnimation(dance);
        labels[MusicSelector] = SelectorCaptions[MusicSelector] + dance;
    }

    void OnGUI()
    {
        int w = Screen.width;
        if (GUI.Button(new Rect(0, 0, 100, 30), MaleCaption))
            ReplacePreviewAvatar(0);
        if (GUI.Button(new Rect(105, 0, 100, 30), FemaleCaption))
            ReplacePreviewAvatar(1);
        for (int k = 0; k < SelectorCaptions.Length; ++k)
        {
            if (!GUI.Button(new Rect(w - 100, 35 * k, 100, 30), SelectorCaptions[k]))
                continue;
            if (k == EffectSelector)
                StepEffect();
            else if (k == MusicSelector)
                StepMusic();
            else
                StepEquipment(k);
        }
        GUI.Label(new Rect(10, 80, 120, 20), labels[0]);
        for (int k = 1; k < labels.Length; ++k)
            GUI.Label(new Rect(10, 80 + 20 * k, 120, 30), labels[k]);
    }
}
}
