using System;
using System.Collections.Generic;
using System.Globalization;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Friends;
using OrvunGame.Messages;
using OrvunGame.Panels;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Text;

namespace OrvunGame.FriendsFlow
{
// The friend screen: four tabbed lists (friends, pending requests, players who shook with the
// player, players nearby) and a search by name. A list is shown one frame after its reply, through
// the kind the reply asked for, so that several replies in one frame build only the last.
public class UIFriend : MonoBehaviour
{
    public enum NeedType { FriendList = 0, RequestList = 1, NearbyList = 2, NearbyListAlias = 3, SearchList = 4 }

    public delegate void UpdateCallback();

    public const string FriendsTabName = "FriendsTab";
    public const string RequestsTabName = "RequestsTab";
    public const string ShakeTabName = "ShakeTab";
    public const string NearbyTabName = "NearbyTab";
    public const string SearchButtonName = "SearchButton";
    public const string BackButtonName = "BackButton";
    public const string ListName = "FriendScreenList";
    public const string StatusPanelName = "StatusPanel";
    public const string StatusSpinnerName = "StatusSpinner";
    public const string StatusTextName = "StatusText";
    public const string RequestBadgeName = "RequestBadge";
    public const string SearchInputName = "SearchInput";
    public const string TabLabelSuffix = "Label";
    // The chat polls its own conversation; the screen's notices wait while it is open.
    public const string PollSuspenderName = FriendChat.ScreenName;
    public const string FriendRowTemplate = "rows/friendentryrow";
    public const string RequestRowTemplate = "rows/friendrequestrow";
    public const string ResultRowTemplate = "rows/playerresultrow";
    public const string ShakeCaption = "Shake!";
    public const string CountOpening = " (";
    public const string CountClosing = ")";
    public const string WarningSeparator = "\n";
    public const string UpdatedMessage = "FriendNotificationsUpdated";
    public const int FirstText = 10019;
    public const int NoLocationText = 10068;
    // What an empty list says in place of its rows.
    public const int NoFriendsText = 10070;
    public const int NoRequestsText = 10071;
    public const int NobodyFoundText = 10072;
    public const float ShakeThreshold = 2f;
    public const float FirstPoll = 5f;
    public const float PollPeriod = 10f;
    public const int BackLevel = 3;
    public const int ButtonSize = 100;

    static readonly string[] kTabNames = { FriendsTabName, RequestsTabName, ShakeTabName, NearbyTabName };
    static readonly Color kMaleColour = new Color(0.45f, 0.7f, 1f, 1f);
    static readonly Color kFemaleColour = new Color(1f, 0.55f, 0.75f, 1f);

    public static string[] texts;

    public readonly Dictionary<string, GameObject> rows = new Dictionary<string, GameObject>();
    // In the order of kTabNames, which decides the current tab.
    public readonly List<KeyValuePair<string, GameObject>> tabs = new List<KeyValuePair<string, GameObject>>();
    public readonly Dictionary<NeedType, UpdateCallback> builders = new Dictionary<NeedType, UpdateCallback>();
    public readonly List<NearbyPlayerEntry> nearbyResults = new List<NearbyPlayerEntry>();
    public readonly List<PlayerEntry> searchResults = new List<PlayerEntry>();
    public GameObject statusPanel;
    public GameObject listContainer;
    public GameObject requestBadge;
    public Vector3 baseAcceleration;
    public bool shaking;
    public NeedType pendingKind;
    public bool updatePending;

    void Awake()
    {
        texts = new string[7];
        for (int i = 0; i < texts.Length; ++i)
            texts[i] = LocalizedText.GetText(FirstText + i);
        foreach (string name in kTabNames)
            tabs.Add(new KeyValuePair<string, GameObject>(name, Required(name)));
        listContainer = Required(ListName);
        statusPanel = Required(StatusPanelName);
        ShowStatus(false, false, "");
        builders.Add(NeedType.FriendList, ShowFriends);
        builders.Add(NeedType.RequestList, ShowRequests);
        builders.Add(NeedType.SearchList, ShowSearchResults);
        builders.Add(NeedType.NearbyList, ShowNearby);
        builders.Add(NeedType.NearbyListAlias, ShowNearbyAlias);
        requestBadge = PanelAccess.FindDescendant(Tab(RequestsTabName), RequestBadgeName);
        if (requestBadge == null)
            throw new NullReferenceException(RequestBadgeName);
        NotificationStore notices = PanelAccess.GetService<NotificationStore>();
        requestBadge.SetActive(notices != null && notices.flagB != 0);
    }

