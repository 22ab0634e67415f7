using System;
using System.Collections;
using System.Collections.Generic;
using System.Net;
using System.Text;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Dancers;
using OrvunGame.Json;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Text;

namespace OrvunGame.Requests
{
// The game's only way to its server: every operation writes its body record as JSON, posts it as
// the one form field of a request and hands the reply text to its callback. Requests run as
// coroutines of this component and all end when its coroutines are stopped. The server keeps the
// session in a cookie, which the engine's transfers keep for the run.
public class ServerRequests : MonoBehaviour
{
    public const string ServerUrlVariable = "ORVUN_GAME_SERVER_URL";
    const string kDefaultUrl = "http://127.0.0.1:8080";
    public const string PathSeparator = "/";
    const string kFormField = "json";
    const string kUploadPath = "/upload";
    const string kUploadField = "voice";
    const string kDownloadPath = "/download";
    const string kLogPrefix = "ServerRequests: posting to ";
    const string kErrorPrefix = "The game server could not be reached: ";
    const string kRefusedPrefix = "The game server refused the request: ";
    // How long a round's post waits before it is sent again to a server that could not be reached.
    public const float ResendSeconds = 2f;
    const char kListSeparator = '|';
    const int kSessionEnded = 46;

    public static ServerRequests Instance;

    public string baseUrl;
    public string sessionText;
    public int sessionNumber;
    // One outage alert at a time: the requests that fail while it is shown are counted, not alerted.
    bool m_OutageShown;
    int m_FailedUnderAlert;
    // The round's posts, sent one at a time in the order they were made.
    readonly Queue<QueuedPost> m_InOrder = new Queue<QueuedPost>();
    bool m_InOrderRunning;

    sealed class QueuedPost
    {
        public string path;
        public string json;
        public ReplyCallback callback;
    }

    public ServerRequests()
    {
        baseUrl = ConfiguredUrl();
    }

    // The game server's address from the settings; its web pages lie under it too.
    public static string ConfiguredUrl()
    {
        string configured = Environment.GetEnvironmentVariable(ServerUrlVariable);
        return string.IsNullOrEmpty(configured) ? kDefaultUrl : configured;
    }

    void RegisterInstance()
    {
        Instance = this;
    }

    void ClearInstance()
    {
        Instance = null;
    }

    void Awake()
    {
        RegisterInstance();
    }

    void OnDestroy()
    {
        if (Instance == this)
            ClearInstance();
    }

    public void PublishServerAddress()
    {
        PlatformUtils.setServerIPURL(baseUrl, GameUtil.userId.ToString());
    }

    public void Post(string path, string json, ReplyCallback callback)
    {
        Post(path, json, callback, false);
    }

    public void Post(string path, string json, ReplyCallback callback, bool showBusy)
    {
        Post(path, json, callback, showBusy, null);
    }

    // failed, when given, runs where no reply reaches the callback: the server refused or not
    // reached, or a reply without text.
    public void Post(string path, string json, ReplyCallback callback, bool showBusy, Action failed)
    {
        StartCoroutine(PostRoutine(path, json, callback, showBusy, failed));
    }

    // A post of the round the player dances: it waits for the round's earlier posts, and one that
    // cannot reach the server is sent again every ResendSeconds until the server answers it.
    public void PostInOrder(string path, string json, ReplyCallback callback)
    {
        m_InOrder.Enqueue(new QueuedPost { path = path, json = json, callback = callback });
        if (m_InOrderRunning)
            return;
        m_InOrderRunning = true;
        StartCoroutine(InOrderRoutine());
    }

    // The reply's result code: its integer "status" member. The server writes it first, but any
    // place counts, and text inside other members never does. A reply without one raises.
    public static int ParseResultCode(string reply)
    {
        JsonData parsed;
        try
        {
            parsed = JsonObjectMapper.ParseData(reply);
        }
        catch (Exception error)
        {
            throw new FormatException("The server's reply is not JSON: " + error.Message);
        }
        // A JSON null member reads as no value.
        JsonData status = parsed != null && parsed.IsObject && parsed.ContainsMember("status") ? parsed["status"] : null;
        if (status == null || !status.IsInt32)
            throw new FormatException("The server's reply carries no integer status.");
        return (int)status;
    }

