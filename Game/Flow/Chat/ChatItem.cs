using System;
using System.Collections;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Audio;
using OrvunGame.Chat;
using OrvunGame.Requests;

namespace OrvunGame.ChatFlow
{
// One message row of the chat window: the sender's header, the text and, for a voice message, a
// play button that plays the voice from the device's store or downloads it first.
public class ChatItem : MonoBehaviour
{
    public const string VoiceButtonName = "VoiceButton";
    public const string BubbleName = "Bubble";
    public const string TextLabelName = "TextLabel";
    public const string HeaderLabelName = "HeaderLabel";
    public const string VoiceIconName = "VoiceIcon";
    public const string PlayingIconName = "PlayingIcon";
    // The first part of a message's content for the second gender.
    public const string SecondGenderText = "True";
    public const string FirstGenderPrefix = "[M] ";
    public const string SecondGenderPrefix = "[F] ";
    public const string HeaderSuffix = ":";
    // A sender whose status is not the plain one speaks from the special bubble.
    public const string PlainStatusText = "0";
    public const string SpecialBubbleSprite = "bubbleSpecial";
    public const string FirstGenderBubbleSprite = "bubbleFirst";
    public const string SecondGenderBubbleSprite = "bubbleSecond";
    public const int VoiceFrequency = 8000;

    public ChatMessage message;
    public GameObject voiceButton;
    public GameObject bubble;
    public GameObject textLabel;
    public GameObject voiceIcon;
    public GameObject playingIcon;

    void Awake()
    {
        voiceButton = Required(VoiceButtonName);
        bubble = Required(BubbleName);
        textLabel = Required(TextLabelName);
        voiceIcon = Required(VoiceIconName);
        playingIcon = Required(PlayingIconName);
    }

    GameObject Required(string name)
    {
        GameObject found = PanelAccess.FindDescendant(gameObject, name);
        if (found == null)
            throw new NullReferenceException(name);
        return found;
    }

    void Start() { playingIcon.SetActive(false); }

    public static string Header(ChatMessage message)
    {
        string gender = ChatMessage.ContentParts(message.content)[0];
        return (gender == SecondGenderText ? SecondGenderPrefix : FirstGenderPrefix) + message.senderName + HeaderSuffix;
    }

    public void Setup(ChatMessage message)
    {
        this.message = message;
        if (message.kind == 0)
            voiceButton.SetActive(false);
        else
            PanelAccess.BindHandler(voiceButton, OnVoiceClicked);
        string[] parts = ChatMessage.ContentParts(message.content);
        GameObject header = PanelAccess.FindDescendant(gameObject, HeaderLabelName);
        if (header != null)
            header.GetComponent<UITextBlock>().text = Header(message);
        UITextBlock text = textLabel.GetComponent<UITextBlock>();
        text.text = parts[2];
        UIAtlasImage image = bubble.GetComponent<UIAtlasImage>();
        if (image != null)
            image.spriteLabel = parts[1] != PlainStatusText ? SpecialBubbleSprite
                                : parts[0] == SecondGenderText ? SecondGenderBubbleSprite : FirstGenderBubbleSprite;
        if (message.kind == 0)
            FitBubble(text);
    }

    // The bubble takes the printed text with a margin of half again the label's offset inside it.
    void FitBubble(UITextBlock text)
    {
        Vector2 printed = text.contentSize;
        Transform label = textLabel.transform;
        Transform frame = bubble.transform;
        frame.localScale = new Vector3(
            printed.x * label.localScale.x + Mathf.Abs(label.localPosition.x - frame.localPosition.x) * 1.5f,
            printed.y * label.localScale.y + Mathf.Abs(label.localPosition.y - frame.localPosition.y) * 1.5f, 1f);
    }

    public void OnVoiceClicked(GameObject button)
    {
        LocalStore store = new LocalStore();
        byte[] voice = store.ReadData(message.extraText);
        store.Close();
        if (voice != null)
        {
            StartCoroutine(PlayVoice(voice));
            return;
        }
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (requests != null)
            requests.DownloadVoice(message.extraText, OnVoiceDownloaded);
    }

    // Only a voice that decodes is played and kept: a failed or empty download stored for good would
    // never be fetched again.
    public void OnVoiceDownloaded(byte[] voice)
    {
        Debug.Log("ChatItem: the voice " + message.extraText + " came with " + (voice == null ? 0 : voice.Length) + " bytes");
        if (voice == null || voice.Length == 0 || Decode(voice) == null)
        {
            Debug.LogWarning("ChatItem: the voice " + message.extraText + " from " + message.senderName +
                             " is missing or damaged on the server; it is not played");
            return;
        }
        StartCoroutine(PlayVoice(voice));
        LocalStore store = new LocalStore();
        store.Insert(message.extraText, message.senderName, message.receiverName ?? "", voice);
        store.Close();
    }

    static AudioClip Decode(byte[] voice)
    {
        return VoiceClipPacker.DecodeClip(voice, 1, false, VoiceFrequency, 1f);
    }

    public IEnumerator PlayVoice(byte[] voice)
    {
        AudioClip clip = Decode(voice);
        if (clip == null)
        {
            Debug.LogWarning("ChatItem: the stored voice " + message.extraText + " is damaged; it is not played");
            yield break;
        }
        PlayClip(clip);
        voiceIcon.SetActive(false);
        playingIcon.SetActive(true);
        yield return new WaitForSeconds(VoiceSeconds(message.content));
        playingIcon.SetActive(false);
        voiceIcon.SetActive(true);
    }

    // The voice's length: the whole seconds before the suffix's apostrophe; 0 when unreadable.
    public static int VoiceSeconds(string content)
    {
        string text = ChatMessage.ContentParts(content)[2];
        int mark = text.IndexOf(ChatInput.SecondsSuffix[0]);
        int seconds;
        return int.TryParse(mark >= 0 ? text.Substring(0, mark) : text, out seconds) ? seconds : 0;
    }

    // The chat window's object carries the voice's source.
    public static void PlayClip(AudioClip clip)
    {
        if (ChatWindow.instance == null)
            return;
        GameObject owner = ChatWindow.instance.gameObject;
        AudioSource source = owner.GetComponent<AudioSource>();
        if (source == null)
            source = owner.AddComponent<AudioSource>();
        source.Stop();
        source.clip = clip;
        source.Play();
    }
}
}
