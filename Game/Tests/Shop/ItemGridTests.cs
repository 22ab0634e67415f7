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
using OrvunGame.Shop;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The shop's and the wardrobe's grids over an equipment table of the test, with the game bundle's
// cell prefabs: which items each lists for a category and a dancer, and what a tab click does.
public class ItemGridTests
{
    // Whole-body items (kind 1) of each gender, trousers and a cap, and a set whose member is only
    // sold with it.
    const string kItems =
        "<Table>" +
        "<Equip id='51' name='a' detail='top' equip='' item='' number1='10' number3='0' kind='1' version='1' number2='0' label='A'/>" +
        "<Equip id='52' name='b' detail='top' equip='' item='' number1='10' number3='1' kind='1' version='1' number2='0' label='B'/>" +
        "<Equip id='53' name='c' detail='top' equip='' item='' number1='10' number3='2' kind='1' version='1' number2='0' label='C'/>" +
        "<Equip id='54' name='d' detail='legs' equip='' item='' number1='10' number3='0' kind='2' version='1' number2='0' label='D'/>" +
        "<Equip id='55' name='e' detail='hat' equip='' item='' number1='10' number3='2' kind='5' version='1' number2='0' label='E'/>" +
        "<Equip id='56' name='f' detail='legs' equip='' item='' number1='10' number3='0' kind='2' version='1' number2='0' label='F'/>" +
        "<Equip id='57' name='g' detail='set' equip='56' item='' number1='10' number3='0' kind='9' version='1' number2='0' label='G'/>" +
        "</Table>";

    sealed class Screen : IDisposable
    {
        public readonly AvatarModel player;
        readonly List<GameObject> made = new List<GameObject>();

        public Screen(string[] names)
        {
            Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
            LocalizedText.Read(File.ReadAllText(GameTestPaths.LocalizedTexts));
            player = ServiceRoot.NewWithDancer(9191, "Grid", 1);
            Assert.IsTrue(GameObject.Find(PanelAccess.RootName).AddComponent<EquipItemTable>().Load("equip.xml", () => kItems),
                          "the items are read");
            foreach (string name in names)
                made.Add(new GameObject(name));
        }

        public T Add<T>() where T : Component
        {
            GameObject holder = new GameObject(typeof(T).Name);
            made.Add(holder);
            return holder.AddComponent<T>();
        }

        public void Dispose()
        {
            foreach (GameObject gone in made)
                OrvunEngine.Object.DestroyImmediate(gone);
            OrvunEngine.Object.DestroyImmediate(GameObject.Find(PanelAccess.RootName));
        }
    }

    static string Listed(Dictionary<int, GameObject> cells)
    {
        List<int> ids = new List<int>(cells.Keys);
        ids.Sort();
        return string.Join("|", ids.ConvertAll(i => i.ToString()).ToArray());
    }

    static string[] ShopNames()
    {
        List<string> names = new List<string>(ShopPanel.TabNames);
        names.AddRange(new[] { ShopPanel.BackButtonName, ShopPanel.CartButtonName, ShopPanel.RevertButtonName, ShopPanel.GridName });
        return names.ToArray();
    }

    // Under "all" the shop leaves out the dancer's own gender's whole-body items but shows those of
    // either gender (2); a set's member, an owned item and the other gender's items never show.
    [Test]
    public void TheShopListsWhatSuitsTheDancerByCategory()
    {
        var cases = new[] {
            new { gender = false, category = -1, owned = new int[0], listed = "53|54|55|57" },
            new { gender = true, category = -1, owned = new int[0], listed = "53|55" },
            new { gender = false, category = 1, owned = new int[0], listed = "51|53" },
            new { gender = true, category = 1, owned = new int[0], listed = "52|53" },
            new { gender = false, category = 2, owned = new[] { 54 }, listed = "" },
            new { gender = false, category = -1, owned = new[] { 55, 57 }, listed = "53|54" },
        };
        using (Screen screen = new Screen(ShopNames()))
        {
            ShopPanel shop = screen.Add<ShopPanel>();
            shop.localPlayer = screen.player;
            foreach (var c in cases)
            {
                screen.player.gender = c.gender;
                screen.player.ownedItems.Clear();
                foreach (int id in c.owned)
                    screen.player.ownedItems.Add(new PairEntry { int1 = id, int2 = -1 });
                shop.grid.Clear();
                shop.BuildShopGrid(c.category, screen.player.gender);
                Assert.AreEqual(c.listed, Listed(shop.grid.cells), "gender " + c.gender + ", category " + c.category);
            }
        }
    }

