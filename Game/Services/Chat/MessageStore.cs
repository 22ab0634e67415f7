using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.ChatFlow;
using OrvunGame.Dancers;
using OrvunGame.Messages;
using OrvunGame.Records;
using OrvunGame.Requests;

namespace OrvunGame.Chat
{
// The chat messages seen this run: private conversations by peer, and the other channels in one
// list of the latest 100. Polls ask for a channel's messages after the mark the last reply gave.
public class MessageStore : MonoBehaviour
{
    public const string ObjectName = "MessageStore";
    public const int SharedLimit = 100;
    // Posted through the message hub when the unread messages change; the observers' method of
    // this name is called.
    public const string UnreadChangedMessage = "RefreshUnread";
    const int kChannels = 3;

    public static MessageStore instance;

    Dictionary<string, List<ChatMessage>> conversationLists;
    List<ChatMessage> sharedList;
    public readonly List<int> lastSeen = new List<int>(new int[kChannels]);
    // Friends' messages not yet seen in their chat, oldest first.
    public readonly List<ChatMessage> unread = new List<ChatMessage>();

    public Dictionary<string, List<ChatMessage>> conversations { get { return conversationLists; } }
    public List<ChatMessage> shared { get { return sharedList; } }

    // Both before any screen's Start uses the store.
    void Awake()
    {
        Register();
        Clear();
    }

    void OnDestroy() { Unregister(); }

    public void Register() { instance = this; }

    public void Unregister()
    {
        if (instance == this)
            instance = null;
    }

    public void Clear()
    {
        conversationLists = new Dictionary<string, List<ChatMessage>>();
        sharedList = new List<ChatMessage>();
        unread.Clear();
    }

    // Files the entries of a conversation reply the conversation does not hold yet (the server
    // answers its last messages each time), the local player's as its own; the friend's are unread
    // until their chat shows them. True when any was filed.
    public bool FileConversation(string friendKey, ConversationReply reply, AvatarModel local)
    {
        if (reply.status != 0 || local == null)
            return false;
        var known = new HashSet<string>();
        List<ChatMessage> conversation;
        if (conversationLists.TryGetValue(friendKey, out conversation))
            foreach (ChatMessage message in conversation)
                known.Add(message.extraText ?? "");
        int unreadBefore = unread.Count;
        bool added = false;
        foreach (ConversationEntry entry in ReplyRecords.Present(reply.entries))
        {
            if (string.IsNullOrEmpty(entry.key) || !known.Add(entry.key))
                continue;
            bool own = entry.senderId == local.userId;
            ChatMessage message = new ChatMessage {
                senderName = own ? local.displayName : friendKey, receiverName = own ? friendKey : local.displayName,
                content = entry.content, extraText = entry.key, kind = entry.kind, value = entry.value, channel = -1 };
            Add(0, message);
            if (!own)
                unread.Add(message);
            added = true;
        }
        if (unread.Count != unreadBefore)
            MessageHub.Instance.Post(this, UnreadChangedMessage);
        return added;
    }

    public bool HasUnreadFrom(string sender)
    {
        foreach (ChatMessage message in unread)
            if (string.Equals(message.senderName, sender, StringComparison.Ordinal))
                return true;
        return false;
    }

    // Their chat shows them.
    public void MarkRead(string sender)
    {
        if (unread.RemoveAll(message => string.Equals(message.senderName, sender, StringComparison.Ordinal)) > 0)
            MessageHub.Instance.Post(this, UnreadChangedMessage);
    }

    static AvatarModel LocalPlayer()
    {
        GameUtil util = PanelAccess.FindGameUtil();
        return util != null ? util.GetLocalPlayer() : null;
    }

    public void Add(int channel, ChatMessage message)
    {
        AvatarModel local = LocalPlayer();
        if (local == null)
            throw new NullReferenceException("MessageStore: nobody is logged in");
        if (channel == 0)
        {
            string peer = string.Equals(message.senderName, local.displayName, StringComparison.Ordinal)
                ? message.receiverName : message.senderName;
            List<ChatMessage> conversation;
            if (!conversationLists.TryGetValue(peer, out conversation))
            {
                conversation = new List<ChatMessage>();
                conversationLists.Add(peer, conversation);
            }
            conversation.Add(message);
            return;
        }
        sharedList.Add(message);
        if (sharedList.Count > SharedLimit)
            sharedList.RemoveAt(0);
    }

    public void Poll(int channel)
    {
        AvatarModel local = LocalPlayer();
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (local == null || requests == null)
            return;
        requests.GetMessages(local.userId, channel, lastSeen[channel], OnPollReply);
    }

    public void ResetLastSeen(int channel)
    {
        if (channel >= 0 && channel < kChannels)
            lastSeen[channel] = 0;
    }

    public void OnPollReply(string replyText)
    {
        MessageListReply reply = JsonText.Read<MessageListReply>(replyText);
        if (reply.status != 0)
            return;
        // The channel comes from the server: one outside the three the store keeps is not trusted.
        if (reply.channel < 0 || reply.channel >= kChannels)
        {
            Debug.LogWarning("MessageStore: the server answered a poll for channel " + reply.channel +
                             ", which is none of 0 to 2; the reply is ignored");
            return;
        }
        lastSeen[reply.channel] = reply.mark;
        foreach (MessageEntry entry in reply.entries)
            instance.Add(1, new ChatMessage {
                senderName = entry.senderName, content = entry.content, extraText = entry.voiceId, kind = entry.kind,
                value = entry.value, channel = reply.channel, receiverName = "" });
        if (reply.entries.Count == 0)
            return;
        if (ChatWindow.instance != null)
            ChatWindow.instance.SetDirty();
        if (ChatTicker.instance != null)
            ChatTicker.instance.SetDirty();
    }
}
}
