using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Chat;
using OrvunGame.ChatFlow;
using OrvunGame.Dancers;
using OrvunGame.Friends;
using OrvunGame.Panels;
using OrvunGame.Records;
using OrvunGame.Requests;

namespace OrvunGame.FriendsFlow
{
// The one-to-one chat with a friend: the conversation the message store keeps as bubbles, a line or
// a voice held on the talk button sent to the friend, and a poll of the conversation every 5 s. The
// friend's key is the player id in decimal; the local player files under its display name.
public class FriendChat : MonoBehaviour
{
    public const string ScreenName = "FriendChat";
    public const string PrefabName = "friendchat";
    public const string CloseButtonName = "FriendChatClose";
    public const string SendButtonName = "FriendChatSend";
    public const string TitleName = "FriendChatTitle";
    public const string InputName = "FriendChatInput";
    public const string TalkButtonName = "FriendChatTalk";
    public const string TextModeName = "FriendChatTextMode";
    public const string ModeToggleName = "FriendChatMode";
    public const string ModeIconName = "FriendChatModeIcon";
    public const string TableName = "FriendChatTable";
    public const string ScrollBarName = "FriendChatScrollBar";
    public const string MineTemplateName = "ChatBubbleMine";
    public const string TheirsTemplateName = "ChatBubbleTheirs";
    public const string BubbleNamePattern = "Bubble{0}";
    public const string VoiceSuffix = "''";
    public const string MicrophonePrefix = "FriendChat: microphone ";
    public const float PollPeriod = 5f;

    public GameObject inputField;
    public GameObject messageTable;
    public GameObject sendButton;
    public GameObject talkButton;
    public GameObject textModeElement;
    public GameObject modeToggle;
    public GameObject scrollBar;
    public AudioClip recording;
    public byte[] voiceData;
    public bool dirty;
    public int mode;
    string friendKey = "";

    public string FriendKey
    {
        get { return friendKey; }
        set { friendKey = value ?? ""; }
    }

    // A service of the game's root when there is one.
    static T Service<T>() where T : Component
    {
        GameObject root = GameObject.Find(PanelAccess.RootName);
        return root != null ? root.GetComponent<T>() : null;
    }

    // The name the friend registry holds for a key, else the key.
    public static string NameOf(string key)
    {
        FriendRegistry registry = Service<FriendRegistry>();
        if (registry != null)
            foreach (FriendEntry friend in registry.friends.Values)
                if (friend.key == key)
                    return friend.name;
        return key;
    }

    void Start()
    {
        PanelAccess.BindHandler(Required(CloseButtonName), OnCloseClicked);
        sendButton = Required(SendButtonName);
        PanelAccess.BindHandler(sendButton, OnSendClicked);
        Required(TitleName).GetComponent<UITextBlock>().text = NameOf(friendKey);
        modeToggle = Required(ModeToggleName);
        PanelAccess.BindHandler(modeToggle, OnModeToggle);
        inputField = Required(InputName);
        talkButton = Required(TalkButtonName);
        textModeElement = Required(TextModeName);
        messageTable = Required(TableName);
        scrollBar = Required(ScrollBarName);
        PanelAccess.BindPressHandler(talkButton, OnTalkPressed);
        OnModeToggle(null);
        if (MessageStore.instance != null)
            MessageStore.instance.MarkRead(friendKey);
        // A chat opened again shows the conversation kept this run before any poll adds to it.
        dirty = true;
        InvokeRepeating("PollServer", 0f, PollPeriod);
    }

    GameObject Required(string name)
    {
        GameObject found = PanelAccess.FindDescendant(gameObject, name);
        if (found == null)
            throw new NullReferenceException(name);
        return found;
    }

    public void OnModeToggle(GameObject button)
    {
        mode = mode == 0 ? 1 : 0;
        sendButton.SetActive(mode == 0);
        textModeElement.SetActive(mode == 0);
        inputField.SetActive(mode == 0);
        talkButton.SetActive(mode == 1);
        GameObject icon = PanelAccess.FindDescendant(modeToggle, ModeIconName);
        UIAtlasImage image = icon != null ? icon.GetComponent<UIAtlasImage>() : null;
        if (image != null)
            image.spriteLabel = mode == 1 ? ChatInput.VoiceModeSprite : ChatInput.TextModeSprite;
    }

