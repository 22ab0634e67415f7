using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Items;
using OrvunGame.Panels;

namespace OrvunGame.Shop
{
// What the shop and the wardrobe share: a grid of item cells by id filtered by a category tab. A
// tab click clears the grid at once and records the category; the panel builds the category asked
// for in its next Update.
public class CategoryGrid
{
    public const int All = -1;
    // No category is ever this one, so a grid of it is always built anew.
    const int Unbuilt = int.MinValue;

    public readonly Dictionary<int, GameObject> cells = new Dictionary<int, GameObject>();
    public readonly Dictionary<string, GameObject> tabs = new Dictionary<string, GameObject>();
    public int category = All;
    public int shownCategory = All;
    readonly bool unloadOnClear;

    public CategoryGrid(bool unloadOnClear)
    {
        this.unloadOnClear = unloadOnClear;
    }

    // Each tab's click selects its category.
    public void BindTabs(string[] names, int[] categories)
    {
        for (int i = 0; i < names.Length; ++i)
        {
            int tabCategory = categories[i];
            PanelAccess.BindHandlerByName(names[i], tab => Select(tab, tabCategory));
        }
    }

    // A cell of the item under the container, its id and icon set; null when the prefab gave no
    // cell component.
    public ShopItemRow AddCell(EquipItem item, GameObject container, GameObject prefab)
    {
        GameObject copy = UIHelper.CreateChild(container, prefab);
        if (copy == null)
            return null;
        ShopItemRow cell = copy.GetComponent<ShopItemRow>();
        if (cell != null)
        {
            cell.itemId = item.id;
            cell.SetIcon(item.extraName);
        }
        cells.Add(item.id, copy);
        return cell;
    }

    // A missing tab is a fault of the panel's prefab.
    public void AddTabs(string[] names)
    {
        foreach (string name in names)
            tabs.Add(name, ShopScreens.Required(name));
    }

    // The selected tab shows disabled.
    public void HighlightTab(string name)
    {
        foreach (KeyValuePair<string, GameObject> tab in tabs)
        {
            UIStateTint tint = tab.Value.GetComponent<UIStateTint>();
            if (tint != null)
                tint.SetEnabled(!string.Equals(tab.Key, name, StringComparison.Ordinal));
        }
    }

    public void Clear()
    {
        foreach (GameObject cell in cells.Values)
            UIHelper.DestroyObject(cell);
        cells.Clear();
        if (unloadOnClear)
            Resources.UnloadUnusedAssets();
    }

    // The tab already shown neither clears nor rebuilds.
    public void Select(GameObject tab, int tabCategory)
    {
        if (category != tabCategory)
        {
            Clear();
            category = tabCategory;
        }
        HighlightTab(tab.name);
    }

    // The shown category is built again, as after a purchase that took items out of it.
    public void Renew()
    {
        Clear();
        shownCategory = Unbuilt;
    }

    // True once per category asked for, when the panel is to build it.
    public bool TakeRebuild()
    {
        if (category == shownCategory)
            return false;
        shownCategory = category;
        return true;
    }
}
}
