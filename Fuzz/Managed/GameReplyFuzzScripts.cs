using System;
using System.Collections.Generic;
using System.Text;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Friends;
using OrvunGame.FriendsFlow;
using OrvunGame.Json;
using OrvunGame.Lobby;
using OrvunGame.Messages;
using OrvunGame.Panels;
using OrvunGame.Records;
using OrvunGame.Requests;

namespace GameReplyFuzz
{
// Runs one input through the request layer's result code, the start-up and login reply reads, the
// friend screen's and the friend chat's reply reads as their handlers take them apart, the room
// list's, the waiting room's and the game start's reply reads, the friend screen's reading of a
// location answer, and the lobby's profile, ranking and play gift reply reads; then, when the
// request layer would hand it on (it carries an integer status), through each screen's reply
// handler in the tables below, on a fresh screen each time: the friend screen's, and the lobby
// panels' (profile, ranking, play gifts, and the friend list popup over the friends the reply
// filed).
// The result code may raise only its format error; the mapper only its JSON error (and the number
// conversions it documents). Anything else is a fault, returned as text for the native side to
// stop on. The features (outcomes) stand in for the coverage the fuzzer cannot see inside managed
// code.
public static class Harness
{
    static readonly List<int> s_Features = new List<int>();
    static string s_Fault;

    // A reply handler as the request layer calls it, on the screens the rig holds; its answer is a
    // feature of the state the reply left.
    delegate int Handler(Screens screens, string reply);

    // Places from 16 on, in this order.
    static readonly Handler[] s_Handlers = {
        (s, text) => { s.friends.OnFriendListLoaded(text); return s.Counts(); },
        (s, text) => { s.friends.OnRequestListLoaded(text); return s.Counts(); },
        (s, text) => { s.friends.OnSearchLoaded(text); return s.Counts() + (s.friends.searchResults.Count > 0 ? 16 : 0); },
        (s, text) => { s.friends.OnShakeListLoaded(text); return s.Counts() + (s.friends.nearbyResults.Count > 0 ? 16 : 0); },
        (s, text) => { s.friends.OnNearbyListLoaded(text); return s.Counts() + (s.friends.nearbyResults.Count > 0 ? 16 : 0); },
        (s, text) => { s.friends.OnNotificationsLoaded(text); return s.Counts(); },
        // The notice poll's conversation reply, no chat open: filed through the message store.
        (s, text) => { s.friends.OnConversationLoaded(Screens.FriendKey, text); return s.Counts(); },
        (s, text) => { s.chat.OnMessagesLoaded(text); return s.Counts() + (s.chat.dirty ? 16 : 0); },
        (s, text) => {
            ChatMessage sent = new ChatMessage { senderName = Screens.LocalName, receiverName = Screens.FriendKey, channel = -1 };
            s.chat.OnMessageSent(text, sent, null);
            return s.Counts() + (sent.extraText != null ? 16 : 0);
        },
        (s, text) => { s.request.OnAccepted(text); return s.Counts(); },
        (s, text) => { s.request.OnRejected(text); return s.Counts(); },
        // The lobby's friend list popup lists the friends the friend list reply filed.
        (s, text) => { s.friends.OnFriendListLoaded(text); return s.Counts() + (s.PopupRows() > 0 ? 16 : 0); },
    };

    delegate int LobbyHandler(LobbyScreens screens, string reply);

    // Places from 30 on, in this order.
    static readonly LobbyHandler[] s_LobbyHandlers = {
        (s, text) => { s.profile.OnSignatureReply(text); return s.Profile(); },
        (s, text) => { s.profile.OnHeadIconReply(text); return s.Profile(); },
        (s, text) => { s.ranking.OnRankingPage(text); return s.Ranking(); },
        (s, text) => { s.gifts.OnGifts(text); return (s.gifts.entries.Count > 0 ? 1 : 0) + (s.gifts.dirty ? 2 : 0); },
        (s, text) => { s.gifts.OnCollectAll(text); return s.Plays(); },
        (s, text) => { s.giftRow.OnAccepted(text); return s.Plays(); },
    };

