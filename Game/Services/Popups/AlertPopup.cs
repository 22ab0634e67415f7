using OrvunEngine;

namespace OrvunGame.Popups
{
// The script of the alert prefab: one message, one button.
public class AlertPopup : MonoBehaviour
{
    public AlertCallback callback { get; set; }
    public object userData { get; set; }
    public AlertCode code { get; set; }
    // The text shown; the message label shows it once the toolkit has labels.
    public string message { get; private set; }

    public void SetMessage(string text)
    {
        message = text;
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
