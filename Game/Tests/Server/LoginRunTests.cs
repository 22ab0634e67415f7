using System;
using System.Collections.Generic;
using System.IO;
using System.Net.Sockets;
using System.Runtime.CompilerServices;
using System.Text;
using Mono.Data.Sqlite;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.LoginFlow;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Settings;

namespace OrvunEngineTests
{
// The web host's web views, as a scenario's "webPage" lines load them, and the shell's notice on
// resigning active.
public static partial class WebNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void LoadPage(string url, string body);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int OpenWebViews();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Disconnect(double timeoutSeconds);
}
}

namespace OrvunGameTests
{
// The login scene's flows against the real game server: guest, account and web logins, the
// registration and its binding of a guest, logging out, the chat poll and the lobby menu's
// owned-items request. Scene objects are made here under the names the scenes use.
public class LoginRunTests
{
    sealed class Scene : IDisposable
    {
        public readonly ServerRequestRunTests.GameServer server;
        public readonly ServerRequests requests;
        public readonly GameUtil util;
        public readonly MessageStore messages;
        readonly List<GameObject> made = new List<GameObject>();

        public Scene() : this(600) { }

        public Scene(int sessionSeconds)
        {
            server = new ServerRequestRunTests.GameServer(sessionSeconds);
            requests = ServerRequestRunTests.NewRoot(server.address);
            GameUtil.userId = 0;
            GameObject root = GameObject.Find(PanelAccess.RootName);
            GameObject utility = new GameObject(PanelAccess.UtilityName);
            utility.transform.parent = root.transform;
            util = utility.AddComponent<GameUtil>();
            GameObject store = new GameObject(MessageStore.ObjectName);
            store.transform.parent = root.transform;
            messages = store.AddComponent<MessageStore>();
            made.Add(root);
            WaitIndicatorStandIn.Show();
        }

        public GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            this.made.Add(made);
            return made;
        }

        // An input field as the panels have it: the field and its label.
        public UITextField Field(string name, string text)
        {
            GameObject field = Make(name);
            new GameObject("Text").AddComponent<UITextBlock>().transform.parent = field.transform;
            UITextField input = field.AddComponent<UITextField>();
            input.value = text;
            return input;
        }

        public void MakeAll(params string[] names)
        {
            foreach (string name in names)
                Make(name);
        }

        public Login LoginObject()
        {
            Make(Login.WebLoginButtonName);
            Make(Login.GuestLoginButtonName);
            return Make(Login.ObjectName).AddComponent<Login>();
        }

        public void Dispose()
        {
            WaitIndicatorStandIn.Stop();
            foreach (GameObject gone in made)
                if (gone != null)
                    OrvunEngine.Object.DestroyImmediate(gone);
            GameUtil.userId = 0;
            server.Dispose();
        }
    }

    static void ClearSettings()
    {
        SettingsStore.PlayerKey = "";
        SettingsStore.SavedAccountName = "";
        SettingsStore.RememberAccount = 1;
    }

    static int Count(string log, string text)
    {
        int count = 0;
        for (int at = log.IndexOf(text, StringComparison.Ordinal); at >= 0; at = log.IndexOf(text, at + 1, StringComparison.Ordinal))
            ++count;
        return count;
    }

    static string Reply(Action<ReplyCallback> send)
    {
        string reply = null;
        send(text => reply = text);
        ServerRequestRunTests.RunUntil(() => reply != null, 20);
        Assert.IsTrue(reply != null, "the server answered");
        return reply;
    }

