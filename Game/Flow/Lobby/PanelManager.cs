using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.ChatFlow;
using OrvunGame.Dancers;
using OrvunGame.LoginFlow;
using OrvunGame.Match;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Rooms;
using OrvunGame.Rhythm;
using OrvunGame.Settings;
using OrvunGame.Shop;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunGame.Lobby
{
// The lobby scene's script: it opens the lobby's sixteen panels from their prefabs and keeps the
// open ones by name, shows and hides the scene's groups as panels open, binds the lobby's buttons,
// and shows the local player's status, kept current from the server.
public class PanelManager : MonoBehaviour
{
    public delegate void PanelLoader(string panelName);

    public const string ObjectName = "Lobby";
    public const string AvatarAnchorName = "AvatarAnchor";
    // The local dancer stands on the anchor at this scale, turned to face the lobby's camera.
    const float LobbyScale = 0.6f;
    static readonly Vector3 LobbyFacing = new Vector3(0, 180, 0);
    public const string PlayCountObjectName = "PlayCountLabel";

    // The panels in their table's order; each name is also its prefab's resource path.
    public const string HomePanelName = "HomePanel";
    public const string MatchPanelName = "QuickMatchPanel";
    public const string SongRecordsPanelName = "SongRecordsPanel";
    public const string RankingPanelName = "RankingPanel";
    public const string WardrobePanelName = "WardrobePanel";
    public const string OutfitCartPanelName = "OutfitCartPanel";
    public const string SongDetailPanelName = "SongDetailPanel";
    public const string RefillPanelName = "RefillPanel";
    public const string OfferPanelName = "OfferPanel";
    public const string WebPagePanelName = "WebPagePanel";
    public const string PlayGiftPanelName = "PlayGiftPanel";
    public const string AccountPanelName = "AccountPanel";
    public const string ProfilePanelName = "ProfilePanel";
    public const string RewardPopupName = "RewardPopup";
    public const string HallPanelName = "HallPanel";
    public const string RoomListPanelName = "RoomListPanel";
    public const string FriendListPopupName = "FriendListPopup";
    public const string OptionsPopupName = "OptionsPopup";

    public enum LoaderKind { Plain, Once, Home, MenuOn, MenuOff, Web }

    sealed class PanelRow
    {
        public readonly string name;
        public readonly LoaderKind kind;
        public readonly Type screen;
        // A popup over the lobby: nothing beneath it answers until it closes. The others are the
        // lobby's screens, under the lobby's menu, which stays live.
        public readonly bool popup;

        public PanelRow(string name, LoaderKind kind, Type screen, bool popup)
        {
            this.name = name;
            this.kind = kind;
            this.screen = screen;
            this.popup = popup;
        }
    }

    // The screen component each prefab must carry: the panel's own class where it is built, the
    // stand-in until then. The home panel keeps the stand-in and draws nothing: the lobby's own
    // objects are its screen.
    static readonly PanelRow[] kPanels = {
        new PanelRow(HomePanelName, LoaderKind.Home, typeof(LobbyPanelStandIn), false),
        new PanelRow(MatchPanelName, LoaderKind.Plain, typeof(QuickMatch), false),
        new PanelRow(SongRecordsPanelName, LoaderKind.Plain, typeof(SongRecordsPanel), false),
        new PanelRow(RankingPanelName, LoaderKind.Plain, typeof(RankingPanel), false),
        new PanelRow(WardrobePanelName, LoaderKind.Plain, typeof(WardrobePanel), false),
        new PanelRow(OutfitCartPanelName, LoaderKind.Plain, typeof(OutfitCart), true),
        new PanelRow(SongDetailPanelName, LoaderKind.Plain, typeof(SongDetailPanel), false),
        new PanelRow(RefillPanelName, LoaderKind.Once, typeof(RefillPanel), true),
        new PanelRow(OfferPanelName, LoaderKind.Once, typeof(OfferPanel), true),
        new PanelRow(WebPagePanelName, LoaderKind.Web, null, false),
        new PanelRow(PlayGiftPanelName, LoaderKind.Once, typeof(PlayGiftPanel), true),
        new PanelRow(AccountPanelName, LoaderKind.Plain, typeof(AccountPanel), true),
        new PanelRow(ProfilePanelName, LoaderKind.Plain, typeof(ProfilePanel), true),
        new PanelRow(RewardPopupName, LoaderKind.Plain, typeof(IconRowPopup), true),
        new PanelRow(HallPanelName, LoaderKind.MenuOn, typeof(HallPanel), false),
        new PanelRow(RoomListPanelName, LoaderKind.MenuOff, typeof(RoomListPanel), false),
    };

    static readonly string[] kStartPanels = { HomePanelName, MatchPanelName, SongRecordsPanelName, RoomListPanelName };

    // The lobby's buttons in their binding order.
    public static readonly string[] ButtonNames = {
        "RefillButton", "OfferButton", "WebPageButton", "PlayGiftButton", "AvatarRoomButton", "FriendsButton",
        "ProfileButton", "PracticeButton", "FriendListButton", "OptionsButton",
    };

    // The buttons of screens not built yet (the news page's web view): the lobby takes them away
    // rather than strand the player there.
    public static readonly string[] UnbuiltScreenButtonNames = {
        "WebPageButton",
    };
    // A button's label is the object of the button's name with this suffix, beside it.
    public const string ButtonLabelSuffix = "Label";
    // The lobby's buttons that open a panel, and their panels: taken away while the panel is a
    // stand-in.
    static readonly string[,] kPanelButtons = {
        { "RefillButton", RefillPanelName }, { "OfferButton", OfferPanelName }, { "PlayGiftButton", PlayGiftPanelName },
        { "ProfileButton", ProfilePanelName },
    };

    // The options button is the first of the menu group.
    public static readonly string[] MenuObjectNames = { "OptionsButton", "LobbyMenu", "MenuBar", "FriendListButton" };
    public static readonly string[] HomeObjectNames = { "HomeButtons", "HomeBanner" };
    public static readonly string[] SubScreenObjectNames = { "SubScreenBar", "SubScreenTitle" };

    // The status display's objects and sprites.
    public const string NameLabelName = "NameLabel";
    public const string TitleLabelName = "TitleLabel";
    public const string FirstBalanceLabelName = "FirstBalanceLabel";
    public const string SecondBalanceLabelName = "SecondBalanceLabel";
    public const string PlayCountIconsName = "PlayCountIcons";
    public const string StatusBadgeName = "StatusBadge";
    public const string NamePrefix = "Lv.";
    public const string NameSeparator = " ";
    public const string PlayOnSprite = "PlayOn";
    public const string PlayOffSprite = "PlayOff";
    public const string FirstBadgeSprite = "Badge1";
    public const string SecondBadgeSprite = "Badge2";
    public const int PlayIcons = 6;

    public const int AvatarRoomLevel = 5;
    public const int FriendsLevel = 8;
    public const int StageLevel = 4;
    public const int PracticeSongId = MusicItemTable.PracticeSongId;
    public const string WebPagePath = "/";

    // Panel 10's page lies on the game server, whose address is a setting.
    public static string webPageUrl = ServerRequests.ConfiguredUrl() + WebPagePath;

    static int s_StartIndex;
    public static int startIndex
    {
        get { return s_StartIndex; }
        set { s_StartIndex = value; }
    }

    public static string[] levelTitles = new string[10];

    public readonly Dictionary<string, GameObject> openPanels = new Dictionary<string, GameObject>();
    public readonly Dictionary<string, PanelLoader> loaders = new Dictionary<string, PanelLoader>();
    public GameUtil gameUtil;
    public GameObject avatarAnchor;
    public GameObject playCountObject;
    public readonly List<GameObject> menuObjects = new List<GameObject>();
    public readonly List<GameObject> homeObjects = new List<GameObject>();
    public readonly List<GameObject> subScreenObjects = new List<GameObject>();

    // Searched again on every call; a scene without the manager's object raises.
    public static PanelManager Instance
    {
        get
        {
            GameObject found = GameObject.Find(ObjectName);
            if (found == null)
                throw new NullReferenceException();
            return found.GetComponent<PanelManager>();
        }
    }

    void Awake()
    {
        ServerRequests.Instance.PublishServerAddress();
        avatarAnchor = GameObject.Find(AvatarAnchorName);
        playCountObject = GameObject.Find(PlayCountObjectName);
        if (avatarAnchor == null || playCountObject == null)
            throw new NullReferenceException();
        AddFound(MenuObjectNames, menuObjects);
        AddFound(HomeObjectNames, homeObjects);
        AddFound(SubScreenObjectNames, subScreenObjects);
        gameUtil = PanelAccess.GetGameUtil();
        try
        {
            BindButtons();
            foreach (PanelRow row in kPanels)
                loaders.Add(row.name, LoaderFor(row));
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
        foreach (string name in UnbuiltScreenButtonNames)
            menuObjects.Remove(TakeAway(name));
        for (int i = 0; i < kPanelButtons.GetLength(0); ++i)
            if (IsStandIn(kPanelButtons[i, 1]))
                TakeAway(kPanelButtons[i, 0]);
        for (int i = 0; i < levelTitles.Length; ++i)
            levelTitles[i] = LocalizedText.GetText(10050 + i);
    }

    // True while the panel's screen is the stand-in that shows only its name.
    static bool IsStandIn(string panelName)
    {
        foreach (PanelRow row in kPanels)
            if (row.name == panelName)
                return row.screen == typeof(LobbyPanelStandIn);
        return false;
    }

    // Deactivates the button and its label beside it, when the scene has them; gives the button
    // back (or null).
    public static GameObject TakeAway(string buttonName)
    {
        GameObject label = GameObject.Find(buttonName + ButtonLabelSuffix);
        if (label != null)
            label.SetActive(false);
        GameObject button = GameObject.Find(buttonName);
        if (button != null)
            button.SetActive(false);
        return button;
    }

    static void AddFound(string[] names, List<GameObject> group)
    {
        foreach (string name in names)
        {
            GameObject found = GameObject.Find(name);
            if (found != null)
                group.Add(found);
        }
    }

    void BindButtons()
    {
        UIEventHooks.PlainHook[] handlers = {
            OpenRefill, OpenOffer, OpenWebPage, OpenPlayGift, GoToAvatarRoom, GoToFriends, OpenProfile,
            AskPractice, OpenFriendList, OpenOptions,
        };
        for (int i = 0; i < ButtonNames.Length; ++i)
            PanelAccess.BindHandlerByName(ButtonNames[i], handlers[i]);
    }

    void Start()
    {
        if (ChatTicker.instance == null)
            ChatTicker.Open();
        AvatarModel player = LocalPlayer(gameUtil);
        if (player != null)
            ShowStatus(player);
        RequestPlayerInfo();
        PanelAccess.GetServerRequests().GetOwnedItems(GameUtil.userId, OnOwnedItemsReply);
        SetActive(subScreenObjects, false);
        OpenPanel(kStartPanels[startIndex]);
    }

    void ShowStatus(AvatarModel player)
    {
        if (player.Build(avatarAnchor.transform.position, Vector3.one * LobbyScale, LobbyFacing))
        {
            player.AddCollider();
            player.PlayIdle();
        }
        ShowPlayCount(player.playCount);
        SetPanelText(NameLabelName,
                     NamePrefix + player.level + NameSeparator + player.displayName);
        SetLevelTitle(TitleLabelName, player.level);
        SetPanelNumber(FirstBalanceLabelName, player.firstBalance);
        SetPanelNumber(SecondBalanceLabelName, player.secondBalance);
    }

    // The local player, or null when nobody is logged in or its object is gone.
    public static AvatarModel LocalPlayer(GameUtil util)
    {
        return util != null ? util.GetLocalPlayer() : null;
    }

    public void OpenPanel(string name)
    {
        if (GameObject.Find(name) != null)
            return;
        PanelLoader loader;
        if (!loaders.TryGetValue(name, out loader))
            throw new NullReferenceException(name);
        loader(name);
    }

    // The panel asked for stays when it is open already: destroying it would leave the lobby
    // without it, since its destruction completes only after this call.
    public void OpenPanel(string name, bool closeOthers)
    {
        if (closeOthers)
        {
            GameObject kept;
            bool keep = openPanels.TryGetValue(name, out kept) && kept != null;
            foreach (KeyValuePair<string, GameObject> panel in openPanels)
                if (!keep || !string.Equals(panel.Key, name, StringComparison.Ordinal))
                    UIHelper.DestroyObject(panel.Value);
            openPanels.Clear();
            if (keep)
                openPanels.Add(name, kept);
            Resources.UnloadUnusedAssets();
        }
        OpenPanel(name);
    }

    public void ClosePanel(string name)
    {
        GameObject panel;
        if (openPanels.TryGetValue(name, out panel))
            UIHelper.DestroyObject(panel);
        openPanels.Remove(name);
        Resources.UnloadUnusedAssets();
    }

    // The rows' call: a panel shown opens in place of the others, as a song row opens the song
    // detail panel, its sounds muted while the sound setting is off; one hidden closes.
    public void ShowPanel(string name, bool shown)
    {
        if (!shown)
        {
            ClosePanel(name);
            return;
        }
        OpenPanel(name, true);
        GameObject panel;
        if (SettingsStore.SoundSwitch == 0 || !openPanels.TryGetValue(name, out panel) || panel == null)
            return;
        foreach (AudioSource sound in panel.GetComponentsInSubtree<AudioSource>(true))
            sound.mute = true;
    }

    // The rows' count is the play count.
    public void SetCount(int count)
    {
        ShowPlayCount(count);
    }

    public bool IsPanelOpen(string name)
    {
        foreach (string key in openPanels.Keys)
            if (string.Equals(key, name, StringComparison.Ordinal))
                return true;
        return false;
    }

    PanelLoader LoaderFor(PanelRow row)
    {
        if (row.kind == LoaderKind.Web)
            return name => PlatformUtils.showMiniWebView(webPageUrl);
        return name => LoadPanel(name, row);
    }

    void LoadPanel(string name, PanelRow row)
    {
        // A panel that destroyed its own object is no longer open.
        DropDestroyedPanels();
        if (row.kind == LoaderKind.Once && openPanels.ContainsKey(name))
            return;
        GameObject copy = Instantiate(Resources.Load(name, typeof(GameObject))) as GameObject;
        if (copy == null)
            return;
        if (copy.GetComponent(row.screen) == null)
            throw new NullReferenceException();
        copy.name = name;
        if (row.kind == LoaderKind.MenuOn)
        {
            SetActive(menuObjects, true);
            SetActive(homeObjects, false);
            SetActive(subScreenObjects, true);
        }
        else if (row.kind == LoaderKind.MenuOff)
        {
            SetActive(menuObjects, false);
            SetActive(homeObjects, false);
            SetActive(subScreenObjects, true);
        }
        Resources.UnloadUnusedAssets();
        openPanels.Add(name, copy);
        if (row.kind == LoaderKind.Home)
        {
            SetActive(homeObjects, true);
            SetActive(subScreenObjects, false);
        }
        else if (row.popup)
            PopupLayer.RaiseModal(copy);
        else
            PopupLayer.Raise(copy);
    }

    void DropDestroyedPanels()
    {
        List<string> gone = new List<string>();
        foreach (KeyValuePair<string, GameObject> panel in openPanels)
            if (panel.Value == null)
                gone.Add(panel.Key);
        foreach (string name in gone)
            openPanels.Remove(name);
    }

    static void SetActive(List<GameObject> group, bool active)
    {
        foreach (GameObject member in group)
            member.SetActive(active);
    }

    public void OpenRefill(GameObject button) { OpenPanel(RefillPanelName); }
    public void OpenOffer(GameObject button) { OpenPanel(OfferPanelName); }
    public void OpenWebPage(GameObject button) { OpenPanel(WebPagePanelName); }
    public void OpenPlayGift(GameObject button) { OpenPanel(PlayGiftPanelName); }
    public void OpenProfile(GameObject button) { OpenPanel(ProfilePanelName); }
    public void OpenAccount(GameObject button) { OpenPanel(AccountPanelName); }

    public void GoToAvatarRoom(GameObject button)
    {
        DestroyLocalModel(PanelAccess.GetGameUtil());
        PanelAccess.GoToLevel(AvatarRoomLevel);
    }

    public void GoToFriends(GameObject button)
    {
        DestroyLocalModel(gameUtil);
        PanelAccess.GoToLevel(FriendsLevel);
    }

    static void DestroyLocalModel(GameUtil util)
    {
        AvatarModel player = LocalPlayer(util);
        if (player != null)
            player.Destroy();
    }

    public void AskPractice(GameObject button)
    {
        MessageBox.ShowConfirm(LocalizedText.GetText(1001), OnPracticeAnswer, null, null);
    }

    public void OnPracticeAnswer(bool confirmed, object userData)
    {
        if (confirmed)
            StartPractice();
    }

    // The local player dances the practice song against robots on the stage.
    public static void StartPractice()
    {
        AvatarModel player = LocalPlayer(PanelAccess.GetGameUtil());
        if (player == null)
            return;
        player.songId = PracticeSongId;
        Game.SetSimulateOpponents(true);
        PanelAccess.GoToLevel(StageLevel);
    }

    public void OpenFriendList(GameObject button)
    {
        GameObject copy = Instantiate(Resources.Load(FriendListPopupName, typeof(GameObject))) as GameObject;
        if (copy == null)
            throw new NullReferenceException(FriendListPopupName);
        if (copy.GetComponent<FriendListPopup>() == null)
            throw new NullReferenceException();
        PopupLayer.RaiseModal(copy);
        Resources.UnloadUnusedAssets();
    }

    public void OpenOptions(GameObject button)
    {
        GameObject copy = Instantiate(Resources.Load(OptionsPopupName)) as GameObject;
        if (copy == null)
            throw new NullReferenceException(OptionsPopupName);
        if (copy.GetComponent<OptionsPanel>() == null)
            throw new NullReferenceException();
        PopupLayer.RaiseModal(copy);
        Resources.UnloadUnusedAssets();
    }

    public void RequestPlayerInfo()
    {
        PanelAccess.GetServerRequests().GetPlayerInfo(GameUtil.userId, OnPlayerInfoReply);
    }

    // Every exception is a warning: the next frame tries again.
    void Update()
    {
        try
        {
            if (Time.frameCount % 2 == 0)
            {
                AvatarModel player = LocalPlayer(gameUtil);
                if (player != null)
                {
                    player.SetPosition(avatarAnchor.transform.position);
                    SetPanelNumber(FirstBalanceLabelName, player.firstBalance);
                    SetPanelNumber(SecondBalanceLabelName, player.secondBalance);
                    SetStatusBadge(player.membership);
                }
            }
            AudioSource music = GetComponent<AudioSource>();
            if (music != null)
                music.mute = SettingsStore.SoundSwitch != 0;
        }
        catch (Exception error)
        {
            Debug.LogWarning(error.ToString());
        }
    }

    public void OnOwnedItemsReply(string replyText)
    {
        PairListReply reply = JsonText.Read<PairListReply>(replyText);
        if (reply.status != 0)
            return;
        AvatarModel player = LocalPlayer(PanelAccess.GetGameUtil());
        if (player == null)
            throw new NullReferenceException("PanelManager: nobody is logged in");
        player.ownedItems.Clear();
        player.ownedItems.AddRange(reply.entries);
    }

    // The reply carries the player-information record beside its status (int2: the seconds to the
    // next refill).
    public void OnPlayerInfoReply(string replyText)
    {
        if (JsonText.Read<ServerReply>(replyText).status != 0)
            return;
        StatsRecord reply = JsonText.Read<StatsRecord>(replyText);
        AvatarModel player = LocalPlayer(gameUtil);
        if (player == null)
            return;
        if (!string.IsNullOrEmpty(reply.text1) && !string.Equals(reply.text1, player.worn, StringComparison.Ordinal))
            GameUtil.ShowNotice((int)AlertCode.Notice, LocalizedText.GetText(10063), reply.text1, OnOutfitNoticeClosed);
        if (reply.short2 > player.level)
            MessageBox.ShowAlert(LocalizedText.GetText(10031), null, null);
        player.playCount = reply.short1;
        player.level = reply.short2;
        player.firstBalance = reply.int3;
        player.secondBalance = reply.int4;
        player.membership = reply.int5;
        player.statOne = reply.int6;
        player.statTwo = reply.int7;
        player.levelProgress = reply.int8;
        player.levelProgressGoal = reply.int9;
        ShowPlayCount(player.playCount);
        // The label shows the plays beyond the icons; the refill time replaces the -1 that a
        // positive count stores.
        PlayCountLabel label = PlayCountLabel.instance;
        if (label != null)
        {
            label.SetCount(Math.Max(player.playCount - PlayIcons, 0));
            label.countdown = reply.int2;
        }
    }

    // How the notice was closed does not matter.
    public void OnOutfitNoticeClosed(bool confirmed, object userData)
    {
        AvatarModel player = LocalPlayer(gameUtil);
        if (player == null)
            return;
        string outfit = (string)userData;
        if (player.AcceptOutfit(outfit))
        {
            player.worn = outfit;
            player.equipment = outfit;
        }
    }

    // The first count icons show sprite A, the rest sprite B.
    public void ShowPlayCount(int count)
    {
        GameObject container = GameObject.Find(PlayCountIconsName);
        if (container == null)
            return;
        for (int i = 0; i < PlayIcons; ++i)
        {
            Transform icon = container.transform.Find(i.ToString());
            UIAtlasImage sprite = icon != null ? icon.GetComponent<UIAtlasImage>() : null;
            if (sprite != null)
                sprite.spriteLabel = i < count ? PlayOnSprite : PlayOffSprite;
        }
    }

    public void SetPanelNumber(string name, int value)
    {
        SetPanelText(name, value.ToString());
    }

    public void SetPanelText(string name, string text)
    {
        UITextBlock label = RequiredObject(name).GetComponent<UITextBlock>();
        if (label != null)
            label.text = text;
    }

    static GameObject RequiredObject(string name)
    {
        GameObject found = GameObject.Find(name);
        if (found == null)
            throw new NullReferenceException();
        return found;
    }

    // Bands of three levels, up to 30; a higher level keeps the label as it is.
    static readonly Color32[] kTitleColours = {
        new Color32(255, 247, 214, 255), new Color32(201, 253, 75, 255), new Color32(148, 252, 236, 255),
        new Color32(35, 199, 255, 255), new Color32(255, 130, 130, 255), new Color32(245, 17, 0, 255),
        new Color32(234, 132, 255, 255), new Color32(153, 85, 253, 255), new Color32(255, 250, 104, 255),
        new Color32(255, 174, 0, 255),
    };

    public static int LevelBand(short level)
    {
        if (level <= 3)
            return 0;
        return level > 30 ? -1 : (level - 1) / 3;
    }

    public void SetLevelTitle(string name, short level)
    {
        UITextBlock label = RequiredObject(name).GetComponent<UITextBlock>();
        if (label == null)
            return;
        int band = LevelBand(level);
        if (band < 0)
            return;
        label.text = levelTitles[band];
        Color32 colour = kTitleColours[band];
        label.color = new Color(colour.r / 255f, colour.g / 255f, colour.b / 255f, colour.a / 255f);
    }

    // A status raised during the visit shows the badge again.
    public void SetStatusBadge(int status)
    {
        GameObject badge = GameObject.Find(StatusBadgeName);
        UIAtlasImage sprite = badge != null ? badge.GetComponent<UIAtlasImage>() : null;
        if (sprite == null)
            return;
        if (status < 1)
        {
            sprite.enabled = false;
            return;
        }
        sprite.enabled = true;
        sprite.spriteLabel = status == 1 ? FirstBadgeSprite : SecondBadgeSprite;
    }
}
}
