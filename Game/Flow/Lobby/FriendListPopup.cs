using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Friends;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Rooms;

namespace OrvunGame.Lobby
{
// The lobby's friend list popup: one plain row for each friend the registry knows.
public class FriendListPopup : MonoBehaviour
{
    public const string CloseButtonName = "FriendListCloseButton";
    // The first is named as the player menu's friend button.
    public static readonly string[] FurtherButtonNames = { PlayerMenuPopup.FriendButtonName, "FriendListInviteButton" };
    public const string ListName = "FriendListRows";
    public const string RowPrefabName = "FriendListRow";
    public const string EmptyNoteName = "FriendListEmptyNote";

    // The registry holds only the friends a screen of this run has asked the server for: the popup
    // asks first, so that its list and its note of no friends are the server's.
    void Start()
    {
        Setup();
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (requests == null)
            Fill();
        else
            requests.RequestFriendList(GameUtil.userId, OnFriendList);
    }

    public void OnFriendList(string replyText)
    {
        if (this == null)
            return;
        FriendListReply reply = JsonText.Read<FriendListReply>(replyText);
        FriendRegistry registry = PanelAccess.GetFriendRegistry();
        if (reply.status == 0 && registry != null)
            registry.AddFriends(reply.entries);
        Fill();
    }

    public void Setup()
    {
        PanelAccess.BindHandlerByName(CloseButtonName, OnClose);
        // The two further buttons change nothing: bound, then taken away, so that no button the
        // player sees does nothing.
        foreach (string name in FurtherButtonNames)
        {
            PanelAccess.BindHandlerByName(name, Ignore);
            PanelManager.TakeAway(name);
        }
    }

    public void Fill()
    {
        FriendRegistry registry = PanelAccess.GetFriendRegistry();
        if (registry == null)
            throw new NullReferenceException("FriendRegistry");
        GameObject list = GameObject.Find(ListName);
        if (list == null)
            return;
        GameObject prefab = Resources.Load(RowPrefabName, typeof(GameObject)) as GameObject;
        if (prefab == null)
            throw new NullReferenceException(RowPrefabName);
        foreach (var friend in registry.friends)
            UIHelper.CreateChild(list, prefab);
        PanelAccess.SetDescendantActive(gameObject, EmptyNoteName, registry.friends.Count == 0);
    }

    public void OnClose(GameObject button) { UIHelper.DestroyObject(gameObject); }

    static void Ignore(GameObject button) { }
}
}
