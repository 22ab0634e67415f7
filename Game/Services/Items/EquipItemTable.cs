using System;
using System.Collections.Generic;
using System.Collections.ObjectModel;
using System.Xml;
using OrvunEngine;
using OrvunGame.Tables;

namespace OrvunGame.Items
{
// The equipment items by id, read once a run from the data bundle "items", and every id that an
// item lists as its member, in reading order (a dropped duplicate's members too).
public class EquipItemTable : MonoBehaviour
{
    Dictionary<int, EquipItem> loaded = new Dictionary<int, EquipItem>();
    List<int> members = new List<int>();

    public ReadOnlyDictionary<int, EquipItem> items
    {
        get { return new ReadOnlyDictionary<int, EquipItem>(loaded); }
    }

    public IList<int> memberIds
    {
        get { return members.AsReadOnly(); }
    }

    // Always true; a table already read is not read again.
    public bool Load()
    {
        string location = ItemDocument.Location(BundleNames.Items);
        return Load(location, () => ItemDocument.BundleText(location));
    }

    // The same from a document's text, logged under that name.
    public bool Load(string name, Func<string> document)
    {
        if (loaded.Count > 0)
            return true;
        var readMembers = new List<int>();
        Dictionary<int, EquipItem> read = ItemDocument.Read(name, document, XmlNames.EquipRow,
                                                            row => ReadRow(row, readMembers), item => item.id);
        if (read != null)
        {
            loaded = read;
            members = readMembers;
            Debug.Log("EquipItemTable: items loaded: " + loaded.Count);
        }
        return true;
    }

    static EquipItem ReadRow(XmlElement row, List<int> readMembers)
    {
        EquipItem item = new EquipItem();
        item.id = XmlRows.Int32(row, XmlNames.Id);
        item.assetName = XmlRows.Text(row, XmlNames.Name);
        item.extraName = XmlRows.Text(row, XmlNames.Detail);
        item.memberIds = XmlRows.Text(row, XmlNames.EquipText);
        readMembers.AddRange(XmlRows.Ids(item.memberIds));
        item.attachTarget = XmlRows.Text(row, XmlNames.ItemText);
        item.value1 = XmlRows.Int32(row, XmlNames.EquipNumber1);
        item.gender = XmlRows.Byte(row, XmlNames.EquipNumber3);
        item.type = XmlRows.Int32(row, XmlNames.Kind);
        item.version = XmlRows.Int32(row, XmlNames.Version);
        item.value2 = XmlRows.Int32(row, XmlNames.EquipNumber2);
        item.displayName = XmlRows.Text(row, XmlNames.Label);
        return item;
    }

    // An unknown id raises a null-reference error whose message is the id.
    public EquipItem GetItem(int id)
    {
        return ItemDocument.Get(loaded, id);
    }

    // An unknown id raises a null-reference error without a message.
    public int GetItemType(int id)
    {
        EquipItem item;
        if (!loaded.TryGetValue(id, out item))
            throw new NullReferenceException();
        return item.type;
    }

    public bool IsMember(EquipItem item)
    {
        return IsMemberId(item.id);
    }

    public bool IsMemberId(int id)
    {
        return members.Contains(id);
    }
}
}
