using OrvunEngine;

namespace OrvunGame.Popups
{
// The script of the confirm prefab: one message, a yes and a no button.
public class ConfirmPopup : MonoBehaviour
{
    public ConfirmCallback callback { get; set; }
    public object userData { get; set; }
    // The text shown, in the popup's message label.
    public string message { get; private set; }

    void Start()
    {
        PopupUtil.BindButtonIn(gameObject, PopupUtil.YesButtonName, OnYes);
        PopupUtil.BindButtonIn(gameObject, PopupUtil.NoButtonName, OnNo);
    }

    public void SetMessage(string text)
    {
        message = text;
        PopupUtil.ShowMessageIn(gameObject, text);
    }

    public void OnYes(GameObject button) { Answer(true); }
    public void OnNo(GameObject button) { Answer(false); }

    void Answer(bool confirmed)
    {
        if (callback != null)
            callback(confirmed, userData);
        Destroy(gameObject);
    }
}
}
