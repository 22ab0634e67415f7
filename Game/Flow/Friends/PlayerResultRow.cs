using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Dancers;
using OrvunGame.Panels;
using OrvunGame.Records;
using OrvunGame.Text;

namespace OrvunGame.FriendsFlow
{
// One player found by a search, a shake or nearby, asked to be a friend with a press.
public class PlayerResultRow : PlayerRow
{
    public const string AddName = "RowAdd";
    public const int RequestSentText = 10018;
    static readonly string[] kChildren = { IconName, ValueName, KeyName, NameName, ColourName };

    void Awake()
    {
        BindButton(AddName, OnAdd);
        Register(kChildren);
        PanelAccess.BindHandler(gameObject, OnRowClicked);
    }

    public void SetIcon(string sprite) { SetSpriteName(IconName, sprite); }

    // The row itself takes the press so that it does not fall through to what lies behind.
    public void OnRowClicked(GameObject row) {}

    public void OnAdd(GameObject button)
    {
        AvatarModel local = ScreenLinks.LocalAvatar();
        if (local != null)
            PanelAccess.GetServerRequests().SendFriendRequest(local.userId, Key, OnAddReplied);
    }

    public void OnAddReplied(string replyText)
    {
        if (JsonText.Read<ServerReply>(replyText).status == 0)
            MessageBox.ShowAlert(LocalizedText.GetText(RequestSentText), null, null);
    }
}
}
