using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Tables;

namespace OrvunGame.Match
{
// What the song screens with one tab per difficulty share: the songs a tab lists and the tab marks.
public static class SongTabs
{
    // The songs of one difficulty in the table's order; the practice song is never listed.
    public static List<MusicItem> Shown(MusicItemTable table, int difficulty)
    {
        var shown = new List<MusicItem>();
        foreach (KeyValuePair<int, MusicItem> entry in table.items)
            if (entry.Value.difficulty == difficulty && entry.Key != MusicItemTable.PracticeSongId)
                shown.Add(entry.Value);
        return shown;
    }

    // The chosen tab is shown disabled, the others enabled.
    public static void Select(Dictionary<string, GameObject> tabs, string name)
    {
        foreach (KeyValuePair<string, GameObject> tab in tabs)
        {
            UIStateTint tint = tab.Value != null ? tab.Value.GetComponent<UIStateTint>() : null;
            if (tint != null)
                tint.SetEnabled(!string.Equals(tab.Key, name, StringComparison.Ordinal));
        }
    }

    public static GameObject LoadPrefab(string name)
    {
        GameObject prefab = Resources.Load(name, typeof(GameObject)) as GameObject;
        if (prefab == null)
            throw new NullReferenceException(name);
        return prefab;
    }

    public static GameObject RequiredObject(string name)
    {
        GameObject found = GameObject.Find(name);
        if (found == null)
            throw new NullReferenceException(name);
        return found;
    }
}
}
