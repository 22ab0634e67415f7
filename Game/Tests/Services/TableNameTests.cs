using System;
using System.Collections.Generic;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunGame.Tables;

namespace OrvunGameTests
{
public class TableNameTests
{
    static readonly Func<string, string>[] kBuilders = {
        ContentUrls.NumberedBundleUrl, ContentUrls.NamedBundleUrl, ContentUrls.MusicBundleUrl,
        ContentUrls.DataBundleUrl, ContentUrls.EquipBundleUrl, ContentUrls.EffectBundleUrl,
        ContentUrls.SpareBundleUrl,
    };

    [Test]
    public void TheBaseIsAFileUrlOfTheStreamingAssetsFolder()
    {
        Assert.AreEqual("file://" + Application.streamingAssetsPath + "/", ContentUrls.BaseUrl());
    }

    [Test]
    public void EveryKindHasItsOwnFolderAndFileNameSuffix()
    {
        string baseUrl = ContentUrls.BaseUrl();
        var empties = new HashSet<string>();
        var fileNames = new HashSet<string>();
        foreach (Func<string, string> builder in kBuilders)
        {
            string empty = builder("");
            string named = builder("7");
            Assert.IsTrue(empty.StartsWith(baseUrl), empty + " starts with the base");
            // The name goes between the folder part and the suffix.
            int folderEnd = empty.LastIndexOf('/') + 1;
            Assert.AreEqual(empty.Substring(0, folderEnd) + "7" + empty.Substring(folderEnd), named);
            Assert.IsTrue(empties.Add(empty), empty + " is one kind's only");
            // The bundle cache tells entries apart by file name: the kinds' file names differ too.
            Assert.IsTrue(fileNames.Add(named.Substring(named.LastIndexOf('/') + 1)), named + "'s file name");
        }
        Assert.AreEqual(7, empties.Count);
    }

    [Test]
    public void TheXmlNamesAreThirtyInTheirOrder()
    {
        FieldInfo[] fields = typeof(XmlNames).GetFields(BindingFlags.Public | BindingFlags.Static);
        Assert.AreEqual(30, fields.Length);
        Assert.AreEqual("Root", fields[0].Name);
        Assert.AreEqual("Text", fields[6].Name);
        Assert.AreEqual("Id", fields[10].Name);
        Assert.AreEqual("TextRow", fields[29].Name);
        var texts = new HashSet<string>();
        foreach (FieldInfo field in fields)
        {
            string text = (string)field.GetValue(null);
            Assert.IsTrue(!string.IsNullOrEmpty(text), field.Name + " has a text");
            Assert.IsTrue(texts.Add(text), field.Name + "'s text is its own");
        }
        Assert.AreEqual(XmlNames.Name, BundleNames.Name);
    }
}
}