    public static int[] Run(byte[] data)
    {
        s_Features.Clear();
        s_Fault = null;
        string text = Encoding.UTF8.GetString(data);
        Guard(0, () => ServerRequests.ParseResultCode(text) & 15);
        // JSON null maps to no record, which the game's handlers guard against.
        Guard(1, () => { ServerReply reply = JsonText.Read<ServerReply>(text); return reply == null ? 48 : reply.status & 15; });
        Guard(2, () => {
            LoginReply reply = JsonText.Read<LoginReply>(text);
            return reply == null ? 48 : (reply.sessionNumber & 7) + (reply.sessionText == null ? 0 : 8);
        });
        Guard(3, () => { FriendListReply reply = JsonText.Read<FriendListReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.key + e.name); });
        Guard(4, () => { PlayerListReply reply = JsonText.Read<PlayerListReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.key + e.name); });
        Guard(5, () => { NearbyListReply reply = JsonText.Read<NearbyListReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.key + e.name); });
        Guard(6, () => {
            NoticeReply reply = JsonText.Read<NoticeReply>(text);
            return reply == null ? 48 : Keys(reply.status, reply.notices, e => e.text + e.secondText) + (reply.count == null ? 0 : reply.count.count & 1);
        });
        Guard(7, () => { ConversationReply reply = JsonText.Read<ConversationReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.key + e.content); });
        Guard(8, () => { ChatMessageSentReply reply = JsonText.Read<ChatMessageSentReply>(text); return reply == null ? 48 : (reply.status & 7) + (reply.text == null ? 0 : 8); });
        Guard(10, () => { EntryPageReply reply = JsonText.Read<EntryPageReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.text1); });
        Guard(11, () => { RoomInfoReply reply = JsonText.Read<RoomInfoReply>(text); return reply == null ? 48 : Keys(reply.status, reply.members, e => e.name + e.outfit) + (reply.startCount > 0 ? 16 : 0); });
        Guard(12, () => { GameStartReply reply = JsonText.Read<GameStartReply>(text); return reply == null ? 48 : Keys(reply.status, reply.participants, e => e.name + e.outfit); });
        Guard(9, () => {
            double latitude, longitude;
            return UIFriend.ParseLocation(text, out latitude, out longitude) ? 1 + (latitude < 0 ? 2 : 0) + (longitude < 0 ? 4 : 0) : 0;
        });
        LobbyReplies(text);
        if (Handed(text))
        {
            for (int i = 0; i < s_Handlers.Length; ++i)
            {
                Handler handler = s_Handlers[i];
                using (Screens screens = new Screens())
                    Guard(16 + i, () => handler(screens, text));
            }
            for (int i = 0; i < s_LobbyHandlers.Length; ++i)
            {
                LobbyHandler handler = s_LobbyHandlers[i];
                using (LobbyScreens screens = new LobbyScreens())
                    Guard(30 + i, () => handler(screens, text));
            }
        }
        if (s_Fault != null)
            throw new InvalidOperationException(s_Fault);
        return s_Features.ToArray();
    }

    // The request layer hands a reply on only when it finds its integer status.
    static bool Handed(string text)
    {
        try
        {
            ServerRequests.ParseResultCode(text);
            return true;
        }
        catch (FormatException)
        {
            return false;
        }
    }

    // Places 40 on: the profile setters' stored value, a ranking page with the own rank, the gift
    // list, a collection's play count and the player information with the level's goal.
    static void LobbyReplies(string text)
    {
        Guard(40, () => { QuintListReply reply = JsonText.Read<QuintListReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.text1) + (reply.int1 < 0 ? 16 : 0); });
        Guard(41, () => { ValueTextListReply reply = JsonText.Read<ValueTextListReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.text1); });
        Guard(42, () => { ValueStatusReply reply = JsonText.Read<ValueStatusReply>(text); return reply == null ? 48 : (reply.status & 7) + ((short)reply.value > 6 ? 8 : 0); });
        Guard(43, () => { StatsRecord reply = JsonText.Read<StatsRecord>(text); return reply == null ? 48 : (reply.int9 > 0 ? 1 : 0) + (reply.int8 >= reply.int9 ? 2 : 0) + (reply.text1 == null ? 0 : 4); });
    }

    // A list reply's status and how many of its entries carry a text, as the handlers walk them.
    static int Keys<T>(int status, List<T> entries, Func<T, string> texts)
    {
        if (entries == null)
            return 32 + (status & 7);
        int shown = 0;
        foreach (T entry in entries)
            if (entry != null && !string.IsNullOrEmpty(texts(entry)))
                ++shown;
        return (status & 7) + (shown > 0 ? 8 : 0);
    }

    static void Guard(int place, Func<int> read)
    {
        int outcome;
        try
        {
            outcome = read();
        }
        catch (FormatException)
        {
            outcome = 50;
        }
        catch (JsonError error)
        {
            outcome = 16 + (error.Message.GetHashCode() & 31);
        }
        catch (OverflowException)
        {
            outcome = 51;
        }
        catch (InvalidCastException)
        {
            outcome = 52;
        }
        catch (Exception other)
        {
            if (s_Fault == null)
                s_Fault = "reader " + place + ": " + other;
            outcome = 63;
        }
        s_Features.Add(place * 64 + outcome);
    }
}

