using System.Collections;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Popups;
using OrvunGame.Requests;
using OrvunGame.Scenes;

namespace OrvunEngineTests
{
public static class PopupNatives
{
    // The built game bundle's resource catalogue and built-in resources, as its player reads them.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool UseGameResources();
}
}

namespace OrvunGameTests
{
// The popups as the game shows them: the alert, confirm and wait-indicator prefabs of the game
// bundle's built-in resources, made of the toolkit's widgets.
public class PopupPrefabTests
{
    static void Start()
    {
        Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
    }

    // A frame of the scripts: the new popup's Start binds its buttons, destroyed objects go.
    static void Frame()
    {
        SceneNatives.RunFrame(0.02f, 0);
    }

    static string LabelText(GameObject popup)
    {
        GameObject label = PanelAccess.FindDescendant(popup, PopupUtil.MessageLabelName);
        Assert.IsTrue(label != null && label.GetComponent<UITextBlock>() != null, "the prefab has its message label");
        return label.GetComponent<UITextBlock>().text;
    }

    // The click of the popup's own button of that name, as the event camera sends it.
    static void Press(GameObject popup, string name)
    {
        GameObject button = PanelAccess.FindDescendant(popup, name);
        Assert.IsTrue(button != null, "the prefab has its button " + name);
        UIEventHooks hooks = button.GetComponent<UIEventHooks>();
        Assert.IsTrue(hooks != null && hooks.clickHook != null && button.GetComponent<BoxCollider>() != null,
                      name + " is bound and has a collider");
        hooks.clickHook(button);
    }

    static int CountShown<T>() where T : Component
    {
        return OrvunEngine.Object.FindObjectsOfType<T>().Length;
    }

    [Test]
    public void AnAlertTextIdWithoutTextShowsNothingAndAConfirmShowsItEmpty()
    {
        Start();
        PopupUtil.ShowAlertText(AlertCode.Notice, 987654);
        Assert.IsTrue(GameObject.Find(PopupUtil.AlertName) == null, "no alert");
        bool? answer = null;
        PopupUtil.ShowConfirmText(987654, (ok, user) => answer = ok);
        GameObject confirm = GameObject.Find(PopupUtil.ConfirmName);
        Assert.IsTrue(confirm != null && confirm.GetComponent<ConfirmPopup>() != null, "the confirm prefab is shown");
        Assert.AreEqual("", LabelText(confirm));
        Frame();
        Press(confirm, PopupUtil.NoButtonName);
        Assert.IsTrue(answer == false, "no answers false");
        Frame();
        Assert.IsTrue(GameObject.Find(PopupUtil.ConfirmName) == null, "closed");
    }

    [Test]
    public void TwoAlertsInAFrameLeaveOneObjectWithTheSecondsTextCodeAndCallback()
    {
        Start();
        int firstCalls = 0, secondCalls = 0;
        object data = new object(), passed = null;
        PopupUtil.ShowAlert(AlertCode.Notice, "first", data, (ok, user) => ++firstCalls);
        PopupUtil.ShowAlert(AlertCode.Result, "second", (ok, user) => { ++secondCalls; passed = user; });
        Assert.AreEqual(1, CountShown<AlertPopup>());
        GameObject shown = GameObject.Find(PopupUtil.AlertName);
        Assert.AreEqual(new Vector3(0f, 0f, -1.6f), shown.transform.position);
        AlertPopup popup = shown.GetComponent<AlertPopup>();
        Assert.AreEqual("second", LabelText(shown));
        Assert.AreEqual(AlertCode.Result, popup.code);
        Frame();
        Press(shown, PopupUtil.YesButtonName);
        Assert.AreEqual(0, firstCalls);
        Assert.AreEqual(1, secondCalls);
        Assert.IsTrue(passed == data, "the first call's user data stays when the second passes none");
        Frame();
        Assert.IsTrue(GameObject.Find(PopupUtil.AlertName) == null, "closed");
        PopupUtil.ShowAlert(AlertCode.Result, "third", null, null);
        Assert.IsTrue(GameObject.Find(PopupUtil.AlertName).GetComponent<AlertPopup>().userData == null,
                      "a new alert passed no data");
    }

    sealed class Ticker
    {
        public int ticks;

        public IEnumerator Run()
        {
            for (;;)
            {
                ++ticks;
                yield return null;
            }
        }
    }

    [Test]
    public void TheNetworkAlertWithoutCallbackAtTargetOneStopsTheRequestsOnly()
    {
        Start();
        GameObject root = new GameObject(PanelAccess.RootName);
        ServerRequests requests = root.AddComponent<ServerRequests>();
        Ticker request = new Ticker();
        requests.StartCoroutine(request.Run());
        Loading.SetTargetLevel(1);
        int level = Application.loadedLevel;
        PopupUtil.ShowAlert(AlertCode.Network, "gone");
        Frame();
        int before = request.ticks;
        Assert.IsTrue(before > 0, "the request runs");
        Press(GameObject.Find(PopupUtil.AlertName), PopupUtil.YesButtonName);
        Frame();
        Frame();
        Assert.AreEqual(before, request.ticks, "the requests stopped");
        Assert.AreEqual(1, Loading.GetTargetLevel());
        Assert.AreEqual(level, Application.loadedLevel, "no scene change");
        Assert.IsTrue(GameObject.Find(PopupUtil.AlertName) == null, "closed");
        OrvunEngine.Object.DestroyImmediate(root);
    }

