using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Chat;

namespace OrvunGame.FriendsFlow
{
// The friend screen's conversations with unread messages: a button, shown while there are any,
// opens the detail view, one row a friend.
public class ConversationListPanel : MonoBehaviour
{
    public const string ListName = "ConversationList";
    public const string DetailName = "ConversationDetail";
    public const string GridName = "ConversationGrid";
    public const string RowTemplate = "rows/conversationrow";

    public static ConversationListPanel instance;

    public GameObject list;
    public GameObject detail;
    public GameObject rowGrid;

    void Awake()
    {
        instance = this;
        list = Required(gameObject, ListName);
        detail = Required(gameObject, DetailName);
        rowGrid = Required(detail, GridName);
        PanelAccess.BindHandler(list, ShowDetail);
        detail.SetActive(false);
    }

    static GameObject Required(GameObject parent, string name)
    {
        GameObject found = PanelAccess.FindDescendant(parent, name);
        if (found == null)
            throw new NullReferenceException(name);
        return found;
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Update() { list.SetActive(rowGrid.transform.childCount > 0 || Unread().Count > 0); }

    static List<ChatMessage> Unread()
    {
        return MessageStore.instance != null ? MessageStore.instance.unread : new List<ChatMessage>();
    }

    // The unread messages by sender, in the order each sender first wrote.
    public static List<Conversation> Conversations()
    {
        var conversations = new List<Conversation>();
        var bySender = new Dictionary<string, Conversation>();
        foreach (ChatMessage message in Unread())
        {
            Conversation conversation;
            if (!bySender.TryGetValue(message.senderName ?? "", out conversation))
            {
                conversation = new Conversation { friendKey = message.senderName ?? "" };
                bySender.Add(conversation.friendKey, conversation);
                conversations.Add(conversation);
            }
            ++conversation.unreadCount;
        }
        return conversations;
    }

    public void ShowDetail(GameObject button)
    {
        while (rowGrid.transform.childCount > 0)
            UIHelper.DestroyObject(rowGrid.transform.GetChild(0).gameObject);
        GameObject template = Resources.Load(RowTemplate, typeof(GameObject)) as GameObject;
        if (template == null)
            throw new NullReferenceException(RowTemplate);
        foreach (Conversation conversation in Conversations())
            UIHelper.CreateChild(rowGrid, template).GetComponent<ConversationRow>().entry = conversation;
        detail.SetActive(true);
        Arrange();
    }

    public void HideDetail() { detail.SetActive(false); }

    // After a row went: the others close up, and with none left the list goes.
    public void RowGone()
    {
        Arrange();
        if (rowGrid.transform.childCount == 0)
            list.SetActive(false);
    }

    void Arrange()
    {
        UIGridLayout grid = rowGrid.GetComponent<UIGridLayout>();
        if (grid != null)
            grid.ArrangeChildren();
    }
}
}