    // Credentials travel in the bodies: only an encrypted connection, or one that never leaves
    // this machine, may carry them. Null when the address may be used, else why not.
    public static string CheckAddress(string address)
    {
        Uri uri;
        if (!Uri.TryCreate(address, UriKind.Absolute, out uri))
            return "'" + address + "' is no address";
        if (uri.Scheme == Uri.UriSchemeHttps)
            return null;
        if (uri.Scheme == Uri.UriSchemeHttp && IsLoopback(uri.Host))
            return null;
        return "'" + uri.Scheme + "://" + uri.Host + "' is neither https nor this machine, and requests carry credentials";
    }

    static bool IsLoopback(string host)
    {
        if (host == "localhost")
            return true;
        IPAddress ip;
        return IPAddress.TryParse(host.Trim('[', ']'), out ip) && IPAddress.IsLoopback(ip);
    }

    // The log names the address only: bodies carry passwords, replies the session.
    IEnumerator PostRoutine(string path, string json, ReplyCallback callback, bool showBusy, Action failed)
    {
        string address = baseUrl + PathSeparator + path;
        string refused = CheckAddress(baseUrl);
        if (refused != null)
        {
            ShowNetworkError(refused);
            Failed(failed);
            yield break;
        }
        if (showBusy)
            PopupUtil.ShowWaitIndicator();
        WWW request = SendForm(address, json);
        yield return request;
        if (showBusy)
            PopupUtil.HideWaitIndicator();
        if (request.error != null)
        {
            ShowFailure(request);
            Failed(failed);
            yield break;
        }
        Deliver(address, request, callback, failed);
    }

    IEnumerator InOrderRoutine()
    {
        while (m_InOrder.Count > 0)
        {
            QueuedPost post = m_InOrder.Peek();
            string address = baseUrl + PathSeparator + post.path;
            string refused = CheckAddress(baseUrl);
            if (refused != null)
            {
                m_InOrder.Clear();
                ShowNetworkError(refused);
                break;
            }
            WWW request = SendForm(address, post.json);
            yield return request;
            if (request.error != null && !Answered(request))
            {
                ShowNetworkError(request.error);
                yield return new WaitForSeconds(ResendSeconds);
                continue;
            }
            m_InOrder.Dequeue();
            if (request.error != null)
                ShowFailure(request);
            else
                DeliverLogged(address, request, post.callback);
        }
        m_InOrderRunning = false;
    }

