using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunGame.Access;

namespace OrvunGameTests
{
// The handler binders: a callback in the object's toolkit event hooks, which its messages call.
public class PanelAccessBindingTests
{
    [Test]
    public void ClickHandlersAreBoundByObjectOrByNameAndANullOrMissingObjectRaises()
    {
        Assert.Throws<NullReferenceException>(() => PanelAccess.BindHandler(null, go => { }));
        NullReferenceException missing =
            Assert.Throws<NullReferenceException>(() => PanelAccess.BindHandlerByName("NoSuchButton", go => { }));
        Assert.AreEqual("NoSuchButton", missing.Message);

        GameObject button = new GameObject("BoundButton");
        List<GameObject> clicked = new List<GameObject>();
        PanelAccess.BindHandler(button, go => clicked.Add(go));
        Assert.IsTrue(button.GetComponent<UIEventHooks>() != null, "the hooks are added");
        button.SendMessage("OnClick");
        Assert.AreEqual(1, clicked.Count);
        Assert.IsTrue(clicked[0] == button, "called with the clicked object");

        int byName = 0;
        PanelAccess.BindHandlerByName("BoundButton", go => ++byName);
        Assert.AreEqual(1, button.GetComponents<UIEventHooks>().Length, "the same hooks take the new callback");
        button.SendMessage("OnClick");
        Assert.AreEqual(1, clicked.Count);
        Assert.AreEqual(1, byName);
        OrvunEngine.Object.DestroyImmediate(button);
    }

    [Test]
    public void APressHandlerHearsTheTouchGoDownAndUp()
    {
        Assert.Throws<NullReferenceException>(() => PanelAccess.BindPressHandler(null, (go, pressed) => { }));
        GameObject pad = new GameObject("Pad");
        List<bool> states = new List<bool>();
        PanelAccess.BindPressHandler(pad, (go, pressed) => states.Add(pressed));
        pad.SendMessage("OnPress", true);
        pad.SendMessage("OnPress", false);
        Assert.AreEqual(2, states.Count);
        Assert.IsTrue(states[0] && !states[1], "down, then up");
        OrvunEngine.Object.DestroyImmediate(pad);
    }
}
}
