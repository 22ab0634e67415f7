using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Text;

namespace OrvunGame.Popups
{
// The game's own modal messages and its wait indicator: prefabs of the built-in resources, made on
// demand and found again by name, so that only one of each is shown. Nothing beneath a message
// answers while it is shown.
public static class PopupUtil
{
    public const string AlertName = "AlertPopup";
    public const string ConfirmName = "ConfirmPopup";
    public const string WaitIndicatorName = "WaitIndicator";
    public const string YesButtonName = "PopupYes";
    public const string NoButtonName = "PopupNo";
    public const string MessageLabelName = "PopupMessage";
    static readonly Vector3 kAlertPosition = new Vector3(0, 0, -1.6f);

    public static void ShowAlertText(AlertCode code, int textId)
    {
        string text = LocalizedText.GetText(textId);
        if (text.Length != 0)
            ShowAlert(code, text);
    }

    public static void ShowAlert(AlertCode code, string text) { Alert(code, text, null, false, null); }
    public static void ShowAlert(AlertCode code, string text, AlertCallback callback) { Alert(code, text, null, false, callback); }

    public static void ShowAlert(AlertCode code, string text, object userData, AlertCallback callback)
    {
        Alert(code, text, userData, true, callback);
    }

    static void Alert(AlertCode code, string text, object userData, bool withData, AlertCallback callback)
    {
        GameObject shown = GameObject.Find(AlertName);
        if (shown == null)
        {
            shown = Instantiate(AlertName);
            if (shown == null)
                throw new NullReferenceException(code.ToString());
            shown.name = AlertName;
            shown.transform.position = kAlertPosition;
        }
        PopupLayer.RaiseModal(shown);
        AlertPopup popup = shown.GetComponent<AlertPopup>();
        if (popup == null)
            return;
        popup.code = code;
        popup.SetMessage(text);
        popup.callback = callback;
        if (withData)
            popup.userData = userData;
    }

    public static void ShowConfirm(string text, ConfirmCallback callback) { ShowConfirm(text, null, callback); }

    public static void ShowConfirm(string text, object userData, ConfirmCallback callback)
    {
        GameObject shown = GameObject.Find(ConfirmName);
        bool made = shown == null;
        if (made)
        {
            shown = Instantiate(ConfirmName);
            if (shown == null)
                throw new NullReferenceException();
        }
        PopupLayer.RaiseModal(shown);
        ConfirmPopup popup = shown.GetComponent<ConfirmPopup>();
        if (popup != null)
        {
            popup.SetMessage(text);
            popup.callback = callback;
            popup.userData = userData;
        }
        if (made)
        {
            shown.name = ConfirmName;
            Resources.UnloadUnusedAssets();
        }
    }

    // Shown even when the id has no text.
    public static void ShowConfirmText(int textId, ConfirmCallback callback)
    {
        ShowConfirm(LocalizedText.GetText(textId), callback);
    }

    // Only the network alert acts: the requests stop and, unless the game is on its way to the
    // first scene already, it goes there.
    public static void DefaultAlertAction(AlertCode code, bool confirmed)
    {
        if (code != AlertCode.Network)
            return;
        PanelAccess.GetServerRequests().StopRequests();
        PanelAccess.StartOver();
    }

    public static void ShowWaitIndicator()
    {
        if (GameObject.Find(WaitIndicatorName) != null)
            return;
        GameObject shown = Instantiate(WaitIndicatorName);
        if (shown == null)
            throw new NullReferenceException(WaitIndicatorName);
        shown.name = WaitIndicatorName;
        Resources.UnloadUnusedAssets();
    }

    public static void HideWaitIndicator()
    {
        GameObject shown = GameObject.Find(WaitIndicatorName);
        if (shown != null)
            OrvunEngine.Object.Destroy(shown);
    }

    // The popup's message label (the first active object of its name, the popup's root included)
    // shows the text; one of that name without a label stops the search all the same.
    public static void ShowMessageIn(GameObject popup, string text)
    {
        GameObject found = PanelAccess.FindDescendant(popup, MessageLabelName);
        UITextBlock label = found != null ? found.GetComponent<UITextBlock>() : null;
        if (label != null)
            label.text = text;
    }

    // The popup's own button of that name takes a collider and the handler. Found inside the popup,
    // not by its global name: a second popup shown meanwhile has buttons of the same names.
    public static void BindButtonIn(GameObject popup, string name, UIEventHooks.PlainHook handler)
    {
        GameObject button = PanelAccess.FindDescendant(popup, name);
        if (button == null)
            throw new NullReferenceException(name);
        UIHelper.EnsureWidgetCollider(button);
        PanelAccess.BindHandler(button, handler);
    }

    // The prefab at the resource path of that name; null when there is none.
    static GameObject Instantiate(string path)
    {
        GameObject prefab = Resources.Load(path, typeof(GameObject)) as GameObject;
        return prefab != null ? (GameObject)OrvunEngine.Object.Instantiate(prefab) : null;
    }
}
}