    // The queue goes on after a reply its callback could not take: the error is logged.
    void DeliverLogged(string address, WWW request, ReplyCallback callback)
    {
        try
        {
            Deliver(address, request, callback, null);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    WWW SendForm(string address, string json)
    {
        Debug.Log(kLogPrefix + address);
        WWWPostForm form = new WWWPostForm();
        form.AddTextField(kFormField, json, Encoding.UTF8);
        return new WWW(address, form);
    }

    void Deliver(string address, WWW request, ReplyCallback callback, Action failed)
    {
        string reply = request.bodyText;
        if (reply.Length == 0)
        {
            Failed(failed);
            return;
        }
        int resultCode = ParseResultCode(reply);
        Debug.Log("ServerRequests: " + address + " answered " + resultCode);
        if (resultCode != 0)
        {
            ShowCodeText(resultCode);
            if (resultCode == kSessionEnded)
            {
                GameUtil.userId = 0;
                PanelAccess.GoToLevel(1);
            }
        }
        callback(reply);
    }

    static void Failed(Action failed)
    {
        if (failed != null)
            failed();
    }

    IEnumerator UploadRoutine(string fileName, byte[] bytes, ReplyCallback callback)
    {
        string refused = CheckAddress(baseUrl);
        if (refused != null)
        {
            ShowNetworkError(refused);
            yield break;
        }
        PopupUtil.ShowWaitIndicator();
        string address = baseUrl + kUploadPath;
        Debug.Log(kLogPrefix + address);
        WWWPostForm form = new WWWPostForm();
        form.AddFileField(kUploadField, bytes, fileName);
        WWW request = new WWW(address, form);
        yield return request;
        PopupUtil.HideWaitIndicator();
        if (request.error != null)
        {
            ShowFailure(request);
            yield break;
        }
        string reply = request.bodyText;
        if (reply.Length == 0)
            yield break;
        int resultCode = ParseResultCode(reply);
        if (resultCode != 0)
            ShowCodeText(resultCode);
        callback(reply);
    }

    IEnumerator DownloadRoutine(string key, BytesReplyCallback callback)
    {
        string refused = CheckAddress(baseUrl);
        if (refused != null)
        {
            ShowNetworkError(refused);
            yield break;
        }
        PopupUtil.ShowWaitIndicator();
        string address = baseUrl + kDownloadPath;
        // The key comes from the server and other players: written as a JSON string, never pasted.
        var body = new Dictionary<string, string>();
        body["key"] = key;
        string json = JsonText.Write(body);
        Debug.Log(kLogPrefix + address);
        WWWPostForm form = new WWWPostForm();
        form.AddTextField(kFormField, json, Encoding.UTF8);
        WWW request = new WWW(address, form);
        yield return request;
        PopupUtil.HideWaitIndicator();
        if (request.error != null)
        {
            ShowFailure(request);
            yield break;
        }
        callback(request.bytes);
    }

    // A reply with headers is the server's refusal of this one request (a body it will not take,
    // in the transfer's error text): the player stays where it is. Without any the server could
    // not be reached.
    void ShowFailure(WWW request)
    {
        if (!Answered(request))
        {
            ShowNetworkError(request.error);
            return;
        }
        Debug.LogWarning("ServerRequests: " + kRefusedPrefix + request.error);
        MessageBox.ShowAlert(kRefusedPrefix + request.error, null, null);
    }

    static bool Answered(WWW request) { return request.responseHeaders.Count != 0; }

    void ShowNetworkError(string reason)
    {
        if (m_OutageShown)
        {
            m_FailedUnderAlert += 1;
            return;
        }
        m_OutageShown = true;
        Debug.LogWarning("ServerRequests: " + kErrorPrefix + reason);
        MessageBox.ShowAlert(kErrorPrefix + reason, OnNetworkErrorDismissed, null);
    }

    static void ShowCodeText(int resultCode)
    {
        string message = LocalizedText.GetText(resultCode);
        if (message.Length != 0)
            MessageBox.ShowAlert(message, null, null);
    }

    // A logged-in player goes on where it is: its screens ask again, and the round's posts are
    // sent again, as they are due. Before the login every running request ends without its callback
    // and the game starts over, to ask the server again from the start.
    public void OnNetworkErrorDismissed(bool confirmed, object data)
    {
        m_OutageShown = false;
        if (m_FailedUnderAlert != 0)
            Debug.LogWarning("ServerRequests: " + m_FailedUnderAlert + " more requests could not reach the game server while its alert was shown");
        m_FailedUnderAlert = 0;
        if (GameUtil.userId != 0)
            return;
        StopRequests();
        PanelAccess.StartOver();
    }

    // Every running request ends without its callback, the round's waiting posts with them.
    public void StopRequests()
    {
        StopAllCoroutines();
        m_InOrder.Clear();
        m_InOrderRunning = false;
    }

    public void UploadBinary(string fileName, byte[] bytes, ReplyCallback callback)
    {
        StartCoroutine(UploadRoutine(fileName, bytes, callback));
    }

    public void DownloadBinary(string key, BytesReplyCallback callback)
    {
        StartCoroutine(DownloadRoutine(key, callback));
    }

    // The operations, each with its body and path (Server/PROTOCOL.md). A numbered one the server
    // does not answer yet keeps the path "request-NN".

    public void RequestStartup(string version, ReplyCallback callback)
    {
        Post("startup", JsonText.Write(new StartupBody { text = version }), callback);
    }

    public void RequestLogin(string device, string account, string password, int guest, ReplyCallback callback,
                             Action failed = null)
    {
        Post("login", JsonText.Write(new LoginBody { text = account, secondText = password, thirdText = device, value = guest }),
             callback, true, failed);
    }

    public void Request03(ReplyCallback callback)
    {
        Post("get-character-list", JsonText.Write(new SessionBody { sessionNumber = sessionNumber }), callback);
    }

    public void CreateCharacter(int gender, string name, ReplyCallback callback)
    {
        Post("create-character",
             JsonText.Write(new SessionValueTextBody { sessionNumber = sessionNumber, value = gender, text = name }), callback);
    }

    public void Request05(long id, ReplyCallback callback)
    {
        Post("get-owned-items", JsonText.Write(new SessionIdBody { sessionNumber = sessionNumber, id = id }), callback, true);
    }

    // An empty list sends nothing, and its callback is never called.
    public void Request06(long id, List<int> values, ReplyCallback callback)
    {
        StringBuilder text = new StringBuilder();
        foreach (int value in values)
            text.Append(value).Append(kListSeparator);
        if (text.Length == 0)
            return;
        text.Length -= 1;
        Post("buy-items", JsonText.Write(new IdTextBody { id = id, text = text.ToString() }), callback, true);
    }

    public void Request07(long id, string text, ReplyCallback callback) { PostIdText("save-outfit", id, text, callback, true); }
    public void Request08(long id, ReplyCallback callback) { PostId("request-match", id, callback, true); }
    public void Request09(long id, int value, ReplyCallback callback) { PostIdValue("request-robot-match", id, value, callback, true); }
    public void RequestDanceStart(long id, ReplyCallback callback) { PostId("dance-start", id, callback, false); }

    public void SendStepResults(long id, List<TallyEntry> entries, ReplyCallback callback)
    {
        TallyBody body = new TallyBody();
        body.entries = entries;
        body.id = id;
        PostInOrder("step-results", JsonText.Write(body), callback);
    }

    public void RequestFriendList(long id, ReplyCallback callback) { PostId("friend-list", id, callback, true); }
    public void RequestDanceResults(long id, ReplyCallback callback) { PostInOrder("dance-results", JsonText.Write(new IdBody { id = id }), callback); }
    public void Request14(long id, ReplyCallback callback) { PostId("get-play-gifts", id, callback, true); }
    public void RequestRoomScores(long id, ReplyCallback callback) { PostId("room-scores", id, callback, false); }
    public void SearchPlayers(long id, string text, ReplyCallback callback) { PostIdText("search-players", id, text, callback, true); }

    public void SearchByShake(long id, double latitude, double longitude, ReplyCallback callback)
    {
        Post("search-by-shake", JsonText.Write(new LocationBody { id = id, latitude = latitude, longitude = longitude }), callback, true);
    }

    public void SearchNearby(long id, double latitude, double longitude, ReplyCallback callback)
    {
        Post("search-nearby", JsonText.Write(new LocationBody { id = id, latitude = latitude, longitude = longitude }), callback, true);
    }

    public void RequestFriendRequests(long id, ReplyCallback callback) { PostId("friend-requests", id, callback, true); }
    public void DeleteFriend(long id, string key, ReplyCallback callback) { PostIdText("delete-friend", id, key, callback, true); }
    public void SendFriendRequest(long id, string name, ReplyCallback callback) { PostIdText("request-friend", id, name, callback, false); }

    public void AnswerFriendRequest(long id, string key, int value, ReplyCallback callback)
    {
        Post("answer-friend-request", JsonText.Write(new IdTextValueBody { id = id, text = key, value = value }), callback);
    }

    public void Request23(long id, long secondId, ReplyCallback callback)
    {
        Post("add-result-friend", JsonText.Write(new IdPairBody { id = id, secondId = secondId }), callback);
    }

    public void BuyItem(long id, int value, ReplyCallback callback) { PostIdValue("buy-offer", id, value, callback, false); }
    public void Request25(long id, ReplyCallback callback) { PostId("get-player-info", id, callback, false); }

    public void Request26(string account, string password, string device, ReplyCallback callback)
    {
        Post("register", JsonText.Write(new TextTripleBody { text = device, secondText = account, thirdText = password }), callback);
    }

    public void SendChatMessage(long id, RecordingDescription recording, ReplyCallback callback)
    {
        Post("send-chat-message", JsonText.Write(new RecordingBody {
            id = id, text = recording.text, secondText = recording.secondText, short1 = recording.shortValue }), callback);
    }

    public void InviteFriend(long id, string name, ReplyCallback callback) { PostIdText("invite-friend", id, name, callback, false); }

    public void Request29(long id, ReplyCallback callback)
    {
        Post("claim-notice-reward", JsonText.Write(new SessionIdBody { id = id }), callback);
    }

    public void AcceptNotice(long id, long secondId, int value, ReplyCallback callback)
    {
        Post("collect-gift", JsonText.Write(new IdPairValueBody { id = id, secondId = secondId, value = value }), callback);
    }

    public void Request31(long id, ReplyCallback callback)
    {
        Post("collect-all-gifts", JsonText.Write(new SessionIdBody { id = id }), callback);
    }

    public void FetchChatMessages(long id, string key, ReplyCallback callback) { PostIdText("fetch-chat-messages", id, key, callback, false); }
    public void Request33(long id, int value, int secondValue, ReplyCallback callback) { PostIdValuePair("get-ranking", id, value, secondValue, callback, true); }

    public void RequestNotifications(long id, ReplyCallback callback)
    {
        Post("get-notices", JsonText.Write(new SessionIdBody { id = id }), callback);
    }

    public void Request35(long id, ReplyCallback callback) { PostId("request-35", id, callback, false); }
    public void Request36(long id, int value, ReplyCallback callback) { PostIdValue("request-36", id, value, callback, false); }
    public void Request37(long id, string text, ReplyCallback callback) { PostIdText("set-signature", id, text, callback, false); }
    public void Request38(long id, ReplyCallback callback) { GetGameStart(id, callback, null); }
    public void Request39(long id, int value, ReplyCallback callback) { PostIdValue("request-39", id, value, callback, false); }
    public void Request40(long id, string text, ReplyCallback callback) { PostIdText("set-head-icon", id, text, callback, false); }
    public void Request41(long id, int value, ReplyCallback callback) { PostIdValue("request-41", id, value, callback, true); }

    public void Request42(long id, int value, string text, string secondText, ReplyCallback callback)
    {
        Post("create-room", JsonText.Write(new IdValueTextPairBody { id = id, value = value, text = text, secondText = secondText }),
             callback, true);
    }

    public void RequestLeave(long id, ReplyCallback callback) { PostId("leave-room", id, callback, true); }

    public void Request44(int value, int secondValue, ReplyCallback callback)
    {
        Post("get-room-list", JsonText.Write(new ValuePairBody { value = value, secondValue = secondValue }), callback);
    }

    public void Request45(long id, ReplyCallback callback) { PostId("get-room-info", id, callback, false); }

    public void JoinRoom(long id, int hall, int room, string password, ReplyCallback callback)
    {
        Post("join-room", JsonText.Write(new IdValuePairTextBody { id = id, value = hall, secondValue = room, text = password }),
             callback, true);
    }

    public void Request47(long id, RecordingDescription recording, ReplyCallback callback)
    {
        Post("send-chat", JsonText.Write(new IdValueTextValueBody {
            id = id, value = recording.shortValue, text = recording.secondText, secondValue = recording.value }), callback);
    }

    public void Request48(long id, int value, int secondValue, ReplyCallback callback) { PostIdValuePair("get-messages", id, value, secondValue, callback, false); }
    public void Request49(long id, int value, ReplyCallback callback) { PostIdValue("enter-hall", id, value, callback, false); }
    public void Request50(long id, ReplyCallback callback) { PostId("start-room-game", id, callback, false); }
    public void Request51(long id, ReplyCallback callback) { PostId("request-51", id, callback, false); }
    public void Request52(long id, int value, int secondValue, ReplyCallback callback) { PostIdValuePair("set-ready", id, value, secondValue, callback, false); }
    public void Request53(long id, ReplyCallback callback) { PostId("request-53", id, callback, false); }

    public void RequestWebLogin(string account, string key, ReplyCallback callback)
    {
        Post("web-login", JsonText.Write(new WebLoginBody { text = account, secondText = key }), callback, true);
    }

    // The other names of the same operations.
    public void Login(string device, string account, string password, int guest, ReplyCallback callback, Action failed = null)
    {
        RequestLogin(device, account, password, guest, callback, failed);
    }
    public void GetCharacterList(ReplyCallback callback) { Request03(callback); }
    public void GetOwnedItems(long id, ReplyCallback callback) { Request05(id, callback); }
    public void Register(string account, string password, string device, ReplyCallback callback) { Request26(account, password, device, callback); }
    public void ClaimNoticeReward(long id, ReplyCallback callback) { Request29(id, callback); }
    public void GetNotices(long id, ReplyCallback callback) { RequestNotifications(id, callback); }
    public void CollectGift(long id, long gift, int value, ReplyCallback callback) { AcceptNotice(id, gift, value, callback); }
    public void GetPlayGifts(long id, ReplyCallback callback) { Request14(id, callback); }
    public void CollectAllGifts(long id, ReplyCallback callback) { Request31(id, callback); }
    public void GetRanking(long id, int ranking, int page, ReplyCallback callback) { Request33(id, ranking, page, callback); }
    public void CreateRoom(long id, int hall, string name, string password, ReplyCallback callback) { Request42(id, hall, name, password, callback); }
    public void LeaveRoom(long id, ReplyCallback callback) { RequestLeave(id, callback); }
    public void GetRoomList(int hall, int page, ReplyCallback callback) { Request44(hall, page, callback); }
    public void SendChat(long id, RecordingDescription recording, ReplyCallback callback) { Request47(id, recording, callback); }
    public void RequestFriend(long id, string name, ReplyCallback callback) { SendFriendRequest(id, name, callback); }
    public void BuyOffer(long id, int offer, ReplyCallback callback) { BuyItem(id, offer, callback); }
    public void WebLogin(string account, string key, ReplyCallback callback) { RequestWebLogin(account, key, callback); }
    public void GetPlayerInfo(long id, ReplyCallback callback) { Request25(id, callback); }
    public void RequestMatch(long id, ReplyCallback callback) { Request08(id, callback); }
    public void RequestRobotMatch(long id, int songId, ReplyCallback callback) { Request09(id, songId, callback); }
    public void SaveOutfit(long id, string outfit, ReplyCallback callback) { Request07(id, outfit, callback); }
    public void BuyItems(long id, List<int> itemIds, ReplyCallback callback) { Request06(id, itemIds, callback); }
    public void SetSignature(long id, string signature, ReplyCallback callback) { Request37(id, signature, callback); }
    public void SetHeadIcon(long id, string sprite, ReplyCallback callback) { Request40(id, sprite, callback); }
    public void GetMessages(long id, int channel, int mark, ReplyCallback callback) { Request48(id, channel, mark, callback); }
    public void SetReady(long id, int state, int slot, ReplyCallback callback) { Request52(id, state, slot, callback); }
    public void EnterHall(long id, int hall, ReplyCallback callback) { Request49(id, hall, callback); }
    public void GetRoomInfo(long id, ReplyCallback callback) { Request45(id, callback); }
    public void StartRoomGame(long id, ReplyCallback callback) { Request50(id, callback); }
    public void GetGameStart(long id, ReplyCallback callback) { Request38(id, callback); }
    public void GetGameStart(long id, ReplyCallback callback, Action failed)
    {
        Post("get-game-start", JsonText.Write(new IdBody { id = id }), callback, false, failed);
    }
    public void Send(string path, string json, ReplyCallback callback) { Post(path, json, callback); }
    public void Send(string path, string json, ReplyCallback callback, bool showBusy) { Post(path, json, callback, showBusy); }
    public void UploadVoice(string fileName, byte[] bytes, ReplyCallback callback) { UploadBinary(fileName, bytes, callback); }
    public void DownloadVoice(string key, BytesReplyCallback callback) { DownloadBinary(key, callback); }
    public void OnSessionLost() { OnNetworkErrorDismissed(true, null); }

    // The requests of the later screens, which have no numbered operation.
    public void GetMembershipInfo(long id, ReplyCallback callback) { PostId("get-membership-info", id, callback, false); }
    public void BuyMembership(long id, int grade, ReplyCallback callback) { PostIdValue("buy-membership", id, grade, callback, false); }
    public void GetSongRecords(long id, ReplyCallback callback) { PostId("get-song-records", id, callback, false); }
    public void ChooseSong(long id, int songId, ReplyCallback callback) { PostIdValue("choose-song", id, songId, callback, false); }
    public void OpenSongDetail(long id, int songId, ReplyCallback callback) { PostIdValue("open-song-detail", id, songId, callback, false); }

    void PostId(string path, long id, ReplyCallback callback, bool showBusy)
    {
        Post(path, JsonText.Write(new IdBody { id = id }), callback, showBusy);
    }

    void PostIdText(string path, long id, string text, ReplyCallback callback, bool showBusy)
    {
        Post(path, JsonText.Write(new IdTextBody { id = id, text = text }), callback, showBusy);
    }

    void PostIdValue(string path, long id, int value, ReplyCallback callback, bool showBusy)
    {
        Post(path, JsonText.Write(new IdValueBody { id = id, value = value }), callback, showBusy);
    }

    void PostIdValuePair(string path, long id, int value, int secondValue, ReplyCallback callback, bool showBusy)
    {
        Post(path, JsonText.Write(new IdValuePairBody { id = id, value = value, secondValue = secondValue }), callback, showBusy);
    }
}
}
