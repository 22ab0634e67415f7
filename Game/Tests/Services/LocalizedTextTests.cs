using System;
using System.Xml;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The texts are the process's own and never cleared, so every case uses ids of its own.
public class LocalizedTextTests
{
    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    static string Table(string rows)
    {
        return "<Table>" + rows + "</Table>";
    }

    [Test]
    public void EveryLanguageReadsTheTextsOfIndexZeroAndOnlyVietnameseSaysSo()
    {
        var cases = new[] {
            new { language = DeviceLanguage.Chinese, selected = 0, fallback = false },
            new { language = DeviceLanguage.Vietnamese, selected = 1, fallback = true },
            new { language = DeviceLanguage.Unknown, selected = 0, fallback = false },
            new { language = DeviceLanguage.English, selected = 0, fallback = false },
        };
        foreach (var c in cases)
        {
            int selected = LocalizedText.LanguageIndex(c.language);
            Assert.AreEqual(c.selected, selected, c.language.ToString());
            string log = Logged(() => LocalizedText.Load(selected));
            Assert.AreEqual(c.fallback ? "LocalizedText: no texts for language index 1; the texts of index 0 are used." : "",
                            log, c.language.ToString());
        }
    }

    [Test]
    public void AMissingTextAssetLeavesTheTextsAndReportsNothing()
    {
        LocalizedText.Read(Table("<Row id='9101' text='kept'/>"));
        Assert.AreEqual("", Logged(() => LocalizedText.Load(0)));
        Assert.AreEqual("kept", LocalizedText.GetText(9101));
    }

    [Test]
    public void AnUnknownIdReadsTheEmptyTextNotNull()
    {
        string text = LocalizedText.GetText(9199);
        Assert.IsTrue(text != null, "not null");
        Assert.AreEqual("", text);
    }

    [Test]
    public void ADocumentWithoutRowsStoresNothing()
    {
        LocalizedText.Read(Table(""));
        LocalizedText.Read("<Other><Row id='9201' text='elsewhere'/></Other>");
        Assert.AreEqual("", LocalizedText.GetText(9201));
    }

    [Test]
    public void RowsKeepTheirTextsAsTheyStandAndARepeatedIdTakesTheLaterText()
    {
        LocalizedText.Read(Table("<Row id='9301' text='first'/><Row id='9302' text='two&#10;lines &amp; more'/>" +
                                 "<Row id='9301' text='second'/><Row id='-9303' text=''/>"));
        Assert.AreEqual("second", LocalizedText.GetText(9301));
        Assert.AreEqual("two\nlines & more", LocalizedText.GetText(9302));
        Assert.AreEqual("", LocalizedText.GetText(-9303));
    }

    // The component's read names the damaged asset in the log instead of raising.
    [Test]
    public void ADamagedTextAssetIsNamedInTheLogAndKeepsTheRowsBeforeTheDamage()
    {
        var cases = new[] {
            new { rows = "<Row id='9501' text='a'/><Row id='x9' text='b'/><Row id='9502' text='c'/>", kept = 9501, lost = 9502 },
            new { rows = "<Row id='9511' text='a'/><Row text='b'/><Row id='9512' text='c'/>", kept = 9511, lost = 9512 },
            new { rows = "<Row id='9521' text='a'/><Row id='99999999999' text='b'/><Row id='9522' text='c'/>", kept = 9521, lost = 9522 },
            new { rows = "<Row id='9531' text='a'/><Row id='9532' text='c'>", kept = 0, lost = 9531 },
        };
        foreach (var c in cases)
        {
            string log = Logged(() => LocalizedText.ReadAsset("Texts/LocalizedTexts", Table(c.rows)));
            Assert.IsTrue(log.Contains("LocalizedText: the texts 'Texts/LocalizedTexts' are damaged (") &&
                          log.Contains("); only the rows before the damage are read."), c.rows + " logged: " + log);
            if (c.kept != 0)
                Assert.AreEqual("a", LocalizedText.GetText(c.kept), c.rows);
            Assert.AreEqual("", LocalizedText.GetText(c.lost), c.rows);
        }
        Assert.AreEqual("", Logged(() => LocalizedText.ReadAsset("Texts/LocalizedTexts", Table("<Row id='9541' text='whole'/>"))));
        Assert.AreEqual("whole", LocalizedText.GetText(9541));
    }

    [Test]
    public void ADamagedRowAbortsTheReadAndKeepsTheRowsBeforeIt()
    {
        var cases = new[] {
            new { rows = "<Row id='9401' text='a'/><Row id='' text='b'/><Row id='9402' text='c'/>", kept = 9401, lost = 9402, error = typeof(FormatException) },
            new { rows = "<Row id='9411' text='a'/><Row id='x9' text='b'/><Row id='9412' text='c'/>", kept = 9411, lost = 9412, error = typeof(FormatException) },
            new { rows = "<Row id='9421' text='a'/><Row id='99999999999' text='b'/><Row id='9422' text='c'/>", kept = 9421, lost = 9422, error = typeof(OverflowException) },
            new { rows = "<Row id='9431' text='a'/><Row text='b'/><Row id='9432' text='c'/>", kept = 9431, lost = 9432, error = typeof(XmlException) },
            new { rows = "<Row id='9441' text='a'/><Row id='9443'/><Row id='9442' text='c'/>", kept = 9441, lost = 9442, error = typeof(XmlException) },
            new { rows = "<Row id='9451' text='a'/><Row id='9452' text='c'>", kept = 0, lost = 9451, error = typeof(XmlException) },
        };
        // A document type could expand entities without bound: refused before any row.
        const string laughs = "<!DOCTYPE Table [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>]>";
        Assert.Throws<XmlException>(() => LocalizedText.Read(laughs + Table("<Row id='9461' text='&b;'/>")));
        Assert.AreEqual("", LocalizedText.GetText(9461));
        foreach (var c in cases)
        {
            Exception raised = null;
            try
            {
                LocalizedText.Read(Table(c.rows));
            }
            catch (Exception error)
            {
                raised = error;
            }
            Assert.IsTrue(raised != null && raised.GetType() == c.error, c.rows + " raised " + raised);
            if (c.kept != 0)
                Assert.AreEqual("a", LocalizedText.GetText(c.kept), c.rows);
            Assert.AreEqual("", LocalizedText.GetText(c.lost), c.rows);
        }
    }
}
}
