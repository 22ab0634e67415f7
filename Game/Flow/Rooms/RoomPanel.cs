using System;
using System.Collections;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.ChatFlow;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Lobby;
using OrvunGame.Match;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Rhythm;
using OrvunGame.Shop;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunGame.Rooms
{
// The waiting room: asks for the room once a second, stands each member's avatar on its slot with a
// name plate, shows the room's song, and offers leaving, the song list, the wardrobe and the ready or
// start button. When the server says the game starts, the players are made again from its reply and
// the dance scene opens.
public class RoomPanel : MonoBehaviour
{
    public const string RoomScreenName = "RoomScreen";
    public const string LeaveButtonName = "RoomLeaveButton";
    public const string PopupButtonName = "RoomSongButton";
    public const string InfoBarName = "RoomInfoBar";
    public const string WardrobeButtonName = "RoomWardrobeButton";
    public const string ReadyButtonName = "RoomReadyButton";
    public const string ReadyLabelName = "RoomReadyLabel";
    public const string SongPanelName = "RoomSongPanel";
    public const string SlotsName = "RoomSlots";
    public const string RoomNameLabel = "RoomNameLabel";
    public const string RoomNumberLabel = "RoomNumberLabel";
    public const string PlateHolderName = "PlateHolder";
    public const string MenuAnchorName = "MenuAnchor";
    public const string PlatePrefab = "PlayerNamePlate";
    public const string MenuPrefab = "PlayerMenuPopup";
    public const int OwnerText = 10048;
    public const int NotReadyText = 10047;
    public const int ReadyText = 10049;
    public const int LobbyLevel = 3;
    public const int StageLevel = 4;
    public const int RoomStartIndex = 3;

    static readonly string[] kWidgetNames = {
        LeaveButtonName, PopupButtonName, InfoBarName, WardrobeButtonName, ReadyButtonName, SongPanelName,
        SongRow.SharedTitleName, SongRow.SharedIconName,
    };
    static readonly Vector3 kAvatarScale = new Vector3(0.45f, 0.45f, 0.45f);
    static readonly Vector3 kAvatarRotation = new Vector3(0f, 180f, 0f);

    public static readonly string[] difficultySprites = SongSprites.Difficulties;

    public readonly Dictionary<string, GameObject> widgets = new Dictionary<string, GameObject>();
    public readonly Dictionary<int, Transform> slotAnchors = new Dictionary<int, Transform>();
    public GameUtil gameUtil;
    public readonly Dictionary<int, List<KeyValuePair<string, int>>> avatarBundles =
        new Dictionary<int, List<KeyValuePair<string, int>>>();
    public bool isReady;
    // One game-start request at a time: the refresh goes on every second while it waits, and asks
    // again once the request has failed.
    public bool startAsked;
    // Set once the room ends, by leaving or by the game's start: replies still on their way then
    // change nothing.
    public bool leaving;
    long m_OwnerId;
    public long ownerId { get { return m_OwnerId; } set { m_OwnerId = value; } }

    void Awake()
    {
        foreach (string name in kWidgetNames)
        {
            GameObject found = GameObject.Find(name);
            if (found != null)
                widgets[name] = found;
        }
        PanelAccess.BindHandlerByName(LeaveButtonName, Leave);
        PanelAccess.BindHandlerByName(PopupButtonName, ToggleFirstPopup);
        PanelAccess.BindHandlerByName(WardrobeButtonName, OpenWardrobe);
        PanelAccess.BindHandlerByName(ReadyButtonName, ReadyOrStart);
        GameObject slots = GameObject.Find(SlotsName);
        if (slots != null)
            for (int slot = 1; slot <= 4; ++slot)
            {
                Transform anchor = slots.transform.Find(slot.ToString());
                if (anchor != null)
                    slotAnchors[slot] = anchor;
            }
        gameUtil = PanelAccess.GetGameUtil();
        if (gameUtil == null)
            throw new NullReferenceException(typeof(GameUtil).Name);
    }

    void Start()
    {
        if (ChatTicker.instance == null)
            ChatTicker.Open();
        isReady = false;
        InvokeRepeating("RefreshRoom", 0.45f, 1f);
        MessageStore.instance.ResetLastSeen(0);
        InvokeRepeating("PollMessages", 1f, 5f);
        foreach (AvatarModel player in Players())
        {
            player.SetLocalScale(kAvatarScale);
            player.SetRotation(kAvatarRotation);
        }
    }

    List<AvatarModel> Players()
    {
        var players = new List<AvatarModel>();
        foreach (GameObject dancer in RequiredUtil().dancers.Values)
        {
            AvatarModel model = dancer != null ? dancer.GetComponent<AvatarModel>() : null;
            if (model != null)
                players.Add(model);
        }
        return players;
    }

    static GameUtil RequiredUtil()
    {
        GameUtil util = PanelAccess.GetGameUtil();
        if (util == null)
            throw new NullReferenceException(typeof(GameUtil).Name);
        return util;
    }

    void Update()
    {
        if (Time.frameCount % 2 != 0)
            return;
        foreach (AvatarModel player in Players())
        {
            Transform anchor;
            if (slotAnchors.TryGetValue(player.slot, out anchor))
                player.SetPosition(anchor.position);
        }
    }

    void OnDisable() { StopAllCoroutines(); }

    public void RefreshRoom()
    {
        PanelAccess.GetServerRequests().GetRoomInfo(GameUtil.currentUserId, OnRoomInfo);
    }

    public void PollMessages()
    {
        for (int channel = 0; channel < 3; ++channel)
            MessageStore.instance.Poll(channel);
    }

    public void OnRoomInfo(string replyText)
    {
        if (leaving)
            return;
        RoomInfoReply reply = JsonText.Read<RoomInfoReply>(replyText);
        if (reply.status != 0)
        {
            OnLeft(replyText);
            return;
        }
        ShowRoomInfo(reply);
        GameUtil util = RequiredUtil();
        ownerId = reply.ownerId;
        ClearLeavers(util, reply.members);
        foreach (RoomMemberEntry member in reply.members)
            ShowMember(util, member, reply.ownerId);
        if (reply.startCount >= 1 && !startAsked)
        {
            startAsked = true;
            PanelAccess.GetServerRequests().GetGameStart(GameUtil.currentUserId, OnStart, OnStartFailed);
        }
    }

    // No reply reached OnStart: the next refresh asks again.
    public void OnStartFailed() { startAsked = false; }

    void ShowMember(GameUtil util, RoomMemberEntry member, int owner)
    {
        if (member.slotState != 2)
            ClearSlot(util, member.slot);
        if (member.userId == 0)
            return;
        byte gender = member.gender != 0 ? (byte)1 : (byte)0;
        if (!util.HasPlayer(member.userId) &&
            util.GetOrCreatePlayer(member.userId, gender, member.name, member.level) == null)
            throw new NullReferenceException(member.userId.ToString());
        AvatarModel player = util.GetPlayer(member.userId);
        if (player == null)
            return;
        player.slot = member.slot;
        player.readyFlag = member.ready;
        player.membership = member.membership;
        if (!player.HasModel() || player.outfit != member.outfit)
        {
            player.outfit = member.outfit;
            player.workingOutfit = member.outfit;
            RequestAvatar(member.userId, member.outfit, gender);
        }
        if (member.userId == GameUtil.currentUserId)
        {
            int text = owner == GameUtil.currentUserId ? OwnerText : member.ready != 1 ? NotReadyText : ReadyText;
            SetLabelByName(ReadyLabelName, LocalizedText.GetText(text));
            isReady = member.ready == 1;
        }
        PlaceNamePlate(player, owner);
    }

    public void ShowRoomInfo(RoomInfoReply reply)
    {
        SetLabelByName(RoomNameLabel, reply.roomName);
        SetLabelByName(RoomNumberLabel, reply.roomNumber.ToString());
        MusicItem song = PanelAccess.GetMusicItemTable().GetItem(reply.songId);
        SetSpriteByName(SongRow.SharedDifficultyName, difficultySprites[song.difficulty]);
        SetLabelByName(SongRow.SharedTitleName, song.title);
        SetSpriteByName(SongRow.SharedIconName, song.iconName);
    }

    public static void SetLabelByName(string name, string text) { PanelAccess.SetLabelTextByName(name, text); }
    public static void SetSpriteByName(string name, string sprite) { PanelAccess.SetSpriteByName(name, sprite); }

    public void ClearSlot(GameUtil util, int slot)
    {
        foreach (AvatarModel player in Players())
            if (player.slot == slot)
            {
                Remove(util, player);
                return;
            }
    }

    // The server lists only the players still in the room: one it no longer lists has left.
    void ClearLeavers(GameUtil util, List<RoomMemberEntry> members)
    {
        var listed = new HashSet<long>();
        foreach (RoomMemberEntry member in members)
            listed.Add(member.userId);
        foreach (AvatarModel player in Players())
            if (player.userId != GameUtil.currentUserId && !listed.Contains(player.userId))
                Remove(util, player);
    }

    void Remove(GameUtil util, AvatarModel player)
    {
        Transform plate = PlateOf(player.slot);
        if (plate != null)
            UIHelper.DestroyObject(plate.gameObject);
        util.RemovePlayer(player.userId);
    }

    Transform HolderOf(int slot)
    {
        Transform anchor;
        return slotAnchors.TryGetValue(slot, out anchor) ? anchor.Find(PlateHolderName) : null;
    }

    Transform PlateOf(int slot)
    {
        Transform holder = HolderOf(slot);
        return holder != null ? holder.Find(PlatePrefab) : null;
    }

    // While a user's loader runs, a second request only changes the outfit texts.
    public void RequestAvatar(int userId, string outfit, byte gender)
    {
        if (avatarBundles.ContainsKey(userId))
            return;
        var bundles = new List<KeyValuePair<string, int>>();
        bundles.Add(new KeyValuePair<string, int>(AssetPaths.BodyBundle(gender.ToString()), 0));
        EquipItemTable table = PanelAccess.GetEquipItemTable();
        foreach (int id in XmlRows.Ids(outfit))
            bundles.Add(new KeyValuePair<string, int>(AssetPaths.EquipBundle(table.GetItem(id).assetName), 0));
        bundles.Add(new KeyValuePair<string, int>(AssetPaths.SharedBundle(DancerNames.IdleClip(gender)), 0));
        avatarBundles[userId] = bundles;
        StartCoroutine(AvatarLoader(userId));
    }

    IEnumerator AvatarLoader(int userId)
    {
        BundleLoader loader = PanelAccess.GetBundleLoader();
        if (loader == null)
            throw new NullReferenceException(typeof(BundleLoader).Name);
        List<KeyValuePair<string, int>> bundles = avatarBundles[userId];
        // Held bundles build the avatar at once.
        if (!loader.HoldsAll(bundles))
            yield return StartCoroutine(loader.FetchMissing(bundles));
        // The loader records a failure; the next refresh asks for this avatar again.
        bool failed = !loader.HoldsAll(bundles);
        avatarBundles.Remove(userId);
        AvatarModel player = RequiredUtil().GetPlayer(userId);
        if (player == null || failed)
            yield break;
        if (!player.HasModel())
        {
            if (player.Build(Vector3.zero, kAvatarScale, kAvatarRotation))
            {
                player.AddCollider();
                if (player.model != null)
                    UIEventHooks.Attach(player.model).clickHook = OnAvatarClicked;
            }
        }
        else
        {
            foreach (int id in XmlRows.Ids(player.outfit))
                player.WearItem(id);
            UIEventHooks hooks = player.model.GetComponent<UIEventHooks>();
            if (hooks == null)
                throw new NullReferenceException(typeof(UIEventHooks).Name);
            hooks.clickHook = OnAvatarClicked;
        }
        player.SetLocalScale(kAvatarScale);
        player.SetRotation(kAvatarRotation);
    }

    public void PlaceNamePlate(AvatarModel player, long owner)
    {
        Transform holder = HolderOf(player.slot);
        if (holder == null)
            return;
        Transform plate = holder.Find(PlatePrefab);
        if (plate == null)
        {
            GameObject prefab = Resources.Load(PlatePrefab, typeof(GameObject)) as GameObject;
            if (prefab == null)
                throw new NullReferenceException(PlatePrefab);
            GameObject copy = UIHelper.CreateChild(holder.gameObject, prefab);
            if (copy == null || copy.GetComponent<PlayerNamePlate>() == null)
                throw new NullReferenceException(PlatePrefab);
            copy.name = PlatePrefab;
            plate = copy.transform;
            Resources.UnloadUnusedAssets();
        }
        PlayerNamePlate shown = plate.GetComponent<PlayerNamePlate>();
        if (shown == null)
            return;
        shown.SetDisplayName(player.displayName);
        shown.SetOwner(player.userId == ownerId);
        shown.ShowLevelTitle(player.level);
        shown.SetMembership(player.membership);
        if (player.userId != owner)
            shown.SetReady(player.readyFlag == 1);
    }

    public void Leave(GameObject button)
    {
        PanelAccess.GetServerRequests().LeaveRoom(GameUtil.currentUserId, OnLeft);
    }

    public void OnLeft(string replyText)
    {
        if (leaving)
            return;
        leaving = true;
        CancelInvoke();
        PanelManager.startIndex = RoomStartIndex;
        RequiredUtil().ClearOthers();
        PanelAccess.GoToLevel(LobbyLevel);
    }

    public void ReadyOrStart(GameObject button)
    {
        if (ownerId != GameUtil.currentUserId)
        {
            AvatarModel local = RequiredUtil().GetLocalPlayer();
            if (local != null)
                PanelAccess.GetServerRequests().SetReady(local.userId, isReady ? 0 : 1, local.slot, OnReadySent);
            return;
        }
        PanelAccess.GetServerRequests().StartRoomGame(GameUtil.currentUserId, OnStartSent);
    }

    // The owner cannot start twice.
    public void OnStartSent(string replyText)
    {
        if (leaving || JsonText.Read<ServerReply>(replyText).status != 0)
            return;
        GameObject button = GameObject.Find(ReadyButtonName);
        UIStateTint tint = button != null ? button.GetComponent<UIStateTint>() : null;
        if (tint != null)
            tint.SetEnabled(false);
    }

    // The next refresh shows the new state.
    public void OnReadySent(string replyText)
    {
        if (!leaving)
            JsonText.Read<ServerReply>(replyText);
    }

    public void OnStart(string replyText)
    {
        if (leaving)
            return;
        startAsked = false;
        GameStartReply reply = JsonText.Read<GameStartReply>(replyText);
        if (reply.status != 0)
            return;
        // The refresh would ask for the start again while the dance loads.
        leaving = true;
        CancelInvoke();
        GameUtil util = RequiredUtil();
        AvatarModel local = util.GetLocalPlayer();
        if (local != null)
            local.songId = reply.songId;
        util.ClearOthers();
        foreach (RoomMemberEntry entry in reply.participants)
        {
            AvatarModel player = util.GetOrCreatePlayer(entry.userId, entry.gender != 0 ? (byte)1 : (byte)0, entry.name, entry.level);
            if (player == null)
                continue;
            player.outfit = entry.outfit;
            player.workingOutfit = entry.outfit;
        }
        Game.SetSimulateOpponents(false);
        PanelManager.startIndex = RoomStartIndex;
        PanelAccess.GoToLevel(StageLevel);
    }

    public void OpenWardrobe(GameObject button)
    {
        PanelAccess.GetServerRequests().GetOwnedItems(GameUtil.currentUserId, OnOwnedItems);
    }

    public void OnOwnedItems(string replyText)
    {
        if (leaving)
            return;
        PairListReply reply = JsonText.Read<PairListReply>(replyText);
        if (reply.status != 0)
            return;
        AvatarModel local = RequiredUtil().GetLocalPlayer();
        if (local == null)
            throw new NullReferenceException("the local player");
        local.ownedItems.Clear();
        local.ownedItems.AddRange(reply.entries);
        if (GameObject.Find(PanelManager.WardrobePanelName) == null)
        {
            GameObject prefab = Resources.Load(PanelManager.WardrobePanelName, typeof(GameObject)) as GameObject;
            GameObject copy = prefab != null ? Instantiate(prefab) as GameObject : null;
            if (copy == null || copy.GetComponent<WardrobePanel>() == null)
                throw new NullReferenceException(PanelManager.WardrobePanelName);
            copy.name = PanelManager.WardrobePanelName;
            PopupLayer.Raise(copy);
        }
        Resources.UnloadUnusedAssets();
        ShowWidgets(false);
    }

    public void ShowWidgets(bool visible)
    {
        foreach (GameObject widget in widgets.Values)
            if (widget != null)
                widget.SetActive(visible);
    }

    // The song list, over the room.
    public void ToggleFirstPopup(GameObject button)
    {
        GameObject open = GameObject.Find(SongListPanel.PanelName);
        if (open != null)
        {
            UIHelper.DestroyObject(open);
            return;
        }
        GameObject prefab = Resources.Load(SongListPanel.PanelName, typeof(GameObject)) as GameObject;
        GameObject copy = prefab != null ? Instantiate(prefab) as GameObject : null;
        if (copy == null)
            throw new NullReferenceException(SongListPanel.PanelName);
        copy.name = SongListPanel.PanelName;
        if (copy.GetComponent<SongListPanel>() == null)
            throw new NullReferenceException(typeof(SongListPanel).Name);
        PopupLayer.Raise(copy);
        Resources.UnloadUnusedAssets();
    }

    // A second click on any avatar closes the menu; one's own avatar has none.
    public void OnAvatarClicked(GameObject clicked)
    {
        GameObject open = GameObject.Find(MenuPrefab);
        if (open != null)
        {
            UIHelper.DestroyObject(open);
            return;
        }
        AvatarModel player = UIHelper.FindUpwards<AvatarModel>(clicked);
        if (player == null || player.userId == GameUtil.currentUserId)
            return;
        Transform anchor;
        if (!slotAnchors.TryGetValue(player.slot, out anchor) || anchor.Find(MenuAnchorName) == null)
            return;
        GameObject prefab = Resources.Load(MenuPrefab, typeof(GameObject)) as GameObject;
        if (prefab == null)
            throw new NullReferenceException(MenuPrefab);
        GameObject copy = UIHelper.CreateChild(anchor.Find(MenuAnchorName).gameObject, prefab);
        PlayerMenuPopup menu = copy != null ? copy.GetComponent<PlayerMenuPopup>() : null;
        if (menu != null)
        {
            // Only the owner may act on slots: the server refuses anyone else.
            menu.Configure(ownerId == GameUtil.currentUserId);
            menu.displayName = player.displayName;
            menu.slot = player.slot;
        }
        if (copy != null)
            copy.name = MenuPrefab;
        Resources.UnloadUnusedAssets();
    }

    public static RoomPanel Find()
    {
        GameObject screen = GameObject.Find(RoomScreenName);
        if (screen == null)
            throw new NullReferenceException(RoomScreenName);
        return screen.GetComponent<RoomPanel>();
    }
}
}
