using OrvunEngine;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Records;

namespace OrvunGame.Shop
{
// The offers of plays: as the offer panel, and a bought refill also sets the play count, which the
// lobby's six icons and its play-count label show (the label the plays beyond six).
public class RefillPanel : OfferPanel
{
    public const string RefillCloseButtonName = "RefillCloseButton";
    public static readonly string[] RefillButtonNames = { "RefillItem0", "RefillItem1", "RefillItem2" };
    public static readonly int[] RefillOfferIds = { 233, 234, 235 };
    public static readonly int[] RefillTextIds = { 10012, 10013, 10014 };

    protected override string PanelName { get { return PanelManager.RefillPanelName; } }
    protected override string CloseName { get { return RefillCloseButtonName; } }
    protected override string[] Buttons { get { return RefillButtonNames; } }
    protected override int[] Offers { get { return RefillOfferIds; } }
    protected override int[] Texts { get { return RefillTextIds; } }
    protected override int FirstMapped { get { return 0; } }
    protected override string MembershipButton { get { return null; } }

    // The reply's fourth value is 0 when its play count is valid.
    protected override void OnBought(AvatarModel player, QuadStatusReply reply)
    {
        if (reply.int4 == 0)
            player.playCount = reply.int3;
        PanelManager.Instance.ShowPlayCount(player.playCount);
        GameObject label = GameObject.Find(PanelManager.PlayCountObjectName);
        PlayCountLabel count = label != null ? label.GetComponent<PlayCountLabel>() : null;
        if (count != null)
            count.SetCount(Mathf.Max(player.playCount - PanelManager.PlayIcons, 0));
    }
}
}
