using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Text;

namespace OrvunGame.Panels
{
// One item of the item shop: pressing it tries the item on, or for a bought-at-once kind asks to
// buy it.
public class ShopItemRow : PanelBase
{
    public const string IconKey = "ItemIcon";
    public const string PriceKey = "ItemPrice";
    public const string CurrencyKey = "ItemCurrency";
    public const string DescriptionKey = "ItemDescription";
    public const string DurationKey = "ItemDuration";
    public const string NameKey = "ItemName";
    public const int BuyAtOnceKind = 9;
    public const int BuyQuestionText = 10060;
    public const int PermanentText = 10061;
    public const int DaysText = 10062;
    const int kSecondsPerDay = 86400;

    static readonly string[] kKeys = { IconKey, PriceKey, CurrencyKey, DescriptionKey, DurationKey, NameKey };
    public static readonly string[] CurrencySprites = { "currency_coin", "currency_gem" };

    int itemId;

    public int GetItemId() { return itemId; }
    public void SetItemId(int value) { itemId = value; }

    void Start()
    {
        WidgetRegistry.RegisterBySearch(gameObject, widgets, kKeys);
        PanelAccess.BindPressHandler(gameObject, OnPress);
    }

    public void SetIcon(string name) { SetSpriteName(IconKey, name); }
    public void SetPrice(int price) { SetText(PriceKey, price.ToString()); }
    public void SetCurrency(int index) { SetSpriteName(CurrencyKey, CurrencySprites[index]); }
    public void SetDescription(string text) { SetText(DescriptionKey, text); }

    public void SetDuration(int seconds)
    {
        if (seconds < 0)
            SetText(DurationKey, LocalizedText.GetText(PermanentText));
        else
            SetText(DurationKey, string.Format(LocalizedText.GetText(DaysText), seconds / kSecondsPerDay));
    }

    // Reacts when the touch goes down.
    public void OnPress(GameObject sender, bool pressed)
    {
        if (!pressed)
            return;
        ShopItemRow row = sender.GetComponent<ShopItemRow>();
        if (row == null)
            throw new NullReferenceException(typeof(ShopItemRow).Name);
        EquipItem item = PanelAccess.GetEquipItemTable().GetItem(row.itemId);
        if (item.type != BuyAtOnceKind)
        {
            Component shop = ScreenLinks.Find(ScreenLinks.ShopName, "ShopTryOn");
            if (shop != null)
                ScreenLinks.Call(shop, "TryOn", item);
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
}
}
