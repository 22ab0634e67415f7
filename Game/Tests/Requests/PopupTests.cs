using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Popups;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The popups' prefabs come with the toolkit's widgets; here the shown objects are made as the
// prefabs would make them, so the logic finds them by name.
public class PopupTests
{
    static AlertPopup ShownAlert()
    {
        GameObject shown = GameObject.Find(PopupUtil.AlertName);
        if (shown == null)
            shown = new GameObject(PopupUtil.AlertName);
        AlertPopup popup = shown.GetComponent<AlertPopup>();
        return popup != null ? popup : shown.AddComponent<AlertPopup>();
    }

    static void Clear(string name)
    {
        GameObject shown = GameObject.Find(name);
        if (shown != null)
            OrvunEngine.Object.DestroyImmediate(shown);
    }

    [Test]
    public void TwoAlertsInAFrameLeaveOneObjectWithTheSecondsTextCodeAndCallback()
    {
        AlertPopup popup = ShownAlert();
        int firstCalls = 0, secondCalls = 0;
        object data = new object();
        PopupUtil.ShowAlert(AlertCode.Notice, "first", data, (ok, user) => ++firstCalls);
        PopupUtil.ShowAlert(AlertCode.Result, "second", (ok, user) => ++secondCalls);
        Assert.IsTrue(GameObject.Find(PopupUtil.AlertName) == popup.gameObject, "one object");
        Assert.AreEqual("second", popup.message);
        Assert.AreEqual(AlertCode.Result, popup.code);
        Assert.IsTrue(popup.userData == data, "the user data stays when the second call passes none");
        popup.callback(true, popup.userData);
        Assert.AreEqual(0, firstCalls);
        Assert.AreEqual(1, secondCalls);
        object other = new object();
        PopupUtil.ShowAlert(AlertCode.Result, "third", other, null);
        Assert.IsTrue(popup.userData == other, "passed data replaces it");
        Clear(PopupUtil.AlertName);
    }

    [Test]
    public void AnAlertTextIdWithoutTextShowsNothingAndAConfirmShowsItEmpty()
    {
        Clear(PopupUtil.AlertName);
        PopupUtil.ShowAlertText(AlertCode.Notice, 987654);
        Assert.IsTrue(GameObject.Find(PopupUtil.AlertName) == null, "no alert");
        GameObject confirm = new GameObject(PopupUtil.ConfirmName);
        ConfirmPopup popup = confirm.AddComponent<ConfirmPopup>();
        PopupUtil.ShowConfirmText(987654, (ok, user) => { });
        Assert.AreEqual("", popup.message);
        Assert.IsTrue(popup.callback != null, "its callback set");
        Clear(PopupUtil.ConfirmName);
    }

    [Test]
    public void AMissingPrefabRaisesWithTheCodesNameAndTheIndicatorsPath()
    {
        Clear(PopupUtil.AlertName);
        NullReferenceException alert = Assert.Throws<NullReferenceException>(() => PopupUtil.ShowAlert(AlertCode.Result, "x"));
        Assert.AreEqual("Result", alert.Message);
        NullReferenceException wait = Assert.Throws<NullReferenceException>(() => PopupUtil.ShowWaitIndicator());
        Assert.AreEqual(PopupUtil.WaitIndicatorName, wait.Message);
    }

    [Test]
    public void TheWaitIndicatorShowsOnceAndHidingNothingDoesNothing()
    {
        PopupUtil.HideWaitIndicator();
        Assert.IsTrue(GameObject.Find(PopupUtil.WaitIndicatorName) == null, "nothing shown");
        GameObject shown = new GameObject(PopupUtil.WaitIndicatorName);
        PopupUtil.ShowWaitIndicator();
        Assert.IsTrue(GameObject.Find(PopupUtil.WaitIndicatorName) == shown, "the shown one stays, no second");
        PopupUtil.HideWaitIndicator();
        SceneNatives.RunFrame(0.02f, 0);
        Assert.IsTrue(GameObject.Find(PopupUtil.WaitIndicatorName) == null, "hidden");
    }
}
}
