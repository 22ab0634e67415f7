using System;
using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Popups;
using OrvunGame.Requests;
using OrvunGame.Shop;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The membership panel on the game bundle's prefab with its benefit document. Its requests go to a
// port nobody listens on; the replies are given in the server's form (Server/PROTOCOL.md).
public class MembershipPanelTests
{
    // The upgrade's price is 5 for each day begun, as the server charges: a whole number of days
    // costs those days, not one more.
    [Test]
    public void ThePriceAndTheButtonFollowTheTierTheGradeAndTheTimeLeft()
    {
        LocalizedText.Read(File.ReadAllText(GameTestPaths.LocalizedTexts));
        var prices = new[] {
            new { tier = 1, grade = 1, seconds = 200000, text = "Upgrade the 2 days left for 15 gems" },
            new { tier = 1, grade = 1, seconds = 50000, text = "Upgrade the <1 days left for 5 gems" },
            new { tier = 1, grade = 1, seconds = 172800, text = "Upgrade the 2 days left for 10 gems" },
            new { tier = 1, grade = 0, seconds = 0, text = "30 days for 399 gems" },
            new { tier = 1, grade = 2, seconds = 9000, text = "30 days for 399 gems" },
            new { tier = 0, grade = 1, seconds = 9000, text = "30 days for 249 gems" },
        };
        foreach (var c in prices)
            Assert.AreEqual(c.text, MembershipPanel.PriceText(c.tier, c.grade, c.seconds),
                            "tier " + c.tier + ", grade " + c.grade + ", " + c.seconds + " s");
        var sprites = new[] {
            new { tier = 0, grade = 0, sprite = MembershipPanel.BuySprite }, new { tier = 1, grade = 0, sprite = MembershipPanel.BuySprite },
            new { tier = 0, grade = 1, sprite = MembershipPanel.RenewSprite }, new { tier = 1, grade = 1, sprite = MembershipPanel.UpgradeSprite },
            new { tier = 0, grade = 2, sprite = (string)null }, new { tier = 1, grade = 2, sprite = MembershipPanel.RenewSprite },
        };
        foreach (var c in sprites)
            Assert.AreEqual(c.sprite, MembershipPanel.ButtonSprite(c.tier, c.grade), "tier " + c.tier + ", grade " + c.grade);
    }

    // The panel's prefab over the scene through its Start, and what that logged.
    static string Opened(out GameObject copy)
    {
        Natives.BeginLogCapture();
        copy = OrvunEngine.Object.Instantiate(Resources.Load(OfferPanel.MembershipPanelName, typeof(GameObject))) as GameObject;
        SceneNatives.RunFrame(0.02f, 0);
        return string.Join("\n", Natives.EndLogCapture());
    }

    // Two rows per benefit, its name first; a tier-2 order that gives grade 2 disables both tabs on
    // tier 2 and sets the balances; a refused one is told.
    [Test]
    public void EachBenefitShowsTwoRowsAndAGradeTwoOrderLeavesBothTabsDisabled()
    {
        Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
        LocalizedText.Read(File.ReadAllText(GameTestPaths.LocalizedTexts));
        AvatarModel player = ServiceRoot.NewWithDancer(8181, "Mem", 4);
        GameObject root = GameObject.Find(PanelAccess.RootName);
        GameObject copy;
        // A member's panel asks for the time left; grade 0 asks nothing.
        player.membership = 1;
        Assert.Contains("/get-membership-info", Opened(out copy));
        OrvunEngine.Object.DestroyImmediate(copy);
        player.membership = 0;
        string log = Opened(out copy);
        try
        {
            Assert.IsTrue(log.IndexOf("/get-membership-info", StringComparison.Ordinal) < 0, "grade 0 asks nothing: " + log);
            MembershipPanel panel = copy.GetComponent<MembershipPanel>();
            Assert.AreEqual("5% off|Every item of the shop costs 5% less.|Silver badge|Your name shows the silver badge.",
                            string.Join("|", panel.benefits[0].ToArray()));
            Assert.AreEqual(4, panel.benefitContainer.transform.childCount, "two rows per benefit of tier 1");
            Assert.AreEqual("5% off", panel.benefitContainer.transform.GetChild(0).GetComponent<UITextBlock>().text);
            Assert.AreEqual(MembershipPanel.BuySprite, panel.buyButton.GetComponent<UIAtlasImage>().spriteLabel);
            panel.SelectTier(panel.tierTabs[1]);
            Assert.AreEqual(6, panel.benefitContainer.transform.childCount, "two rows per benefit of tier 2");
            Assert.AreEqual("none", ShopTestAlerts.Take(), "no alert before the refusal");
            panel.OnBought("{\"status\":22,\"int1\":0,\"int2\":0,\"int3\":2,\"int4\":0}");
            Assert.AreEqual(0, player.membership, "a refused order changes nothing");
            Assert.AreEqual("none", ShopTestAlerts.Take(), "the request layer tells it, not the panel");
            panel.OnBought("{\"status\":0,\"int1\":1,\"int2\":900,\"int3\":2,\"int4\":2592000}");
            Assert.AreEqual(2, player.membership);
            Assert.AreEqual(1, player.secondBalance);
            Assert.AreEqual(900, player.firstBalance);
            Assert.AreEqual(1, panel.selectedTier);
            foreach (GameObject tab in panel.tierTabs)
                Assert.IsTrue(!tab.GetComponent<UIStateTint>().GetEnabled(), tab.name + " is disabled");
            Assert.AreEqual(MembershipPanel.RenewSprite, panel.buyButton.GetComponent<UIAtlasImage>().spriteLabel);
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(copy);
            OrvunEngine.Object.DestroyImmediate(root);
        }
    }
}
}
