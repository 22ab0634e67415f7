using System;
using System.Collections;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Chat;
using OrvunGame.ChatFlow;

namespace OrvunGame.FriendsFlow
{
// One message bubble of the friend chat: who wrote it, its text or a voice message's length, the
// bubble's art, a text bubble sized to its text, and the voice's play button.
public class ChatBubble : MonoBehaviour
{
    public const string PlayButtonName = "PlayButton";
    public const string StateIconName = "StateIcon";
    public const string PlayingIconName = "PlayingIcon";
    public const string NameLabelName = "NameLabel";
    public const string TextLabelName = "TextLabel";
    public const string BackgroundName = "Background";
    public const float MaxWidth = 660f;
    public const float HeightMargin = 10f;

    public ChatMessage message;
    public GameObject playButton;
    public GameObject stateIcon;
    public GameObject playingIcon;
    public GameObject nameLabel;
    public GameObject textLabel;
    public GameObject background;

    void Awake()
    {
        playButton = Required(gameObject, PlayButtonName);
        stateIcon = Required(playButton, StateIconName);
        playingIcon = Required(playButton, PlayingIconName);
        nameLabel = Required(gameObject, NameLabelName);
        textLabel = Required(gameObject, TextLabelName);
        background = Required(gameObject, BackgroundName);
    }

    static GameObject Required(GameObject parent, string name)
    {
        GameObject found = PanelAccess.FindDescendant(parent, name);
        if (found == null)
            throw new NullReferenceException(name);
        return found;
    }

    void Start() { playingIcon.SetActive(false); }

    public void SetMessage(ChatMessage message)
    {
        this.message = message;
        if (message.kind == 0)
            playButton.SetActive(false);
        else
            PanelAccess.BindHandler(playButton, OnPlay);
        string[] parts = ChatMessage.ContentParts(message.content);
        nameLabel.GetComponent<UITextBlock>().text = ChatItem.Header(message.content, FriendChat.NameOf(message.senderName));
        UITextBlock text = textLabel.GetComponent<UITextBlock>();
        text.text = parts[2];
        UIAtlasImage image = background.GetComponent<UIAtlasImage>();
        if (image != null)
            image.spriteLabel = ChatItem.BubbleSprite(parts);
        if (message.kind != 0)
            return;
        Transform label = textLabel.transform;
        int characters = parts[2].Length;
        Vector2 printed = text.contentSize;
        background.transform.localScale = BubbleSize(characters, characters > 0 ? printed.x * label.localScale.x / characters : 0f,
                                                     Mathf.Abs(label.localPosition.x - background.transform.localPosition.x),
                                                     printed.y * label.localScale.y);
    }

    // A text bubble: the characters' width and half again the label's gap inside the bubble, at
    // most 660 wide, and the printed height with a margin.
    public static Vector3 BubbleSize(int characters, float characterWidth, float gap, float printedHeight)
    {
        return new Vector3(Mathf.Min(characterWidth * characters + gap * 1.5f, MaxWidth), printedHeight + HeightMargin, 1f);
    }

    public void OnPlay(GameObject button) { VoicePlayback.PlayOrDownload(this, message, PlayVoice, OnVoiceDownloaded); }

    public void OnVoiceDownloaded(byte[] voice) { VoicePlayback.Downloaded(this, message, voice, PlayVoice); }

    // The friend chat's object carries the voice's source.
    public IEnumerator PlayVoice(byte[] voice)
    {
        GameObject screen = GameObject.Find(FriendChat.ScreenName);
        if (screen == null)
            throw new NullReferenceException(FriendChat.ScreenName);
        return VoicePlayback.Play(this, message, voice, screen.GetComponent<FriendChat>().PlayClip, stateIcon, playingIcon);
    }
}
}