    GameObject Required(string name)
    {
        GameObject found = PanelAccess.FindDescendant(gameObject, name);
        if (found == null)
            throw new NullReferenceException(name);
        return found;
    }

    GameObject Tab(string name)
    {
        foreach (KeyValuePair<string, GameObject> tab in tabs)
            if (tab.Key == name)
                return tab.Value;
        return null;
    }

    void Start()
    {
        baseAcceleration = Input.acceleration;
        shaking = false;
        PanelAccess.BindHandler(Tab(FriendsTabName), OnFriendsTab);
        PanelAccess.BindHandler(Tab(RequestsTabName), OnRequestsTab);
        PanelAccess.BindHandler(Tab(ShakeTabName), OnShakeTab);
        PanelAccess.BindHandler(Tab(NearbyTabName), OnNearbyTab);
        PanelAccess.BindHandler(Required(SearchButtonName), OnSearchClicked);
        PanelAccess.BindHandler(Required(BackButtonName), OnBackClicked);
        PanelAccess.GetServerRequests().RequestFriendList(GameUtil.userId, OnFriendListLoaded);
        InvokeRepeating("PollServer", FirstPoll, PollPeriod);
    }

    void Update()
    {
        if (!shaking && CurrentTab() == ShakeTabName && (Input.acceleration - baseAcceleration).magnitude > ShakeThreshold)
        {
            shaking = true;
            try
            {
                Location.getLocation(gameObject.name, "OnShakeLocation");
            }
            catch (Exception error)
            {
                Debug.LogWarning(error.Message + WarningSeparator + error.StackTrace);
                shaking = false;
            }
        }
        if (!updatePending)
            return;
        UpdateCallback builder;
        if (builders.TryGetValue(pendingKind, out builder))
            builder();
        updatePending = false;
    }

    void OnGUI()
    {
        if (shaking || CurrentTab() != ShakeTabName)
            return;
        if (GUI.Button(new Rect(Screen.width / 2 - ButtonSize / 2, Screen.height / 2 - ButtonSize / 2, ButtonSize, ButtonSize), ShakeCaption))
            Location.getLocation(gameObject.name, "OnShakeLocation");
    }

    public void RequestUpdate(NeedType kind)
    {
        pendingKind = kind;
        ClearRows();
        updatePending = true;
    }

    public void SetFriendCount(int count)
    {
        UITextBlock caption = CaptionOf(Tab(FriendsTabName));
        if (caption != null)
            caption.text = texts[0] + CountOpening + count + CountClosing;
    }

    // A tab's caption is its label child.
    static UITextBlock CaptionOf(GameObject tab)
    {
        GameObject label = tab != null ? PanelAccess.FindDescendant(tab, tab.name + TabLabelSuffix) : null;
        return label != null ? label.GetComponent<UITextBlock>() : null;
    }

    // The selected tab is the one whose tint is off; a name of no tab selects none.
    public void SelectTab(string name)
    {
        foreach (KeyValuePair<string, GameObject> tab in tabs)
        {
            UIStateTint tint = tab.Value.GetComponent<UIStateTint>();
            if (tint != null)
                tint.SetEnabled(tab.Key != name);
        }
    }

    public string CurrentTab()
    {
        foreach (KeyValuePair<string, GameObject> tab in tabs)
        {
            UIStateTint tint = tab.Value.GetComponent<UIStateTint>();
            if (tint != null && !tint.GetEnabled())
                return tab.Key;
        }
        return "";
    }

