using System;
using System.Collections.Generic;
using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Shop;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The outfit cart on the game bundle's prefab, over an equipment table of the test: what it lists
// from the outfit being put together, the totals and discount it shows, and the ids it would buy.
public class OutfitCartTests
{
    const long kPlayer = 6161;
    // Two caps of one slot (5), shoes (slot 3), and a set of trousers and a shirt.
    const string kItems =
        "<Table>" +
        "<Equip id='31' name='cap-01_cap' detail='hat' equip='' item='Head' number1='100' number3='2' kind='5' version='1' number2='0' label='Red Cap'/>" +
        "<Equip id='32' name='cap-01_cap' detail='hat' equip='' item='Head' number1='30' number3='2' kind='5' version='1' number2='1' label='Gold Cap'/>" +
        "<Equip id='33' name='legs-m01_trousers' detail='legs' equip='' item='' number1='333' number3='0' kind='2' version='1' number2='0' label='Trousers'/>" +
        "<Equip id='34' name='top-m01_shirt' detail='top' equip='' item='' number1='50' number3='0' kind='1' version='1' number2='0' label='Shirt'/>" +
        "<Equip id='35' name='legs-m01_trousers' detail='legs' equip='' item='' number1='333' number3='0' kind='3' version='1' number2='0' label='Shoes'/>" +
        "<Equip id='40' name='set-m01_set' detail='set' equip='33|34' item='' number1='900' number3='0' kind='9' version='1' number2='0' label='Set'/>" +
        "</Table>";
    static readonly string[] kLabels = {
        "CartFirstBalance", "CartFirstCost", "CartFirstLeft", "CartSecondBalance", "CartSecondCost", "CartSecondLeft",
    };

    sealed class Cart : IDisposable
    {
        public readonly AvatarModel player;
        readonly GameObject root;
        GameObject panel;

        public Cart()
        {
            Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
            LocalizedText.Read(File.ReadAllText(GameTestPaths.LocalizedTexts));
            player = ServiceRoot.NewWithDancer(kPlayer, "Cary", 3);
            root = GameObject.Find(PanelAccess.RootName);
            Assert.IsTrue(root.AddComponent<EquipItemTable>().Load("equip.xml", () => kItems), "the items are read");
            player.firstBalance = 1000;
            player.secondBalance = 50;
        }

        // The cart opened over the outfit being put together.
        public void Open(string workingOutfit, int membership, params int[] owned)
        {
            player.workingOutfit = workingOutfit;
            player.membership = membership;
            player.ownedItems.Clear();
            foreach (int id in owned)
                player.ownedItems.Add(new PairEntry { int1 = id, int2 = -1 });
            if (panel != null)
                OrvunEngine.Object.DestroyImmediate(panel);
            panel = OrvunEngine.Object.Instantiate(Resources.Load(OutfitCart.PanelName, typeof(GameObject))) as GameObject;
            Assert.IsTrue(panel != null, "the cart's prefab");
            SceneNatives.RunFrame(0.02f, 0);
        }

        public string Label(string name) { return GameObject.Find(name).GetComponent<UITextBlock>().text; }

        public void Dispose()
        {
            if (panel != null)
                OrvunEngine.Object.DestroyImmediate(panel);
            OrvunEngine.Object.DestroyImmediate(root);
        }
    }

    static string Joined(IEnumerable<int> ids) { return string.Join("|", new List<int>(ids).ConvertAll(i => i.ToString()).ToArray()); }

    [Test]
    public void TheCartListsOneItemPerSlotTheLaterOneAndBuysASetsMissingMembersThenTheSet()
    {
        var cases = new[] {
            new { outfit = "31|32", owned = new int[0], listed = "32", buys = "32" },
            new { outfit = "32|31", owned = new int[0], listed = "31", buys = "31" },
            new { outfit = "32|31", owned = new[] { 31 }, listed = "32", buys = "32" },
            new { outfit = "40", owned = new[] { 33 }, listed = "40", buys = "34|40" },
            new { outfit = "40", owned = new[] { 40 }, listed = "", buys = "" },
            new { outfit = "", owned = new int[0], listed = "", buys = "" },
        };
        using (Cart cart = new Cart())
            foreach (var c in cases)
            {
                string what = c.outfit + " owning " + Joined(c.owned);
                cart.Open(c.outfit, 0, c.owned);
                var listed = new List<int>();
                foreach (EquipItem item in OutfitCart.cart.Values)
                    listed.Add(item.id);
                Assert.AreEqual(c.listed, Joined(listed), what);
                Assert.AreEqual(listed.Count, OutfitCart.cells.Count, what + ": a cell per item");
                Assert.AreEqual(c.buys, Joined(OutfitCart.IdsToBuy(cart.player)), what);
            }
    }

    // Per currency the balance, the cost at the member's rate rounded down (as the server charges)
    // and what is left; a currency the cart has nothing of shows zeros, and so does an empty cart.
    [Test]
    public void TheTotalsAreTheMembersCostPerCurrencyAndTheDiscountShowsForMembersOnly()
    {
        var cases = new[] {
            new { outfit = "35|32", grade = 0, owned = new int[0], shown = new[] { "1000", "333", "667", "50", "30", "20" }, discount = "stale" },
            new { outfit = "35|32", grade = 1, owned = new int[0], shown = new[] { "1000", "316", "684", "50", "28", "22" }, discount = "5% off" },
            new { outfit = "35", grade = 2, owned = new int[0], shown = new[] { "1000", "299", "701", "0", "0", "0" }, discount = "10% off" },
            new { outfit = "", grade = 0, owned = new int[0], shown = new[] { "0", "0", "0", "0", "0", "0" }, discount = "stale" },
            // The set and the shirt it lacks, as the server charges them.
            new { outfit = "40", grade = 0, owned = new[] { 33 }, shown = new[] { "1000", "950", "50", "0", "0", "0" }, discount = "stale" },
        };
        using (Cart cart = new Cart())
            foreach (var c in cases)
            {
                string what = "\"" + c.outfit + "\" at grade " + c.grade;
                cart.Open(c.outfit, c.grade, c.owned);
                GameObject.Find(OutfitCart.DiscountLabelName).GetComponent<UITextBlock>().text = "stale";
                OutfitCart.Refresh();
                for (int i = 0; i < kLabels.Length; ++i)
                    Assert.AreEqual(c.shown[i], cart.Label(kLabels[i]), what + ": " + kLabels[i]);
                Assert.AreEqual(c.discount, cart.Label(OutfitCart.DiscountLabelName), what + ": the discount");
            }
    }
}
}
