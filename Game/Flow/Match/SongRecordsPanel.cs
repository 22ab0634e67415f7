using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Records;
using OrvunGame.Settings;
using OrvunGame.Tables;

namespace OrvunGame.Match
{
// The lobby's song records panel: the songs of one difficulty with the player's best grades, the
// last chosen song highlighted and scrolled into view. The records it asks for are kept in the
// music table for every song list.
public class SongRecordsPanel : MonoBehaviour
{
    public const string RowPrefabName = "SongRecordRow";
    public const string ContainerName = "SongRecordsGrid";
    public const string BackButtonName = "SongRecordsBackButton";
    public static readonly string[] TabNames = { "SongRecordsTab0", "SongRecordsTab1", "SongRecordsTab2" };
    // The distance one row moves the content.
    public const float RowStep = 0.452f;

    public static readonly Color BuildHighlight = new Color(93f / 255f, 0f, 1f, 1f) * 0.8f;
    public static readonly Color RefreshHighlight = new Color(1f, 0.9215686f, 0.0156863f, 1f) * 0.8f;

    public readonly Dictionary<int, GameObject> rows = new Dictionary<int, GameObject>();
    public readonly Dictionary<string, GameObject> tabs = new Dictionary<string, GameObject>();
    public GameObject container;

    void Awake()
    {
        PanelAccess.BindHandlerByName(BackButtonName, Back);
        PanelAccess.BindHandlerByName(TabNames[0], OnTab0);
        PanelAccess.BindHandlerByName(TabNames[1], OnTab1);
        PanelAccess.BindHandlerByName(TabNames[2], OnTab2);
        container = SongTabs.RequiredObject(ContainerName);
    }

    // The rows are built once every object of the panel is awake: the container's scroll panel
    // is ready only then.
    void Start()
    {
        try
        {
            Build(SettingsStore.LastMusicListMode);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
        ClearRecords();
        PanelAccess.GetServerRequests().GetSongRecords(GameUtil.currentUserId, OnRecordsReply);
        foreach (string name in TabNames)
            tabs.Add(name, GameObject.Find(name));
        SelectTab(TabNames[SettingsStore.LastMusicListMode]);
        Debug.Log("Lobby: panel " + gameObject.name + " is shown");
    }

    void OnDestroy() { ClearRows(); }

    public void Back(GameObject button)
    {
        PanelManager.Instance.OpenPanel(PanelManager.HomePanelName, true);
    }

    public void OnTab0(GameObject tab) { SelectTab(tab.name); Refresh(0); }
    public void OnTab1(GameObject tab) { SelectTab(tab.name); Refresh(1); }
    public void OnTab2(GameObject tab) { SelectTab(tab.name); Refresh(2); }

    public void SelectTab(string name) { SongTabs.Select(tabs, name); }

    public void Build(int difficulty)
    {
        int selected = SettingsStore.LastMusicId;
        MusicItemTable table = PanelAccess.GetMusicItemTable();
        if (table != null)
        {
            GameObject prefab = SongTabs.LoadPrefab(RowPrefabName);
            foreach (MusicItem item in SongTabs.Shown(table, difficulty))
                AddRow(prefab, item, item.id == selected ? BuildHighlight : Color.white);
            Resources.UnloadUnusedAssets();
        }
        Finish(selected, difficulty);
    }

    // Rows are rewritten in place; a difficulty with more songs adds rows, one with fewer hides
    // the rest. The scroll still follows the build's rows.
    public void Refresh(int difficulty)
    {
        MusicItemTable table = PanelAccess.GetMusicItemTable();
        if (table == null)
            return;
        int selected = SettingsStore.LastMusicId;
        List<MusicItem> shown = SongTabs.Shown(table, difficulty);
        Transform holder = container.transform;
        int existing = holder.childCount;
        for (int k = 0; k < shown.Count; ++k)
        {
            MusicItem item = shown[k];
            Color color = item.id == selected ? RefreshHighlight : Color.white;
            SongRecordRow row;
            if (k < existing)
            {
                GameObject rowObject = holder.GetChild(k).gameObject;
                rowObject.SetActive(true);
                row = RowOf(rowObject);
                Fill(row, item, color);
            }
            else
                row = AddRow(SongTabs.LoadPrefab(RowPrefabName), item, color);
            if (row != null)
                row.SetGrade(item.recordGrade);
        }
        for (int k = shown.Count; k < existing; ++k)
            holder.GetChild(k).gameObject.SetActive(false);
        Finish(selected, difficulty);
    }

    SongRecordRow AddRow(GameObject prefab, MusicItem item, Color color)
    {
        GameObject rowObject = UIHelper.CreateChild(container, prefab);
        if (rowObject == null)
            return null;
        SongRecordRow row = RowOf(rowObject);
        Fill(row, item, color);
        rows[row.songId] = rowObject;
        return row;
    }

    static SongRecordRow RowOf(GameObject rowObject)
    {
        SongRecordRow row = rowObject.GetComponent<SongRecordRow>();
        if (row == null)
            throw new NullReferenceException(RowPrefabName);
        return row;
    }

    static void Fill(SongRecordRow row, MusicItem item, Color color)
    {
        row.SetColor(color);
        row.SetId(item.id);
        row.SetTitle(item.title);
        row.SetIcon(item.iconName);
        row.SetStars(item.stars);
        // A song never danced has no grade to show; grade 0 is the F of a danced round.
        row.ShowGrade(item.recordValue2 > 0);
    }

    void Finish(int selected, int difficulty)
    {
        UIScrollPanel scroll = container.GetComponent<UIScrollPanel>();
        if (scroll != null)
        {
            scroll.ReturnToStart();
            short i = 0;
            foreach (int key in rows.Keys)
            {
                if (key == selected)
                {
                    scroll.ShiftBy(new Vector3(0, i * RowStep, 0));
                    break;
                }
                ++i;
            }
        }
        UIGridLayout grid = container.GetComponent<UIGridLayout>();
        if (grid != null)
            grid.ArrangeChildren();
        SettingsStore.LastMusicListMode = difficulty;
    }

    public void ClearRecords()
    {
        MusicItemTable table = PanelAccess.GetMusicItemTable();
        if (table == null)
            return;
        foreach (MusicItem item in table.items.Values)
        {
            item.recordValue2 = 0;
            item.recordValue1 = 0;
            item.recordGrade = 0;
        }
    }

    public void ClearRows()
    {
        foreach (GameObject row in rows.Values)
            UIHelper.DestroyObject(row);
        rows.Clear();
        Resources.UnloadUnusedAssets();
    }

    // A later record of one song overwrites an earlier one; records of unknown songs are ignored.
    public void OnRecordsReply(string replyText)
    {
        QuadListReply reply = JsonText.Read<QuadListReply>(replyText);
        if (reply.status != 0)
            return;
        MusicItemTable table = PanelAccess.GetMusicItemTable();
        if (table == null)
            throw new NullReferenceException("MusicItemTable");
        foreach (QuadEntry record in reply.entries)
        {
            MusicItem item;
            if (!table.items.TryGetValue(record.int1, out item))
                continue;
            item.recordValue1 = record.int2;
            item.recordValue2 = record.int3;
            item.recordGrade = record.int4;
        }
        Refresh(SettingsStore.LastMusicListMode);
    }

    public SongRecordRow GetRow(int id)
    {
        GameObject row;
        if (!rows.TryGetValue(id, out row))
            throw new NullReferenceException(id.ToString());
        return row.GetComponent<SongRecordRow>();
    }
}
}