    public void ShowStatus(bool show, bool busy, string text)
    {
        statusPanel.SetActive(show);
        if (!show)
            return;
        GameObject spinner = PanelAccess.FindDescendant(statusPanel, StatusSpinnerName);
        Animation spin = spinner != null ? spinner.GetComponent<Animation>() : null;
        if (spin != null)
        {
            if (busy)
                spin.Play();
            else
                spin.Stop();
        }
        // A spinner standing still over a message would look like a wait that never ends.
        UIWidget wheel = spinner != null ? spinner.GetComponent<UIWidget>() : null;
        if (wheel != null)
            wheel.enabled = busy;
        GameObject label = PanelAccess.FindDescendant(statusPanel, StatusTextName);
        UITextBlock block = label != null ? label.GetComponent<UITextBlock>() : null;
        if (block != null)
            block.text = text;
    }

    public void ClearRows()
    {
        foreach (GameObject row in rows.Values)
            UIHelper.DestroyObject(row);
        rows.Clear();
        listContainer.SetActive(false);
    }

    static ServerRequests Requests() { return PanelAccess.GetServerRequests(); }

    public void OnFriendsTab(GameObject button)
    {
        ShowStatus(false, false, "");
        Requests().RequestFriendList(GameUtil.userId, OnFriendListLoaded);
        ClearRows();
    }

    public void OnRequestsTab(GameObject button)
    {
        ShowStatus(false, false, "");
        Requests().RequestFriendRequests(GameUtil.userId, OnRequestListLoaded);
        ClearRows();
    }

    public void OnShakeTab(GameObject button)
    {
        ShowStatus(true, false, texts[4]);
        SelectTab(ShakeTabName);
        ClearRows();
    }

    public void OnNearbyTab(GameObject button)
    {
        ShowStatus(true, true, texts[5]);
        SelectTab(NearbyTabName);
        ClearRows();
        try
        {
            Location.getLocation(gameObject.name, "OnNearbyLocation");
        }
        catch (Exception error)
        {
            ShowStatus(true, true, error.Message);
        }
    }

    public void OnSearchClicked(GameObject button)
    {
        SelectTab(button != null ? button.name : SearchButtonName);
        UITextField field = Required(SearchInputName).GetComponent<UITextField>();
        if (field == null)
            throw new NullReferenceException(SearchInputName);
        if (string.IsNullOrEmpty(field.value))
            return;
        Requests().SearchPlayers(GameUtil.userId, field.value, OnSearchLoaded);
        ClearRows();
    }

    public void OnBackClicked(GameObject button) { PanelAccess.LoadLevel(BackLevel); }

    static FriendRegistry Registry()
    {
        FriendRegistry registry = PanelAccess.GetFriendRegistry();
        if (registry == null)
            throw new NullReferenceException("FriendRegistry");
        return registry;
    }

    public void OnFriendListLoaded(string replyText)
    {
        FriendListReply reply = JsonText.Read<FriendListReply>(replyText);
        if (reply.status == 0)
        {
            SetFriendCount(Registry().AddFriends(reply.entries));
            RequestUpdate(NeedType.FriendList);
        }
        SelectTab(FriendsTabName);
    }

    // A friend made elsewhere (the receiver accepted this player's request on her device) is
    // counted at once. The rows are rebuilt only on the friends' own tab and only when the friends
    // changed, so a poll never replaces another list the player is looking at.
    public void OnFriendListPolled(string replyText)
    {
        FriendListReply reply = JsonText.Read<FriendListReply>(replyText);
        if (reply.status != 0)
            return;
        int before = Registry().friends.Count;
        Registry().AddFriends(reply.entries);
        if (Registry().friends.Count == before)
            return;
        if (CurrentTab() == FriendsTabName)
            RequestUpdate(NeedType.FriendList);
        else
            SetFriendCount(Registry().friends.Count);
    }

    public void OnRequestListLoaded(string replyText)
    {
        FriendListReply reply = JsonText.Read<FriendListReply>(replyText);
        if (reply.status == 0)
        {
            if (Registry().AddRequests(reply.entries) > 0)
                RequestUpdate(NeedType.RequestList);
            else
                NoteIfEmpty(Registry().requests.Count, NoRequestsText);
        }
        SelectTab(RequestsTabName);
        if (requestBadge.activeSelf)
            requestBadge.SetActive(false);
    }

