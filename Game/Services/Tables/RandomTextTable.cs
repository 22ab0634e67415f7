using System;
using System.Collections.Generic;
using System.Xml;
using OrvunEngine;

namespace OrvunGame.Tables
{
// The loading screens' pool of texts. The pool's document is read once: a failed read adds
// nothing, and so does every read after a good one.
public static class RandomTextTable
{
    static readonly List<string> texts = new List<string>();
    static bool documentRead;

    public static void Load(string document)
    {
        if (documentRead)
            return;
        try
        {
            XmlDocument xml = new XmlDocument();
            xml.LoadXml(document);
            var read = new List<string>();
            foreach (XmlNode node in xml.DocumentElement.SelectNodes(XmlNames.Name))
                read.Add(node.InnerText);
            texts.AddRange(read);
            documentRead = true;
        }
        catch (Exception error)
        {
            Debug.LogWarning("RandomTextTable: " + error.Message);
        }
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
