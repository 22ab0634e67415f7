using System;
using System.Collections;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunGame.Panels
{
// One item cell of the shop and the wardrobe: pressing it fetches the item's bundles and tries the
// item on the local dancer, or for a bought-at-once kind asks to buy it.
public class ShopItemRow : PanelBase
{
    public const string IconKey = "ItemIcon";
    public const string PriceKey = "ItemPrice";
    public const string CurrencyKey = "ItemCurrency";
    public const string DescriptionKey = "ItemDescription";
    public const string DurationKey = "ItemDuration";
    public const string NameKey = "ItemName";
    public const int BuyQuestionText = 10060;
    public const int PermanentText = 10061;
    public const int DaysText = 10062;
    const int kSecondsPerDay = 86400;

    static readonly string[] kKeys = { IconKey, PriceKey, CurrencyKey, DescriptionKey, DurationKey, NameKey };
    public static readonly string[] CurrencySprites = { "currency_coin", "currency_gem" };

    public int itemId { get; set; }

    public int GetItemId() { return itemId; }
    public void SetItemId(int value) { itemId = value; }

    // The screens fill a cell as soon as they made it, before its Start.
    void Awake()
    {
        WidgetRegistry.RegisterBySearch(gameObject, widgets, kKeys);
    }

    public void SetIcon(string name) { SetSpriteName(IconKey, name); }
    public void SetPrice(int price) { SetText(PriceKey, price.ToString()); }
    public void SetCurrency(int index) { SetSpriteName(CurrencyKey, CurrencySprites[index]); }
    public void SetCurrencyIcon(int index) { SetCurrency(index); }
    public void SetName(string text) { SetText(NameKey, text); }
    public void SetDescription(string text) { SetText(DescriptionKey, text); }
    public void SetRemaining(int seconds) { SetDuration(seconds); }

    public void SetDuration(int seconds)
    {
        if (seconds < 0)
            SetText(DurationKey, LocalizedText.GetText(PermanentText));
        else
            SetText(DurationKey, string.Format(LocalizedText.GetText(DaysText), seconds / kSecondsPerDay));
    }

    // The event camera's press message, sent to every script of the cell: a handler of this name
    // with another signature would fail on each touch. Reacts when the touch goes down.
    public void OnPress(bool pressed)
    {
        if (!pressed)
            return;
        EquipItem item = PanelAccess.GetEquipItemTable().GetItem(itemId);
        if (item.type != EquipItem.SetType)
        {
            StartCoroutine(TryOnRoutine(item.id));
            return;
        }
        PopupUtil.ShowConfirm(LocalizedText.GetText(BuyQuestionText) + item.displayName, item, OnBuyConfirmed);
    }

    public void OnBuyConfirmed(bool confirmed, object userData)
    {
        if (confirmed)
            PanelAccess.GetServerRequests().BuyItem(GameUtil.userId, itemId, OnBought);
    }

    // The reply's fourth value says which of the avatar's counters its third value is.
    public void OnBought(string replyText)
    {
        QuadStatusReply reply = JsonText.Read<QuadStatusReply>(replyText);
        AvatarModel local = ScreenLinks.LocalAvatar();
        if (reply.status != 0 || local == null)
            return;
        if (reply.int4 == 1)
            local.number13 = reply.int3;
        else if (reply.int4 == 3)
            local.number12 = reply.int3;
        local.number3 = reply.int1;
        local.number4 = reply.int2;
    }

    // The item's bundles and its members' are fetched unless the loader holds them (a second copy
    // of a held bundle could never be unloaded); the local dancer wears the item only when every
    // one of them is there.
    public IEnumerator TryOnRoutine(int id)
    {
        BundleLoader loader = PanelAccess.GetBundleLoader();
        if (loader == null)
            throw new NullReferenceException(typeof(BundleLoader).Name);
        EquipItemTable table = PanelAccess.GetEquipItemTable();
        EquipItem item = table.GetItem(id);
        List<EquipItem> pieces = new List<EquipItem>();
        foreach (int member in XmlRows.Ids(item.memberIds))
            pieces.Add(table.GetItem(member));
        pieces.Add(item);
        var bundles = new List<KeyValuePair<string, int>>();
        foreach (EquipItem piece in pieces)
            bundles.Add(new KeyValuePair<string, int>(ContentUrls.EquipBundleUrl(piece.assetName), piece.version));
        if (!loader.HoldsAll(bundles))
            yield return StartCoroutine(loader.FetchMissing(bundles));
        if (loader.HoldsAll(bundles))
            WearOnLocalPlayer(id);
        yield return 0;
    }

    static void WearOnLocalPlayer(int id)
    {
        try
        {
            GameUtil util = PanelAccess.GetGameUtil();
            if (util == null)
                throw new NullReferenceException(typeof(GameUtil).Name);
            AvatarModel player = util.GetLocalPlayer();
            if (player != null)
                player.WearItem(id);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }
}
}
