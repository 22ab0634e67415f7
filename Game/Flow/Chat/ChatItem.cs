using System;
using System.Collections;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Chat;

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
    public const string PlainStatusText = "0";
    public const string SpecialBubbleSprite = "bubbleSpecial";
    public const string FirstGenderBubbleSprite = "bubbleFirst";
    public const string SecondGenderBubbleSprite = "bubbleSecond";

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

    public static string Header(ChatMessage message) { return Header(message.content, message.senderName); }

    // The sender's name after the mark of the gender its content gives.
    public static string Header(string content, string sender)
    {
        string gender = ChatMessage.ContentParts(content)[0];
        return (gender == SecondGenderText ? SecondGenderPrefix : FirstGenderPrefix) + sender + HeaderSuffix;
    }

    // A sender whose status is not the plain one speaks from the special bubble, others from their
    // gender's.
    public static string BubbleSprite(string[] parts)
    {
        return parts[1] != PlainStatusText ? SpecialBubbleSprite
               : parts[0] == SecondGenderText ? SecondGenderBubbleSprite : FirstGenderBubbleSprite;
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
            image.spriteLabel = BubbleSprite(parts);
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

    public void OnVoiceClicked(GameObject button) { VoicePlayback.PlayOrDownload(this, message, PlayVoice, OnVoiceDownloaded); }

    public void OnVoiceDownloaded(byte[] voice) { VoicePlayback.Downloaded(this, message, voice, PlayVoice); }

    public IEnumerator PlayVoice(byte[] voice) { return VoicePlayback.Play(this, message, voice, PlayClip, voiceIcon, playingIcon); }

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
