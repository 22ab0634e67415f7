using OrvunEngine;

namespace OrvunGame.Popups
{
// The script of the alert prefab: one message, one button.
public class AlertPopup : MonoBehaviour
{
    public AlertCallback callback { get; set; }
    public object userData { get; set; }
    public AlertCode code { get; set; }
    // The text shown, in the popup's message label.
    public string message { get; private set; }

    void Start()
    {
        PopupUtil.BindButtonIn(gameObject, PopupUtil.YesButtonName, OnButton);
    }

    public void SetMessage(string text)
    {
        message = text;
        PopupUtil.ShowMessageIn(gameObject, text);
    }

    public void OnButton(GameObject button)
    {
        if (callback != null)
            callback(true, userData);
        else
            PopupUtil.DefaultAlertAction(code, true);
        Destroy(gameObject);
    }
}
}
