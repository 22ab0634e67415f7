using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Text;

namespace OrvunGame.Shop
{
// A lobby panel of fixed offers for the game's currencies: each offer button asks in the native
// confirm box, and a confirmed offer is bought with one request. An order carries no key of its
// own, so the server could not tell a repeated press from a second order: one order is in flight
// at a time, and presses wait for its reply.
public class OfferPanel : MonoBehaviour
{
    public const string CloseButtonName = "OfferCloseButton";
    public const string MembershipButtonName = "OfferMembershipButton";
    public const string MembershipPanelName = "MembershipPanel";
    public static readonly string[] ButtonNames = { "OfferItem0", "OfferItem1", "OfferItem2", "OfferItem3", "OfferItem4" };
    public static readonly int[] OfferIds = { 1020, 1021, 1022, 1023, 1024 };
    public static readonly int[] TextIds = { 10007, 10008, 10009, 10010, 10011 };

    public readonly Dictionary<int, string> offers = new Dictionary<int, string>();
    public bool ordering;
    // A confirm of this panel's is up: two presses in one frame ask once, and Close waits for the
    // answer, so no confirm outlives its panel.
    public bool asking;
    Dictionary<string, int> buttonIndexes;

    protected virtual string PanelName { get { return PanelManager.OfferPanelName; } }
    protected virtual string CloseName { get { return CloseButtonName; } }
    protected virtual string[] Buttons { get { return ButtonNames; } }
    protected virtual int[] Offers { get { return OfferIds; } }
    protected virtual int[] Texts { get { return TextIds; } }
    // The refill panel has no way to the membership.
    protected virtual string MembershipButton { get { return MembershipButtonName; } }
    // The buttons the name map holds: the first button is not among them and takes the first offer.
    protected virtual int FirstMapped { get { return 1; } }

    void Start()
    {
        PanelAccess.BindHandlerByName(CloseName, Close);
        foreach (string name in Buttons)
            PanelAccess.BindHandlerByName(name, OnOfferClicked);
        if (MembershipButton != null)
            PanelAccess.BindHandlerByName(MembershipButton, OpenMembership);
        for (int i = 0; i < Offers.Length; ++i)
            offers[Offers[i]] = LocalizedText.GetText(Texts[i]);
        Debug.Log("Lobby: panel " + gameObject.name + " is shown");
    }

    public void Close(GameObject button)
    {
        if (asking)
            return;
        ShopScreens.Close(PanelName, gameObject);
    }

    public void OpenMembership(GameObject button)
    {
        ShopScreens.OpenOver(MembershipPanelName);
    }

    public int OfferOf(string buttonName)
    {
        if (buttonIndexes == null)
        {
            buttonIndexes = new Dictionary<string, int>();
            for (int i = FirstMapped; i < Buttons.Length; ++i)
                buttonIndexes.Add(Buttons[i], i - FirstMapped);
        }
        int index;
        return buttonIndexes.TryGetValue(buttonName, out index) ? Offers[index + FirstMapped] : Offers[0];
    }

    public void OnOfferClicked(GameObject button)
    {
        if (button == null || button.name == null || ordering || asking)
            return;
        int offer = OfferOf(button.name);
        asking = true;
        MessageBox.ShowConfirm(offers[offer], OnConfirm, offer, null);
    }

    public void OnConfirm(bool confirmed, object userData)
    {
        asking = false;
        if (!confirmed || ordering)
            return;
        AvatarModel player = PanelManager.LocalPlayer(PanelAccess.FindGameUtil());
        if (player == null)
            return;
        ServerRequests requests = PanelAccess.GetServerRequests();
        int offer = (int)userData;
        ordering = true;
        requests.BuyOffer(player.userId, offer, OnOfferReply);
    }

    public void OnOfferReply(string replyText)
    {
        ordering = false;
        QuadStatusReply reply = JsonText.Read<QuadStatusReply>(replyText);
        AvatarModel player = PanelManager.LocalPlayer(PanelAccess.FindGameUtil());
        if (reply.status != 0)
            return;
        if (player == null)
            return;
        player.secondBalance = reply.int2;
        player.firstBalance = reply.int1;
        OnBought(player, reply);
    }

    protected virtual void OnBought(AvatarModel player, QuadStatusReply reply) {}
}
}
