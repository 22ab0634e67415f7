using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Rooms;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The name plate and the player menu's slot actions on objects built here.
public class RoomWidgetTests
{
    static void Frame() { SceneNatives.RunFrame(1f / 60f, 0); }

    static PlayerNamePlate NewPlate()
    {
        GameObject plate = new GameObject("Plate");
        foreach (string name in new[] { PlayerNamePlate.NameLabel, PlayerNamePlate.LevelLabel })
        {
            GameObject label = new GameObject(name);
            label.transform.parent = plate.transform;
            label.AddComponent<UITextBlock>();
        }
        foreach (string name in new[] { PlayerNamePlate.OwnerMark, PlayerNamePlate.ReadyMark, PlayerNamePlate.Badge })
        {
            GameObject mark = new GameObject(name);
            mark.transform.parent = plate.transform;
            mark.AddComponent<UIAtlasImage>();
        }
        PlayerNamePlate component = plate.AddComponent<PlayerNamePlate>();
        Frame();
        return component;
    }

    [Test]
    public void ThePlatesLevelTitleFollowsTheBandsAndLeavesALevelAbove30AsItWas()
    {
        LocalizedText.Read(System.IO.File.ReadAllText(GameTestPaths.LocalizedTexts));
        PlayerNamePlate plate = NewPlate();
        UITextBlock label = plate.widgets[PlayerNamePlate.LevelLabel].GetComponent<UITextBlock>();
        var cases = new[] {
            new { level = (short)-5, title = 10050, r = 255, g = 247, b = 214 },
            new { level = (short)0, title = 10050, r = 255, g = 247, b = 214 },
            new { level = (short)3, title = 10050, r = 255, g = 247, b = 214 },
            new { level = (short)4, title = 10051, r = 201, g = 253, b = 75 },
            new { level = (short)12, title = 10053, r = 35, g = 199, b = 255 },
            new { level = (short)28, title = 10059, r = 255, g = 174, b = 0 },
            new { level = (short)30, title = 10059, r = 255, g = 174, b = 0 },
            // Above 30: the label keeps the title and colour of 30.
            new { level = (short)31, title = 10059, r = 255, g = 174, b = 0 },
        };
        foreach (var c in cases)
        {
            plate.ShowLevelTitle(c.level);
            Assert.AreEqual(LocalizedText.GetText(c.title), label.text, "title of level " + c.level);
            Color32 colour = label.color;
            Assert.IsTrue(colour.r == c.r && colour.g == c.g && colour.b == c.b && colour.a == 255,
                          "colour of level " + c.level + ": " + colour.r + " " + colour.g + " " + colour.b);
        }
        label.text = "kept";
        plate.ShowLevelTitle(31);
        Assert.AreEqual("kept", label.text, "level 31 changes nothing");
        plate.SetDisplayName("Mira");
        Assert.AreEqual("Mira", PrefabParts.Label(plate.gameObject, PlayerNamePlate.NameLabel));
        OrvunEngine.Object.DestroyImmediate(plate.gameObject);
    }

    [Test]
    public void TheOwnerMarkHidesTheReadyMarkAndTheBadgeFollowsTheGrade()
    {
        PlayerNamePlate plate = NewPlate();
        GameObject owner = plate.widgets[PlayerNamePlate.OwnerMark];
        GameObject ready = plate.widgets[PlayerNamePlate.ReadyMark];
        GameObject badge = plate.widgets[PlayerNamePlate.Badge];
        plate.SetReady(true);
        Assert.IsTrue(ready.activeSelf, "ready shown");
        plate.SetOwner(true);
        Assert.IsTrue(owner.activeSelf && !ready.activeSelf, "the owner mark hides the ready mark");
        plate.SetOwner(false);
        Assert.IsTrue(!owner.activeSelf, "not the owner");

        UIAtlasImage sprite = badge.GetComponent<UIAtlasImage>();
        plate.SetMembership(2);
        Assert.IsTrue(badge.activeSelf && sprite.spriteLabel == PlayerNamePlate.BadgeSprites[2], "grade 2's badge");
        plate.SetMembership(0);
        Assert.IsTrue(!badge.activeSelf, "grade 0 hides the badge");
        Assert.AreEqual(PlayerNamePlate.BadgeSprites[2], sprite.spriteLabel, "and keeps its sprite");
        plate.SetMembership(1);
        Assert.IsTrue(badge.activeSelf && sprite.spriteLabel == PlayerNamePlate.BadgeSprites[1], "grade 1's badge");
        // A grade the table lacks hides the badge and says so.
        string log = ServerRequestRunTests.Logged(() => plate.SetMembership(3));
        Assert.IsTrue(!badge.activeSelf, "grade 3 hides the badge");
        Assert.AreEqual("PlayerNamePlate: no badge for membership grade 3", log);
        OrvunEngine.Object.DestroyImmediate(plate.gameObject);
    }

    [Test]
    public void ConfigureGreysOnlyTheSlotActionsThatExist()
    {
        GameObject popup = new GameObject("Menu");
        var made = new Dictionary<string, GameObject>();
        foreach (string name in new[] { PlayerMenuPopup.FriendButtonName, PlayerMenuPopup.FreeSlotButtonName,
                                        PlayerMenuPopup.CloseSlotButtonName })
        {
            GameObject button = new GameObject(name);
            button.transform.parent = popup.transform;
            button.AddComponent<BoxCollider>();
            button.AddComponent<UIStateTint>();
            made[name] = button;
        }
        PlayerMenuPopup menu = popup.AddComponent<PlayerMenuPopup>();
        Assert.AreEqual(2, menu.buttons.Count, "the two slot actions are kept as it wakes");
        menu.Configure(false);
        Assert.IsTrue(made[PlayerMenuPopup.FriendButtonName].GetComponent<UIStateTint>().GetEnabled(), "the friend button stays");
        Assert.IsTrue(!made[PlayerMenuPopup.FreeSlotButtonName].GetComponent<UIStateTint>().GetEnabled() &&
                      !made[PlayerMenuPopup.CloseSlotButtonName].GetComponent<UIStateTint>().GetEnabled(), "both slot actions greyed");
        menu.Configure(true);
        Assert.IsTrue(made[PlayerMenuPopup.FreeSlotButtonName].GetComponent<UIStateTint>().GetEnabled(), "and back");
        OrvunEngine.Object.DestroyImmediate(popup);
        // A popup without its second slot action stops binding at it.
        GameObject partial = new GameObject("Partial");
        foreach (string name in new[] { PlayerMenuPopup.FriendButtonName, PlayerMenuPopup.FreeSlotButtonName })
            new GameObject(name).transform.parent = partial.transform;
        string log = ServerRequestRunTests.Logged(() => partial.AddComponent<PlayerMenuPopup>());
        Assert.Contains("NullReferenceException: " + PlayerMenuPopup.CloseSlotButtonName, log);
        OrvunEngine.Object.DestroyImmediate(partial);
    }
}
}
