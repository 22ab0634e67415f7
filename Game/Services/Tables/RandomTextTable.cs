using System;
using System.Collections.Generic;
using System.Xml;
using OrvunEngine;
using OrvunGame.Bundles;

namespace OrvunGame.Tables
{
// The loading screens' pool of texts. The pool's document is read once: a failed read adds
// nothing, and so does every read after a good one.
public static class RandomTextTable
{
    static readonly List<string> texts = new List<string>();
    static bool documentRead;

    // Reads the pool of the data bundle "tips".
    public static void Load(BundleLoader loader)
    {
        if (!documentRead)
            Read(() => loader.GetMainText(ContentUrls.DataBundleUrl(BundleNames.Tips)));
    }

    // The same from the document's text.
    public static void Load(string document)
    {
        if (!documentRead)
            Read(() => document);
    }

    // Any failure is logged as a warning; a document that is not there (no text) reads nothing.
    static void Read(Func<string> document)
    {
        try
        {
            string text = document();
            if (text == null)
                return;
            texts.AddRange(ReadTexts(text));
            documentRead = true;
        }
        catch (Exception error)
        {
            Debug.LogWarning("RandomTextTable: " + error.Message);
        }
    }

    // The texts of a pool document: the inner texts of the root's text elements. A damaged
    // document raises.
    public static List<string> ReadTexts(string document)
    {
        var read = new List<string>();
        foreach (XmlNode node in XmlRows.Parse(document).DocumentElement.SelectNodes(XmlNames.Name))
            read.Add(node.InnerText);
        return read;
    }

    public static void Add(string text)
    {
        texts.Add(text);
    }

    public static string GetAt(int index)
    {
        return texts[index];
    }

    // Any text of the pool, the last one too; an empty pool raises an index error.
    public static string GetRandom()
    {
        return texts[OrvunEngine.Random.Range(0, texts.Count)];
    }
}
}
