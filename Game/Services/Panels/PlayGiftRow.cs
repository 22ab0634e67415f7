using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Records;
using OrvunGame.Text;

namespace OrvunGame.Panels
{
// One gift of plays on the play gift panel, collected with one press; its reply's count is the
// player's new play count, shown by the lobby's six icons and the play-count label.
public class PlayGiftRow : MonoBehaviour
{
    public const string LabelPath = "RequestLabel";
    public const int AcceptText = 10065;
    // The plays the lobby's icons show; the label counts those beyond.
    public const int ShownPlays = 6;
    public const string PlayCountLabelName = "PlayCountLabel";

    // text1 the sender's name, int1 the gift's id, int2 its value.
    ValueTextEntry entry;

    public ValueTextEntry GetEntry() { return entry; }

    public void Setup(ValueTextEntry value) { SetEntry(value); }

    public void SetEntry(ValueTextEntry value)
    {
        entry = value;
        Transform label = transform.Find(LabelPath);
        UITextBlock text = label != null ? label.GetComponent<UITextBlock>() : null;
        if (text != null)
            text.text = entry.text1 + LocalizedText.GetText(AcceptText);
    }

    void Start() { PanelAccess.BindPressHandler(gameObject, OnRowPressed); }

    // Reacts when the touch goes down. Not named for the toolkit's own press message, which every
    // pressed object receives with the press flag alone.
    public void OnRowPressed(GameObject button, bool pressed)
    {
        if (!pressed)
            return;
        AvatarModel local = ScreenLinks.LocalAvatar();
        if (local != null)
            PanelAccess.GetServerRequests().AcceptNotice(local.userId, entry.int1, entry.int2, OnAccepted);
    }

    // The new play count on the local player, the lobby's six icons and its label, which counts the
    // plays beyond them.
    public static void ShowPlayCount(int count)
    {
        AvatarModel local = ScreenLinks.LocalAvatar();
        if (local != null)
            local.number5 = count;
        ScreenLinks.SetPanelCount(count);
        Component label = ScreenLinks.Find(PlayCountLabelName, "PlayCountLabel");
        if (label != null)
            ScreenLinks.Call(label, "SetCount", Math.Max(count - ShownPlays, 0));
    }

    // The reply's count is the player's new play count.
    public void OnAccepted(string replyText)
    {
        ValueStatusReply reply = JsonText.Read<ValueStatusReply>(replyText);
        if (reply.status != 0)
            return;
        ShowPlayCount((short)reply.value);
        UIHelper.DestroyObject(gameObject);
    }
}
}
