using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Settings;

namespace OrvunGame.LoginFlow
{
// The login scene's script on the object "Login": a fresh start for the run, then a guest, account
// or web login, the character list, and the character scene (no character yet) or the lobby.
public class Login : MonoBehaviour
{
    // The shell's web view answers a web login to this object and method by name.
    public const string ObjectName = "Login";
    public const string WebLoginButtonName = "WebLoginButton";
    public const string GuestLoginButtonName = "GuestLoginButton";
    public const string WebLoginPath = "/web-login";
    public const int CharacterLevel = 2;
    public const int LobbyLevel = 3;
    const char kWebLoginSeparator = '|';

    public static string webLoginUrl = ServerRequests.ConfiguredUrl() + WebLoginPath;

    // A guest account's only credential: kept in the settings once the server accepted it, and
    // never logged.
    public string guestId = "";
    public bool loggingIn;

    void Awake()
    {
        Application.targetFrameRate = 60;
        ResetLocalData();
        guestId = SettingsStore.PlayerKey;
    }

    void Start()
    {
        PanelAccess.BindHandlerByName(WebLoginButtonName, OpenWebLogin);
        GameObject guestButton = GameObject.Find(GuestLoginButtonName);
        if (guestButton != null)
            PanelAccess.BindHandler(guestButton, GuestLogin);
        try
        {
            PanelAccess.GetGameUtil().ClearPlayers();
        }
        catch (Exception error)
        {
            PopupUtil.ShowAlert(AlertCode.Notice, error.ToString());
        }
        Debug.Log("Login: the login screen is shown");
    }

    // The chat of an earlier login and the voices stored with it go.
    public void ResetLocalData()
    {
        if (MessageStore.instance != null)
        {
            MessageStore.instance.conversations.Clear();
            MessageStore.instance.shared.Clear();
        }
        else
        {
            Debug.LogWarning("Login: there is no message store, so no earlier chat to empty");
        }
        LocalStore store = new LocalStore();
        store.ClearCache();
        store.Close();
    }

    public void OpenWebLogin(GameObject button)
    {
        PlatformUtils.showMiniWebView(webLoginUrl);
    }

    // The text is "name|key"; it holds a credential, so it never reaches the log.
    public void LoginByDravena(string text)
    {
        string[] parts = (text ?? "").Split(kWebLoginSeparator);
        if (parts.Length < 2)
        {
            Debug.LogWarning("Login: the web login page answered no user name and key separated by '" +
                             kWebLoginSeparator + "'; nothing is sent");
            return;
        }
        ServerRequests.Instance.WebLogin(parts[0], parts[1], OnLoginReply);
    }

    // One guest login at a time: the taps while one is on its way send nothing more.
    public void GuestLogin(GameObject button)
    {
        if (loggingIn)
            return;
        loggingIn = true;
        if (string.IsNullOrEmpty(guestId))
            guestId = Guid.NewGuid().ToString("D");
        PanelAccess.GetServerRequests().Login(guestId, "", "", 1, OnLoginReply, () => loggingIn = false);
    }

    public void OnLoginReply(string replyText)
    {
        LoginReply reply = JsonText.Read<LoginReply>(replyText);
        if (reply.status != 0)
        {
            loggingIn = false;
            return;
        }
        SettingsStore.PlayerKey = guestId ?? "";
        ServerRequests requests = PanelAccess.GetServerRequests();
        requests.sessionNumber = reply.sessionNumber;
        requests.sessionText = reply.sessionText;
        requests.GetCharacterList(OnCharacterListReply);
    }

    public void OnCharacterListReply(string replyText)
    {
        loggingIn = false;
        ProfileListReply reply = JsonText.Read<ProfileListReply>(replyText);
        if (reply.status != 0)
            return;
        if (reply.profiles.Count == 0)
        {
            PanelAccess.GoToLevel(CharacterLevel);
            return;
        }
        PlayerProfile profile = reply.profiles[0];
        AvatarModel player = PanelAccess.GetGameUtil().GetOrCreateDancer(profile.playerId, profile.genderFlag,
                                                                         profile.name, profile.first16BitValue);
        if (player == null)
            throw new NullReferenceException(profile.playerId.ToString());
        GameUtil.userId = profile.playerId;
        CopyProfile(profile, player);
        PanelAccess.GoToLevel(LobbyLevel);
    }

    // The record's outfit is both the worn and the saved one.
    public static void CopyProfile(PlayerProfile profile, AvatarModel player)
    {
        player.worn = profile.equipmentList;
        player.equipment = profile.equipmentList;
        player.level = profile.first16BitValue;
        player.playCount = profile.second16BitValue;
        player.firstBalance = profile.int1;
        player.secondBalance = profile.int2;
        player.membership = profile.int3;
        player.statOne = profile.int4;
        player.statTwo = profile.int5;
        player.levelProgress = profile.int6;
        player.levelProgressGoal = profile.int7;
        player.headIcon = profile.text1;
        player.signature = profile.text2;
    }
}
}
