using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Bundles;

namespace OrvunGame.Tables
{
// The song catalogue by song id. A document read only in part changes nothing, so a later load
// tries again; once a table is read it is never read again.
public class MusicItemTable : MonoBehaviour
{
    // The practice song: danced alone, never offered by a song list.
    public const int PracticeSongId = 99999;

    Dictionary<int, MusicItem> loaded = new Dictionary<int, MusicItem>();

    public Dictionary<int, MusicItem> items
    {
        get { return loaded; }
    }

    // Reads the song table of the data bundle "songs" unless a table is already there; always true.
    public bool Load(BundleLoader loader)
    {
        if (loaded.Count == 0)
            Read(() => loader.GetMainText(ContentUrls.DataBundleUrl(BundleNames.Songs)));
        return true;
    }

    // The same from the document's text.
    public bool Load(string document)
    {
        if (loaded.Count == 0)
            Read(() => document);
        return true;
    }

    // Any failure is logged; a document that is not there (no text) reads nothing.
    void Read(Func<string> document)
    {
        try
        {
            string text = document();
            if (text == null)
                return;
            var read = new Dictionary<int, MusicItem>();
            foreach (var row in XmlRows.Select(text, XmlNames.MusicRow))
            {
                MusicItem item = new MusicItem();
                item.id = XmlRows.Int32(row, XmlNames.Id);
                item.name = XmlRows.Text(row, XmlNames.Name);
                item.detail = XmlRows.Text(row, XmlNames.Detail);
                item.title = XmlRows.Text(row, XmlNames.Text);
                item.danceName = XmlRows.Text(row, XmlNames.DanceName);
                item.version = XmlRows.Int32(row, XmlNames.Version);
                item.group = XmlRows.Int32(row, XmlNames.Group);
                item.value = XmlRows.Int32(row, XmlNames.Value);
                item.gradeThresholds = XmlRows.Text(row, XmlNames.Grades);
                // The first row of an id wins.
                if (!read.ContainsKey(item.id))
                    read.Add(item.id, item);
            }
            loaded = read;
            Debug.Log("MusicItemTable: songs loaded: " + loaded.Count);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    // An unknown id raises a null-reference error whose message is the id.
    public MusicItem GetItem(int id)
    {
        MusicItem item;
        if (!loaded.TryGetValue(id, out item))
            throw new NullReferenceException(id.ToString());
        return item;
    }

    // Any song a list offers, the last one too; the practice song is never drawn. An empty choice
    // raises the index error.
    public int RandomSongId()
    {
        var ids = new List<int>();
        foreach (int id in loaded.Keys)
            if (id != PracticeSongId)
                ids.Add(id);
        return ids[OrvunEngine.Random.Range(0, ids.Count)];
    }

    public List<MusicItem> GetAllItems()
    {
        return new List<MusicItem>(loaded.Values);
    }
}
}
