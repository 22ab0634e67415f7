using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Rhythm;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The stage's overlays and the song card: level titles and colours, kind badges, pips.
public class RhythmBoardTests
{
    static readonly int[] s_TipIds = { 1003, 1004, 10050, 10051, 10052, 10053, 10054, 10055, 10056, 10057, 10058, 10059 };

    // Texts named by their ids, read before the clock wakes and takes them.
    static void ReadTips()
    {
        string rows = "";
        foreach (int id in s_TipIds)
            rows += "<Row id='" + id + "' text='tip" + id + "'/>";
        rows += "<Row id='10015' text='easy'/><Row id='10016' text='normal'/><Row id='10017' text='hard'/>";
        LocalizedText.Read("<Table>" + rows + "</Table>");
    }

    [Test]
    public void LevelTitlesFollowTheBandsAndAboveThirtyLeaveTheLabel()
    {
        ReadTips();
        using (RhythmStage stage = new RhythmStage(1))
        {
            GameObject tag = new GameObject("level");
            UITextBlock label = tag.AddComponent<UITextBlock>();
            var cases = new[] {
                new { level = (short)3, text = "tip10050", r = 255, g = 247, b = 214 },
                new { level = (short)-5, text = "tip10050", r = 255, g = 247, b = 214 },
                new { level = (short)4, text = "tip10051", r = 201, g = 253, b = 75 },
                new { level = (short)16, text = "tip10055", r = 245, g = 17, b = 0 },
                new { level = (short)30, text = "tip10059", r = 255, g = 174, b = 0 },
                new { level = (short)31, text = "tip10059", r = 255, g = 174, b = 0 },
            };
            foreach (var c in cases)
            {
                Game.ShowLevelTitle(tag, c.level);
                Assert.AreEqual(c.text, label.text, "level " + c.level);
                Color color = label.color;
                Assert.AreNear(c.r / 255f, color.r, 1e-4f, "red of level " + c.level);
                Assert.AreNear(c.g / 255f, color.g, 1e-4f, "green of level " + c.level);
                Assert.AreNear(c.b / 255f, color.b, 1e-4f, "blue of level " + c.level);
                Assert.AreEqual(1f, color.a, "alpha");
            }
            Assert.Throws<NullReferenceException>(() => Game.ShowLevelTitle(null, 3));
            OrvunEngine.Object.DestroyImmediate(tag);
        }
    }

    [Test]
    public void KindBadgesHideForKindZeroAndShowTheirSpriteOtherwise()
    {
        GameObject badge = new GameObject("badge");
        UIAtlasImage image = badge.AddComponent<UIAtlasImage>();
        var cases = new[] {
            new { kind = 1, shown = true, sprite = Game.BadgeSpriteA }, new { kind = 0, shown = false, sprite = Game.BadgeSpriteA },
            new { kind = 2, shown = true, sprite = Game.BadgeSpriteB }, new { kind = 5, shown = true, sprite = Game.BadgeSpriteB },
        };
        foreach (var c in cases)
        {
            Game.ShowBadge(badge, c.kind);
            Assert.AreEqual(c.shown, image.enabled, "kind " + c.kind);
            Assert.AreEqual(c.sprite, image.spriteLabel, "kind " + c.kind);
        }
        OrvunEngine.Object.DestroyImmediate(badge);
    }

    static GameObject Child(GameObject parent, string name)
    {
        GameObject child = new GameObject(name);
        child.transform.parent = parent.transform;
        return child;
    }

    [Test]
    public void TheSongCardCollectsItsPartsAndShowsKindAndLevelPips()
    {
        ReadTips();
        GameObject card = new GameObject("card");
        UITextBlock kind = Child(card, PlayerCard.KindPart).AddComponent<UITextBlock>();
        UITextBlock title = Child(card, PlayerCard.TitlePart).AddComponent<UITextBlock>();
        GameObject pips = Child(card, PlayerCard.PipGroupName);
        for (int i = 1; i <= 6; ++i)
            Child(pips, i.ToString());
        PlayerCard shown = card.AddComponent<PlayerCard>();
        SceneNatives.RunFrame(0.02f, 0);
        Assert.AreEqual(-1100f, card.transform.localPosition.x, "off screen to the left");
        Assert.AreEqual(6, shown.levelPips.Count);
        shown.SetTitle("Song");
        Assert.AreEqual("Song", title.text);
        var kinds = new[] { new { kind = 0, text = "easy" }, new { kind = 1, text = "normal" }, new { kind = 2, text = "hard" } };
        foreach (var c in kinds)
        {
            shown.SetKind(c.kind);
            Assert.AreEqual(c.text, kind.text, "kind " + c.kind);
        }
        Assert.Throws<IndexOutOfRangeException>(() => shown.SetKind(3));
        foreach (int level in new[] { 0, 2, 6 })
        {
            shown.SetLevel(level);
            for (int i = 0; i < 6; ++i)
                Assert.AreEqual(i < level, shown.levelPips[i].activeSelf, "pip " + i + " at level " + level);
        }
        OrvunEngine.Object.DestroyImmediate(card);
    }

    [Test]
    public void ACardWithoutItsSixthPipFailsWhenItWakes()
    {
        GameObject card = new GameObject("card");
        GameObject pips = Child(card, PlayerCard.PipGroupName);
        for (int i = 1; i <= 5; ++i)
            Child(pips, i.ToString());
        Natives.BeginLogCapture();
        card.AddComponent<PlayerCard>();
        SceneNatives.RunFrame(0.02f, 0);
        string log = string.Join("\n", Natives.EndLogCapture());
        Assert.Contains(PlayerCard.PipGroupName + "/6", log);
        OrvunEngine.Object.DestroyImmediate(card);
    }
}
}