    // The web login page's form, as a browser posts it: the reply's body.
    static string PostForm(string address, string path, string form)
    {
        Uri uri = new Uri(address);
        using (TcpClient client = new TcpClient(uri.Host, uri.Port))
        using (NetworkStream stream = client.GetStream())
        {
            byte[] request = Encoding.ASCII.GetBytes("POST " + path + " HTTP/1.1\r\nHost: " + uri.Host +
                "\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                form.Length + "\r\n\r\n" + form);
            stream.Write(request, 0, request.Length);
            string reply = new StreamReader(stream, Encoding.UTF8).ReadToEnd();
            int body = reply.IndexOf("\r\n\r\n", StringComparison.Ordinal);
            return body < 0 ? reply : reply.Substring(body + 4);
        }
    }

    static void DismissAlerts()
    {
        while (WebNatives.OldestAlert() != "none")
            WebNatives.TouchAlertButton(0);
        ServerRequestRunTests.RunUntil(() => false, 0.1);
    }

    // A refused login as the server answers it: a wrong password.
    static string RefusedLogin(ServerRequests requests)
    {
        string refused = Reply(done => requests.Login("", "nobody1", "wrong-pass-1", 0, done));
        Assert.AreEqual(20, JsonText.Read<ServerReply>(refused).status);
        DismissAlerts();
        return refused;
    }

    [Test]
    public void TheFirstGuestLoginKeepsItsGuidOnlyOnceTheServerAcceptedItAndTheNextReusesIt()
    {
        ClearSettings();
        using (Scene scene = new Scene())
        {
            Application.targetFrameRate = 30;
            Login login = scene.LoginObject();
            Assert.AreEqual(60, Application.targetFrameRate, "the frame rate is set at Awake, before Start");
            Assert.AreEqual("", login.guestId);
            string refused = RefusedLogin(scene.requests);
            ServerRequestRunTests.RunUntil(() => false, 0.1);

            login.GuestLogin(null);
            string guid = login.guestId;
            Guid parsed;
            Assert.IsTrue(guid.Length == 36 && Guid.TryParse(guid, out parsed), "a GUID in its hyphenated form: " + guid);
            login.OnLoginReply(refused);
            Assert.AreEqual("", SettingsStore.PlayerKey, "a refused reply stores nothing");
            string log = ServerRequestRunTests.Logged(() => {
                ServerRequestRunTests.RunUntil(() => SettingsStore.PlayerKey.Length != 0 &&
                                                     Count(scene.server.Log, "/get-character-list") == 1, 20);
                ServerRequestRunTests.RunUntil(() => false, 0.3);
            });
            Assert.AreEqual(guid, SettingsStore.PlayerKey);
            Assert.IsTrue(scene.requests.sessionNumber != 0, "the login ticket is kept");
            // A new guest has no character yet: the character scene (2) through the loading scene.
            Assert.Contains("PanelAccess: there is no level 2", log);
            Assert.IsTrue(log.IndexOf(guid, StringComparison.Ordinal) < 0, "the GUID is never logged");
            Assert.IsTrue(scene.server.Log.IndexOf(guid, StringComparison.Ordinal) < 0, "nor in the server's log");

            // The second attempt of the run sends the same GUID: the same account, now with a character.
            Assert.AreEqual(0, JsonText.Read<ServerReply>(Reply(done => scene.requests.CreateCharacter(1, "Gina", done))).status);
            login.GuestLogin(null);
            Assert.AreEqual(guid, login.guestId);
            ServerRequestRunTests.RunUntil(() => GameUtil.userId != 0, 20);
            Assert.IsTrue(GameUtil.userId != 0, "the guest's character became the local player");
            Assert.AreEqual("Gina", scene.util.GetDancer(GameUtil.userId).displayName);
        }
    }

    [Test]
    public void ACharacterListTakesItsFirstRecordAsTheLocalPlayerAndGoesToTheLobby()
    {
        ClearSettings();
        using (Scene scene = new Scene())
        {
            Login login = scene.LoginObject();
            Assert.AreEqual(0, JsonText.Read<ServerReply>(Reply(done => scene.requests.Register("lobbyist1", "lobby-pass-1", "", done))).status);
            scene.requests.sessionNumber = JsonText.Read<LoginReply>(Reply(done => scene.requests.Login("", "lobbyist1", "lobby-pass-1", 0, done))).sessionNumber;
            string created = Reply(done => scene.requests.CreateCharacter(0, "Lobbyist", done));
            PlayerProfile expected = JsonText.Read<ProfileListReply>(created).profiles[0];
            Natives.BeginLogCapture();
            scene.requests.Login("", "lobbyist1", "lobby-pass-1", 0, login.OnLoginReply);
            ServerRequestRunTests.RunUntil(() => GameUtil.userId != 0, 20);
            ServerRequestRunTests.RunUntil(() => false, 0.2);
            string log = string.Join("\n", Natives.EndLogCapture());
            Assert.AreEqual((long)expected.playerId, GameUtil.userId);
            Assert.AreEqual(1, scene.util.dancers.Count);
            AvatarModel player = scene.util.GetDancer(GameUtil.userId);
            Assert.AreEqual("Lobbyist", player.displayName);
            Assert.AreEqual(expected.first16BitValue, player.level);
            Assert.AreEqual(expected.equipmentList, player.worn);
            Assert.AreEqual(expected.equipmentList, player.equipment);
            Assert.AreEqual((int)expected.second16BitValue, player.playCount);
            Assert.AreEqual(expected.int1, player.firstBalance);
            Assert.AreEqual("lobbyist1", scene.requests.sessionText);
            Assert.Contains("PanelAccess: there is no level 3", log);
            Assert.AreEqual("", SettingsStore.PlayerKey, "an account login writes back the empty guest id");
            // The server keeps one character an account; of a list of two, in the server's form,
            // only the first becomes the local player.
            ProfileListReply two = new ProfileListReply();
            foreach (int offset in new[] { 10, 20 })
            {
                PlayerProfile record = JsonText.Read<ProfileListReply>(created).profiles[0];
                record.playerId += offset;
                record.name = "Record" + offset;
                two.profiles.Add(record);
            }
            login.OnCharacterListReply(JsonText.Write(two));
            Assert.AreEqual((long)two.profiles[0].playerId, GameUtil.userId);
            Assert.AreEqual("Record10", scene.util.GetDancer(GameUtil.userId).displayName);
            Assert.IsTrue(!scene.util.HasDancer(two.profiles[1].playerId), "the second record makes no dancer");
            Assert.AreEqual(2, scene.util.dancers.Count, "the earlier player and the list's first");
        }
    }

    [Test]
    public void AWebLoginPageLineLogsInThroughWebLoginAndATextWithoutBarSendsNothing()
    {
        ClearSettings();
        using (Scene scene = new Scene())
        {
            Login login = scene.LoginObject();
            ServerRequestRunTests.RunUntil(() => false, 0.1);
            Assert.AreEqual(0, JsonText.Read<ServerReply>(Reply(done => scene.requests.Register("alice", "alice-pass-1", "", done))).status);
            // The server's page answers the key for the account.
            string page = PostForm(scene.server.address, "/web-login/key", "account=alice&password=alice-pass-1");
            Assert.Contains("loginResult|", page);
            string key = JsonText.Read<Dictionary<string, string>>(page.Substring(page.IndexOf('{')))["key"];

            string log = ServerRequestRunTests.Logged(() => {
                login.LoginByDravena("alice");
                ServerRequestRunTests.RunUntil(() => false, 0.3);
            });
            Assert.Contains("no user name and key separated by '|'", log);
            Assert.AreEqual(0, Count(scene.server.Log, "POST /web-login "));

            // The shell's web view reads the page and answers the object "Login".
            login.OpenWebLogin(null);
            Assert.AreEqual(1, WebNatives.OpenWebViews());
            WebNatives.LoadPage(Login.webLoginUrl, "<html>loginResult|{\"username\":\"alice\",\"key\":\"" + key + "\"}</html>");
            ServerRequestRunTests.RunUntil(() => Count(scene.server.Log, "/get-character-list") == 1, 20);
            Assert.AreEqual(1, Count(scene.server.Log, "POST /web-login 200 0 "));
            Assert.AreEqual("alice", scene.requests.sessionText);
            Assert.IsTrue(log.IndexOf(key, StringComparison.Ordinal) < 0, "the key is never logged");
            // Of a text of three parts only the name and the key are sent: a fresh key logs in.
            page = PostForm(scene.server.address, "/web-login/key", "account=alice&password=alice-pass-1");
            string second = JsonText.Read<Dictionary<string, string>>(page.Substring(page.IndexOf('{')))["key"];
            login.LoginByDravena("alice|" + second + "|more");
            ServerRequestRunTests.RunUntil(() => Count(scene.server.Log, "/get-character-list") == 2, 20);
            Assert.AreEqual(2, Count(scene.server.Log, "POST /web-login 200 0 "), scene.server.Log);
        }
    }

    // The checks in their order, each with the alert it shows; a failing check sends nothing.
    [Test]
    public void TheAccountPanelsCheckTheirInputsInOrderAndSendOnlyWhatPasses()
    {
        ClearSettings();
        using (Scene scene = new Scene())
        {
            scene.LoginObject();
            var cases = new[] {
                new { panel = "login", account = "", password = "pw", confirm = "", alert = "Please enter your account name." },
                new { panel = "login", account = "someone1", password = "", confirm = "", alert = "Please enter your password." },
                new { panel = "register", account = "", password = "", confirm = "", alert = "Please choose an account name." },
                new { panel = "register", account = "someone1", password = "", confirm = "", alert = "Please choose a password." },
                new { panel = "register", account = "someone1", password = "Pw-secret1", confirm = "pw-secret1", alert = "The two passwords differ." },
            };
            UITextField loginAccount = scene.Field(AccountLoginPanel.AccountInputName, "");
            UITextField loginPassword = scene.Field(AccountLoginPanel.PasswordInputName, "");
            GameObject toggle = scene.Make(AccountLoginPanel.RememberToggleName);
            toggle.AddComponent<UITickBox>();
            scene.MakeAll(AccountLoginPanel.LoginButtonName, AccountLoginPanel.RegisterButtonName,
                          AccountLoginPanel.CloseButtonName, RegisterPanel.SubmitButtonName, RegisterPanel.CloseButtonName);
            AccountLoginPanel loginPanel = scene.Make("AccountLoginPanel").AddComponent<AccountLoginPanel>();
            loginPanel.rememberToggle = toggle;
            UITextField account = scene.Field(RegisterPanel.AccountInputName, "");
            UITextField password = scene.Field(RegisterPanel.PasswordInputName, "");
            UITextField confirm = scene.Field(RegisterPanel.ConfirmInputName, "");
            RegisterPanel register = scene.Make("RegisterPanel").AddComponent<RegisterPanel>();
            foreach (var c in cases)
            {
                if (c.panel == "login")
                {
                    loginAccount.value = c.account;
                    loginPassword.value = c.password;
                    loginPanel.OnLogin(null);
                }
                else
                {
                    account.value = c.account;
                    password.value = c.password;
                    confirm.value = c.confirm;
                    register.Submit(null);
                }
                Assert.Contains("|" + c.alert + "|", WebNatives.OldestAlert());
                DismissAlerts();
            }
            ServerRequestRunTests.RunUntil(() => false, 0.3);
            Assert.AreEqual(0, Count(scene.server.Log, "POST /login ") + Count(scene.server.Log, "POST /register "));

            // Texts that differ only in case differ; equal ones register.
            confirm.value = "Pw-secret1";
            register.Submit(null);
            ServerRequestRunTests.RunUntil(() => WebNatives.OldestAlert() != "none", 20);
            Assert.Contains("|Your account is ready.|", WebNatives.OldestAlert());
            DismissAlerts();
            Assert.IsTrue(register == null, "the panel closed itself");
        }
    }

    [Test]
    public void TheRememberBoxStoresTheNameEvenForAFailedLoginAndUncheckedClearsIt()
    {
        ClearSettings();
        using (Scene scene = new Scene())
        {
            scene.LoginObject();
            scene.Field(AccountLoginPanel.AccountInputName, "");
            UITextField password = scene.Field(AccountLoginPanel.PasswordInputName, "");
            UITickBox box = scene.Make(AccountLoginPanel.RememberToggleName).AddComponent<UITickBox>();
            box.startOn = false;
            scene.MakeAll(AccountLoginPanel.LoginButtonName, AccountLoginPanel.RegisterButtonName,
                          AccountLoginPanel.CloseButtonName);
            SettingsStore.SavedAccountName = "stored1";
            AccountLoginPanel panel = scene.Make("AccountLoginPanel").AddComponent<AccountLoginPanel>();
            ServerRequestRunTests.RunUntil(() => false, 0.1);
            UITextField account = GameObject.Find(AccountLoginPanel.AccountInputName).GetComponent<UITextField>();
            Assert.AreEqual("stored1", account.value, "the remembered name is shown");
            Assert.IsTrue(box.isOn, "the remember flag 1 checks the box");

            account.value = "forgetful1";
            password.value = "not-the-password";
            panel.OnLogin(null);
            Assert.AreEqual(1, SettingsStore.RememberAccount);
            Assert.AreEqual("forgetful1", SettingsStore.SavedAccountName, "stored before the reply came");
            ServerRequestRunTests.RunUntil(() => WebNatives.OldestAlert() != "none", 20);
            Assert.Contains("The account name or the password is wrong.", WebNatives.OldestAlert());
            DismissAlerts();
            Assert.AreEqual("forgetful1", SettingsStore.SavedAccountName, "kept though the login failed");

            box.isOn = false;
            panel.OnLogin(null);
            Assert.AreEqual(0, SettingsStore.RememberAccount);
            Assert.AreEqual("", SettingsStore.SavedAccountName);
            ServerRequestRunTests.RunUntil(() => WebNatives.OldestAlert() != "none", 20);
            DismissAlerts();
        }
    }

    [Test]
    public void ABindSendsTheStoredGuestIdAndANewAccountSendsNone()
    {
        ClearSettings();
        using (Scene scene = new Scene())
        {
            Login login = scene.LoginObject();
            login.GuestLogin(null);
            ServerRequestRunTests.RunUntil(() => SettingsStore.PlayerKey.Length != 0, 20);
            string guid = SettingsStore.PlayerKey;
            scene.MakeAll(RegisterPanel.SubmitButtonName, RegisterPanel.CloseButtonName);
            var cases = new[] {
                new { bind = true, account = "binder1", device = guid },
                new { bind = false, account = "fresh1", device = "" },
            };
            foreach (var c in cases)
            {
                UITextField account = scene.Field(RegisterPanel.AccountInputName, c.account);
                UITextField password = scene.Field(RegisterPanel.PasswordInputName, "bind-pass-1");
                UITextField confirm = scene.Field(RegisterPanel.ConfirmInputName, "bind-pass-1");
                RegisterPanel register = scene.Make("RegisterPanel").AddComponent<RegisterPanel>();
                register.bindMode = c.bind;
                scene.requests.sessionText = null;
                // The body as it travels, read by the web host's own server.
                scene.requests.baseUrl = WebNatives.Url("").TrimEnd('/');
                int sent = WebNatives.CountRequests("/register");
                register.Submit(null);
                ServerRequestRunTests.RunUntil(() => WebNatives.CountRequests("/register") > sent, 20);
                string body = Uri.UnescapeDataString(WebNatives.LastRequest("/register", "Content-Type").Replace('+', ' '));
                Assert.Contains("\"text\":\"" + c.device + "\"", body);
                Assert.Contains("\"secondText\":\"" + c.account + "\"", body);
                ServerRequestRunTests.RunUntil(() => WebNatives.OldestAlert() != "none", 20);
                DismissAlerts();
                // The real server's acceptance: a bind names the session's account.
                scene.requests.baseUrl = scene.server.address;
                register.Submit(null);
                ServerRequestRunTests.RunUntil(() => WebNatives.OldestAlert() != "none", 20);
                Assert.Contains("Your account is ready.", WebNatives.OldestAlert());
                DismissAlerts();
                Assert.AreEqual(c.bind ? c.account : null, scene.requests.sessionText);
                Assert.IsTrue(register == null, "the panel closed itself");
                if (c.bind)
                {
                    // Opened after the bind, the account panel shows the bound name and takes no
                    // second bind.
                    UITextBlock label = scene.Make(AccountPanel.AccountLabelName).AddComponent<UITextBlock>();
                    GameObject bindButton = scene.Make(AccountPanel.BindButtonName);
                    bindButton.AddComponent<BoxCollider>();
                    bindButton.AddComponent<UIStateTint>();
                    scene.MakeAll(AccountPanel.CloseButtonName, AccountPanel.LogoutButtonName);
                    scene.Make(PanelManager.AccountPanelName).AddComponent<AccountPanel>();
                    ServerRequestRunTests.RunUntil(() => false, 0.1);
                    Assert.AreEqual(c.account, label.text);
                    Assert.IsTrue(!bindButton.GetComponent<Collider>().enabled, "the bind button is disabled");
                }
                foreach (UITextField field in new[] { account, password, confirm })
                    OrvunEngine.Object.DestroyImmediate(field.gameObject);
            }
        }
    }

    // Five taps of the guest button before its reply send one login.
    [Test]
    public void TheGuestButtonTappedFiveTimesSendsOneLogin()
    {
        ClearSettings();
        using (Scene scene = new Scene())
        {
            Login login = scene.LoginObject();
            for (int tap = 0; tap < 5; ++tap)
                login.GuestLogin(null);
            ServerRequestRunTests.RunUntil(() => Count(scene.server.Log, "/get-character-list") == 1, 20);
            ServerRequestRunTests.RunUntil(() => false, 0.3);
            Assert.AreEqual(1, Count(scene.server.Log, "POST /login "));
            Assert.IsTrue(!login.loggingIn, "the button answers again once the login is through");
        }
    }

    [Test]
    public void LoggingOutEndsTheHeartbeatTheLeaveAndTheShellsNotice()
    {
        ClearSettings();
        using (Scene scene = new Scene())
        {
            Login login = scene.LoginObject();
            login.GuestLogin(null);
            ServerRequestRunTests.RunUntil(() => SettingsStore.PlayerKey.Length != 0, 20);
            Assert.AreEqual(0, JsonText.Read<ServerReply>(Reply(done => scene.requests.CreateCharacter(0, "Leaver", done))).status);
            login.GuestLogin(null);
            ServerRequestRunTests.RunUntil(() => GameUtil.userId != 0, 20);
            ServerRequestRunTests.Advance(1.2);
            ServerRequestRunTests.RunUntil(() => ServerRequestRunTests.Heartbeats(scene.server) >= 1, 20);
            Assert.IsTrue(ServerRequestRunTests.Heartbeats(scene.server) >= 1, "a heartbeat while logged in");
            // Resigning active while logged in posts the leave notice.
            scene.requests.PublishServerAddress();
            WebNatives.Disconnect(2);
            ServerRequestRunTests.RunUntil(() => Count(scene.server.Log, "/mingame") == 1, 20);
            Assert.AreEqual(1, Count(scene.server.Log, "/mingame"));
            ServerRequestRunTests.RunUntil(() => false, 0.5);
            int beats = ServerRequestRunTests.Heartbeats(scene.server);

            scene.MakeAll(AccountPanel.CloseButtonName, AccountPanel.BindButtonName, AccountPanel.LogoutButtonName);
            AccountPanel panel = scene.Make(PanelManager.AccountPanelName).AddComponent<AccountPanel>();
            ServerRequestRunTests.RunUntil(() => false, 0.1);
            panel.Logout(null);
            Assert.AreEqual(0L, GameUtil.userId);
            Assert.AreEqual(0, scene.requests.sessionNumber);
            Assert.AreEqual(null, scene.requests.sessionText);
            ServerRequestRunTests.Advance(61);
            // The shell was given id 0: resigning active posts no leave notice.
            WebNatives.Disconnect(2);
            ServerRequestRunTests.RunUntil(() => false, 0.5);
            Assert.AreEqual(beats, ServerRequestRunTests.Heartbeats(scene.server), "no heartbeat after the logout: " + scene.server.Log);
            Assert.AreEqual(1, Count(scene.server.Log, "/mingame"));
        }
    }

    [Test]
    public void APollFilesTheChannelsMessagesInTheSharedListAndMovesTheMark()
    {
        ClearSettings();
        using (Scene scene = new Scene())
        {
            Login login = scene.LoginObject();
            login.GuestLogin(null);
            ServerRequestRunTests.RunUntil(() => SettingsStore.PlayerKey.Length != 0, 20);
            Assert.AreEqual(0, JsonText.Read<ServerReply>(Reply(done => scene.requests.CreateCharacter(0, "Poller", done))).status);
            login.GuestLogin(null);
            ServerRequestRunTests.RunUntil(() => GameUtil.userId != 0, 20);
            long id = GameUtil.userId;
            Assert.AreEqual(0, JsonText.Read<ServerReply>(Reply(done => scene.requests.SendChat(id, new RecordingDescription {
                shortValue = 0, secondText = "hello all", value = 2 }, done))).status);
            scene.messages.Poll(2);
            ServerRequestRunTests.RunUntil(() => scene.messages.shared.Count != 0, 20);
            Assert.AreEqual(1, scene.messages.shared.Count);
            ChatMessage message = scene.messages.shared[0];
            Assert.AreEqual("Poller", message.senderName);
            Assert.AreEqual("hello all", message.content);
            Assert.AreEqual(2, message.channel);
            Assert.IsTrue(scene.messages.lastSeen[2] != 0, "the mark moved");
            // The next poll asks after the mark: nothing new.
            int mark = scene.messages.lastSeen[2];
            scene.messages.Poll(2);
            ServerRequestRunTests.RunUntil(() => Count(scene.server.Log, "POST /get-messages 200 0 ") == 2, 20);
            ServerRequestRunTests.RunUntil(() => false, 0.2);
            Assert.AreEqual(1, scene.messages.shared.Count);
            Assert.AreEqual(mark, scene.messages.lastSeen[2]);
        }
    }

    [Test]
    public void TheMenusWardrobeButtonPressedTwiceSendsTwoRequests()
    {
        ClearSettings();
        using (Scene scene = new Scene())
        {
            Login login = scene.LoginObject();
            login.GuestLogin(null);
            ServerRequestRunTests.RunUntil(() => SettingsStore.PlayerKey.Length != 0, 20);
            Assert.AreEqual(0, JsonText.Read<ServerReply>(Reply(done => scene.requests.CreateCharacter(0, "Dresser", done))).status);
            login.GuestLogin(null);
            ServerRequestRunTests.RunUntil(() => GameUtil.userId != 0, 20);
            foreach (string button in LobbyMenuPanel.ButtonNames)
                scene.Make(button);
            scene.Make("LobbyMenu").AddComponent<LobbyMenuPanel>();
            ServerRequestRunTests.RunUntil(() => false, 0.1);
            // The fourth button, pressed twice.
            UIEventHooks wardrobe = GameObject.Find(LobbyMenuPanel.ButtonNames[3]).GetComponent<UIEventHooks>();
            wardrobe.clickHook(null);
            wardrobe.clickHook(null);
            ServerRequestRunTests.RunUntil(() => Count(scene.server.Log, "POST /get-owned-items 200 0 ") == 2, 20);
            Assert.AreEqual(2, Count(scene.server.Log, "POST /get-owned-items 200 0 "));
        }
    }

    static long VoiceRows()
    {
        using (SqliteConnection connection = new SqliteConnection("URI=file:" + LocalStore.FilePath()))
        {
            connection.Open();
            using (SqliteCommand count = connection.CreateCommand())
            {
                count.CommandText = "SELECT COUNT(*) FROM " + LocalStore.TableName;
                return (long)count.ExecuteScalar();
            }
        }
    }

    // A new run starts without the chat and the voices of an earlier login.
    [Test]
    public void TheLoginScreenEmptiesTheChatAndTheStoredVoices()
    {
        ClearSettings();
        using (Scene scene = new Scene())
        {
            LocalStore store = new LocalStore();
            Assert.IsTrue(store.IsOpen, "the store opens in " + LocalStore.FilePath());
            store.Close();
            using (SqliteConnection connection = new SqliteConnection("URI=file:" + LocalStore.FilePath()))
            {
                connection.Open();
                using (SqliteCommand insert = connection.CreateCommand())
                {
                    insert.CommandText = "INSERT INTO " + LocalStore.TableName + " VALUES ('k1', 'Sam', 'Me', x'0102')";
                    insert.ExecuteNonQuery();
                }
            }
            Assert.AreEqual(1L, VoiceRows());
            scene.messages.shared.Add(new ChatMessage { content = "old" });
            scene.messages.conversations["Ana"] = new List<ChatMessage> { new ChatMessage { content = "old" } };
            scene.LoginObject();
            Assert.AreEqual(0, scene.messages.shared.Count);
            Assert.AreEqual(0, scene.messages.conversations.Count);
            Assert.AreEqual(0L, VoiceRows());
        }
    }
}
}
