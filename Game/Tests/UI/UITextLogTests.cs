using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// A log on the block-glyph font at scale 20: one line is 20 units high, a glyph 12 wide, so a width of
// 60 wraps after five glyphs and a height of 200 shows ten lines. Entries "L0", "L1" … are one line each.
public class UITextLogTests
{
    static UITextLog NewLog(float maxHeight, UITextLog.Flow flow)
    {
        GameObject go = new GameObject("Log");
        UITextBlock block = go.AddComponent<UITextBlock>();
        block.typeface = UIBlockGlyphs.Face("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
        block.transform.localScale = new Vector3(20f, 20f, 1f);
        UITextLog log = go.AddComponent<UITextLog>();
        log.textBlock = block;
        log.maxWidth = 600f;
        log.maxHeight = maxHeight;
        log.flow = flow;
        return log;
    }

    static void Fill(UITextLog log, int count)
    {
        for (int i = 0; i < count; ++i)
            log.Add("L" + i);
    }

    static string Lines(int first, int last)
    {
        List<string> lines = new List<string>();
        for (int i = first; i <= last; ++i)
            lines.Add("L" + i);
        return string.Join("\n", lines.ToArray());
    }

    static void CleanUp(UITextLog log)
    {
        OrvunEngine.Object.DestroyImmediate(log.textBlock.typeface.gameObject);
        OrvunEngine.Object.DestroyImmediate(log.gameObject);
    }

    [Test]
    public void TheOldestEntryIsRecycledBeyondTheLimit()
    {
        UITextLog log = NewLog(0f, UITextLog.Flow.TopDown);
        Fill(log, 50);
        UITextLog.Entry oldest = log.entries[0];
        log.Add("NEW");
        Assert.AreEqual(50, log.entries.Count, "the count stays 50");
        Assert.AreEqual("L1", log.entries[0].text, "the oldest was dropped");
        Assert.IsTrue(ReferenceEquals(oldest, log.entries[49]), "and reused as the newest");
        Assert.AreEqual("NEW", log.entries[49].text, "with the new text");
        Assert.AreEqual(50, log.totalLines, "lines recounted");
        CleanUp(log);
    }

    // Each case: flow, offset before the refresh, wheel delta while hovered (0: none), shown text, offset after.
    [Test]
    public void TheWindowFollowsFlowOffsetAndWheel()
    {
        object[][] cases =
        {
            new object[] { UITextLog.Flow.TopDown, 25f, 0f, Lines(20, 29), 20f },
            new object[] { UITextLog.Flow.TopDown, 3f, 0f, Lines(3, 12), 3f },
            new object[] { UITextLog.Flow.TopDown, 5f, 0.1f, Lines(4, 13), 4f },
            new object[] { UITextLog.Flow.BottomUp, 0f, 0f, Lines(20, 29), 0f },
            new object[] { UITextLog.Flow.BottomUp, 0f, 0.1f, Lines(19, 28), 1f },
            new object[] { UITextLog.Flow.BottomUp, 0f, -0.1f, Lines(20, 29), 0f },
        };
        foreach (object[] c in cases)
        {
            UITextLog.Flow flow = (UITextLog.Flow)c[0];
            string what = flow + " offset " + c[1] + " delta " + c[2];
            UITextLog log = NewLog(200f, flow);
            Fill(log, 30);
            log.scrollOffset = (float)c[1];
            log.RefreshText();
            if ((float)c[2] != 0f)
            {
                log.SendMessage(UIToolkitText.HoverMessage, true);
                log.SendMessage(UIToolkitText.ScrollMessage, (float)c[2]);
            }
            Assert.AreEqual(c[3], log.textBlock.text, what);
            Assert.AreNear((float)c[4], log.scrollOffset, 1e-4f, what + ": offset");
            CleanUp(log);
        }
    }

    [Test]
    public void WithoutHoverOrWithScrollingOffTheWheelChangesNothing()
    {
        foreach (bool hovered in new[] { false, true })
        {
            UITextLog log = NewLog(200f, UITextLog.Flow.BottomUp);
            Fill(log, 30);
            log.scrollEnabled = !hovered;
            log.SendMessage(UIToolkitText.HoverMessage, hovered);
            log.SendMessage(UIToolkitText.ScrollMessage, 0.3f);
            Assert.AreEqual(0f, log.scrollOffset, "hovered " + hovered);
            Assert.AreEqual(Lines(20, 29), log.textBlock.text, "hovered " + hovered);
            CleanUp(log);
        }
    }

    [Test]
    public void WithoutColliderAndHeightEveryLineIsShown()
    {
        UITextLog log = NewLog(0f, UITextLog.Flow.BottomUp);
        SceneNatives.RunFrame(0.02f, 0);
        Fill(log, 40);
        Assert.AreEqual(0f, log.maxHeight, "no collider: the height stays 0");
        Assert.AreEqual(Lines(0, 39), log.textBlock.text, "all 40 lines");
        Assert.AreEqual(0, log.textBlock.wrapWidth, "the block wraps nothing itself");
        CleanUp(log);
    }

    // "ABCDEFGHIJKLM" at 60 units (five glyphs) wraps as ABCDE / FGHIJ / KLM.
    [Test]
    public void AWrappedEntryCountsEachOfItsLinesAndClearEmptiesTheLog()
    {
        UITextLog log = NewLog(200f, UITextLog.Flow.TopDown);
        log.maxWidth = 60f;
        log.Add("L0");
        log.Add("ABCDEFGHIJKLM");
        Assert.AreEqual(3, log.entries[1].lines.Length, "three lines: " + string.Join("|", log.entries[1].lines));
        Assert.AreEqual(4, log.totalLines, "one plus three");
        Assert.AreEqual("L0\nABCDE\nFGHIJ\nKLM", log.textBlock.text, "shown");
        log.Clear();
        Assert.AreEqual(0, log.entries.Count, "no entries");
        Assert.AreEqual(0, log.totalLines, "no lines");
        Assert.AreEqual("", log.textBlock.text, "nothing shown");
        CleanUp(log);
    }

    [Test]
    public void ALimitBelowOneKeepsOneEntry()
    {
        foreach (int limit in new[] { 0, -3 })
        {
            UITextLog log = NewLog(200f, UITextLog.Flow.TopDown);
            log.maxEntries = limit;
            log.Add("L0");
            log.Add("L1");
            Assert.AreEqual(1, log.entries.Count, "limit " + limit);
            Assert.AreEqual("L1", log.textBlock.text, "limit " + limit + ": the newest shown");
            CleanUp(log);
        }
    }

    [Test]
    public void ABlockOfUnusableScaleShowsNothingUntilItsScaleIsValid()
    {
        foreach (float scale in new[] { 0f, float.NaN, float.PositiveInfinity })
        {
            UITextLog log = NewLog(200f, UITextLog.Flow.BottomUp);
            Fill(log, 3);
            log.textBlock.transform.localScale = new Vector3(20f, scale, 1f);
            log.Add("L3");
            Assert.AreEqual("", log.textBlock.text, "scale " + scale + ": nothing shown");
            Assert.AreEqual(4, log.entries.Count, "scale " + scale + ": entries kept");
            log.textBlock.transform.localScale = new Vector3(20f, 20f, 1f);
            log.RefreshText();
            Assert.AreEqual(Lines(0, 3), log.textBlock.text, "scale " + scale + " then 20");
            Assert.AreEqual(4, log.totalLines, "scale " + scale + ": lines counted once valid");
            CleanUp(log);
        }
    }

    // A height far beyond a tiny scale's lines is unlimited rather than an overflowed count.
    [Test]
    public void ATinyScaleGivesAnUnlimitedWindow()
    {
        UITextLog log = NewLog(1e30f, UITextLog.Flow.TopDown);
        log.textBlock.transform.localScale = new Vector3(20f, 1e-20f, 1f);
        log.maxWidth = 1e-18f;
        Fill(log, 12);
        Assert.AreEqual(Lines(0, 11), log.textBlock.text, "every line");
        CleanUp(log);
    }
}
}
