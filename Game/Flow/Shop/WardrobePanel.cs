using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Lobby;
using OrvunGame.Panels;
using OrvunGame.Records;

namespace OrvunGame.Shop
{
// The lobby's wardrobe: the items the local dancer owns as cells filtered by a category tab. What is
// tried on can be taken back to the outfit the dancer had when the owned items arrived, or saved.
// Over the multiplayer room, which has no panel manager, closing it gives the room its widgets back.
public class WardrobePanel : MonoBehaviour
{
    public const string BackButtonName = "WardrobeBackButton";
    public const string RevertButtonName = "WardrobeRevertButton";
    public const string SaveButtonName = "WardrobeSaveButton";
    public const string GridName = "WardrobeGrid";
    public const string CellPrefabName = "WardrobeItemCell";
    public const string RoomScreenName = "RoomScreen";

    // The six tabs and their categories.
    public static readonly string[] TabNames = {
        "WardrobeTabAll", "WardrobeTab0", "WardrobeTab2", "WardrobeTab3", "WardrobeTab5", "WardrobeTab4",
    };
    public static readonly int[] TabCategories = { CategoryGrid.All, 0, 2, 3, 5, 4 };

    public readonly CategoryGrid grid = new CategoryGrid(false);
    public string openedOutfit = "";

    void Awake()
    {
        PanelAccess.BindHandlerByName(BackButtonName, Back);
        grid.BindTabs(TabNames, TabCategories);
        PanelAccess.BindHandlerByName(RevertButtonName, Revert);
        PanelAccess.BindHandlerByName(SaveButtonName, Save);
    }

    void Start()
    {
        grid.AddTabs(TabNames);
        PanelAccess.GetServerRequests().GetOwnedItems(GameUtil.currentUserId, OnOwnedItems);
        Debug.Log("Lobby: panel " + gameObject.name + " is shown");
    }

    void Update()
    {
        if (grid.TakeRebuild() && LocalPlayer() != null)
            BuildWardrobeGrid(grid.category);
    }

    static AvatarModel LocalPlayer()
    {
        return PanelManager.LocalPlayer(PanelAccess.FindGameUtil());
    }

    public void OnOwnedItems(string replyText)
    {
        PairListReply reply = JsonText.Read<PairListReply>(replyText);
        if (reply.status != 0)
            return;
        AvatarModel player = LocalPlayer();
        if (player == null)
            throw new NullReferenceException("WardrobePanel: nobody is logged in");
        openedOutfit = player.outfit;
        player.ownedItems.Clear();
        player.ownedItems.AddRange(reply.entries);
        // A tab pressed before the reply has already built a grid: it is built again, whole.
        int shown = Array.IndexOf(TabCategories, grid.category);
        grid.HighlightTab(TabNames[shown < 0 ? 0 : shown]);
        grid.Clear();
        BuildWardrobeGrid(grid.category);
    }

    // Under "all" the whole-body kind stays out; an owned id the table lacks is left out, logged, so
    // that the rest of the grid still shows.
    public void BuildWardrobeGrid(int shown)
    {
        EquipItemTable table = PanelAccess.GetEquipItemTable();
        if (table == null)
            throw new NullReferenceException(typeof(EquipItemTable).Name);
        GameObject container = ShopScreens.Required(GridName);
        AvatarModel player = LocalPlayer();
        if (player != null)
        {
            GameObject prefab = ShopScreens.LoadPrefab(CellPrefabName);
            foreach (PairEntry owned in player.ownedItems)
            {
                EquipItem item;
                if (!table.items.TryGetValue(owned.int1, out item))
                {
                    Debug.LogWarning("WardrobePanel: the owned item " + owned.int1 + " is not in the equipment table");
                    continue;
                }
                if (table.IsMember(item))
                    continue;
                if (shown >= 0 ? item.type == shown : item.type != EquipItem.TopType)
                    AddWardrobeCell(item, container, prefab, owned.int2);
            }
        }
        ShopScreens.Relayout(container);
    }

    public void AddWardrobeCell(EquipItem item, GameObject container, GameObject prefab, int remainingSeconds)
    {
        ShopItemRow cell = grid.AddCell(item, container, prefab);
        if (cell != null)
            cell.SetRemaining(remainingSeconds);
    }

    // Before the owned items arrived there is nothing to go back to.
    public void Revert(GameObject button)
    {
        AvatarModel player = LocalPlayer();
        if (player != null && !string.IsNullOrEmpty(openedOutfit))
            player.AcceptOutfit(openedOutfit);
    }

    public void Save(GameObject button)
    {
        AvatarModel player = LocalPlayer();
        if (player != null)
            PanelAccess.GetServerRequests().SaveOutfit(player.userId, player.workingOutfit, OnSaved);
    }

    public void OnSaved(string replyText)
    {
        ChatMessageSentReply reply = JsonText.Read<ChatMessageSentReply>(replyText);
        if (reply.status != 0)
            return;
        AvatarModel player = LocalPlayer();
        if (player != null)
            ShopScreens.KeepSavedOutfit(player, reply.text, "Wardrobe");
        ReturnHome();
    }

    public void Back(GameObject button)
    {
        ReturnHome();
    }

    public void ReturnHome()
    {
        PanelManager lobby = ShopScreens.Lobby();
        if (lobby != null)
        {
            lobby.OpenPanel(PanelManager.HomePanelName, true);
            return;
        }
        Component room = ScreenLinks.Find(RoomScreenName, "RoomPanel");
        if (room != null)
            ScreenLinks.Call(room, "ShowWidgets", true);
        OrvunEngine.Object.Destroy(gameObject);
    }
}
}
