using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The sender's message rules on the emulated mouse while the GUI holds the mouse, so no camera is
// asked and each frame's targets are empty: only what was hovered and pressed before hears of it.
public class MouseEventDispatchTests
{
    static string Frame()
    {
        MouseMessageRecorder.log.Clear();
        MouseEventSender.SendFrame(1);
        return MouseMessageRecorder.Logged();
    }

    static void Finish(params Object[] objects)
    {
        MouseEventSender.ClearTargets();
        foreach (Object o in objects)
            if (o)
                Object.DestroyImmediate(o);
        InputNatives.Frame();
    }

    [Test]
    public void GUIUsingTheMouseEndsHoverAndReleasesThePressOnButtonUp()
    {
        GameObject cameraObject = new GameObject("Eye", typeof(Camera));
        Camera camera = cameraObject.camera;
        GameObject hovered = MouseEventSender.Receiver("Hovered"), held = MouseEventSender.Receiver("Held");
        MouseEventSender.StaticArray("previousTargets").SetValue(MouseEventSender.Target(hovered, camera), 1);
        MouseEventSender.StaticArray("pressedTargets").SetValue(MouseEventSender.Target(held, camera), 1);

        InputNatives.Touch(0, 0, 100, 100, 1);
        InputNatives.Frame();
        Assert.AreEqual("OnMouseExit(Hovered)", Frame(), "the down frame: the press goes nowhere, the hover ends");
        InputNatives.Touch(1, 0, 120, 100, 1);
        InputNatives.Frame();
        Assert.AreEqual("OnMouseDrag(Held)", Frame(), "held: the earlier press drags");
        InputNatives.Touch(3, 0, 120, 100, 1);
        InputNatives.Frame();
        Assert.AreEqual("OnMouseUp(Held)", Frame(), "up over nothing: release without a click");
        Assert.AreEqual("", Frame(), "nothing further");
        Finish(hovered, held, cameraObject);
    }

    // A destroyed or inactive target hears nothing; a destroyed one is no longer pressed.
    [Test]
    public void DeadAndInactiveTargetsHearNothing()
    {
        GameObject cameraObject = new GameObject("Eye", typeof(Camera));
        Camera camera = cameraObject.camera;
        GameObject gone = MouseEventSender.Receiver("Gone"), inactive = MouseEventSender.Receiver("Inactive");
        inactive.SetActive(false);
        GameObject.DestroyImmediate(gone);
        System.Array pressed = MouseEventSender.StaticArray("pressedTargets");
        System.Array previous = MouseEventSender.StaticArray("previousTargets");

        InputNatives.Touch(0, 0, 100, 100, 1);
        InputNatives.Frame();
        InputNatives.Touch(1, 0, 110, 100, 1);
        InputNatives.Frame();
        foreach (GameObject target in new GameObject[] { gone, inactive })
        {
            pressed.SetValue(MouseEventSender.Target(target, camera), 0);
            previous.SetValue(MouseEventSender.Target(target, camera), 0);
            Assert.AreEqual("", Frame(), "held over a target that cannot hear");
        }
        InputNatives.Touch(3, 0, 110, 100, 1);
        InputNatives.Frame();
        pressed.SetValue(MouseEventSender.Target(gone, camera), 0);
        Assert.AreEqual("", Frame(), "no release for a destroyed press");
        Finish(inactive, cameraObject);
    }
}
}