// The friends scene as its handlers meet it: the service root with the friend registry, the notices,
// the local player and the message store; the friend screen with the children it requires (its
// Start, which would ask the server, never runs: no frame passes); the screen's host; a friend's
// chat; a pending request's row.
sealed class Screens : IDisposable
{
    public const string LocalName = "Ivor";
    public const long LocalId = 77;
    public const string FriendKey = "42";

    readonly GameObject root, host, screen, chatObject, requestObject, popupObject;
    public readonly UIFriend friends;
    public readonly FriendChat chat;
    public readonly FriendRequestRow request;
    readonly FriendRegistry registry;
    readonly MessageStore messages;

    public Screens()
    {
        root = new GameObject(PanelAccess.RootName);
        registry = root.AddComponent<FriendRegistry>();
        root.AddComponent<NotificationStore>();
        GameObject utility = Child(root, PanelAccess.UtilityName);
        GameUtil.userId = LocalId;
        utility.AddComponent<GameUtil>().GetOrCreateDancer(LocalId, false, LocalName, 1);
        messages = Child(root, MessageStore.ObjectName).AddComponent<MessageStore>();

        screen = new GameObject(PrefabHost.FriendScreenName);
        screen.SetActive(false);
        Child(Child(screen, UIFriend.FriendsTabName), UIFriend.FriendsTabName + UIFriend.TabLabelSuffix).AddComponent<UITextBlock>();
        Child(Child(screen, UIFriend.RequestsTabName), UIFriend.RequestBadgeName);
        foreach (string name in new[] { UIFriend.ShakeTabName, UIFriend.NearbyTabName, UIFriend.ListName, UIFriend.SearchInputName,
                                        UIFriend.SearchButtonName, UIFriend.BackButtonName })
            Child(screen, name);
        Child(Child(screen, UIFriend.StatusPanelName), UIFriend.StatusTextName).AddComponent<UITextBlock>();
        friends = screen.AddComponent<UIFriend>();
        screen.SetActive(true);
        host = new GameObject(PrefabHost.ObjectName);
        host.AddComponent<PrefabHost>().objects.Add(PrefabHost.FriendScreenName, screen);

        // Not under the chat's screen name, so that the poll's reply goes to the store.
        chatObject = new GameObject("Fuzz friend chat");
        chat = chatObject.AddComponent<FriendChat>();
        chat.FriendKey = FriendKey;

        requestObject = new GameObject("Fuzz request row");
        Child(requestObject, FriendRequestRow.AcceptName);
        Child(requestObject, FriendRequestRow.RejectName);
        request = requestObject.AddComponent<FriendRequestRow>();
        request.Key = FriendKey;

        // Its row prefab is the native side's resource; Start, which would fill it, never runs.
        popupObject = new GameObject("Fuzz friend list popup");
        popupList = Child(popupObject, FriendListPopup.ListName);
        foreach (string name in FriendListPopup.FurtherButtonNames)
            Child(popupObject, name);
        Child(popupObject, FriendListPopup.CloseButtonName);
        popup = popupObject.AddComponent<FriendListPopup>();
    }

    readonly GameObject popupList;
    readonly FriendListPopup popup;

    // The popup's rows once it is filled from the registry.
    public int PopupRows()
    {
        popup.Setup();
        popup.Fill();
        return popupList.transform.childCount;
    }

    static GameObject Child(GameObject parent, string name)
    {
        GameObject child = new GameObject(name);
        child.transform.parent = parent.transform;
        return child;
    }

    // Friends, requests, unread messages and conversations: whether any is there.
    public int Counts()
    {
        return (registry.friends.Count > 0 ? 1 : 0) + (registry.requests.Count > 0 ? 2 : 0) +
               (messages.unread.Count > 0 ? 4 : 0) + (ConversationListPanel.Conversations().Count > 0 ? 8 : 0) +
               (messages.conversations.Count > 0 ? 32 : 0);
    }

    public void Dispose()
    {
        foreach (GameObject made in new[] { popupObject, requestObject, chatObject, host, screen, root })
            OrvunEngine.Object.DestroyImmediate(made);
        GameUtil.userId = 0;
    }
}
}

