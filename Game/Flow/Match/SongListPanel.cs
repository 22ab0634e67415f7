using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Settings;
using OrvunGame.Tables;

namespace OrvunGame.Match
{
// The songs of one difficulty, one tab each, as a grid of rows to choose from.
public class SongListPanel : MonoBehaviour
{
    public const string PanelName = "SongListPanel";
    public const string RowPrefabName = "SongRow";
    public const string GridName = "SongListGrid";
    public static readonly string[] TabNames = { "SongListTabA", "SongListTabB", "SongListTabC" };

    public readonly Dictionary<int, GameObject> rows = new Dictionary<int, GameObject>();
    public readonly Dictionary<string, GameObject> tabs = new Dictionary<string, GameObject>();

    void Awake()
    {
        PanelAccess.BindHandlerByName(TabNames[0], OnTab0);
        PanelAccess.BindHandlerByName(TabNames[2], OnTab2);
        PanelAccess.BindHandlerByName(TabNames[1], OnTab1);
    }

    // No tab is marked at start: they stay as the prefab has them.
    void Start()
    {
        foreach (string name in TabNames)
            tabs.Add(name, GameObject.Find(name));
        Build(SettingsStore.LastMusicListMode);
    }

    public void OnTab0(GameObject tab) { SelectTab(tab.name); Refresh(0); }
    public void OnTab1(GameObject tab) { SelectTab(tab.name); Refresh(1); }
    public void OnTab2(GameObject tab) { SelectTab(tab.name); Refresh(2); }

    public void SelectTab(string name) { SongTabs.Select(tabs, name); }

    public void Build(int difficulty)
    {
        GameObject prefab = SongTabs.LoadPrefab(RowPrefabName);
        MusicItemTable table = PanelAccess.GetMusicItemTable();
        if (table == null)
            return;
        GameObject grid = SongTabs.RequiredObject(GridName);
        foreach (MusicItem item in SongTabs.Shown(table, difficulty))
            AddRow(grid, prefab, item);
        Reposition(grid);
    }

    // Rows are rewritten in place; a difficulty with more songs adds rows, one with fewer hides
    // the rest.
    public void Refresh(int difficulty)
    {
        MusicItemTable table = PanelAccess.GetMusicItemTable();
        if (table == null)
            return;
        GameObject grid = SongTabs.RequiredObject(GridName);
        List<MusicItem> shown = SongTabs.Shown(table, difficulty);
        int existing = grid.transform.childCount;
        for (int k = 0; k < shown.Count; ++k)
        {
            if (k >= existing)
            {
                AddRow(grid, SongTabs.LoadPrefab(RowPrefabName), shown[k]);
                continue;
            }
            GameObject row = grid.transform.GetChild(k).gameObject;
            row.SetActive(true);
            SongRow song = row.GetComponent<SongRow>();
            if (song != null)
                song.Show(shown[k]);
        }
        for (int k = shown.Count; k < existing; ++k)
            grid.transform.GetChild(k).gameObject.SetActive(false);
        Reposition(grid);
    }

    void AddRow(GameObject grid, GameObject prefab, MusicItem item)
    {
        GameObject row = UIHelper.CreateChild(grid, prefab);
        if (row == null)
            return;
        SongRow song = row.GetComponent<SongRow>();
        if (song != null)
            song.Show(item);
        rows[item.id] = row;
    }

    static void Reposition(GameObject grid)
    {
        UIGridLayout layout = grid.GetComponent<UIGridLayout>();
        if (layout != null)
            layout.ArrangeChildren();
    }
}
}
