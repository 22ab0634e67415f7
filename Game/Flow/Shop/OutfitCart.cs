using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Lobby;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunGame.Shop
{
// Sells what the local dancer tries on and does not own yet, one item per slot: per currency the
// balance, the cost after the member's discount (the server charges the same) and what would be
// left. Bought, the outfit is saved, and once confirmed it is the dancer's outfit.
public class OutfitCart : MonoBehaviour
{
    public const string PanelName = PanelManager.OutfitCartPanelName;
    public const string GridName = "CartGrid";
    public const string CellPrefabName = "CartCell";
    public const string CloseButtonName = "CartCloseButton";
    public const string BuyButtonName = "CartBuyButton";
    public const string DiscountLabelName = "CartDiscount";
    public const int DiscountText = 10064;
    public const int BoughtText = 10079;
    public const int NothingToBuyText = 10080;
    // Per currency (0, 1): the balance, the cost and what is left.
    public static readonly string[,] CurrencyLabelNames = {
        { "CartFirstBalance", "CartFirstCost", "CartFirstLeft" },
        { "CartSecondBalance", "CartSecondCost", "CartSecondLeft" },
    };
    // By the dancer's membership grade.
    public static readonly double[] Rates = { 1.0, 0.95, 0.9 };

    public static readonly Dictionary<int, EquipItem> cart = new Dictionary<int, EquipItem>();
    public static readonly Dictionary<int, GameObject> cells = new Dictionary<int, GameObject>();

    void Awake()
    {
        cart.Clear();
    }

    void Start()
    {
        PanelAccess.BindHandlerByName(CloseButtonName, Close);
        PanelAccess.BindHandlerByName(BuyButtonName, BuyAll);
        AvatarModel player = LocalPlayer();
        if (player != null)
        {
            EquipItemTable table = PanelAccess.GetEquipItemTable();
            if (table == null)
                throw new NullReferenceException(typeof(EquipItemTable).Name);
            foreach (int id in XmlRows.Ids(player.workingOutfit))
                if (!player.OwnsItem(id) && !table.IsMemberId(id))
                    Add(table.GetItem(id));
        }
        Rebuild();
        Debug.Log("Shop: the cart holds " + cart.Count + " items");
    }

    void OnDestroy()
    {
        ClearCells();
    }

    static AvatarModel LocalPlayer()
    {
        return PanelManager.LocalPlayer(PanelAccess.FindGameUtil());
    }

    // One item per slot: a later one takes the slot.
    public static void Add(EquipItem item)
    {
        cart[item.type] = item;
    }

    public static void Remove(int slot)
    {
        cart.Remove(slot);
        Rebuild();
    }

    public static void ClearCells()
    {
        foreach (GameObject cell in cells.Values)
            UIHelper.DestroyObject(cell);
        cells.Clear();
        Resources.UnloadUnusedAssets();
    }

    public static void Refresh()
    {
        ClearCells();
        Rebuild();
    }

    public static void Rebuild()
    {
        GameObject grid = ShopScreens.Required(GridName);
        ClearCells();
        GameObject prefab = ShopScreens.LoadPrefab(CellPrefabName);
        foreach (EquipItem item in cart.Values)
        {
            GameObject copy = UIHelper.CreateChild(grid, prefab);
            CartCell cell = copy != null ? copy.GetComponent<CartCell>() : null;
            if (cell != null)
            {
                cell.SetSlot(item.type);
                cell.SetIcon(item.extraName);
                cell.SetName(item.displayName);
                cell.SetPrice(item.value1);
                cell.SetCurrency(item.value2);
            }
            cells[item.id] = copy;
        }
        Resources.UnloadUnusedAssets();
        ShopScreens.Relayout(grid);
        try
        {
            ShowTotals();
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    // The price of what the purchase sends in one currency: a set's missing members are charged too.
    public static int Sum(AvatarModel player, int currency)
    {
        EquipItemTable table = PanelAccess.GetEquipItemTable();
        int sum = 0;
        foreach (int id in IdsToBuy(player))
        {
            EquipItem item = table.GetItem(id);
            if (item.value2 == currency)
                sum += item.value1;
        }
        return sum;
    }

    // What the server charges for a sum at the grade's rate.
    public static int Cost(int sum, int grade)
    {
        return (int)Math.Floor(sum * Rates[grade]);
    }

    static void ShowTotals()
    {
        AvatarModel player = LocalPlayer();
        if (player == null)
            return;
        foreach (int currency in new[] { 1, 0 })
        {
            int balance = currency == 0 ? player.firstBalance : player.secondBalance;
            int sum = Sum(player, currency);
            int cost = Cost(sum, player.membership);
            if (sum > 0)
                ShowCurrency(currency, balance, cost, balance - cost);
            else
                ShowCurrency(currency, 0, 0, 0);
        }
        // The rates are not exact in binary: the percentage off is the nearest whole one, 5 or 10.
        double rate = Rates[player.membership];
        if (rate < 1.0)
            PanelAccess.SetLabelTextByName(DiscountLabelName,
                                           string.Format(LocalizedText.GetText(DiscountText), (int)Math.Round((1 - rate) * 100)));
    }

    static void ShowCurrency(int currency, int balance, int cost, int left)
    {
        int[] values = { balance, cost, left };
        for (int i = 0; i < values.Length; ++i)
            PanelAccess.SetLabelTextByName(CurrencyLabelNames[currency, i], values[i].ToString());
    }

    public void Close(GameObject button)
    {
        cart.Clear();
        ClearCells();
        ShopScreens.Close(PanelName, gameObject);
    }

    // A purchase of nothing is refused here with a word: the server refuses it too, and a refused
    // purchase shows nothing.
    public void BuyAll(GameObject button)
    {
        AvatarModel player = LocalPlayer();
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (player == null || requests == null)
            return;
        List<int> ids = IdsToBuy(player);
        if (ids.Count == 0)
            MessageBox.ShowAlert(LocalizedText.GetText(NothingToBuyText), null, null);
        else
            requests.BuyItems(player.userId, ids, OnBuyReply);
    }

    // A set sends its members the dancer lacks, then itself.
    public static List<int> IdsToBuy(AvatarModel player)
    {
        List<int> ids = new List<int>();
        foreach (EquipItem item in cart.Values)
        {
            foreach (int member in XmlRows.Ids(item.memberIds))
                if (!player.OwnsItem(member))
                    ids.Add(member);
            if (!player.OwnsItem(item.id))
                ids.Add(item.id);
        }
        return ids;
    }

    // The request layer tells a refusal; the player's coins stay.
    public void OnBuyReply(string replyText)
    {
        BoughtItemsReply reply = JsonText.Read<BoughtItemsReply>(replyText);
        AvatarModel player = LocalPlayer();
        if (reply.status != 0)
            return;
        if (player == null)
            return;
        player.firstBalance = reply.int1;
        player.secondBalance = reply.int2;
        PanelManager lobby = ShopScreens.Lobby();
        if (lobby != null)
        {
            lobby.SetPanelNumber(PanelManager.FirstBalanceLabelName, player.firstBalance);
            lobby.SetPanelNumber(PanelManager.SecondBalanceLabelName, player.secondBalance);
        }
        PanelAccess.GetServerRequests().SaveOutfit(player.userId, player.workingOutfit, OnSaveOutfitReply);
        foreach (int id in XmlRows.Ids(reply.text))
            if (!player.OwnsItem(id))
                player.ownedItems.Add(new PairEntry { int1 = id, int2 = -1 });
        ClearCells();
        ShopScreens.Close(PanelName, gameObject);
        // The cart closes: the player is told the purchase went through, and the shop's grid,
        // which lists only what is not owned, lets the bought items go.
        MessageBox.ShowAlert(LocalizedText.GetText(BoughtText), null, null);
        foreach (ShopPanel shop in FindObjectsOfType<ShopPanel>())
            shop.grid.Renew();
    }

    public static void OnSaveOutfitReply(string replyText)
    {
        ChatMessageSentReply reply = JsonText.Read<ChatMessageSentReply>(replyText);
        if (reply.status != 0)
        {
            ShopScreens.TellRefusal(reply.status);
            return;
        }
        AvatarModel player = LocalPlayer();
        if (player != null)
            ShopScreens.KeepSavedOutfit(player, reply.text, "Shop");
    }
}
}
