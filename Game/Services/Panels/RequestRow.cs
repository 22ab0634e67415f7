using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Records;
using OrvunGame.Text;

namespace OrvunGame.Panels
{
// One pending gift of the notification list, accepted with one press.
public class RequestRow : MonoBehaviour
{
    public const string LabelPath = "RequestLabel";
    public const int AcceptText = 10065;
    // Rows the list shows without scrolling.
    public const int ShownRows = 6;

    // text1 the sender's name, int1 the gift's id, int2 its value.
    ValueTextEntry entry;

    public ValueTextEntry GetEntry() { return entry; }

    public void SetEntry(ValueTextEntry value)
    {
        entry = value;
        Transform label = transform.Find(LabelPath);
        UITextBlock text = label != null ? label.GetComponent<UITextBlock>() : null;
        if (text != null)
            text.text = entry.text1 + LocalizedText.GetText(AcceptText);
    }

    void Start() { PanelAccess.BindPressHandler(gameObject, OnPress); }

    // Reacts when the touch goes down.
    public void OnPress(GameObject button, bool pressed)
    {
        if (!pressed)
            return;
        AvatarModel local = ScreenLinks.LocalAvatar();
        if (local != null)
            PanelAccess.GetServerRequests().AcceptNotice(local.userId, entry.int1, entry.int2, OnAccepted);
    }

    // The reply's count is the player's new play count.
    public void OnAccepted(string replyText)
    {
        ValueStatusReply reply = JsonText.Read<ValueStatusReply>(replyText);
        if (reply.status != 0)
            return;
        int count = (short)reply.value;
        AvatarModel local = ScreenLinks.LocalAvatar();
        if (local != null)
            local.number5 = count;
        ScreenLinks.SetPanelCount(count);
        Component list = ScreenLinks.Find(ScreenLinks.NotificationListName, "NotificationListPanel");
        if (list != null)
            ScreenLinks.Call(list, "SetHiddenCount", Math.Max(count - ShownRows, 0));
        UIHelper.DestroyObject(gameObject);
    }
}
}
