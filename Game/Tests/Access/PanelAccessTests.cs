using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunGame.Access;

namespace OrvunGameTests
{
// The handler binders, fed as the event camera feeds a widget: its messages to the object.
public class PanelAccessTests
{
    [Test]
    public void BindingTwiceKeepsTheSecondHandlerOnTheSameHooks()
    {
        GameObject button = new GameObject("BindTwiceButton");
        var clicked = new List<string>();
        PanelAccess.BindHandler(button, go => clicked.Add("first " + go.name));
        UIEventHooks hooks = button.GetComponent<UIEventHooks>();
        Assert.IsTrue(hooks != null, "the first binding adds the hooks");
        PanelAccess.BindHandlerByName("BindTwiceButton", go => clicked.Add("second " + go.name));
        Assert.AreEqual(1, button.GetComponents<UIEventHooks>().Length);
        button.SendMessage("OnClick", SendMessageOptions.DontRequireReceiver);
        Assert.AreEqual("second BindTwiceButton", string.Join(",", clicked.ToArray()));
        OrvunEngine.Object.DestroyImmediate(button);
    }

    [Test]
    public void APressHandlerHearsTheTouchGoingDownAndUp()
    {
        GameObject button = new GameObject("PressButton");
        var presses = new List<string>();
        PanelAccess.BindHandler(button, go => presses.Add("click"));
        PanelAccess.BindPressHandler(button, (go, down) => presses.Add(go.name + " " + down));
        button.SendMessage("OnPress", true, SendMessageOptions.DontRequireReceiver);
        button.SendMessage("OnPress", false, SendMessageOptions.DontRequireReceiver);
        Assert.AreEqual("PressButton True,PressButton False", string.Join(",", presses.ToArray()));
        Assert.AreEqual(1, button.GetComponents<UIEventHooks>().Length);
        OrvunEngine.Object.DestroyImmediate(button);
    }

    [Test]
    public void AMissingOrInactiveTargetRaisesTheNullReferenceError()
    {
        GameObject hidden = new GameObject("HiddenButton");
        hidden.SetActive(false);
        var cases = new[] {
            new { what = "inactive by name", bind = (Action)(() => PanelAccess.BindHandlerByName("HiddenButton", go => { })), message = "HiddenButton" },
            new { what = "unknown name", bind = (Action)(() => PanelAccess.BindHandlerByName("NoSuchButton", go => { })), message = "NoSuchButton" },
            new { what = "null click target", bind = (Action)(() => PanelAccess.BindHandler(null, go => { })), message = "" },
            new { what = "null press target", bind = (Action)(() => PanelAccess.BindPressHandler(null, (go, down) => { })), message = "" },
        };
        foreach (var c in cases)
        {
            NullReferenceException error = Assert.Throws<NullReferenceException>(c.bind);
            if (c.message != "")
                Assert.AreEqual(c.message, error.Message, c.what);
        }
        Assert.IsTrue(hidden.GetComponent<UIEventHooks>() == null, "nothing bound on the inactive object");
        OrvunEngine.Object.DestroyImmediate(hidden);
    }
}
}
