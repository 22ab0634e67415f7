using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Settings;
using OrvunGame.Text;

namespace OrvunGame.LoginFlow
{
// The registration panel: a new account, or in bind mode an account for the current guest.
public class RegisterPanel : MonoBehaviour
{
    public const string AccountInputName = "RegisterAccountInput";
    public const string PasswordInputName = "RegisterPasswordInput";
    public const string ConfirmInputName = "RegisterConfirmInput";
    public const string SubmitButtonName = "RegisterSubmitButton";
    public const string CloseButtonName = "RegisterCloseButton";

    public bool bindMode { get; set; }

    // The panel from its prefab in the resources, placed in the world.
    public static RegisterPanel Open(bool bind, Vector3 position)
    {
        GameObject prefab = Resources.Load(AccountLoginPanel.RegisterPrefabName, typeof(GameObject)) as GameObject;
        GameObject copy = (GameObject)Instantiate(prefab);
        RegisterPanel panel = copy.GetComponent<RegisterPanel>();
        panel.bindMode = bind;
        copy.transform.position = position;
        Resources.UnloadUnusedAssets();
        return panel;
    }

    void Start()
    {
        PanelAccess.BindHandlerByName(SubmitButtonName, Submit);
        PanelAccess.BindHandlerByName(CloseButtonName, Close);
    }

    public void Submit(GameObject button)
    {
        string account = AccountLoginPanel.TextOf(AccountInputName);
        string password = AccountLoginPanel.TextOf(PasswordInputName);
        string confirmation = AccountLoginPanel.TextOf(ConfirmInputName);
        int refusal = string.IsNullOrEmpty(account) ? 10003
            : string.IsNullOrEmpty(password) ? 10004
            : !string.Equals(password, confirmation, StringComparison.Ordinal) ? 10005 : 0;
        if (refusal != 0)
        {
            MessageBox.ShowAlert(LocalizedText.GetText(refusal), null, null);
            return;
        }
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (requests == null)
            throw new NullReferenceException(typeof(ServerRequests).Name);
        requests.Register(account, password, bindMode ? SettingsStore.PlayerKey : "", OnRegisterReply);
    }

    public void OnRegisterReply(string replyText)
    {
        if (JsonText.Read<ServerReply>(replyText).status != 0)
            return;
        MessageBox.ShowAlert(LocalizedText.GetText(10006), null, null);
        if (bindMode)
            PanelAccess.GetServerRequests().sessionText = AccountLoginPanel.TextOf(AccountInputName);
        Destroy(gameObject);
    }

    public void Close(GameObject button)
    {
        Destroy(gameObject);
    }
}
}
