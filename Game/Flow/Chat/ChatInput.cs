using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Audio;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Scenes;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Text;

namespace OrvunGame.ChatFlow
{
// The panel in which the player writes a line or records a voice message for a chat channel. A
// voice is at most 10 s at 8000 Hz from the default microphone, sent as a message of its length in
// seconds; its bytes go up under the voice id the server answers and stay in the device's store.
public class ChatInput : MonoBehaviour
{
    public const string VoiceButtonName = "InputVoiceButton";
    public const string SendButtonName = "InputSendButton";
    public const string TextInputName = "InputText";
    public const string ModeButtonName = "InputModeButton";
    public const string ChannelPopupName = "InputChannelList";
    public const string RecordingIndicatorName = "InputRecording";
    public const string CostLabelName = "InputCostLabel";
    public const string CloseButtonName = "InputCloseButton";
    public const string ChannelIndicatorName = "InputChannelIndicator";
    // The scene object of a hall, whose players may also speak to the hall.
    public const string HallMarkerName = "HallMarker";
    public const string InputParentName = "ChatInputParent";
    public const string PrefabName = "ChatInput";
    public const string VoiceModeSprite = "modeVoice";
    public const string TextModeSprite = "modeText";
    public static readonly string[] ChannelSprites = { "channelRoom", "channelHall", "channelEveryone" };
    public const int RoomLevel = 9;
    public const int ChannelText = 10040;
    public const string SecondsSuffix = "'s";
    public const string MicrophonePrefix = "ChatInput: microphone ";
    public const int RecordSeconds = 10;
    public const int RecordFrequency = 8000;

    public GameObject voiceButton;
    public GameObject sendButton;
    public GameObject textInput;
    public GameObject modeButton;
    public GameObject channelPopup;
    public GameObject recordingIndicator;
    public GameObject costLabel;
    public AudioClip recordedClip;
    public byte[] voiceData;
    public int mode;
    public int channel;

    void Awake()
    {
        voiceButton = Required(VoiceButtonName);
        sendButton = Required(SendButtonName);
        textInput = Required(TextInputName);
        modeButton = Required(ModeButtonName);
        channelPopup = Required(ChannelPopupName);
        recordingIndicator = Required(RecordingIndicatorName);
        costLabel = Required(CostLabelName);
        UIDropList list = channelPopup.GetComponent<UIDropList>();
        list.choiceChanged = OnChannelChanged;
        list.entries.Clear();
        int first = Loading.GetTargetLevel() == RoomLevel ? 0 : GameObject.Find(HallMarkerName) != null ? 1 : 2;
        for (int i = first; i <= 2; ++i)
            list.entries.Add(LocalizedText.GetText(ChannelText + i));
        list.selection = list.entries[0];
    }

    GameObject Required(string name)
    {
        GameObject found = PanelAccess.FindDescendant(gameObject, name);
        if (found == null)
            throw new NullReferenceException(name);
        return found;
    }

    void Start()
    {
        recordingIndicator.SetActive(false);
        PanelAccess.BindHandler(sendButton, SendText);
        PanelAccess.BindHandler(Required(CloseButtonName), Close);
        PanelAccess.BindHandler(modeButton, ToggleMode);
        PanelAccess.BindPressHandler(voiceButton, OnVoicePress);
        mode = 1;
        ToggleMode(null);
    }

    public void ToggleMode(GameObject button)
    {
        mode = mode == 0 ? 1 : 0;
        voiceButton.SetActive(mode == 1);
        sendButton.SetActive(mode == 0);
        textInput.SetActive(mode == 0);
        SetSprite(modeButton, mode == 1 ? VoiceModeSprite : TextModeSprite);
    }

    static void SetSprite(GameObject target, string sprite)
    {
        UIAtlasImage image = target != null ? target.GetComponent<UIAtlasImage>() : null;
        if (image != null)
            image.spriteLabel = sprite;
    }

    public void OnChannelChanged(string text)
    {
        AvatarModel player = LocalPlayer();
        GameObject indicator = GameObject.Find(ChannelIndicatorName);
        if (player == null || indicator == null)
            return;
        UITextBlock cost = costLabel.GetComponent<UITextBlock>();
        if (text == LocalizedText.GetText(ChannelText))
        {
            channel = 0;
            cost.text = "";
        }
        else if (text == LocalizedText.GetText(ChannelText + 1))
        {
            channel = 1;
            cost.text = player.channelOneCount.ToString();
        }
        else
        {
            channel = 2;
            cost.text = player.channelTwoCount.ToString();
        }
        SetSprite(indicator, ChannelSprites[channel]);
    }

    static AvatarModel LocalPlayer()
    {
        GameUtil util = PanelAccess.FindGameUtil();
        return util != null ? util.GetLocalPlayer() : null;
    }

    public void SendText(GameObject button)
    {
        string text = textInput.GetComponent<UITextField>().value.Trim();
        if (text.Length == 0)
            return;
        AvatarModel player = LocalPlayer();
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (player == null || requests == null)
            return;
        Send(requests, player, text, 0, null);
    }

