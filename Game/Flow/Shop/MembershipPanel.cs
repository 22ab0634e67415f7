using System;
using System.Collections.Generic;
using System.Globalization;
using System.Xml;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Records;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunGame.Shop
{
// Buys, renews or upgrades a membership of one of two tiers: the tier's benefits from the benefit
// document, its price, and a buy button whose sprite says which it would be. One order is in flight
// at a time: an order carries no key of its own, so the server could not tell a repeated press
// from a second order.
public class MembershipPanel : MonoBehaviour
{
    public const string FirstTabName = "MembershipTab1";
    public const string SecondTabName = "MembershipTab2";
    public const string BenefitContainerName = "MembershipBenefits";
    public const string PriceLabelName = "MembershipPrice";
    public const string BuyButtonName = "MembershipBuyButton";
    public const string CloseButtonName = "MembershipCloseButton";
    public const string BenefitRowPrefabName = "MembershipBenefitRow";
    public const string BenefitAssetName = "MembershipBenefits";
    public static readonly string[] GroupNames = { "Tier1", "Tier2" };
    public const string BuySprite = "membership_buy";
    public const string RenewSprite = "membership_renew";
    public const string UpgradeSprite = "membership_upgrade";
    public const string LessThanADay = "<1";
    public const int SecondsPerDay = 86400;
    // The upgrade costs this for each day begun of the time held, as the server charges it.
    public const int UpgradePricePerDay = 5;
    static readonly Vector3 kRowScale = new Vector3(22, 25, 1);

    public readonly List<List<string>> benefits = new List<List<string>> { new List<string>(), new List<string>() };
    public readonly List<GameObject> tierTabs = new List<GameObject>();
    public AvatarModel localPlayer;
    public GameObject benefitContainer;
    public GameObject priceLabel;
    public GameObject buyButton;
    public int remainingSeconds;
    public int selectedTier;
    public bool ordering;

    void Awake()
    {
        foreach (string name in new[] { FirstTabName, SecondTabName })
        {
            GameObject tab = ShopScreens.Required(name);
            PanelAccess.BindHandler(tab, SelectTier);
            tierTabs.Add(tab);
        }
        benefitContainer = ShopScreens.Required(BenefitContainerName);
        buyButton = ShopScreens.Required(BuyButtonName);
        priceLabel = ShopScreens.Required(PriceLabelName);
        PanelAccess.BindHandlerByName(CloseButtonName, Close);
        PanelAccess.BindHandlerByName(BuyButtonName, Buy);
        LoadBenefits();
    }

    void Start()
    {
        selectedTier = 0;
        GameUtil util = PanelAccess.GetGameUtil();
        if (util == null)
            throw new NullReferenceException(typeof(GameUtil).Name);
        localPlayer = util.GetLocalPlayer();
        SetTabEnabled(0, false);
        if (localPlayer != null && localPlayer.membership == 2)
        {
            SetTabEnabled(1, false);
            selectedTier = 1;
        }
        if (localPlayer == null || localPlayer.membership == 0)
            Rebuild();
        else
            PanelAccess.GetServerRequests().GetMembershipInfo(localPlayer.userId, OnMembershipInfo);
        Debug.Log("Lobby: panel " + gameObject.name + " is shown");
    }

    void SetTabEnabled(int index, bool enabled)
    {
        UIStateTint tint = tierTabs[index].GetComponent<UIStateTint>();
        if (tint != null)
            tint.SetEnabled(enabled);
    }

    public void OnMembershipInfo(string replyText)
    {
        ValueStatusReply reply = JsonText.Read<ValueStatusReply>(replyText);
        if (reply.status != 0)
            return;
        remainingSeconds = reply.value;
        Rebuild();
    }

    public void SelectTier(GameObject tab)
    {
        for (int i = 0; i < tierTabs.Count; ++i)
        {
            bool clicked = tierTabs[i] == tab;
            SetTabEnabled(i, !clicked);
            if (clicked)
                selectedTier = i;
        }
        Rebuild();
    }

    public void Rebuild()
    {
        while (benefitContainer.transform.childCount > 0)
            UIHelper.DestroyObject(benefitContainer.transform.GetChild(0).gameObject);
        GameObject prefab = ShopScreens.LoadPrefab(BenefitRowPrefabName);
        foreach (string line in benefits[selectedTier])
        {
            GameObject row = UIHelper.CreateChild(benefitContainer, prefab);
            UITextBlock label = row != null ? row.GetComponent<UITextBlock>() : null;
            if (label == null)
                continue;
            label.transform.localScale = kRowScale;
            label.text = line;
        }
        UILayoutTable layout = benefitContainer.GetComponent<UILayoutTable>();
        if (layout != null)
            layout.ArrangeChildren();
        int grade = localPlayer != null ? localPlayer.membership : 0;
        UITextBlock price = priceLabel.GetComponent<UITextBlock>();
        if (price != null)
            price.text = PriceText(selectedTier, grade, remainingSeconds);
        string sprite = ButtonSprite(selectedTier, grade);
        UIAtlasImage image = buyButton.GetComponent<UIAtlasImage>();
        if (image != null && sprite != null)
            image.spriteLabel = sprite;
    }

    // Moving up from grade 1 costs 5 for each day begun of the time held: whole days alone would
    // show one day more than the server charges whenever the time is a whole number of days.
    public static string PriceText(int tier, int grade, int secondsLeft)
    {
        if (tier == 0)
            return string.Format(LocalizedText.GetText(10035), 30, 249);
        if (grade != 1)
            return string.Format(LocalizedText.GetText(10036), 30, 399);
        int days = secondsLeft / SecondsPerDay;
        int begun = (int)((Math.Max(secondsLeft, 0) + (long)SecondsPerDay - 1) / SecondsPerDay);
        return string.Format(LocalizedText.GetText(10037), days > 0 ? days.ToString(CultureInfo.InvariantCulture) : LessThanADay,
                             begun * UpgradePricePerDay);
    }

    // Null leaves the button as it is.
    public static string ButtonSprite(int tier, int grade)
    {
        if (grade == 0)
            return BuySprite;
        if (tier == 0)
            return grade == 1 ? RenewSprite : null;
        return grade == 1 ? UpgradeSprite : RenewSprite;
    }

    public void Buy(GameObject button)
    {
        if (localPlayer == null || ordering)
            return;
        ordering = true;
        PanelAccess.GetServerRequests().BuyMembership(localPlayer.userId, selectedTier != 0 ? 2 : 1, OnBought);
    }

    public void OnBought(string replyText)
    {
        ordering = false;
        QuadStatusReply reply = JsonText.Read<QuadStatusReply>(replyText);
        if (reply.status != 0)
            return;
        if (localPlayer == null)
            return;
        localPlayer.membership = reply.int3;
        localPlayer.secondBalance = reply.int1;
        localPlayer.firstBalance = reply.int2;
        remainingSeconds = reply.int4;
        if (reply.int3 == 2)
        {
            SetTabEnabled(0, false);
            SetTabEnabled(1, false);
            selectedTier = 1;
        }
        Rebuild();
    }

    public void Close(GameObject button)
    {
        OrvunEngine.Object.Destroy(gameObject);
    }

    // Each entry gives two lines, its name and then its detail; a missing document leaves none.
    public void LoadBenefits()
    {
        TextAsset document = Resources.Load(BenefitAssetName, typeof(TextAsset)) as TextAsset;
        if (document != null)
        {
            XmlDocument xml = new XmlDocument();
            xml.LoadXml(document.text);
            for (int tier = 0; tier < GroupNames.Length; ++tier)
                foreach (XmlNode group in xml.GetElementsByTagName(GroupNames[tier]))
                    foreach (XmlNode entry in group.SelectNodes(TextKeys.benefitPath))
                    {
                        benefits[tier].Add(Attribute(entry, TextKeys.nameAttribute));
                        benefits[tier].Add(Attribute(entry, TextKeys.detailAttribute));
                    }
        }
        Resources.UnloadUnusedAssets();
    }

    static string Attribute(XmlNode entry, string name)
    {
        XmlAttribute attribute = entry.Attributes != null ? entry.Attributes[name] : null;
        return attribute != null ? attribute.Value : "";
    }
}
}
