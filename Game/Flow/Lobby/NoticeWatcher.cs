using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Messages;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Requests;

namespace OrvunGame.Lobby
{
// Keeps the lobby's player informed between screens: every 10 s it asks for the player's notices,
// which drive two badges and the notice popup's rows, and claims a reward the server reports; it
// also polls the everyone channel of the chat.
public class NoticeWatcher : MonoBehaviour
{
    public const string BadgeName = "NoticeBadge";
    public const string PopupName = "NoticePopup";
    public const string ToggleName = "NoticeToggle";
    public const string ListName = "NoticeList";
    public const string RowPrefabName = "NoticeRow";
    public const float FirstPoll = 1f;
    public const float PollPeriod = 10f;
    const int kChatChannel = 2;

    public static NoticeWatcher instance;

    public GameObject firstBadge;
    public GameObject secondBadge;
    public GameObject popup;
    public GameObject listContainer;
    // The server pays a reward once, but each poll reporting it would claim it again while the
    // first claim is on its way.
    bool claiming;

    void Awake()
    {
        instance = this;
        firstBadge = Badge(PanelManager.ButtonNames[0]);
        secondBadge = Badge(PanelManager.ButtonNames[1]);
        popup = GameObject.Find(PopupName);
        if (popup == null)
            throw new NullReferenceException(PopupName);
        GameObject toggle = Required(ToggleName);
        listContainer = Required(ListName);
        PanelAccess.BindHandler(toggle, ToggleList);
        popup.SetActive(false);
    }

    static GameObject Badge(string buttonName)
    {
        GameObject button = GameObject.Find(buttonName);
        if (button == null)
            return null;
        GameObject badge = PanelAccess.FindDescendant(button, BadgeName);
        if (badge == null)
            throw new NullReferenceException(BadgeName);
        badge.SetActive(false);
        return badge;
    }

    GameObject Required(string name)
    {
        GameObject found = PanelAccess.FindDescendant(popup, name);
        if (found == null)
            throw new NullReferenceException(name);
        return found;
    }

    void Start()
    {
        InvokeRepeating("Poll", FirstPoll, PollPeriod);
        InvokeRepeating("PollChat", FirstPoll, PollPeriod);
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    public GameObject ListContainer() { return listContainer; }
    public GameObject Popup() { return popup; }

    public void Poll() { PanelAccess.GetServerRequests().GetNotices(GameUtil.currentUserId, OnNotices); }

    public void PollChat()
    {
        if (MessageStore.instance != null)
            MessageStore.instance.Poll(kChatChannel);
    }

    static NotificationStore Notices() { return PanelAccess.GetService<NotificationStore>(); }

    public void OnNotices(string replyText)
    {
        NoticeReply reply = JsonText.Read<NoticeReply>(replyText);
        if (reply.status != 0)
            return;
        Notices().Take(reply);
        if (reply.int1 > 0 && !claiming)
        {
            claiming = true;
            PanelAccess.GetServerRequests().ClaimNoticeReward(GameUtil.currentUserId, OnExtra);
        }
        Refresh();
    }

    public void Refresh()
    {
        if (instance == null)
            return;
        NotificationStore notices = Notices();
        if (firstBadge != null)
            firstBadge.SetActive(notices.flagA != 0);
        if (secondBadge != null)
            secondBadge.SetActive(notices.flagB != 0);
        if (notices.entries.Count == 0)
        {
            if (popup.activeSelf)
                popup.SetActive(false);
            return;
        }
        if (!popup.activeSelf)
        {
            popup.SetActive(true);
            listContainer.SetActive(false);
        }
        while (listContainer.transform.childCount > 0)
        {
            Transform first = listContainer.transform.GetChild(0);
            first.parent = null;
            UIHelper.DestroyObject(first.gameObject);
        }
        GameObject rowPrefab = Resources.Load(RowPrefabName, typeof(GameObject)) as GameObject;
        foreach (NotificationItem entry in notices.entries)
            UIHelper.CreateChild(listContainer, rowPrefab).GetComponent<NoticeRow>().SetEntry(entry);
        UIGridLayout layout = listContainer.GetComponent<UIGridLayout>();
        if (layout != null)
            layout.ArrangeChildren();
        Resources.UnloadUnusedAssets();
    }

    public void ToggleList(GameObject button) { listContainer.SetActive(!listContainer.activeSelf); }

    public void OnExtra(string replyText)
    {
        claiming = false;
        TripleStatusReply reply = JsonText.Read<TripleStatusReply>(replyText);
        if (reply.status != 0)
            return;
        GameObject prefab = Resources.Load(PanelManager.RewardPopupName, typeof(GameObject)) as GameObject;
        GameObject copy = prefab != null ? Instantiate(prefab) as GameObject : null;
        if (copy == null)
            return;
        IconRowPopup icons = copy.GetComponent<IconRowPopup>();
        if (icons == null)
            throw new NullReferenceException(PanelManager.RewardPopupName);
        PopupLayer.RaiseModal(copy);
        icons.SetCount(reply.int1);
        GameUtil util = PanelAccess.FindGameUtil();
        AvatarModel player = util != null ? util.GetLocalPlayer() : null;
        if (player != null)
        {
            player.firstBalance = reply.int2;
            player.secondBalance = reply.int3;
            PanelManager manager = PanelManager.Instance;
            manager.SetPanelNumber(PanelManager.FirstBalanceLabelName, player.firstBalance);
            manager.SetPanelNumber(PanelManager.SecondBalanceLabelName, player.secondBalance);
        }
        Resources.UnloadUnusedAssets();
    }
}
}
