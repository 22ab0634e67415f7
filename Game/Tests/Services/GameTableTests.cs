using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Tables;

namespace OrvunGameTests
{
public class GameTableTests
{
    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    static string Song(int id, string version, string title)
    {
        return "<Music id='" + id + "' name='song" + id + "' detail='d" + id + "' text='" + title +
               "' dance='dance" + id + "' version='" + version + "' group='2' value='30' grades='1.5|2|3'/>";
    }

    static MusicItemTable NewTable()
    {
        return new GameObject("songs").AddComponent<MusicItemTable>();
    }

    [Test]
    public void TheSongTableKeepsTheFirstRowOfAnIdAndEveryAttribute()
    {
        MusicItemTable table = NewTable();
        Assert.IsTrue(table.Load("<Table>" + Song(4, "1", "Four") + Song(9, "3", "Nine") + Song(4, "2", "Again") + "</Table>"), "loaded");
        Assert.AreEqual(2, table.items.Count);
        MusicItem four = table.GetItem(4);
        Assert.AreEqual("Four", four.title);
        Assert.AreEqual(1, four.version);
        Assert.AreEqual("song4", four.name);
        Assert.AreEqual("d4", four.detail);
        Assert.AreEqual("dance4", four.danceName);
        Assert.AreEqual(2, four.group);
        Assert.AreEqual(30, four.value);
        Assert.AreEqual("1.5|2|3", four.gradeThresholds);
        Assert.AreEqual(0, four.stat1 + four.stat2 + four.stat3);
        Assert.AreEqual(2, table.GetAllItems().Count);
    }

    [Test]
    public void ASecondLoadOfTheSongTableReadsNothing()
    {
        MusicItemTable table = NewTable();
        table.Load("<Table>" + Song(1, "1", "One") + "</Table>");
        Assert.AreEqual("", Logged(() => Assert.IsTrue(table.Load("<Table>" + Song(2, "1", "Two") + "</Table>"), "second load")));
        Assert.AreEqual(1, table.items.Count);
        Assert.Throws<NullReferenceException>(() => table.GetItem(2));
    }

    [Test]
    public void ASongTableReadInPartStaysEmptyAndTheNextLoadTriesAgain()
    {
        MusicItemTable table = NewTable();
        string damaged = "<Table>" + Song(1, "1", "One") + Song(2, "1", "Two") + Song(3, "x", "Three") + "</Table>";
        string log = Logged(() => Assert.IsTrue(table.Load(damaged), "damaged load"));
        Assert.IsTrue(log.Contains("FormatException"), log);
        Assert.AreEqual(0, table.items.Count);
        string withDocumentType = "<!DOCTYPE Table [<!ENTITY t 'Title'>]><Table>" + Song(1, "1", "&t;") + "</Table>";
        Assert.Contains("XmlException", Logged(() => table.Load(withDocumentType)));
        Assert.AreEqual(0, table.items.Count);
        Assert.IsTrue(table.Load("<Table>" + Song(1, "1", "One") + Song(3, "2", "Three") + "</Table>"), "retried load");
        Assert.AreEqual(2, table.items.Count);
        Assert.AreEqual("Three", table.GetItem(3).title);
    }

    [Test]
    public void AnUnknownSongRaisesANullReferenceNamingItsId()
    {
        NullReferenceException error = Assert.Throws<NullReferenceException>(() => NewTable().GetItem(-17));
        Assert.AreEqual("-17", error.Message);
    }

    // The pool is the process's own, so its cases run in one order.
    [Test]
    public void TheTextPoolIsReadOnceAndAnyOfItsTextsIsPicked()
    {
        Assert.Throws<ArgumentOutOfRangeException>(() => RandomTextTable.GetRandom());
        string log = Logged(() => RandomTextTable.Load("<Table><name>A</name>"));
        Assert.Contains("RandomTextTable: Unexpected end of file", log);
        Assert.Throws<ArgumentOutOfRangeException>(() => RandomTextTable.GetAt(0));

        RandomTextTable.Add("only");
        Assert.AreEqual("only", RandomTextTable.GetRandom());

        string pool = "<Table><name>A</name><other>no</other><name>B<b>!</b></name><name>C</name></Table>";
        RandomTextTable.Load(pool);
        RandomTextTable.Load(pool);
        Assert.AreEqual("A", RandomTextTable.GetAt(1));
        Assert.AreEqual("B!", RandomTextTable.GetAt(2));
        Assert.AreEqual("C", RandomTextTable.GetAt(3));
        Assert.Throws<ArgumentOutOfRangeException>(() => RandomTextTable.GetAt(4));

        OrvunEngine.Random.seed = 96;
        var picked = new HashSet<string>();
        for (int draw = 0; draw < 200; ++draw)
            picked.Add(RandomTextTable.GetRandom());
        Assert.AreEqual(4, picked.Count);
        Assert.IsTrue(picked.Contains("C"), "the last text is picked too");
    }
}
}
