using System;
using OrvunEngine;
using OrvunGame.Access;

namespace OrvunGame.FriendsFlow
{
// A friend's unread messages, counted.
public class Conversation
{
    public string friendKey { get; set; }
    public int unreadCount { get; set; }
}

// One conversation with unread messages; a press opens the chat with that friend (or closes the
// chat that is open) and the row goes, its messages read.
public class ConversationRow : MonoBehaviour
{
    public const string ButtonName = "ConversationButton";
    public const string LabelName = "ConversationLabel";
    public const string CountOpening = " (";
    public const string CountClosing = ")";

    Conversation conversation = new Conversation { friendKey = "" };

    public Conversation entry
    {
        get { return conversation; }
        set { conversation = value; }
    }

    void Start()
    {
        GameObject button = PanelAccess.FindDescendant(gameObject, ButtonName);
        if (button != null)
            PanelAccess.BindHandler(button, OnPress);
        GameObject label = PanelAccess.FindDescendant(gameObject, LabelName);
        UITextBlock text = label != null ? label.GetComponent<UITextBlock>() : null;
        if (text != null)
            text.text = FriendChat.NameOf(conversation.friendKey) + CountOpening + conversation.unreadCount + CountClosing;
    }

    public void OnPress(GameObject button)
    {
        ConversationListPanel panel = ConversationListPanel.instance;
        if (panel == null)
            throw new NullReferenceException("ConversationListPanel");
        panel.HideDetail();
        GameObject open = GameObject.Find(FriendChat.ScreenName);
        if (open != null)
        {
            UIHelper.DestroyObject(open);
            return;
        }
        GameObject prefab = Resources.Load(FriendChat.PrefabName, typeof(GameObject)) as GameObject;
        GameObject chat = prefab != null ? Instantiate(prefab) as GameObject : null;
        if (chat == null)
            throw new NullReferenceException(FriendChat.PrefabName);
        chat.GetComponent<FriendChat>().FriendKey = conversation.friendKey;
        chat.name = FriendChat.ScreenName;
        Resources.UnloadUnusedAssets();
        UIHelper.DestroyObject(gameObject);
        panel.RowGone();
    }
}
}