    public void OnSearchLoaded(string replyText)
    {
        PlayerListReply reply = JsonText.Read<PlayerListReply>(replyText);
        if (reply.status == 0)
        {
            searchResults.Clear();
            searchResults.AddRange(ReplyRecords.Present(reply.entries));
            RequestUpdate(NeedType.SearchList);
        }
        ShowStatus(false, false, "");
    }

    public void OnShakeListLoaded(string replyText)
    {
        NearbyLoaded(replyText);
        shaking = false;
    }

    public void OnNearbyListLoaded(string replyText) { NearbyLoaded(replyText); }

    void NearbyLoaded(string replyText)
    {
        NearbyListReply reply = JsonText.Read<NearbyListReply>(replyText);
        if (reply.status != 0)
            return;
        List<NearbyPlayerEntry> found = ReplyRecords.Present(reply.entries);
        if (found.Count == 0)
        {
            ShowStatus(true, false, texts[6]);
            return;
        }
        nearbyResults.Clear();
        nearbyResults.AddRange(found);
        RequestUpdate(NeedType.NearbyList);
        ShowStatus(false, false, "");
    }

    public void OnNotificationsLoaded(string replyText)
    {
        NoticeReply reply = JsonText.Read<NoticeReply>(replyText);
        if (reply.status == 0)
        {
            PanelAccess.GetService<NotificationStore>().Take(reply);
            MessageHub.Instance.Post(this, UpdatedMessage);
        }
        Debug.Log("UIFriend: " + replyText);
    }

    public void OnShakeLocation(string answer) { Located(answer, true); }
    public void OnNearbyLocation(string answer) { Located(answer, false); }

    // "0,latitude,longitude" on success, "1,0,0" on failure; the plug-in writes its numbers with a
    // decimal point whatever the device's culture. False for a failure or no numbers.
    public static bool ParseLocation(string answer, out double latitude, out double longitude)
    {
        latitude = longitude = 0;
        string[] parts = (answer ?? "").Split(',');
        int failed;
        return parts.Length >= 3 && int.TryParse(parts[0], NumberStyles.Integer, CultureInfo.InvariantCulture, out failed) &&
               failed == 0 && double.TryParse(parts[1], NumberStyles.Float, CultureInfo.InvariantCulture, out latitude) &&
               double.TryParse(parts[2], NumberStyles.Float, CultureInfo.InvariantCulture, out longitude);
    }

    void Located(string answer, bool shake)
    {
        double latitude, longitude;
        if (!ParseLocation(answer, out latitude, out longitude))
        {
            Debug.Log("UIFriend: no location (" + answer + "); nothing is searched");
            // The player is told, and a shake may try again.
            ShowStatus(true, false, LocalizedText.GetText(NoLocationText));
            if (shake)
                shaking = false;
            return;
        }
        if (shake)
            Requests().SearchByShake(GameUtil.userId, latitude, longitude, OnShakeListLoaded);
        else
            Requests().SearchNearby(GameUtil.userId, latitude, longitude, OnNearbyListLoaded);
        ClearRows();
        ShowStatus(true, true, texts[5]);
    }

    public void PollServer()
    {
        AvatarModel local = ScreenLinks.LocalAvatar();
        if (GameObject.Find(PollSuspenderName) != null || local == null || PanelAccess.GetServerRequests() == null)
            return;
        Requests().RequestNotifications(local.userId, OnNotificationsLoaded);
        Requests().RequestFriendList(local.userId, OnFriendListPolled);
        // Outside their chat a friend's new messages are found here, and stay unread until it opens.
        FriendRegistry registry = PanelAccess.GetFriendRegistry();
        if (registry == null)
            return;
        foreach (FriendEntry friend in registry.friends.Values)
        {
            string key = friend.key;
            Requests().FetchChatMessages(local.userId, key, reply => OnConversationLoaded(key, reply));
        }
    }

    // A chat opened with the friend since the poll reads the reply itself.
    public void OnConversationLoaded(string friendKey, string replyText)
    {
        GameObject open = GameObject.Find(FriendChat.ScreenName);
        FriendChat chat = open != null ? open.GetComponent<FriendChat>() : null;
        if (chat != null && chat.FriendKey == friendKey)
        {
            chat.OnMessagesLoaded(replyText);
            return;
        }
        ConversationReply reply = JsonText.Read<ConversationReply>(replyText);
        if (MessageStore.instance != null)
            MessageStore.instance.FileConversation(friendKey, reply, ScreenLinks.LocalAvatar());
    }