    public void OnVoicePress(GameObject button, bool pressed)
    {
        if (pressed)
            StartRecording();
        else
            StopRecordingAndSend();
    }

    public void StartRecording()
    {
        recordingIndicator.SetActive(true);
        recordedClip = StartMicrophone(MicrophonePrefix);
    }

    public void StopRecordingAndSend()
    {
        recordingIndicator.SetActive(false);
        int seconds;
        byte[] packed = StopMicrophone(recordedClip, out seconds);
        if (packed == null)
            return;
        voiceData = packed;
        AvatarModel player = LocalPlayer();
        if (player == null)
            return;
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (requests == null)
            throw new NullReferenceException("ChatInput: there is no request layer to send the voice with");
        Send(requests, player, seconds + SecondsSuffix, 1, voiceData);
    }

    // The default microphone records up to 10 s at 8000 Hz afresh; the devices there are are logged.
    public static AudioClip StartMicrophone(string logPrefix)
    {
        Microphone.End(null);
        foreach (string device in Microphone.devices)
            Debug.Log(logPrefix + device);
        return Microphone.Start(null, false, RecordSeconds, RecordFrequency);
    }

    // The recording packed as a voice and its whole seconds; null under a second, when the
    // microphone goes on for the next press.
    public static byte[] StopMicrophone(AudioClip recording, out int seconds)
    {
        seconds = RecordedSeconds(Microphone.IsRecording(null), Microphone.GetPosition(null));
        if (seconds == 0)
            return null;
        Microphone.End(null);
        return VoiceClipPacker.EncodeClip(recording, 1f);
    }

    // Whole seconds of a recording at its position; 0 while it is still running under a second,
    // which leaves the microphone running for the next press. A clip that filled up is all of it.
    public static int RecordedSeconds(bool recording, int position)
    {
        if (!recording)
            return RecordSeconds;
        return position < RecordFrequency ? 0 : position / RecordFrequency;
    }

    // Each reply completes the message and the voice its own request sent, however many sends are
    // in flight.
    void Send(ServerRequests requests, AvatarModel player, string text, short kind, byte[] voice)
    {
        ChatMessage message = new ChatMessage {
            senderName = player.displayName, receiverName = "", kind = kind, channel = (int)(ChatChannel)channel,
            content = ChatMessage.Content(player.gender, player.membership, text) };
        // Kept in the field, so that the player can shorten it.
        if (!ChatMessage.Fits(message.content, text))
            return;
        requests.SendChat(player.userId,
                          new RecordingDescription { secondText = message.content, shortValue = kind, value = message.channel },
                          reply => OnSendReply(reply, message, voice));
    }

    public void OnSendReply(string replyText, ChatMessage message, byte[] voice)
    {
        ChatSendReply reply = JsonText.Read<ChatSendReply>(replyText);
        if (reply.status == 0)
            Complete(reply, message, voice);
        // A second send's reply may come after the first closed the panel.
        if (this != null)
            Close(null);
    }

    void Complete(ChatSendReply reply, ChatMessage message, byte[] voice)
    {
        AvatarModel player = LocalPlayer();
        if (player != null && reply.channel == 1)
            player.channelOneCount = reply.count;
        else if (player != null && reply.channel == 2)
            player.channelTwoCount = reply.count;
        if (!string.IsNullOrEmpty(reply.voiceId) && voice != null)
        {
            message.extraText = reply.voiceId;
            PanelAccess.GetServerRequests().UploadVoice(reply.voiceId, voice, OnVoiceUploaded);
            LocalStore store = new LocalStore();
            store.Insert(reply.voiceId, message.senderName, "", voice);
            store.Close();
        }
        if (MessageStore.instance != null)
            MessageStore.instance.Add(1, message);
        ChatWindow.MarkNewMessage();
    }

    public void OnVoiceUploaded(string replyText) { Debug.Log("ChatInput: the voice is uploaded"); }

    public void Close(GameObject button) { UIHelper.DestroyObject(gameObject); }

    // The input panel of a chat form: the one it made before, shown again, or a new one below the
    // form's input parent.
    public static GameObject Show(Component form, GameObject inputPanel)
    {
        if (inputPanel != null)
        {
            inputPanel.SetActive(true);
            return inputPanel;
        }
        GameObject parent = PanelAccess.FindDescendant(form.gameObject, InputParentName);
        if (parent == null)
            throw new NullReferenceException(InputParentName);
        GameObject panel = UIHelper.CreateChild(parent, Resources.Load(PrefabName, typeof(GameObject)) as GameObject);
        if (panel == null)
            throw new NullReferenceException(PrefabName);
        panel.AddComponent<ChatInput>();
        panel.transform.localPosition = new Vector3(0, 0, -10);
        Resources.UnloadUnusedAssets();
        return panel;
    }
}
}
