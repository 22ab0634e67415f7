using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Friends;
using OrvunGame.Records;
using OrvunGame.Requests;

namespace OrvunGame.FriendsFlow
{
// One pending friend request, accepted or refused with a press; the friend screen then shows the
// requests left and the friends' count.
public class FriendRequestRow : PlayerRow
{
    public const string AcceptName = "RowAccept";
    public const string RejectName = "RowReject";
    static readonly string[] kChildren = { IconName, ValueName, KeyName, NameName, ColourName };

    void Awake()
    {
        BindButton(AcceptName, OnAccept);
        BindButton(RejectName, OnReject);
        Register(kChildren);
    }

    public void SetIcon(string sprite) { SetSpriteName(IconName, sprite); }

    public void OnAccept(GameObject button) { Answer(1, OnAccepted); }
    public void OnReject(GameObject button) { Answer(0, OnRejected); }

    void Answer(int answer, ReplyCallback reply)
    {
        PanelAccess.GetServerRequests().AnswerFriendRequest(GameUtil.userId, Key, answer, reply);
    }

    public void OnAccepted(string replyText) { Answered(replyText, true); }
    public void OnRejected(string replyText) { Answered(replyText, false); }

    void Answered(string replyText, bool accepted)
    {
        FriendListReply reply = JsonText.Read<FriendListReply>(replyText);
        if (reply.status != 0)
            return;
        FriendRegistry registry = PanelAccess.GetFriendRegistry();
        if (registry == null)
            throw new NullReferenceException("FriendRegistry");
        // The registry files its records by name; the server answers by key.
        foreach (FriendEntry request in registry.requests.Values)
            if (request.key == Key)
            {
                registry.RemoveRequest(request.name);
                break;
            }
        int friends = accepted ? registry.AddFriends(reply.entries) : ReplyRecords.Present(reply.entries).Count;
        UIFriend screen = PrefabHost.Instance.Get(PrefabHost.FriendScreenName).GetComponent<UIFriend>();
        if (screen == null)
            return;
        screen.SetFriendCount(friends);
        screen.RequestUpdate(UIFriend.NeedType.RequestList);
    }
}
}
