using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Lobby;
using OrvunGame.Panels;
using OrvunGame.Tables;

namespace OrvunGame.Shop
{
// The shop: the equipment the local dancer may buy as cells of a grid filtered by a category tab,
// beside the dancer, who wears what is tried on.
public class ShopPanel : MonoBehaviour
{
    public const string BackButtonName = "ShopBackButton";
    public const string CartButtonName = "ShopCartButton";
    public const string RevertButtonName = "ShopRevertButton";
    public const string GridName = "ShopGrid";
    public const string CellPrefabName = "ShopItemCell";
    public const string AvatarAnchorName = "ShopAvatarAnchor";
    public const int AllCategories = CategoryGrid.All;

    // The seven tabs and their categories.
    public static readonly string[] TabNames = {
        "ShopTabAll", "ShopTab0", "ShopTab2", "ShopTab3", "ShopTab4", "ShopTab9", "ShopTab5",
    };
    public static readonly int[] TabCategories = { AllCategories, 0, 2, 3, 4, 9, 5 };

    // The dancer stands on the anchor as in the lobby, turned to the camera.
    const float DancerScale = 0.6f;
    static readonly Vector3 DancerFacing = new Vector3(0, 180, 0);

    public readonly CategoryGrid grid = new CategoryGrid(true);
    public AvatarModel localPlayer;

    void Awake()
    {
        PanelAccess.BindHandlerByName(BackButtonName, Back);
        grid.BindTabs(TabNames, TabCategories);
        PanelAccess.BindHandlerByName(CartButtonName, OpenCart);
        PanelAccess.BindHandlerByName(RevertButtonName, Revert);
    }

    void Start()
    {
        grid.AddTabs(TabNames);
        GameUtil util = PanelAccess.GetGameUtil();
        if (util != null)
            localPlayer = util.GetLocalPlayer();
        if (localPlayer == null)
            return;
        ShowDancer(localPlayer);
        grid.HighlightTab(TabNames[0]);
        BuildShopGrid(grid.category, localPlayer.gender);
        Debug.Log("Shop: the shop is shown");
    }

    // The lobby left the bundles of the dancer's outfit loaded.
    static void ShowDancer(AvatarModel player)
    {
        GameObject anchor = ShopScreens.Required(AvatarAnchorName);
        if (player.Build(anchor.transform.position, Vector3.one * DancerScale, DancerFacing))
            player.PlayIdle();
    }

    void Update()
    {
        if (grid.TakeRebuild() && localPlayer != null)
            BuildShopGrid(grid.category, localPlayer.gender);
    }

    public void Back(GameObject button)
    {
        PanelManager lobby = ShopScreens.Lobby();
        if (lobby != null)
            lobby.OpenPanel(PanelManager.HomePanelName, true);
        else
            ShopScreens.GoToLobby();
    }

    public void OpenCart(GameObject button)
    {
        PanelManager lobby = ShopScreens.Lobby();
        if (lobby != null)
            lobby.OpenPanel(PanelManager.OutfitCartPanelName);
        else
            ShopScreens.OpenOver(PanelManager.OutfitCartPanelName);
    }

    // Takes back what was tried on.
    public void Revert(GameObject button)
    {
        if (localPlayer != null)
            localPlayer.AcceptOutfit(localPlayer.outfit);
    }

    public bool IsExcluded(int id)
    {
        string defaults = localPlayer.gender ? DefaultOutfits.forTrue : DefaultOutfits.forFalse;
        foreach (int piece in XmlRows.Ids(defaults))
            if (piece == id)
                return true;
        return false;
    }

    public void BuildShopGrid(int shown, byte gender)
    {
        GameObject container = ShopScreens.Required(GridName);
        EquipItemTable table = PanelAccess.GetEquipItemTable();
        if (table != null)
        {
            GameObject prefab = ShopScreens.LoadPrefab(CellPrefabName);
            foreach (KeyValuePair<int, EquipItem> entry in table.items)
            {
                EquipItem item = entry.Value;
                if (table.IsMember(item) || localPlayer.OwnsItem(entry.Key) || IsExcluded(entry.Key))
                    continue;
                bool add;
                if (item.gender == gender)
                    add = shown == AllCategories ? item.type != EquipItem.TopType : item.type == shown;
                else
                    add = item.gender == 2 && (shown < 0 || shown == item.type);
                if (add)
                    AddShopCell(item, container, prefab);
            }
        }
        Resources.UnloadUnusedAssets();
        ShopScreens.Relayout(container);
    }

    public void AddShopCell(EquipItem item, GameObject container, GameObject prefab)
    {
        ShopItemRow cell = grid.AddCell(item, container, prefab);
        if (cell == null)
            return;
        cell.SetPrice(item.value1);
        cell.SetCurrencyIcon(item.value2);
        cell.SetName(item.displayName);
    }
}
}
