using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunGame.Access;

namespace OrvunGameUiTests
{
// A button's message set through panel access, then fired by real taps under the event camera.
public class PanelAccessRelayTests
{
    static readonly Vector2 OnA = new Vector2(200f, 500f);

    [Test]
    public void SetButtonMessageMakesATapSendTheMessage()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(8, out a, out b);
        a.AddComponent<UIEventRelay>();
        GameObject receiver = new GameObject("Receiver");
        receiver.AddComponent<RelayRecorder>();
        RelayRecorder.log = "";

        PanelAccess.SetButtonMessage("A", "Receiver", "Relayed", (int)UIEventRelay.Trigger.OnClick);
        UIReactionTests.Tap(OnA, 2f);
        Assert.AreEqual("Receiver<A ", RelayRecorder.log, "a tap sends the message to the target");

        RelayRecorder.log = "";
        PanelAccess.SetButtonMessage("A", "Receiver", "Relayed", (int)UIEventRelay.Trigger.OnPress);
        UICameraEventTests.Finger(TouchPhase.Began, OnA.x, OnA.y);
        UICameraEventTests.Frame(3f);
        Assert.AreEqual("Receiver<A ", RelayRecorder.log, "the trigger set fires on the press alone");
        UICameraEventTests.Finger(TouchPhase.Ended, OnA.x, OnA.y);
        UICameraEventTests.Frame(3.05f);
        Assert.AreEqual("Receiver<A ", RelayRecorder.log, "and not again on the release");

        // B has no relay: nothing is added and its taps send nothing.
        PanelAccess.SetButtonMessage("B", "Receiver", "Relayed", (int)UIEventRelay.Trigger.OnClick);
        Assert.IsTrue(b.GetComponent<UIEventRelay>() == null, "no relay is added");

        Assert.Throws<NullReferenceException>(() => PanelAccess.SetButtonMessage("NoButton", "Receiver", "Relayed", 0));
        Assert.Throws<NullReferenceException>(() => PanelAccess.SetButtonMessage("A", "NoTarget", "Relayed", 0));
        Assert.IsTrue(a.GetComponent<UIEventRelay>().receiver == receiver, "a missing target leaves the relay as it was");
        OrvunEngine.Object.DestroyImmediate(receiver);
        UICameraEventTests.CleanUp(camera, a, b);
    }
}
}
