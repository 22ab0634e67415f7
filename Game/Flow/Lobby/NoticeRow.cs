using OrvunEngine;
using OrvunGame.Messages;

namespace OrvunGame.Lobby
{
// One row of the lobby's notice list: a notice's two texts.
public class NoticeRow : MonoBehaviour
{
    public const string FirstTextName = "NoticeFirstText";
    public const string SecondTextName = "NoticeSecondText";

    public NotificationItem entry;

    public void SetEntry(NotificationItem entry)
    {
        this.entry = entry;
        SetText(FirstTextName, entry.first);
        SetText(SecondTextName, entry.second);
    }

    // The rows are filled while the list may be collapsed, so the labels are found inactive too.
    void SetText(string name, string text)
    {
        Transform label = transform.Find(name);
        UITextBlock block = label != null ? label.GetComponent<UITextBlock>() : null;
        if (block != null)
            block.text = text;
    }
}
}
