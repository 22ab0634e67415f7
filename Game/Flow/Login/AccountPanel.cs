using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Requests;

namespace OrvunGame.LoginFlow
{
// The lobby's account panel: the account of this login, binding one to a guest, and logging out.
public class AccountPanel : MonoBehaviour
{
    public const string CloseButtonName = "AccountCloseButton";
    public const string BindButtonName = "BindAccountButton";
    public const string LogoutButtonName = "LogoutButton";
    public const string AccountLabelName = "AccountNameLabel";
    public const int LoginLevel = 1;
    static readonly Vector3 kBindPosition = new Vector3(0, 0, -9);

    void Start()
    {
        PanelAccess.BindHandlerByName(CloseButtonName, Close);
        PanelAccess.BindHandlerByName(BindButtonName, OpenBind);
        PanelAccess.BindHandlerByName(LogoutButtonName, Logout);
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (requests == null)
            return;
        PanelAccess.SetLabelTextByName(AccountLabelName, requests.sessionText);
        UIStateTint tint = GameObject.Find(BindButtonName).GetComponent<UIStateTint>();
        if (tint != null)
            tint.SetEnabled(string.IsNullOrEmpty(requests.sessionText));
    }

    public void Close(GameObject button)
    {
        PanelManager.Instance.ClosePanel(PanelManager.AccountPanelName);
    }

    public void OpenBind(GameObject button)
    {
        RegisterPanel.Open(true, kBindPosition);
        PanelManager.Instance.ClosePanel(PanelManager.AccountPanelName);
    }

    // Nothing of the session outlives it: no heartbeat, no leave at quit and no notice from the
    // shell act for the player who logged out.
    public void Logout(GameObject button)
    {
        GameUtil util = PanelAccess.GetGameUtil();
        AvatarModel player = util != null ? util.GetLocalPlayer() : null;
        if (player != null)
            player.Destroy();
        GameUtil.userId = 0;
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (requests != null)
        {
            requests.sessionNumber = 0;
            requests.sessionText = null;
            requests.PublishServerAddress();
        }
        PanelAccess.GoToLevel(LoginLevel);
    }
}
}
