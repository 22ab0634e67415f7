using System;
using System.Collections.Generic;
using System.Xml;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Tables;

namespace OrvunGame.Items
{
// Reads an item table's document from its data bundle. Rows go into a new map that the table
// takes only when the whole document read, so a failure leaves the table as it was (empty) for
// the next load to try again; the failure is logged with the document's name.
static class ItemDocument
{
    // The table bundle's location, the name its failures are logged with.
    public static string Location(string bundleName)
    {
        return ContentUrls.DataBundleUrl(bundleName);
    }

    public static string BundleText(string location)
    {
        string text = PanelAccess.GetBundleLoader().GetMainText(location);
        if (text == null)
            throw new InvalidOperationException("its main asset is not a text");
        return text;
    }

    // Null when the document could not be read.
    public static Dictionary<int, T> Read<T>(string name, Func<string> document, string rowPath, Func<XmlElement, T> readRow,
                                             Func<T, int> key)
    {
        try
        {
            return Rows(document(), rowPath, readRow, key);
        }
        catch (Exception error)
        {
            Debug.LogError("The item table '" + name + "' could not be read: " + error.GetType().Name + ": " + error.Message);
            return null;
        }
    }

    // The first row of an id wins.
    public static Dictionary<int, T> Rows<T>(string text, string rowPath, Func<XmlElement, T> readRow, Func<T, int> key)
    {
        var rows = new Dictionary<int, T>();
        foreach (XmlElement row in XmlRows.Select(text, rowPath))
        {
            T item = readRow(row);
            if (!rows.ContainsKey(key(item)))
                rows.Add(key(item), item);
        }
        return rows;
    }

    public static T Get<T>(Dictionary<int, T> items, int id)
    {
        T item;
        if (!items.TryGetValue(id, out item))
            throw new NullReferenceException(id.ToString());
        return item;
    }
}
}
