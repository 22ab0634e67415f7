using System;
using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Popups;
using OrvunGame.Requests;
using OrvunGame.Shop;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The alert the game shows, taken away: its message, or "none".
static class ShopTestAlerts
{
    public static string Take()
    {
        GameObject shown = GameObject.Find(PopupUtil.AlertName);
        if (shown == null)
            return "none";
        string message = shown.GetComponent<AlertPopup>().message;
        OrvunEngine.Object.DestroyImmediate(shown);
        return message;
    }
}

// The offer and refill panels on the game bundle's prefabs. Their requests go to a port nobody
// listens on.
public class OfferPanelTests
{
    [Test]
    public void EachButtonTakesItsOfferAndAButtonOutsideTheMapTheFirst()
    {
        Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
        var cases = new[] {
            new { panel = PanelManager.OfferPanelName, button = "OfferItem0", offer = 1020 },
            new { panel = PanelManager.OfferPanelName, button = "OfferItem1", offer = 1021 },
            new { panel = PanelManager.OfferPanelName, button = "OfferItem4", offer = 1024 },
            new { panel = PanelManager.OfferPanelName, button = "Elsewhere", offer = 1020 },
            new { panel = PanelManager.RefillPanelName, button = "RefillItem0", offer = 233 },
            new { panel = PanelManager.RefillPanelName, button = "RefillItem2", offer = 235 },
            new { panel = PanelManager.RefillPanelName, button = "Elsewhere", offer = 233 },
        };
        foreach (var c in cases)
        {
            GameObject copy = OrvunEngine.Object.Instantiate(Resources.Load(c.panel, typeof(GameObject))) as GameObject;
            Assert.AreEqual(c.offer, copy.GetComponent<OfferPanel>().OfferOf(c.button), c.panel + ": " + c.button);
            OrvunEngine.Object.DestroyImmediate(copy);
        }
    }

    // Two presses of offers in one frame ask once, and Close pressed beside them waits for the
    // answer; once answered, the next press asks again and Close closes.
    [Test]
    public void PressesWhileAConfirmIsUpAskNothingMoreAndCloseWaitsForTheAnswer()
    {
        Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
        LocalizedText.Read(File.ReadAllText(GameTestPaths.LocalizedTexts));
        ServiceRoot.NewWithDancer(7172, "Pia", 2);
        GameObject root = GameObject.Find(PanelAccess.RootName);
        GameObject copy = OrvunEngine.Object.Instantiate(Resources.Load(PanelManager.OfferPanelName, typeof(GameObject))) as GameObject;
        OfferPanel panel = copy.GetComponent<OfferPanel>();
        GameObject first = new GameObject("OfferItem0"), second = new GameObject("OfferItem1");
        try
        {
            SceneNatives.RunFrame(0.02f, 0);
            int before = OrvunEngine.Object.FindObjectsOfType<MessageBox>().Length;
            panel.OnOfferClicked(first);
            panel.OnOfferClicked(second);
            panel.OnOfferClicked(first);
            panel.Close(null);
            Assert.AreEqual(before + 1, OrvunEngine.Object.FindObjectsOfType<MessageBox>().Length, "one confirm");
            Assert.IsTrue(copy.activeSelf && GameObject.Find(copy.name) != null, "the panel waits for the answer");
            panel.OnConfirm(false, 1020);
            panel.OnOfferClicked(second);
            Assert.AreEqual(before + 2, OrvunEngine.Object.FindObjectsOfType<MessageBox>().Length, "asked again once answered");
        }
        finally
        {
            foreach (MessageBox box in OrvunEngine.Object.FindObjectsOfType<MessageBox>())
                OrvunEngine.Object.DestroyImmediate(box.gameObject);
            foreach (GameObject made in new[] { first, second, copy, root })
                OrvunEngine.Object.DestroyImmediate(made);
        }
    }

    // A declined offer orders nothing; a confirmed one is in flight (offer presses wait) until its
    // reply, which sets the balances when it is a success and tells a refusal.
    [Test]
    public void OnlyAConfirmedOfferIsOrderedAndItsReplySetsTheBalances()
    {
        Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
        LocalizedText.Read(File.ReadAllText(GameTestPaths.LocalizedTexts));
        AvatarModel player = ServiceRoot.NewWithDancer(7171, "Olly", 2);
        GameObject root = GameObject.Find(PanelAccess.RootName);
        GameObject copy = OrvunEngine.Object.Instantiate(Resources.Load(PanelManager.OfferPanelName, typeof(GameObject))) as GameObject;
        OfferPanel panel = copy.GetComponent<OfferPanel>();
        try
        {
            panel.OnConfirm(false, 1021);
            Assert.IsTrue(!panel.ordering, "declined");
            panel.OnConfirm(true, 1021);
            Assert.IsTrue(panel.ordering, "confirmed");
            panel.OnOfferReply("{\"status\":0,\"int1\":6500,\"int2\":40,\"int3\":6,\"int4\":0}");
            Assert.IsTrue(!panel.ordering, "answered");
            Assert.AreEqual(6500, player.firstBalance);
            Assert.AreEqual(40, player.secondBalance);
            Assert.AreEqual("none", ShopTestAlerts.Take(), "no alert before the refusal");
            panel.OnOfferReply("{\"status\":22,\"int1\":0,\"int2\":0,\"int3\":0,\"int4\":0}");
            Assert.AreEqual(6500, player.firstBalance, "a refusal changes nothing");
            Assert.AreEqual("none", ShopTestAlerts.Take(), "the request layer tells it, not the panel");
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(copy);
            OrvunEngine.Object.DestroyImmediate(root);
        }
    }
}
}
