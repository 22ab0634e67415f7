using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Requests;
using OrvunGame.Settings;
using OrvunGame.Text;

namespace OrvunGame.LoginFlow
{
// The account login panel: an account name and password, a box to remember the name, and the
// way to the registration panel.
public class AccountLoginPanel : MonoBehaviour
{
    public const string AccountInputName = "LoginAccountInput";
    public const string PasswordInputName = "LoginPasswordInput";
    public const string RememberToggleName = "RememberToggle";
    public const string LoginButtonName = "LoginButton";
    public const string RegisterButtonName = "OpenRegisterButton";
    public const string CloseButtonName = "LoginCloseButton";
    public const string RegisterPrefabName = "RegisterPanel";
    static readonly Vector3 kRegisterPosition = new Vector3(0, 0, -1);

    public GameObject rememberToggle;

    void Start()
    {
        Find(AccountInputName).GetComponent<UITextField>().value = SettingsStore.SavedAccountName;
        rememberToggle = Find(RememberToggleName);
        if (SettingsStore.RememberAccount == 1)
            rememberToggle.GetComponent<UITickBox>().isOn = true;
        PanelAccess.BindHandlerByName(LoginButtonName, OnLogin);
        PanelAccess.BindHandlerByName(RegisterButtonName, OpenRegister);
        PanelAccess.BindHandlerByName(CloseButtonName, Close);
    }

    // Required objects: a missing one names itself.
    public static GameObject Find(string name)
    {
        GameObject found = GameObject.Find(name);
        if (found == null)
            throw new NullReferenceException(name);
        return found;
    }

    public static string TextOf(string inputName)
    {
        return Find(inputName).GetComponent<UITextField>().value;
    }

    public void OnLogin(GameObject button)
    {
        string account = TextOf(AccountInputName);
        string password = TextOf(PasswordInputName);
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (requests == null)
            throw new NullReferenceException(typeof(ServerRequests).Name);
        if (string.IsNullOrEmpty(account))
        {
            MessageBox.ShowAlert(LocalizedText.GetText(10001), null, null);
            return;
        }
        if (string.IsNullOrEmpty(password))
        {
            MessageBox.ShowAlert(LocalizedText.GetText(10002), null, null);
            return;
        }
        Login login = Find(Login.ObjectName).GetComponent<Login>();
        requests.Login("", account, password, 0, login.OnLoginReply);
        SettingsStore.RememberAccount = rememberToggle.GetComponent<UITickBox>().isOn ? 1 : 0;
        SettingsStore.SavedAccountName = SettingsStore.RememberAccount == 1 ? account : "";
    }

    public void OpenRegister(GameObject button)
    {
        RegisterPanel.Open(false, kRegisterPosition);
        Destroy(gameObject);
    }

    public void Close(GameObject button)
    {
        Destroy(gameObject);
    }
}
}
