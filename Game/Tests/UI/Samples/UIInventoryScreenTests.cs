using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UIInventoryScreenTests
{
    static T Cell<T>(string name) where T : UIInventoryCell
    {
        GameObject go = new GameObject(name);
        return go.AddComponent<T>();
    }

    static void Drop(UIInventoryCell cell)
    {
        cell.gameObject.SendMessage(UIToolkitText.DropMessage, cell.gameObject);
    }

    // A bag never read stores in its slot; indices outside it give the item back and store nothing.
    [Test]
    public void TheBagPadsBeforeStoringAndRefusesIndicesOutsideIt()
    {
        GameObject go = new GameObject("Bag");
        UIBagGrid bag = go.AddComponent<UIBagGrid>();
        InvItem item = new InvItem(1);
        Assert.IsTrue(bag.Exchange(3, item) == null, "slot 3 of a fresh bag was empty");
        Assert.IsTrue(bag.ItemAt(3) == item, "and now holds the item");
        Assert.AreEqual(8, bag.contents.Count, "padded to the capacity");
        foreach (int index in new int[] { -1, -8, 8, 9 })
        {
            InvItem other = new InvItem(2);
            Assert.IsTrue(bag.Exchange(index, other) == other, "index " + index + " gives the item back");
            Assert.IsTrue(bag.ItemAt(index) == null, "index " + index + " holds nothing");
        }
        Assert.AreEqual(8, bag.contents.Count, "still eight slots");
        Assert.IsTrue(bag.Exchange(3, null) == item, "taking it out");
        OrvunEngine.Object.DestroyImmediate(go);
    }

    [Test]
    public void TheDefaultBagLaysOutEightCellsInTwoRowsAndScalesItsBackdrop()
    {
        GameObject prefab = new GameObject("Cell");
        prefab.AddComponent<UIBagCell>();
        GameObject go = new GameObject("Bag");
        go.SetActive(false);
        UIBagGrid bag = go.AddComponent<UIBagGrid>();
        bag.cellPrefab = prefab;
        GameObject back = new GameObject("Backdrop");
        back.transform.parent = go.transform;
        bag.backdrop = back.AddComponent<UIWidget>();
        go.SetActive(true);
        SceneNatives.RunFrame(0.02f, 0);
        UIBagCell[] cells = go.GetComponentsInSubtree<UIBagCell>();
        Assert.AreEqual(8, cells.Length, "eight cells");
        foreach (UIBagCell cell in cells)
        {
            int row = cell.index / 4, column = cell.index % 4;
            Assert.IsTrue(cell.grid == bag, "bound to the bag");
            Assert.AreEqual(new Vector3(10f + (column + 0.5f) * 128f, -10f - (row + 0.5f) * 128f, 0f),
                            cell.transform.localPosition, "cell " + cell.index);
        }
        Assert.AreEqual(new Vector3(532f, 276f, 0f), back.transform.localScale, "the backdrop");
        OrvunEngine.Object.DestroyImmediate(go);
        OrvunEngine.Object.DestroyImmediate(prefab);
    }

    // A hat dropped on the shield's cell stays carried; dropped on an empty bag cell it lands and the
    // pointer carries nothing; a shield dropped on it swaps and the hat is carried.
    [Test]
    public void DropsRefuseThePutAndSwap()
    {
        InvSampleFixture f = new InvSampleFixture();
        UIGearCell shieldCell = Cell<UIGearCell>("Shield Cell");
        shieldCell.gearSource = f.gear;
        shieldCell.slotKind = InvSlotKind.Shield;
        GameObject bagObject = new GameObject("Bag");
        UIBagGrid bag = bagObject.AddComponent<UIBagGrid>();
        UIBagCell bagCell = Cell<UIBagCell>("Bag Cell");
        bagCell.grid = bag;
        bagCell.index = 2;
        try
        {
            InvItem hat = f.Item(f.hat);
            UIInventoryCell.carried = hat;
            Drop(shieldCell);
            Assert.IsTrue(UIInventoryCell.carried == hat, "refused: the hat is still carried");
            Assert.IsTrue(f.gear.WornIn(InvSlotKind.Shield) == null, "the shield slot is empty");
            Drop(bagCell);
            Assert.IsTrue(UIInventoryCell.carried == null, "put: nothing carried");
            Assert.IsTrue(bag.ItemAt(2) == hat, "the hat is in the bag");
            InvItem shield = f.Item(f.shield);
            UIInventoryCell.carried = shield;
            Drop(bagCell);
            Assert.IsTrue(UIInventoryCell.carried == hat, "swapped: the hat is carried");
            Assert.IsTrue(bag.ItemAt(2) == shield, "and the shield is in the bag");
            Drop(shieldCell);
            Assert.IsTrue(UIInventoryCell.carried == hat && f.gear.WornIn(InvSlotKind.Shield) == null,
                          "the hat is refused again");
        }
        finally
        {
            UIInventoryCell.carried = null;
            OrvunEngine.Object.DestroyImmediate(shieldCell.gameObject);
            OrvunEngine.Object.DestroyImmediate(bagCell.gameObject);
            OrvunEngine.Object.DestroyImmediate(bagObject);
            f.CleanUp();
        }
    }

    // Clicking a full cell takes its item up; clicking another while carrying is a drop there.
    [Test]
    public void AClickTakesUpAndAClickWhileCarryingPutsDown()
    {
        InvSampleFixture f = new InvSampleFixture();
        UIGearCell hatCell = Cell<UIGearCell>("Hat Cell");
        hatCell.gearSource = f.gear;
        hatCell.slotKind = InvSlotKind.Hat;
        GameObject bagObject = new GameObject("Bag");
        UIBagGrid bag = bagObject.AddComponent<UIBagGrid>();
        UIBagCell bagCell = Cell<UIBagCell>("Bag Cell");
        bagCell.grid = bag;
        InvItem hat = f.Item(f.hat);
        bag.Exchange(0, hat);
        try
        {
            SceneNatives.RunFrame(0.02f, 0);
            bagCell.gameObject.SendMessage(UIToolkitText.ClickMessage);
            Assert.IsTrue(UIInventoryCell.carried == hat && bag.ItemAt(0) == null, "taken from the bag");
            hatCell.gameObject.SendMessage(UIToolkitText.ClickMessage);
            Assert.IsTrue(UIInventoryCell.carried == null && f.gear.WornIn(InvSlotKind.Hat) == hat, "worn");
            SceneNatives.RunFrame(0.02f, 0);
            bagCell.gameObject.SendMessage(UIToolkitText.ClickMessage);
            Assert.IsTrue(UIInventoryCell.carried == null, "an empty cell gives nothing");
        }
        finally
        {
            UIInventoryCell.carried = null;
            OrvunEngine.Object.DestroyImmediate(hatCell.gameObject);
            OrvunEngine.Object.DestroyImmediate(bagCell.gameObject);
            OrvunEngine.Object.DestroyImmediate(bagObject);
            f.CleanUp();
        }
    }

    [Test]
    public void TheCaptionNamesTheItemAndShowsItsEarlierTextWhileEmpty()
    {
        InvSampleFixture f = new InvSampleFixture();
        UIGearCell cell = Cell<UIGearCell>("Hat Cell");
        cell.gearSource = f.gear;
        cell.slotKind = InvSlotKind.Hat;
        GameObject label = new GameObject("Caption");
        label.transform.parent = cell.transform;
        cell.caption = label.AddComponent<UITextBlock>();
        cell.caption.text = "Hat";
        GameObject back = new GameObject("Back");
        back.transform.parent = cell.transform;
        cell.backdrop = back.AddComponent<UIWidget>();
        try
        {
            InvItem hat = f.Item(f.hat);
            hat.grade = InvGrade.Legendary;
            f.gear.Wear(hat);
            SceneNatives.RunFrame(0.02f, 0);
            Assert.AreEqual("Legendary Hat", cell.caption.text, "the item's name");
            Assert.AreEqual(hat.gradeColor, cell.backdrop.color, "the backdrop in the grade's colour");
            f.gear.TakeOff(InvSlotKind.Hat);
            SceneNatives.RunFrame(0.02f, 0);
            Assert.AreEqual("Hat", cell.caption.text, "the earlier text again");
            Assert.AreEqual(Color.white, cell.backdrop.color, "white when empty");
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(cell.gameObject);
            f.CleanUp();
        }
    }

    // The first line in the grade's colour, then the level and slot, the stats by sign, the summary.
    [Test]
    public void TheTooltipListsNameLevelStatsAndSummary()
    {
        InvSampleFixture f = new InvSampleFixture();
        f.hat.summary = "Keeps the rain off.";
        f.hat.baseStats.Add(new InvStat { kind = InvStatKind.Armour, mode = InvStatMode.Number, value = 4 });
        f.hat.baseStats.Add(new InvStat { kind = InvStatKind.Luck, mode = InvStatMode.Percent, value = -2 });
        InvItem hat = f.Item(f.hat);
        hat.grade = InvGrade.Fine;
        hat.level = 50;
        try
        {
            Assert.AreEqual("[E0FFBE]Fine Hat[-]\n[AFAFAF]Level 50 Hat\n[00FF00]4 Armour[-]\n[FF0000]-2% Luck[-]\n"
                                + "[FFFFAA]Keeps the rain off.",
                            UIInventoryCell.TooltipText(hat), "the tip");
        }
        finally
        {
            f.CleanUp();
        }
    }
}
}