    // A row of the list's template as a child of the list.
    GameObject AddRow(GameObject template) { return UIHelper.CreateChild(listContainer, template); }

    GameObject Template(string name)
    {
        listContainer.SetActive(true);
        GameObject template = Resources.Load(name, typeof(GameObject)) as GameObject;
        if (template == null)
            throw new NullReferenceException(name);
        return template;
    }

    void Hold(string key, GameObject row)
    {
        if (!rows.ContainsKey(key))
            rows.Add(key, row);
    }

    void Layout()
    {
        UIGridLayout grid = listContainer.GetComponent<UIGridLayout>();
        if (grid != null)
            grid.ArrangeChildren();
        UIScrollPanel scroll = UIHelper.FindUpwards<UIScrollPanel>(listContainer);
        if (scroll != null)
            scroll.ReturnToStart();
    }

    public void ShowFriends()
    {
        // The tab counts the friends the list shows, a deleted one gone.
        SetFriendCount(Registry().friends.Count);
        try
        {
            GameObject template = Template(FriendRowTemplate);
            foreach (FriendEntry friend in Registry().friends.Values)
            {
                GameObject row = AddRow(template);
                if (row == null)
                    continue;
                FriendEntryRow panel = row.GetComponent<FriendEntryRow>();
                if (panel != null)
                {
                    panel.SetFriendKey(friend.key);
                    panel.SetText(friend.key);
                    panel.SetName(friend.name);
                    panel.SetValue(friend.value);
                    Color colour = friend.flag1 ? kFemaleColour : kMaleColour;
                    panel.SetMarkColor(colour.r, colour.g, colour.b, colour.a);
                }
                Hold(friend.key, row);
            }
            Layout();
            NoteIfEmpty(Registry().friends.Count, NoFriendsText);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
        Debug.Log("UIFriend: the friends are shown");
    }

    public void ShowRequests()
    {
        try
        {
            GameObject template = Template(RequestRowTemplate);
            foreach (FriendEntry request in Registry().requests.Values)
            {
                GameObject row = AddRow(template);
                if (row == null)
                    continue;
                FriendRequestRow panel = row.GetComponent<FriendRequestRow>();
                if (panel != null)
                {
                    panel.Key = request.key;
                    panel.SetKeyText(request.key);
                    panel.SetNameText(request.name);
                    panel.SetValueText(request.value);
                }
                Hold(request.key, row);
            }
            Layout();
            NoteIfEmpty(Registry().requests.Count, NoRequestsText);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    public void ShowNearby()
    {
        GameObject template = Template(ResultRowTemplate);
        foreach (NearbyPlayerEntry found in nearbyResults)
            AddResult(template, found.key, found.name, found.value);
        Layout();
        Resources.UnloadUnusedAssets();
    }

    public void ShowNearbyAlias() { ShowNearby(); }

    public void ShowSearchResults()
    {
        GameObject template = Template(ResultRowTemplate);
        foreach (PlayerEntry found in searchResults)
            AddResult(template, found.key, found.name, found.value);
        Resources.UnloadUnusedAssets();
        Layout();
        NoteIfEmpty(searchResults.Count, NobodyFoundText);
    }

    // A list with no rows says so on the status panel rather than showing an empty panel.
    void NoteIfEmpty(int count, int textId) { ShowStatus(count == 0, false, LocalizedText.GetText(textId)); }

    void AddResult(GameObject template, string key, string name, int value)
    {
        GameObject row = AddRow(template);
        if (row == null)
            return;
        PlayerResultRow panel = row.GetComponent<PlayerResultRow>();
        if (panel == null)
            throw new NullReferenceException(ResultRowTemplate + " has no PlayerResultRow");
        panel.Key = key;
        row.name = key;
        panel.SetKeyText(key);
        panel.SetValueText(value);
        panel.SetNameText(name);
        Hold(key, row);
    }
}
}
