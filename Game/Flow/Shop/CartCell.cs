using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Panels;

namespace OrvunGame.Shop
{
// One item of the outfit cart: its icon, name, price and currency, and a button that takes its
// slot out of the cart.
public class CartCell : PanelBase
{
    public const string IconKey = "CartCellIcon";
    public const string NameKey = "CartCellName";
    public const string PriceKey = "CartCellPrice";
    public const string CurrencyKey = "CartCellCurrency";
    public const string RemoveKey = "CartCellRemove";

    static readonly string[] kKeys = { IconKey, NameKey, PriceKey, CurrencyKey, RemoveKey };

    public int slot { get; set; }

    // The cart fills a cell as soon as it made it, before its Start.
    void Awake()
    {
        WidgetRegistry.RegisterBySearch(gameObject, widgets, kKeys);
    }

    void Start()
    {
        GameObject remove;
        if (widgets.TryGetValue(RemoveKey, out remove))
            PanelAccess.BindHandler(remove, Remove);
    }

    public void SetSlot(int value) { slot = value; }
    public void SetIcon(string sprite) { SetSpriteName(IconKey, sprite); }
    public void SetName(string text) { SetText(NameKey, text); }
    public void SetPrice(int price) { SetText(PriceKey, price.ToString()); }
    public void SetCurrency(int kind) { SetSpriteName(CurrencyKey, ShopItemRow.CurrencySprites[kind]); }

    public void Remove(GameObject button) { OutfitCart.Remove(slot); }
}
}