namespace GameReplyFuzz
{
// The lobby's panels as their reply handlers meet them: the service root and the local player, the
// profile panel, the ranking panel with its eight rows made as its Start would make them, the play
// gift panel with its rows' container, one gift row and the lobby's play-count label. No frame
// passes, so no Start asks the server.
sealed class LobbyScreens : IDisposable
{
    readonly GameObject root, profileObject, rankingObject, giftObject, rowObject, countObject;
    public readonly ProfilePanel profile;
    public readonly RankingPanel ranking;
    public readonly PlayGiftPanel gifts;
    public readonly PlayGiftRow giftRow;
    readonly AvatarModel player;
    readonly UIAtlasImage headIcon;

    public LobbyScreens()
    {
        root = new GameObject(PanelAccess.RootName);
        root.AddComponent<FriendRegistry>();
        GameObject utility = Child(root, PanelAccess.UtilityName);
        GameUtil.userId = Screens.LocalId;
        player = utility.AddComponent<GameUtil>().GetOrCreateDancer(Screens.LocalId, false, Screens.LocalName, 1);
        player.headIcon = "HeadIcon2";

        profileObject = new GameObject("Fuzz profile panel");
        profileObject.SetActive(false);
        foreach (string name in new[] { ProfilePanel.CloseButtonName, ProfilePanel.PickerButtonName, ProfilePanel.SaveButtonName,
                                        ProfilePanel.PickerName })
            Child(profileObject, name);
        Child(Child(profileObject, ProfilePanel.PickerName), ProfilePanel.PickerCloseButtonName);
        headIcon = Child(profileObject, ProfilePanel.HeadIconName).AddComponent<UIAtlasImage>();
        profile = profileObject.AddComponent<ProfilePanel>();
        profileObject.SetActive(true);

        rankingObject = new GameObject("Fuzz ranking panel");
        rankingObject.SetActive(false);
        foreach (string name in RankingPanel.TabNames)
            Child(rankingObject, name);
        Child(rankingObject, RankingPanel.CloseButtonName);
        Child(rankingObject, RankingPanel.OwnRankLabelName).AddComponent<UITextBlock>();
        Child(rankingObject, RankingPanel.TitleLabelName).AddComponent<UITextBlock>();
        GameObject rows = Child(rankingObject, RankingPanel.RowContainerName);
        ranking = rankingObject.AddComponent<RankingPanel>();
        rankingObject.SetActive(true);
        for (int i = 0; i < RankingPanel.Rows; ++i)
        {
            GameObject row = Child(rows, i.ToString());
            row.AddComponent<RankingRow>();
            ranking.cells.Add(row.name, row);
        }

        giftObject = new GameObject("Fuzz play gift panel");
        gifts = giftObject.AddComponent<PlayGiftPanel>();
        gifts.container = Child(giftObject, PlayGiftPanel.ContainerName);
        Child(gifts.container, "a gift");
        rowObject = new GameObject("Fuzz play gift row");
        giftRow = rowObject.AddComponent<PlayGiftRow>();
        countObject = new GameObject(PlayGiftRow.PlayCountLabelName);
        countObject.AddComponent<PlayCountLabel>();
    }

    static GameObject Child(GameObject parent, string name)
    {
        GameObject child = new GameObject(name);
        child.transform.parent = parent.transform;
        return child;
    }

    // Whether the player's signature and icon are set, and which icon the panel shows.
    public int Profile()
    {
        return (string.IsNullOrEmpty(player.signature) ? 0 : 1) + (string.IsNullOrEmpty(player.headIcon) ? 0 : 2) +
               (headIcon.spriteLabel == ProfilePanel.DefaultIcon ? 4 : 0) + (headIcon.spriteLabel == player.headIcon ? 8 : 0);
    }

    // How many rows show, and whether the page stepped back.
    public int Ranking()
    {
        int shown = 0;
        foreach (GameObject cell in ranking.cells.Values)
            shown += cell.activeSelf ? 1 : 0;
        return shown + (ranking.page < 0 ? 16 : 0);
    }

    // The play count the player now has, and whether the gift rows went.
    public int Plays()
    {
        return (player.number5 > 6 ? 1 : 0) + (player.number5 < 0 ? 2 : 0) + (gifts.container.transform.childCount == 0 ? 4 : 0);
    }

    public void Dispose()
    {
        foreach (GameObject made in new[] { countObject, rowObject, giftObject, rankingObject, profileObject, root })
            if (made != null)
                OrvunEngine.Object.DestroyImmediate(made);
        GameUtil.userId = 0;
    }
}
}
