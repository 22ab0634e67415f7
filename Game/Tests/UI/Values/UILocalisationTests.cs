using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UILocalisationTests
{
    struct ReadCase
    {
        public string what;
        public string text;
        public string[] pairs;
    }

    static string Describe(Dictionary<string, string> pairs)
    {
        List<string> keys = new List<string>(pairs.Keys);
        keys.Sort(System.StringComparer.Ordinal);
        List<string> parts = new List<string>();
        foreach (string k in keys)
            parts.Add("[" + k + "]=[" + pairs[k] + "]");
        return string.Join(" ", parts.ToArray());
    }

    [Test]
    public void TheReaderTurnsKeyValueLinesIntoPairs()
    {
        ReadCase[] cases = {
            new ReadCase { what = "two lines", text = "a=1\nb = two", pairs = new[] { "a", "1", "b", "two" } },
            new ReadCase { what = "value only, key only", text = "=v\nk=\n", pairs = new string[0] },
            new ReadCase { what = "two signs", text = "k==v", pairs = new[] { "k", "v" } },
            new ReadCase { what = "signs in the value", text = "k=v=w", pairs = new[] { "k", "v=w" } },
            new ReadCase { what = "blank and space lines", text = "\n\n   \n  key = x\n", pairs = new[] { "key", "x" } },
            new ReadCase { what = "no line end", text = "first=1\nlast=the end", pairs = new[] { "first", "1", "last", "the end" } },
            new ReadCase { what = "byte-order mark", text = "\uFEFFTitle=Options\n", pairs = new[] { "Title", "Options" } },
            new ReadCase { what = "CR LF", text = "a=1\r\nb=2\r\n", pairs = new[] { "a", "1", "b", "2" } },
            new ReadCase { what = "comment", text = "// a=comment\nb=2", pairs = new[] { "b", "2" } },
            new ReadCase { what = "escape", text = "two=one\\ntwo", pairs = new[] { "two", "one\ntwo" } },
            new ReadCase { what = "later wins", text = "k=1\nk=2", pairs = new[] { "k", "2" } },
            new ReadCase { what = "non-ASCII", text = "Lautst\u00e4rke=Lautst\u00e4rke", pairs = new[] { "Lautst\u00e4rke", "Lautst\u00e4rke" } },
        };
        foreach (ReadCase c in cases)
        {
            Dictionary<string, string> expected = new Dictionary<string, string>();
            for (int i = 0; i < c.pairs.Length; i += 2)
                expected[c.pairs[i]] = c.pairs[i + 1];
            Dictionary<string, string> read = new TextLineReader(UIValues.Utf8(c.text)).ReadKeyValues();
            Assert.AreEqual(Describe(expected), Describe(read), c.what);
        }
    }

    [Test]
    public void LinesSkipControlBytesAndEmptyBuffersGiveNothing()
    {
        TextLineReader reader = new TextLineReader(UIValues.Utf8("\t\n  x\t\r\ny"));
        Assert.AreEqual("  x\t", reader.ReadLine(), "leading controls skipped, trailing kept");
        Assert.AreEqual("y", reader.ReadLine(), "last line");
        Assert.AreEqual(null, reader.ReadLine(), "end");
        Assert.IsTrue(!reader.hasUnreadBytes, "read out");
        Assert.AreEqual(null, new TextLineReader(new byte[0]).ReadLine(), "empty buffer");
        Assert.IsTrue(!new TextLineReader((byte[])null).hasUnreadBytes, "absent buffer");
        Assert.AreEqual(0, new TextLineReader((byte[])null).ReadKeyValues().Count, "absent buffer reads no pairs");
        TextAsset asset = UIValues.Language("Asset", "k=v");
        Assert.AreEqual("v", new TextLineReader(asset).ReadKeyValues()["k"], "from a text asset");
        UIValues.Discard(asset);
    }

    // A table on a root of its own, under a scale root that relays the localisation message.
    static UIStringTable NewTable(out AnnounceRecorder recorder, params TextAsset[] assets)
    {
        GameObject root = new GameObject("Root");
        root.AddComponent<UIScaleRoot>();
        recorder = UIHelper.CreateChild<AnnounceRecorder>(root);
        GameObject go = new GameObject("Table");
        go.SetActive(false);
        UIStringTable table = go.AddComponent<UIStringTable>();
        table.languageAssets = assets;
        go.SetActive(true);
        return table;
    }

    static void Discard(UIStringTable table, AnnounceRecorder recorder)
    {
        UIValues.Discard(table, UIHelper.RootObject(recorder.gameObject));
        PlayerPrefs.DeleteKey(UIToolkitText.LanguageKey);
    }

    [Test]
    public void TheTableLoadsOnceAndLooksUpWithTheVariantFirst()
    {
        PlayerPrefs.DeleteKey(UIToolkitText.LanguageKey);
        TextAsset english = UIValues.Language("English", "Play=Play\nBack=Back\nBack (touch)=Tap to go back");
        TextAsset deutsch = UIValues.Language("Deutsch", "Play=Spielen");
        AnnounceRecorder recorder;
        UIStringTable table = NewTable(out recorder, english, deutsch);
        Assert.AreEqual("English", table.language, "the default language at wake");
        Assert.AreEqual("English", PlayerPrefs.GetString(UIToolkitText.LanguageKey), "stored");
        Assert.AreEqual("Tap to go back", table.Lookup("Back"), "the suffixed entry wins");
        Assert.AreEqual("Nowhere", UIStringTable.Translate("Nowhere"), "an unknown key is itself");
        Assert.IsTrue(UIStringTable.instance == table && UIStringTable.exists, "current");
        recorder.heard.Clear();
        table.language = "English";
        Assert.AreEqual(0, recorder.heard.Count, "the same language neither reloads nor broadcasts");
        table.language = "Deutsch";
        Assert.AreEqual("Spielen", table.Lookup("Play"), "loaded");
        Assert.AreEqual("localize Deutsch", string.Join(",", recorder.heard.ToArray()), "broadcast once");
        Discard(table, recorder);
        UIValues.Discard(english, deutsch);
    }

    [Test]
    public void AMissingFileForgetsTheLanguageSoItCanBeChosenAgain()
    {
        PlayerPrefs.DeleteKey(UIToolkitText.LanguageKey);
        TextAsset english = UIValues.Language("English", "Play=Play!");
        AnnounceRecorder recorder;
        UIStringTable table = NewTable(out recorder, english);
        table.language = "Klingon";
        Assert.AreEqual(0, table.entries.Count, "emptied");
        Assert.AreEqual(null, table.language, "no language is active");
        Assert.IsTrue(!PlayerPrefs.HasKey(UIToolkitText.LanguageKey), "the stored choice is deleted");
        Assert.AreEqual("Play", table.Lookup("Play"), "keys show as themselves");
        table.language = "English";
        Assert.AreEqual("Play!", table.Lookup("Play"), "the previous language loads again");
        Discard(table, recorder);
        UIValues.Discard(english);
    }

    [Test]
    public void WakingTakesTheStoredChoiceElseTheFirstAsset()
    {
        TextAsset english = UIValues.Language("English", "Play=Play");
        TextAsset deutsch = UIValues.Language("Deutsch", "Play=Spielen");
        AnnounceRecorder recorder;
        PlayerPrefs.SetString(UIToolkitText.LanguageKey, "Deutsch");
        UIStringTable table = NewTable(out recorder, english, deutsch);
        Assert.AreEqual("Deutsch", table.language, "stored choice");
        Discard(table, recorder);

        PlayerPrefs.SetString(UIToolkitText.LanguageKey, "Klingon");
        table = NewTable(out recorder, deutsch, english);
        Assert.AreEqual("Deutsch", table.language, "an unusable choice falls back to the first asset");
        Discard(table, recorder);
        UIValues.Discard(english, deutsch);
    }

    [Test]
    public void ASecondTableDestroysItselfAndTheFirstStaysCurrent()
    {
        PlayerPrefs.DeleteKey(UIToolkitText.LanguageKey);
        AnnounceRecorder recorder;
        UIStringTable first = NewTable(out recorder);
        GameObject other = new GameObject("Second");
        other.AddComponent<UIStringTable>();
        SceneNatives.RunFrame(1f / 60f, 0);
        Assert.IsTrue(other == null, "the second table's object is destroyed");
        Assert.IsTrue(UIStringTable.instance == first, "the first stays current");
        Discard(first, recorder);
        Assert.IsTrue(!UIStringTable.exists, "gone with its object");
        UIStringTable made = UIStringTable.instance;
        Assert.AreEqual(UIToolkitText.StringTableObjectName, made.name, "made on demand");
        UIValues.Discard(made);
    }

    static UITextBlock Label(GameObject parent, string text)
    {
        UITextBlock label = UIHelper.CreateWidget<UITextBlock>(parent);
        label.typeface = UIBlockGlyphs.Face("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ");
        label.text = text;
        return label;
    }

    [Test]
    public void LocalizedTextsTakeTheirKeyOnceAndFollowTheLanguage()
    {
        PlayerPrefs.DeleteKey(UIToolkitText.LanguageKey);
        TextAsset english = UIValues.Language("English", "Volume=Volume\nName=Your name");
        TextAsset deutsch = UIValues.Language("Deutsch", "Volume=Lautstaerke\nName=Dein Name");
        AnnounceRecorder recorder;
        UIStringTable table = NewTable(out recorder, english, deutsch);
        GameObject root = UIHelper.RootObject(recorder.gameObject);
        UITextBlock label = Label(root, "Volume");
        UILocalizedText localized = label.gameObject.AddComponent<UILocalizedText>();
        UITextField field = UIHelper.CreateChild<UITextField>(root);
        UITextBlock placeholder = Label(field.gameObject, "Name");
        field.textBlock = placeholder;
        placeholder.gameObject.AddComponent<UILocalizedText>();
        SceneNatives.RunFrame(1f / 60f, 0);
        Assert.AreEqual("Volume", localized.key, "the label's text became the key");
        table.language = "Deutsch";
        Assert.AreEqual("Lautstaerke", label.text, "relabelled");
        Assert.AreEqual("Volume", localized.key, "the key is taken once");
        Assert.AreEqual("Dein Name", field.placeholderText, "a text field's label is its placeholder");
        label.text = "typed";
        root.BroadcastMessage(UIToolkitText.LocalizeMessage, table);
        Assert.AreEqual("typed", label.text, "a repeated message for the same language changes nothing");
        Discard(table, recorder);
        UIValues.Discard(english, deutsch);
    }
}
}
