using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UISampleBehaviourTests
{
    // Each of the other clips comes up, the last one never; with three or more the highest one too.
    [Test]
    public void AnIdleBreakIsAnyClipButTheLastOne()
    {
        foreach (int count in new int[] { 2, 3, 5 })
            for (int last = 0; last < count; ++last)
            {
                int[] drawn = new int[count];
                for (int k = 0; k < 400; ++k)
                    ++drawn[UIIdleBreaks.NextBreak(last, count)];
                string what = count + " clips after clip " + last;
                Assert.AreEqual(0, drawn[last], what + ": never the same twice");
                for (int i = 0; i < count; ++i)
                    if (i != last)
                        Assert.IsTrue(drawn[i] > 400 / count / 3, what + ": clip " + i + " drawn " + drawn[i] + " times");
            }
    }

    static GameObject Dancer(params string[] clips)
    {
        GameObject go = new GameObject("Dancer");
        go.SetActive(false);
        GameObject model = new GameObject("Model");
        model.transform.parent = go.transform;
        Animation animation = model.AddComponent<Animation>();
        foreach (string name in clips)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            animation.AddClip(clip, name);
        }
        go.AddComponent<UIIdleBreaks>();
        return go;
    }

    [Test]
    public void IdleBreaksWithoutAnimationOrBreakClipsRemoveThemselves()
    {
        GameObject bare = new GameObject("Bare");
        bare.SetActive(false);
        bare.AddComponent<UIIdleBreaks>();
        Natives.BeginLogCapture();
        bare.SetActive(true);
        SceneNatives.RunFrame(0.02f, 0);
        string[] logged = Natives.EndLogCapture();
        SceneNatives.RunFrame(0.02f, 0);
        Assert.AreEqual(1, logged.Length, "one warning");
        Assert.Contains(UIHelper.ObjectPath(bare) + UIToolkitText.IdleBreaksWithoutAnimation, logged[0]);
        Assert.IsTrue(bare.GetComponent<UIIdleBreaks>() == null, "no animation: removed");

        GameObject idleOnly = Dancer("idle", "walk");
        idleOnly.SetActive(true);
        SceneNatives.RunFrame(0.02f, 0);
        SceneNatives.RunFrame(0.02f, 0);
        Assert.IsTrue(idleOnly.GetComponent<UIIdleBreaks>() == null, "no break clips: removed");
        Assert.IsTrue(idleOnly.GetComponentInSubtree<Animation>().IsPlaying("idle"), "the idle clip plays");

        GameObject breaks = Dancer("idle", "idle_wave");
        breaks.SetActive(true);
        SceneNatives.RunFrame(0.02f, 0);
        SceneNatives.RunFrame(0.02f, 0);
        Assert.IsTrue(breaks.GetComponent<UIIdleBreaks>() != null, "a break clip: it stays");
        OrvunEngine.Object.DestroyImmediate(bare);
        OrvunEngine.Object.DestroyImmediate(idleOnly);
        OrvunEngine.Object.DestroyImmediate(breaks);
    }

    // Each case: the chosen name, the colour after it (the first starts from grey).
    [Test]
    public void TheSelectionTintsByTheSevenNamesAndIgnoresOthers()
    {
        GameObject go = new GameObject("Tinted");
        UIWidget widget = go.AddComponent<UIWidget>();
        widget.color = new Color(0.5f, 0.5f, 0.5f, 1f);
        go.AddComponent<UISelectionTint>();
        object[][] cases =
        {
            new object[] { "Purple", new Color(0.5f, 0.5f, 0.5f, 1f) },
            new object[] { "Red", new Color(1f, 0f, 0f, 1f) },
            new object[] { "Yellow", new Color(1f, 0.922f, 0.016f, 1f) },
            new object[] { "red", new Color(1f, 0.922f, 0.016f, 1f) },
            new object[] { "Magenta", new Color(1f, 0f, 1f, 1f) },
            new object[] { "White", Color.white },
        };
        foreach (object[] c in cases)
        {
            go.SendMessage(UIToolkitText.ChoiceChangeMessage, (string)c[0]);
            Assert.AreEqual((Color)c[1], widget.color, "after " + c[0]);
        }
        OrvunEngine.Object.DestroyImmediate(go);
    }

    // Quality level 5 gives the default 600, so nothing is set; level 2 sets 300.
    [Test]
    public void TheShaderDetailFollowsTheQualityLevelOnlyWhenItChanges()
    {
        int kept = QualitySettings.GetQualityLevel();
        int keptLod = Shader.globalMaximumLOD;
        GameObject go = new GameObject("Lod");
        UIQualityLod lod = go.AddComponent<UIQualityLod>();
        try
        {
            Shader.globalMaximumLOD = 123;
            QualitySettings.SetQualityLevel(5);
            SceneNatives.RunFrame(0.02f, 0);
            Assert.AreEqual(123, Shader.globalMaximumLOD, "level 5: nothing set");
            Assert.AreEqual(600, lod.currentLod, "still 600");
            QualitySettings.SetQualityLevel(2);
            SceneNatives.RunFrame(0.02f, 0);
            Assert.AreEqual(300, Shader.globalMaximumLOD, "level 2: 300");
            Assert.AreEqual(300, lod.currentLod, "stored");
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(go);
            QualitySettings.SetQualityLevel(kept);
            Shader.globalMaximumLOD = keptLod;
        }
    }

    // A submitted line reaches the log without its colour tags and empties the field; an empty or
    // tag-only line adds nothing.
    [Test]
    public void ChatLinesReachTheLogWithoutTagsAndEmptyOnesDoNot()
    {
        GameObject logObject = new GameObject("Log");
        UITextBlock lines = logObject.AddComponent<UITextBlock>();
        UITextLog log = logObject.AddComponent<UITextLog>();
        log.textBlock = lines;
        GameObject go = new GameObject("Chat");
        go.SetActive(false);
        GameObject label = new GameObject("Label");
        label.transform.parent = go.transform;
        UITextField field = go.AddComponent<UITextField>();
        field.textBlock = label.AddComponent<UITextBlock>();
        UIChatEntry chat = go.AddComponent<UIChatEntry>();
        chat.chatLog = log;
        chat.prefill = true;
        go.SetActive(true);
        SceneNatives.RunFrame(0.02f, 0);
        try
        {
            Assert.AreEqual(30, log.entries.Count, "thirty prefilled lines");
            Assert.Contains(UIToolkitText.ChatSampleLine + "29", log.entries[29].text);
            object[][] cases =
            {
                new object[] { "[ff0000]Hello[-] there", 31, "Hello there" },
                new object[] { "", 31, "Hello there" },
                new object[] { "[00ff00][-]", 31, "Hello there" },
                new object[] { "Bye", 32, "Bye" },
            };
            foreach (object[] c in cases)
            {
                field.value = (string)c[0];
                field.Submit();
                Assert.AreEqual((int)c[1], log.entries.Count, "after '" + c[0] + "'");
                Assert.AreEqual((string)c[2], log.entries[log.entries.Count - 1].text, "the last line after '" + c[0] + "'");
            }
            Assert.AreEqual("", field.value, "the field is emptied");
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(go);
            OrvunEngine.Object.DestroyImmediate(logObject);
        }
    }

    // A frame of 20 ms of engine time.
    static void TimedFrame()
    {
        Time.captureFramerate = 50;
        LayoutHostNatives.StepEngineTime();
        SceneNatives.RunFrame(0.02f, 0);
    }

    static UITextReveal Typewriter(string text, int charsPerSecond)
    {
        GameObject go = new GameObject("Typed");
        go.SetActive(false);
        UITextBlock label = go.AddComponent<UITextBlock>();
        label.typeface = UIBlockGlyphs.Face("abcdef.!?\n ");
        label.text = text;
        UITextReveal reveal = go.AddComponent<UITextReveal>();
        reveal.charsPerSecond = charsPerSecond;
        go.SetActive(true);
        return reveal;
    }

    // At 10 a second each character follows the one before after 0.1 s, and after ".", a line feed,
    // "!" and "?" after 0.4 s; then the component is done and gone.
    [Test]
    public void TheTypewriterPausesFourTimesAsLongAfterSentencesAndLines()
    {
        const string text = "ab.c\nd!e?f";
        UITextReveal reveal = Typewriter(text, 10);
        UITextBlock label = reveal.GetComponent<UITextBlock>();
        Assert.AreEqual("", label.text, "nothing shows before the typing starts");
        List<float> times = new List<float>();
        int shown = -1;
        for (int frame = 0; frame < 300 && times.Count < text.Length; ++frame)
        {
            TimedFrame();
            if (label.text.Length != shown)
            {
                shown = label.text.Length;
                times.Add(Time.time);
                Assert.AreEqual(text.Substring(0, shown), label.text, "the first " + shown + " characters");
            }
        }
        Assert.AreEqual(text.Length, times.Count, "every character shown");
        for (int i = 1; i < times.Count; ++i)
        {
            char before = text[i - 1];
            bool pause = before == '.' || before == '\n' || before == '!' || before == '?';
            Assert.AreNear(pause ? 0.4f : 0.1f, times[i] - times[i - 1], 0.021f, "before character " + i);
        }
        TimedFrame();
        TimedFrame();
        Assert.IsTrue(label.GetComponent<UITextReveal>() == null, "done: removed");
        Assert.AreEqual(text, label.text, "the whole text stays");
        OrvunEngine.Object.DestroyImmediate(label.gameObject);
        Time.captureFramerate = 0;
    }

    [Test]
    public void ATypewriterOfNoSpeedTypesOneASecond()
    {
        UITextReveal reveal = Typewriter("ab", 0);
        UITextBlock label = reveal.GetComponent<UITextBlock>();
        TimedFrame();
        Assert.AreEqual("a", label.text, "the first at once");
        Assert.AreEqual(1, reveal.charsPerSecond, "stored as 1");
        for (int i = 0; i < 45; ++i)
            TimedFrame();
        Assert.AreEqual("a", label.text, "not yet after 0.9 s");
        for (int i = 0; i < 10; ++i)
            TimedFrame();
        Assert.AreEqual("ab", label.text, "the second after a second");
        OrvunEngine.Object.DestroyImmediate(label.gameObject);
        Time.captureFramerate = 0;
    }

    // The picker lists the table's languages with the current one chosen; a choice switches the table.
    [Test]
    public void TheLanguagePickerOffersTheTablesLanguagesAndSwitchesToTheChoice()
    {
        PlayerPrefs.DeleteKey(UIToolkitText.LanguageKey);
        TextAsset english = UIValues.Language("English", "Title=Samples");
        TextAsset deutsch = UIValues.Language("Deutsch", "Title=Beispiele");
        GameObject tableObject = new GameObject("Table");
        tableObject.SetActive(false);
        UIStringTable table = tableObject.AddComponent<UIStringTable>();
        table.languageAssets = new[] { english, null, deutsch };
        tableObject.SetActive(true);
        table.language = "English";
        GameObject go = new GameObject("Languages");
        go.SetActive(false);
        UIDropList list = go.AddComponent<UIDropList>();
        GameObject value = new GameObject("Value");
        value.transform.parent = go.transform;
        list.valueLabel = value.AddComponent<UITextBlock>();
        list.entries.Add("stale");
        UIToolkitPlatform.isPlaying = true;
        go.AddComponent<UILanguagePicker>();
        go.SetActive(true);
        SceneNatives.RunFrame(0.02f, 0);
        try
        {
            Assert.AreEqual("English Deutsch", string.Join(" ", list.entries.ToArray()), "the languages, in order");
            Assert.AreEqual("English", list.selection, "the current one chosen");
            Assert.IsTrue(list.notifyObject == go, "the list tells the picker");
            list.selection = "Deutsch";
            Assert.AreEqual("Deutsch", table.language, "switched");
            Assert.AreEqual("Beispiele", table.Lookup("Title"), "the table speaks it");
        }
        finally
        {
            UIValues.Discard(go, table, english, deutsch);
            PlayerPrefs.DeleteKey(UIToolkitText.LanguageKey);
            UIToolkitPlatform.isPlaying = Application.isPlaying;
        }
    }
}
}
