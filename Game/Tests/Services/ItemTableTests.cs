using System;
using System.Globalization;
using System.Threading;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Items;

namespace OrvunGameTests
{
// The effect and equipment tables read from their documents' texts.
public class ItemTableTests
{
    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    static string Equip(int id, string members, string gender, string label)
    {
        return "<Equip id='" + id + "' name='asset" + id + "' detail='extra" + id + "' equip='" + members +
               "' item='Head' number1='120' number3='" + gender + "' kind='5' version='3' number2='1' label='" + label + "'/>";
    }

    static string Effect(int id, string duration)
    {
        return "<Effect id='" + id + "' kind='2' approach='" + duration + "' version='4' item='Hand' name='fx" + id + "'/>";
    }

    static string Document(params string[] rows)
    {
        return "<Table>" + string.Join("", rows) + "</Table>";
    }

    static EquipItemTable NewEquipTable() { return new GameObject("equip").AddComponent<EquipItemTable>(); }
    static EffectItemTable NewEffectTable() { return new GameObject("effects").AddComponent<EffectItemTable>(); }

    [Test]
    public void EquipmentRowsKeepTheFirstOfAnIdAndEveryMemberIdInOrder()
    {
        EquipItemTable table = NewEquipTable();
        string log = Logged(() => Assert.IsTrue(table.Load("equip.xml", () => Document(
            Equip(7, "12|15", "0", "First"), Equip(8, "", "2", "Either"), Equip(7, "30", "1", "Dropped"))), "loaded"));
        Assert.Contains("EquipItemTable: items loaded: 2", log);
        EquipItem first = table.GetItem(7);
        Assert.AreEqual("First", first.displayName);
        Assert.AreEqual("asset7", first.assetName);
        Assert.AreEqual("extra7", first.extraName);
        Assert.AreEqual("12|15", first.memberIds);
        Assert.AreEqual("Head", first.attachTarget);
        Assert.AreEqual(120, first.value1);
        Assert.AreEqual(1, first.value2);
        Assert.AreEqual((byte)0, first.gender);
        Assert.AreEqual(5, first.type);
        Assert.AreEqual(3, first.version);
        Assert.AreEqual((byte)2, table.GetItem(8).gender);
        Assert.AreEqual("12,15,30", string.Join(",", Array.ConvertAll(new System.Collections.Generic.List<int>(table.memberIds).ToArray(), v => v.ToString())));
        Assert.IsTrue(table.IsMemberId(30), "a dropped duplicate's members still count");
        Assert.IsTrue(!table.IsMemberId(7), "an item is no member by itself");
        Assert.IsTrue(!table.IsMember(first), "item 7 is no one's member");
        Assert.AreEqual(5, table.GetItemType(8));
        Assert.Throws<NullReferenceException>(() => table.GetItemType(99));
    }

    // Each damaged document leaves the table empty, names the document in the log, and the next
    // load reads a sound one.
    [Test]
    public void ADocumentThatFailsPartwayLeavesTheTableEmptyForTheNextLoad()
    {
        var cases = new[] {
            new { what = "an empty member piece", row = Equip(9, "12||15", "0", "Bad"), error = "FormatException" },
            new { what = "gender 256", row = Equip(9, "", "256", "Bad"), error = "OverflowException" },
            new { what = "gender true", row = Equip(9, "", "true", "Bad"), error = "FormatException" },
            new { what = "a missing attribute", row = "<Equip id='9'/>", error = "XmlException" },
            new { what = "not XML", row = "<Equip", error = "XmlException" },
        };
        foreach (var c in cases)
        {
            EquipItemTable table = NewEquipTable();
            string log = Logged(() => Assert.IsTrue(table.Load("broken.xml", () => Document(Equip(1, "4", "0", "Fine"), c.row)), c.what));
            Assert.Contains("'broken.xml'", log);
            Assert.Contains(c.error, log);
            Assert.AreEqual(0, table.items.Count, c.what + ": no half table");
            Assert.AreEqual(0, table.memberIds.Count, c.what + ": no half member list");
            table.Load("sound.xml", () => Document(Equip(2, "", "1", "Sound")));
            Assert.AreEqual(1, table.items.Count, c.what + ": the next load read");
            Assert.AreEqual("Sound", table.GetItem(2).displayName);
        }
    }

    [Test]
    public void EffectRowsReadTheirDurationWhateverTheCultureAndAreReadOnce()
    {
        CultureInfo before = Thread.CurrentThread.CurrentCulture;
        Thread.CurrentThread.CurrentCulture = new CultureInfo("vi-VN");
        EffectItemTable table = NewEffectTable();
        try
        {
            table.Load("effects.xml", () => Document(Effect(1009, "1.5"), Effect(3000, "0"), Effect(1009, "9")));
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = before;
        }
        Assert.AreEqual(2, table.items.Count);
        EffectItem item = table.GetItem(1009);
        Assert.AreEqual(1.5f, item.duration);
        Assert.AreEqual("fx1009", item.assetName);
        Assert.AreEqual("Hand", item.attachTarget);
        Assert.AreEqual(2, item.type);
        Assert.AreEqual(4, item.version);
        int reads = 0;
        Assert.AreEqual("", Logged(() => Assert.IsTrue(table.Load("again.xml", () => { ++reads; return Document(Effect(5, "1")); }), "second load")));
        Assert.AreEqual(0, reads);
        NullReferenceException error = Assert.Throws<NullReferenceException>(() => table.GetItem(-1));
        Assert.AreEqual("-1", error.Message);
        Assert.AreEqual("-1", Assert.Throws<NullReferenceException>(() => NewEquipTable().GetItem(-1)).Message);
    }

    [Test]
    public void WithoutItsBundleATableLogsItsLocationAndStaysEmpty()
    {
        GameObject root = ServiceRoot.New();
        EquipItemTable equipment = root.AddComponent<EquipItemTable>();
        root.AddComponent<OrvunGame.Bundles.BundleLoader>();
        string log = Logged(() => Assert.IsTrue(equipment.Load(), "loaded"));
        Assert.Contains("items.data.orvun3d", log);
        Assert.AreEqual(0, equipment.items.Count);
        OrvunEngine.Object.DestroyImmediate(root);
    }
}
}