    // A click on the tab already shown neither clears the grid nor asks for a rebuild; another tab
    // clears it at once and asks for one rebuild.
    [Test]
    public void OnlyAnotherTabClearsTheGridAndAsksForARebuild()
    {
        using (Screen screen = new Screen(ShopNames()))
        {
            ShopPanel shop = screen.Add<ShopPanel>();
            shop.localPlayer = screen.player;
            shop.BuildShopGrid(shop.grid.category, screen.player.gender);
            Assert.AreEqual(4, shop.grid.cells.Count);
            GameObject all = GameObject.Find(ShopPanel.TabNames[0]);
            shop.grid.Select(all, -1);
            Assert.AreEqual(4, shop.grid.cells.Count, "the shown tab keeps the grid");
            Assert.IsTrue(!shop.grid.TakeRebuild(), "and asks for no rebuild");
            shop.grid.Select(GameObject.Find(ShopPanel.TabNames[2]), 2);
            Assert.AreEqual(0, shop.grid.cells.Count, "another tab clears it at once");
            Assert.IsTrue(shop.grid.TakeRebuild(), "and asks for a rebuild");
            Assert.IsTrue(!shop.grid.TakeRebuild(), "once");
            // After a purchase the tab shown is built anew, without what is owned now.
            shop.BuildShopGrid(shop.grid.category, screen.player.gender);
            int shown = shop.grid.cells.Count;
            Assert.IsTrue(shown > 0, "the tab lists something to buy");
            List<int> ids = new List<int>(shop.grid.cells.Keys);
            screen.player.ownedItems.Add(new PairEntry { int1 = ids[0], int2 = -1 });
            shop.grid.Renew();
            Assert.AreEqual(0, shop.grid.cells.Count, "renewed, the grid is cleared at once");
            Assert.IsTrue(shop.grid.TakeRebuild(), "and asks for a rebuild of the same tab");
            Assert.IsTrue(!shop.grid.TakeRebuild(), "once");
            shop.BuildShopGrid(shop.grid.category, screen.player.gender);
            Assert.AreEqual(shown - 1, shop.grid.cells.Count);
            Assert.IsTrue(!shop.grid.cells.ContainsKey(ids[0]), "the bought item is gone from the shop");
        }
    }

    // The wardrobe never shows a whole-body item under its tabs, shows the time left (negative:
    // for good), leaves out an owned id the table lacks with a warning, and its revert before the
    // owned items arrived changes nothing.
    [Test]
    public void TheWardrobeListsTheOwnedItemsAndSkipsAnIdTheTableLacks()
    {
        List<string> names = new List<string>(WardrobePanel.TabNames);
        names.AddRange(new[] { WardrobePanel.BackButtonName, WardrobePanel.RevertButtonName, WardrobePanel.SaveButtonName,
                               WardrobePanel.GridName });
        using (Screen screen = new Screen(names.ToArray()))
        {
            WardrobePanel wardrobe = screen.Add<WardrobePanel>();
            screen.player.workingOutfit = "54";
            wardrobe.Revert(null);
            Assert.AreEqual("54", screen.player.workingOutfit, "nothing to go back to yet");
            foreach (int[] owned in new[] { new[] { 51, -1 }, new[] { 54, 3 * 86400 + 5 }, new[] { 55, -1 }, new[] { 99, -1 } })
                screen.player.ownedItems.Add(new PairEntry { int1 = owned[0], int2 = owned[1] });
            Natives.BeginLogCapture();
            wardrobe.BuildWardrobeGrid(-1);
            string log = string.Join("\n", Natives.EndLogCapture());
            Assert.AreEqual("54|55", Listed(wardrobe.grid.cells), "under all");
            Assert.Contains("WardrobePanel: the owned item 99 is not in the equipment table", log);
            Assert.AreEqual("3 days left", PrefabParts.Label(wardrobe.grid.cells[54], "ItemDuration"));
            Assert.AreEqual(LocalizedText.GetText(10061), PrefabParts.Label(wardrobe.grid.cells[55], "ItemDuration"));
            foreach (int category in WardrobePanel.TabCategories)
            {
                wardrobe.grid.Clear();
                wardrobe.BuildWardrobeGrid(category);
                Assert.IsTrue(!wardrobe.grid.cells.ContainsKey(51), "no whole-body item under tab " + category);
            }
        }
    }
}
}
