using System;
using System.Runtime.InteropServices;
using OrvunEngine;

namespace OrvunGame.Bridges
{
// The device's alert and confirm dialogs. Each open dialog has an object of its own, named
// uniquely, to which the shell answers "YES" or "NO" by name.
public class MessageBox : MonoBehaviour
{
    [DllImport("__Internal")] static extern void showAlertBox(string message, string objectName, string methodName);
    [DllImport("__Internal")] static extern void showConfirmBox(string message, string objectName, string methodName);

    const string kReplyMethod = "OnDialogReply";
    const string kNamePrefix = "MessageBox ";
    static int s_Opened;

    public MessageBoxCallback callback { get; set; }
    public object yesData { get; set; }
    public object noData { get; set; }

    public static void ShowAlert(string message, MessageBoxCallback callback, object userData)
    {
        Open(message, callback, userData, null, false);
    }

    public static void ShowConfirm(string message, MessageBoxCallback callback, object yesData, object noData)
    {
        Open(message, callback, yesData, noData, true);
    }

    static void Open(string message, MessageBoxCallback callback, object yesData, object noData, bool confirm)
    {
        GameObject dialog = null;
        try
        {
            dialog = new GameObject(kNamePrefix + (++s_Opened));
            MessageBox box = dialog.AddComponent<MessageBox>();
            if (box == null)
            {
                Destroy(dialog);
                return;
            }
            box.callback = callback;
            box.yesData = yesData;
            box.noData = noData;
            if (confirm)
                showConfirmBox(message, dialog.name, kReplyMethod);
            else
                showAlertBox(message, dialog.name, kReplyMethod);
        }
        catch (Exception error)
        {
            Debug.Log(error.Message);
            if (dialog != null)
                Destroy(dialog);
        }
    }

    public void OnDialogReply(string reply)
    {
        if (callback != null)
        {
            if (string.Equals(reply, "YES", StringComparison.Ordinal))
                callback(true, yesData);
            else if (string.Equals(reply, "NO", StringComparison.Ordinal))
                callback(false, noData);
        }
        Destroy(gameObject);
    }
}
}