    [Test]
    public void AnAlertOverAConfirmAnswersWithItsOwnButton()
    {
        Start();
        int confirmed = 0, alerted = 0;
        PopupUtil.ShowConfirm("sure?", (ok, user) => ++confirmed);
        PopupUtil.ShowAlert(AlertCode.Notice, "note", (ok, user) => ++alerted);
        Frame();
        Press(GameObject.Find(PopupUtil.AlertName), PopupUtil.YesButtonName);
        Assert.AreEqual(1, alerted);
        Assert.AreEqual(0, confirmed, "the confirm's button of the same name was not rebound");
        Press(GameObject.Find(PopupUtil.ConfirmName), PopupUtil.YesButtonName);
        Assert.AreEqual(1, confirmed);
        Assert.AreEqual(1, alerted);
        Frame();
    }

    // The object an event camera's touch at the target's middle lands on, or null.
    static GameObject Touched(Camera camera, GameObject target)
    {
        Vector3 screen = camera.WorldToScreenPoint(target.transform.position);
        RaycastHit hit;
        return UICamera.RayPick(new Vector3(screen.x, screen.y, 0f), out hit) ? hit.collider.gameObject : null;
    }

    // A notice over a screen's buttons takes every touch, whether it lands on its window or beside
    // it, until its OK closes it; then the buttons answer again.
    [Test]
    public void NothingBeneathANoticeTakesATouchUntilItCloses()
    {
        Start();
        const int kInterfaceLayer = 5;
        GameObject eye = new GameObject("Events");
        Camera camera = eye.AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 1f;
        camera.nearClipPlane = 0.3f;
        camera.farClipPlane = 20f;
        camera.cullingMask = 1 << kInterfaceLayer;
        eye.transform.position = new Vector3(0f, 0f, -10f);
        eye.AddComponent<UICamera>();
        GameObject[] buttons = { new GameObject("UnderTheWindow"), new GameObject("BesideTheWindow") };
        buttons[0].transform.position = new Vector3(0f, 0.2f, 0f);
        buttons[1].transform.position = new Vector3(0.5f, 0.6f, 0f);
        foreach (GameObject button in buttons)
        {
            button.layer = kInterfaceLayer;
            button.AddComponent<BoxCollider>().size = new Vector3(0.2f, 0.2f, 0f);
            Assert.IsTrue(Touched(camera, button) == button, button.name + " takes its touch");
        }

        PopupUtil.ShowAlert(AlertCode.Notice, "note");
        Frame();
        GameObject notice = GameObject.Find(PopupUtil.AlertName);
        GameObject ok = PanelAccess.FindDescendant(notice, PopupUtil.YesButtonName);
        Assert.IsTrue(Touched(camera, ok) == ok, "the notice's OK takes its touch");
        GameObject window = Touched(camera, buttons[0]);
        Assert.IsTrue(window != null && window.transform.IsChildOf(notice.transform), "the notice's window takes the touch over a button");
        Assert.IsTrue(Touched(camera, buttons[1]) == null, "beside the notice a touch lands on nothing");

        Press(notice, PopupUtil.YesButtonName);
        Frame();
        Assert.IsTrue(GameObject.Find(PopupUtil.AlertName) == null, "closed");
        foreach (GameObject button in buttons)
        {
            Assert.IsTrue(Touched(camera, button) == button, button.name + " takes its touch again");
            OrvunEngine.Object.DestroyImmediate(button);
        }
        OrvunEngine.Object.DestroyImmediate(eye);
    }

    [Test]
    public void TheWaitIndicatorShowsOnceAndHidingNothingDoesNothing()
    {
        Start();
        PopupUtil.HideWaitIndicator();
        Assert.IsTrue(GameObject.Find(PopupUtil.WaitIndicatorName) == null, "nothing shown");
        int panels = CountShown<UIRenderPanel>();
        PopupUtil.ShowWaitIndicator();
        GameObject shown = GameObject.Find(PopupUtil.WaitIndicatorName);
        Assert.IsTrue(shown != null && shown.GetComponent<UIRenderPanel>() != null, "the prefab is shown");
        PopupUtil.ShowWaitIndicator();
        Assert.AreEqual(panels + 1, CountShown<UIRenderPanel>(), "a second show does not stack");
        PopupUtil.HideWaitIndicator();
        Frame();
        Assert.IsTrue(GameObject.Find(PopupUtil.WaitIndicatorName) == null, "hidden");
    }
}
}