    void Update()
    {
        if (!dirty)
            return;
        dirty = false;
        while (messageTable.transform.childCount > 0)
        {
            Transform first = messageTable.transform.GetChild(0);
            first.parent = null;
            UIHelper.DestroyObject(first.gameObject);
        }
        List<ChatMessage> conversation;
        AvatarModel local = ScreenLinks.LocalAvatar();
        GameObject mine = null, theirs = null;
        if (local != null && MessageStore.instance != null &&
            MessageStore.instance.conversations.TryGetValue(friendKey, out conversation))
            for (int i = 0; i < conversation.Count; ++i)
            {
                bool own = conversation[i].senderName == local.displayName;
                GameObject template = own ? mine ?? (mine = Template(MineTemplateName))
                                          : theirs ?? (theirs = Template(TheirsTemplateName));
                GameObject bubble = UIHelper.CreateChild(messageTable, template);
                bubble.name = string.Format(BubbleNamePattern, i);
                bubble.GetComponent<ChatBubble>().SetMessage(conversation[i]);
            }
        UIGridLayout grid = messageTable.GetComponent<UIGridLayout>();
        if (grid != null)
            grid.ArrangeChildren();
        UIScrollBar bar = scrollBar.GetComponent<UIScrollBar>();
        if (bar != null)
            bar.value = 1f;
        Resources.UnloadUnusedAssets();
    }

    static GameObject Template(string name)
    {
        GameObject template = Resources.Load(name, typeof(GameObject)) as GameObject;
        if (template == null)
            throw new NullReferenceException(name);
        return template;
    }

    public void PollServer()
    {
        AvatarModel local = ScreenLinks.LocalAvatar();
        ServerRequests requests = Service<ServerRequests>();
        if (requests != null && local != null)
            requests.FetchChatMessages(local.userId, friendKey, OnMessagesLoaded);
    }

    // The conversation shows what the poll brings, so none of it stays unread.
    public void OnMessagesLoaded(string replyText)
    {
        Debug.Log("FriendChat: " + replyText);
        ConversationReply reply = JsonText.Read<ConversationReply>(replyText);
        if (reply.entries == null || reply.entries.Count == 0 || MessageStore.instance == null)
            return;
        dirty = MessageStore.instance.FileConversation(friendKey, reply, ScreenLinks.LocalAvatar()) || dirty;
        MessageStore.instance.MarkRead(friendKey);
    }

    public void OnSendClicked(GameObject button)
    {
        UITextField field = inputField.GetComponent<UITextField>();
        string text = field != null ? field.value : "";
        AvatarModel local = ScreenLinks.LocalAvatar();
        if (string.IsNullOrEmpty(text) || local == null)
            return;
        Send(local, 0, text, null);
        field.value = "";
    }

    public void OnTalkPressed(GameObject button, bool pressed)
    {
        if (pressed)
            StartRecording();
        else
            StopRecordingAndSend();
    }

    public void StartRecording() { recording = ChatInput.StartMicrophone(MicrophonePrefix); }

    public void StopRecordingAndSend()
    {
        int seconds;
        byte[] packed = ChatInput.StopMicrophone(recording, out seconds);
        if (packed == null)
            return;
        voiceData = packed;
        AvatarModel local = ScreenLinks.LocalAvatar();
        if (local != null)
            Send(local, 1, seconds + VoiceSuffix, voiceData);
    }

    // Each reply completes the message its own request sent, however many are in flight, and only
    // a voice message has a voice to upload.
    void Send(AvatarModel local, short kind, string text, byte[] voice)
    {
        ChatMessage message = new ChatMessage {
            senderName = local.displayName, receiverName = friendKey, kind = kind, channel = -1,
            content = ChatMessage.Content(local.gender, local.membership, text) };
        // Kept in the field, so that the player can shorten it.
        if (!ChatMessage.Fits(message.content, text))
            return;
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (requests == null)
            throw new NullReferenceException("FriendChat: there is no request layer to send the message with");
        requests.SendChatMessage(local.userId, new RecordingDescription { text = friendKey, secondText = message.content, shortValue = kind },
                                 reply => OnMessageSent(reply, message, voice));
    }

    public void OnMessageSent(string replyText, ChatMessage message, byte[] voice)
    {
        ChatMessageSentReply reply = JsonText.Read<ChatMessageSentReply>(replyText);
        if (reply.status != 0)
            return;
        if (!string.IsNullOrEmpty(reply.text))
        {
            message.extraText = reply.text;
            if (message.kind == 1 && voice != null)
            {
                PanelAccess.GetServerRequests().UploadVoice(reply.text, voice, OnVoiceUploaded);
                LocalStore store = new LocalStore();
                store.Insert(reply.text, message.senderName, message.receiverName, voice);
                store.Close();
            }
        }
        if (MessageStore.instance != null)
            MessageStore.instance.Add(0, message);
        dirty = true;
    }

    public void OnVoiceUploaded(string replyText) { Debug.Log("FriendChat: the voice is uploaded: " + replyText); }

    public void PlayClip(AudioClip clip)
    {
        if (FindObjectsOfType<AudioListener>().Length == 0)
            gameObject.AddComponent<AudioListener>();
        AudioSource source = GetComponent<AudioSource>();
        if (source == null)
            source = gameObject.AddComponent<AudioSource>();
        source.Stop();
        source.clip = clip;
        source.Play();
    }

    public void OnCloseClicked(GameObject button) { UIHelper.DestroyObject(gameObject); }
}
}
