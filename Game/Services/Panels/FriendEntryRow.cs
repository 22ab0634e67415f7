using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Messages;
using OrvunGame.Records;
using OrvunGame.Text;

namespace OrvunGame.Panels
{
// One friend of the friend list: delete, invite, and the icon that opens the chat with them,
// marked while one of their messages is unread.
public class FriendEntryRow : PanelBase
{
    public const string IconKey = "FriendIcon";
    public const string NameKey = "FriendName";
    public const string TextKey = "FriendText";
    public const string ValueKey = "FriendValue";
    public const string MarkKey = "FriendMark";
    public const string DeleteButton = "FriendDelete";
    public const string InviteButton = "FriendInvite";
    public const string UnreadMarkPath = "FriendIcon/Unread";
    public const string UnreadChangedMessage = MessageStore.UnreadChangedMessage;
    public const string ChatScreenName = "FriendChat";
    public const string ChatPrefab = "friendchat";
    public const int DeleteQuestionText = 10029;
    public const int InvitedText = 10030;
    public const int FriendListKind = 0;

    static readonly string[] kKeys = { IconKey, NameKey, TextKey, ValueKey, MarkKey };

    public GameObject unreadMark;
    string friendKey = "";

    public string GetFriendKey() { return friendKey; }
    public void SetFriendKey(string value) { friendKey = value; }

    void Awake()
    {
        Transform icon = transform.Find(IconKey);
        if (icon == null)
            throw new NullReferenceException(IconKey);
        PanelAccess.BindHandler(icon.gameObject, OnOpenChat);
        // Its screen fills a row as soon as it is made, before the row's Start.
        RegisterChildren(kKeys);
        Transform mark = transform.Find(UnreadMarkPath);
        if (mark == null)
            return;
        unreadMark = mark.gameObject;
        RefreshUnread();
        MessageHub.Instance.AddObserver(this, UnreadChangedMessage);
    }

    void Start()
    {
        Transform delete = transform.Find(DeleteButton);
        Transform invite = transform.Find(InviteButton);
        PanelAccess.BindHandler(delete != null ? delete.gameObject : null, OnDelete);
        PanelAccess.BindHandler(invite != null ? invite.gameObject : null, OnInvite);
    }

    void OnDestroy()
    {
        if (unreadMark != null)
            MessageHub.Instance.RemoveObserver(this, UnreadChangedMessage);
    }

    public void SetIcon(string name) { SetSpriteName(IconKey, name); }
    public void SetName(string text) { SetText(NameKey, text); }
    public string GetName() { return GetText(NameKey); }
    public void SetText(string text) { SetText(TextKey, text); }
    public void SetValue(int value) { SetText(ValueKey, value.ToString()); }

    public void SetMarkColor(float r, float g, float b, float a)
    {
        WidgetRegistry.SetSpriteColor(widgets, MarkKey, new Color(r, g, b, a));
    }

    public void SetInviteEnabled(bool enabled)
    {
        Transform invite = transform.Find(InviteButton);
        UIStateTint tint = invite != null ? invite.GetComponent<UIStateTint>() : null;
        if (tint != null)
            tint.SetEnabled(enabled);
    }

    public void RefreshUnread()
    {
        if (unreadMark != null)
            unreadMark.SetActive(MessageStore.instance != null && MessageStore.instance.HasUnreadFrom(friendKey));
    }

    public void OnDelete(GameObject button)
    {
        MessageBox.ShowConfirm(LocalizedText.GetText(DeleteQuestionText), OnDeleteConfirmed, true, false);
    }

    // The server knows the friend by key; the registry by name.
    public void OnDeleteConfirmed(bool confirmed, object data)
    {
        if (confirmed)
            PanelAccess.GetServerRequests().DeleteFriend(GameUtil.userId, friendKey, OnDeleted);
    }

    public void OnDeleted(string replyText)
    {
        if (JsonText.Read<ServerReply>(replyText).status != 0)
            return;
        PanelAccess.GetFriendRegistry().RemoveFriend(GetName());
        Component host = ScreenLinks.Find(ScreenLinks.PrefabHostName, "PrefabHost");
        GameObject screen = host != null ? ScreenLinks.Call(host, "Get", ScreenLinks.FriendScreenName) as GameObject : null;
        Component friends = ScreenLinks.FindOn(screen, "UIFriend");
        if (friends != null)
            ScreenLinks.Call(friends, "RequestUpdate", FriendListKind);
    }

    public void OnInvite(GameObject button)
    {
        AvatarModel local = ScreenLinks.LocalAvatar();
        if (local != null)
            PanelAccess.GetServerRequests().InviteFriend(local.userId, GetName(), OnInvited);
    }

    public void OnInvited(string replyText)
    {
        if (JsonText.Read<ServerReply>(replyText).status == 0)
            MessageBox.ShowAlert(LocalizedText.GetText(InvitedText), null, null);
        SetInviteEnabled(false);
    }

    public void OnOpenChat(GameObject button)
    {
        GameObject open = GameObject.Find(ChatScreenName);
        if (open != null)
            OrvunEngine.Object.Destroy(open);
        GameObject prefab = Resources.Load(ChatPrefab) as GameObject;
        GameObject chat = prefab != null ? OrvunEngine.Object.Instantiate(prefab) as GameObject : null;
        if (chat == null)
            return;
        Component screen = chat.GetComponent("FriendChat");
        if (screen == null)
            throw new NullReferenceException("FriendChat");
        ScreenLinks.Set(screen, "FriendKey", friendKey);
        chat.name = ChatScreenName;
        Resources.UnloadUnusedAssets();
        if (unreadMark != null)
            unreadMark.SetActive(false);
    }
}
}
