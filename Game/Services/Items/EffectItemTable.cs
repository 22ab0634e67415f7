using System.Collections.Generic;
using System.Collections.ObjectModel;
using System.Xml;
using OrvunEngine;
using OrvunGame.Tables;

namespace OrvunGame.Items
{
// The visual effects by id, read once a run from the data bundle "effects".
public class EffectItemTable : MonoBehaviour
{
    Dictionary<int, EffectItem> loaded = new Dictionary<int, EffectItem>();

    public ReadOnlyDictionary<int, EffectItem> items
    {
        get { return new ReadOnlyDictionary<int, EffectItem>(loaded); }
    }

    // Always true; a table already read is not read again.
    public bool Load()
    {
        string location = ItemDocument.Location(BundleNames.Effects);
        return Load(location, () => ItemDocument.BundleText(location));
    }

    // The same from a document's text, logged under that name.
    public bool Load(string name, System.Func<string> document)
    {
        if (loaded.Count > 0)
            return true;
        Dictionary<int, EffectItem> read = ItemDocument.Read(name, document, XmlNames.EffectRow, ReadRow, item => item.id);
        if (read != null)
        {
            loaded = read;
            Debug.Log("EffectItemTable: effects loaded: " + loaded.Count);
        }
        return true;
    }

    static EffectItem ReadRow(XmlElement row)
    {
        EffectItem item = new EffectItem();
        item.id = XmlRows.Int32(row, XmlNames.Id);
        item.type = XmlRows.Int32(row, XmlNames.Kind);
        item.duration = XmlRows.Single(row, XmlNames.ApproachTime);
        item.version = XmlRows.Int32(row, XmlNames.Version);
        item.attachTarget = XmlRows.Text(row, XmlNames.ItemText);
        item.assetName = XmlRows.Text(row, XmlNames.Name);
        return item;
    }

    // An unknown id raises a null-reference error whose message is the id.
    public EffectItem GetItem(int id)
    {
        return ItemDocument.Get(loaded, id);
    }
}
}
