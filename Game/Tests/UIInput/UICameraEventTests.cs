using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Writes every toolkit message its object gets, with its argument, into one shared log in order.
public class UIMessageRecorder : MonoBehaviour
{
    public static List<string> log = new List<string>();
    public bool destroyOnPress;
    public bool throwOnClick;
    public bool reviveSuppressedClick;

    public static string Take()
    {
        string all = string.Join(" ", log.ToArray());
        log.Clear();
        return all;
    }

    void Record(string message, object argument)
    {
        log.Add(message + "(" + gameObject.name + (argument != null ? "," + argument : "") + ")");
    }

    void OnPress(bool down)
    {
        Record("OnPress", down);
        if (down && destroyOnPress)
            DestroyImmediate(gameObject);
    }

    void OnClick()
    {
        Record("OnClick", null);
        if (throwOnClick)
            throw new InvalidOperationException("a receiver that fails");
    }

    void OnDoubleClick() { Record("OnDoubleClick", null); }
    void OnDrag(Vector2 delta)
    {
        Record("OnDrag", delta.x + ";" + delta.y);
        if (reviveSuppressedClick && UICamera.activePointer.clickMode == UICamera.ClickMode.Suppressed)
            UICamera.activePointer.clickMode = UICamera.ClickMode.Unconditional;
    }
    void OnDrop(GameObject dragged) { Record("OnDrop", dragged != null ? dragged.name : "none"); }
    void OnHover(bool on) { Record("OnHover", on); }
    void OnSelect(bool on) { Record("OnSelect", on); }
    void OnTooltip(bool show) { Record("OnTooltip", show); }
    void OnScroll(float delta) { Record("OnScroll", delta); }
    void OnKey(KeyCode key) { Record("OnKey", key); }
    // The delete character shown as an escape, so that a log line reads whole.
    void OnInput(string typed) { Record("OnInput", typed.Replace("\b", "\\b")); }
}

// The event camera frame by frame on the platform runner: fingers through the host's touch table
// (which also drives the mouse), rays into real colliders, the clock stepped exactly.
public class UICameraEventTests
{
    internal const int kLayer = 9;
    const int kOtherLayer = 10;

    // A camera whose world units are the 640 x 960 screen's pixels.
    internal static UICamera PixelEventCamera(string name, int platform, float depth, int layers)
    {
        UIToolkitPlatform.platformCode = platform;
        UIToolkitPlatform.isPlaying = true;
        GameObject go = new GameObject(name);
        Camera camera = go.AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 480f;
        camera.nearClipPlane = 0.3f;
        camera.farClipPlane = 100f;
        camera.depth = depth;
        camera.cullingMask = layers;
        go.transform.position = new Vector3(320f, 480f, -10f);
        return go.AddComponent<UICamera>();
    }

    internal static GameObject Box(string name, int layer, float x, float y, float z, float size)
    {
        GameObject go = new GameObject(name);
        go.layer = layer;
        go.transform.position = new Vector3(x, y, z);
        go.AddComponent<BoxCollider>().size = new Vector3(size, size, 0f);
        go.AddComponent<UIMessageRecorder>();
        return go;
    }

    // An event camera over two boxes side by side, A (x 100 to 300) and B (x 300 to 500), after one
    // quiet frame at 1 s.
    internal static UICamera TwoBoxes(int platform, out GameObject a, out GameObject b)
    {
        UIToolkitClock.stepped = true;
        UICamera camera = PixelEventCamera("Events", platform, 1f, 1 << kLayer);
        a = Box("A", kLayer, 200f, 500f, 0f, 200f);
        b = Box("B", kLayer, 400f, 500f, 0f, 200f);
        Frame(1f);
        return camera;
    }

    // Fingers are given in screen pixels; the host takes points of its 320 x 480 view, y down.
    internal static void Finger(TouchPhase phase, float x, float y, int taps = 1, int finger = 0)
    {
        InputNatives.Touch((int)phase, finger, x * 0.5f, (960f - y) * 0.5f, taps);
    }

    internal static string Frame(float time)
    {
        UIToolkitClock.steppedTime = time;
        InputNatives.Frame();
        SceneNatives.RunFrame(1f / 30f, 0);
        return UIMessageRecorder.Take();
    }

    internal static void CleanUp(UICamera camera, params GameObject[] objects)
    {
        UICamera.selection = null;
        foreach (GameObject go in objects)
            if (go != null)
                OrvunEngine.Object.DestroyImmediate(go);
        if (camera != null)
            OrvunEngine.Object.DestroyImmediate(camera.gameObject);
        InputNatives.Frame();
        UIMessageRecorder.log.Clear();
        UIToolkitClock.stepped = false;
        UIToolkitPlatform.platformCode = (int)Application.platform;
    }

    struct Step
    {
        public TouchPhase phase;
        public float x, y, time;
        public int taps;
        public string expected;
        public Step(TouchPhase phase, float x, float y, float time, string expected, int taps = 1)
        {
            this.phase = phase;
            this.x = x;
            this.y = y;
            this.time = time;
            this.expected = expected;
            this.taps = taps;
        }
    }

    static void Play(Step[] steps)
    {
        for (int i = 0; i < steps.Length; ++i)
        {
            Finger(steps[i].phase, steps[i].x, steps[i].y, steps[i].taps);
            Assert.AreEqual(steps[i].expected, Frame(steps[i].time), "step " + i + " at " + steps[i].time + " s");
        }
    }

    [Test]
    public void TouchesPressSelectClickDoubleClickAndDragByTheTouchDistances()
    {
        GameObject a, b;
        UICamera camera = TwoBoxes(8, out a, out b);
        Play(new Step[] {
            new Step(TouchPhase.Began, 150f, 500f, 1f, "OnPress(A,True)"),
            new Step(TouchPhase.Ended, 150f, 500f, 1.1f, "OnPress(A,False) OnSelect(A,True) OnClick(A)"),
            // A finger's record ends with it, so a quick second tap of count 1 is one more click.
            new Step(TouchPhase.Began, 150f, 500f, 1.2f, "OnPress(A,True)"),
            new Step(TouchPhase.Ended, 150f, 500f, 1.3f, "OnPress(A,False) OnClick(A)"),
            // A tap count of 2 from the device is a double-click whatever the clock says.
            new Step(TouchPhase.Began, 150f, 500f, 5f, "OnPress(A,True)", 2),
            new Step(TouchPhase.Ended, 150f, 500f, 5.1f, "OnPress(A,False) OnClick(A) OnDoubleClick(A)", 2),
            // Exactly the touch drag distance: no drag, still a click.
            new Step(TouchPhase.Began, 150f, 500f, 10f, "OnPress(A,True)"),
            new Step(TouchPhase.Moved, 190f, 500f, 10.1f, ""),
            new Step(TouchPhase.Ended, 190f, 500f, 10.2f, "OnPress(A,False) OnClick(A)"),
            // Half a pixel beyond it: the whole travel in one drag; released on its target, a click.
            new Step(TouchPhase.Began, 150f, 500f, 20f, "OnPress(A,True)"),
            new Step(TouchPhase.Moved, 190.5f, 500f, 20.1f, "OnDrag(A,40.5;0)"),
            new Step(TouchPhase.Ended, 190.5f, 500f, 20.2f, "OnPress(A,False) OnClick(A)"),
            // Dragged from A and let go over B: B gets the drop, nobody a click.
            new Step(TouchPhase.Began, 250f, 500f, 30f, "OnPress(A,True)"),
            new Step(TouchPhase.Moved, 350f, 500f, 30.1f, "OnDrag(A,100;0)"),
            new Step(TouchPhase.Ended, 350f, 500f, 30.2f, "OnPress(A,False) OnDrop(B,A)"),
            // A press on nothing takes the selection away; its release says nothing.
            new Step(TouchPhase.Began, 600f, 100f, 40f, "OnSelect(A,False)"),
            new Step(TouchPhase.Ended, 600f, 100f, 40.1f, ""),
        });
        Assert.IsTrue(UICamera.selection == null, "nothing selected");
        Assert.AreEqual(0, UICamera.pressedPointerCount, "no pointer pressed after the releases");
        CleanUp(camera, a, b);
    }

    // Without holding the press target the press follows the finger; with one finger only, a second
    // finger of the same frame is not heard.
    [Test]
    public void ThePressFollowsTheFingerWhenNotHeldAndOneFingerCountsWithoutMultiTouch()
    {
        GameObject a, b;
        UICamera camera = TwoBoxes(8, out a, out b);
        camera.holdPressTarget = false;
        Play(new Step[] {
            new Step(TouchPhase.Began, 250f, 500f, 1f, "OnPress(A,True)"),
            new Step(TouchPhase.Moved, 350f, 500f, 1.1f, "OnPress(A,False) OnPress(B,True) OnDrag(A,100;0)"),
            new Step(TouchPhase.Ended, 350f, 500f, 1.2f, "OnPress(B,False) OnDrop(B,A)"),
        });
        camera.holdPressTarget = true;

        foreach (bool multiTouch in new bool[] { true, false })
        {
            camera.multiTouch = multiTouch;
            Finger(TouchPhase.Began, 150f, 500f, 1, 0);
            Finger(TouchPhase.Began, 450f, 500f, 1, 1);
            Assert.AreEqual(multiTouch ? "OnPress(A,True) OnPress(B,True)" : "OnPress(A,True)", Frame(5f),
                            "two fingers down, multiTouch " + multiTouch);
            Assert.AreEqual(multiTouch ? 2 : 1, UICamera.pressedPointerCount, "pointers pressed");
            Finger(TouchPhase.Ended, 150f, 500f, 1, 0);
            Finger(TouchPhase.Ended, 450f, 500f, 1, 1);
            Assert.AreEqual(multiTouch ? "OnPress(A,False) OnSelect(A,True) OnClick(A) OnPress(B,False) OnSelect(B,True) OnClick(B)"
                                       : "OnPress(A,False) OnSelect(A,True) OnClick(A)",
                            Frame(5.1f), "both up, multiTouch " + multiTouch);
            UICamera.selection = null;
            UIMessageRecorder.log.Clear();
        }
        CleanUp(camera, a, b);
    }

    // On a desktop the host's finger is the mouse: drags past 4 px still click within 10 px, farther
    // ones drop; hover follows the pointer when no button is held and the tooltip waits.
    [Test]
    public void TheMouseDragsClicksWithinItsToleranceDropsBeyondAndHovers()
    {
        GameObject a, b;
        UICamera camera = TwoBoxes(2, out a, out b);
        Assert.IsTrue(camera.acceptMouse && camera.acceptKeyboard, "a desktop takes the mouse and keys");
        camera.acceptTouch = false;
        Play(new Step[] {
            new Step(TouchPhase.Began, 150f, 500f, 1f, "OnPress(A,True)"),
            new Step(TouchPhase.Ended, 150f, 500f, 1.1f, "OnPress(A,False) OnSelect(A,True) OnClick(A) OnHover(A,True)"),
            // Within 0.35 s of the last click: a double-click as well; 0.6 s later, not.
            new Step(TouchPhase.Began, 150f, 500f, 1.2f, "OnPress(A,True)"),
            new Step(TouchPhase.Ended, 150f, 500f, 1.3f, "OnPress(A,False) OnHover(A,True) OnClick(A) OnDoubleClick(A)"),
            new Step(TouchPhase.Began, 150f, 500f, 1.8f, "OnPress(A,True)"),
            new Step(TouchPhase.Ended, 150f, 500f, 1.9f, "OnPress(A,False) OnHover(A,True) OnClick(A)"),
            // Past the drag distance, inside the click tolerance: a drag and a click.
            new Step(TouchPhase.Began, 150f, 500f, 5f, "OnPress(A,True)"),
            new Step(TouchPhase.Moved, 156f, 500f, 5.1f, "OnDrag(A,6;0)"),
            new Step(TouchPhase.Ended, 156f, 500f, 5.2f, "OnPress(A,False) OnHover(A,True) OnClick(A)"),
            // Past the tolerance onto B: the drag drops there and the hover moves over.
            new Step(TouchPhase.Began, 290f, 500f, 10f, "OnPress(A,True)"),
            new Step(TouchPhase.Moved, 302f, 500f, 10.1f, "OnDrag(A,12;0)"),
            new Step(TouchPhase.Ended, 302f, 500f, 10.2f, "OnHover(A,False) OnPress(A,False) OnDrop(B,A) OnHover(B,True)"),
        });
        // The tooltip of what the mouse rests on comes after the wait, not before.
        Assert.AreEqual("", Frame(10.2f + camera.tooltipWait * 0.5f), "not yet");
        Assert.AreEqual("OnTooltip(B,True)", Frame(10.3f + camera.tooltipWait), "after the wait");
        Assert.IsTrue(camera.tooltipTarget == b, "the tooltip's target");
        CleanUp(camera, a, b);
    }

    // A drag receiver cannot bring back a click the drag's travel took away.
    [Test]
    public void ADragReceiverCannotReviveASuppressedClick()
    {
        GameObject a, b;
        UICamera camera = TwoBoxes(2, out a, out b);
        camera.acceptTouch = false;
        a.GetComponent<UIMessageRecorder>().reviveSuppressedClick = true;
        Play(new Step[] {
            new Step(TouchPhase.Began, 150f, 500f, 1f, "OnPress(A,True)"),
            new Step(TouchPhase.Moved, 162f, 500f, 1.1f, "OnDrag(A,12;0)"),
            new Step(TouchPhase.Moved, 170f, 500f, 1.2f, "OnDrag(A,8;0)"),
            new Step(TouchPhase.Ended, 170f, 500f, 1.3f, "OnPress(A,False) OnSelect(A,True) OnHover(A,True)"),
        });
        CleanUp(camera, a, b);
    }

    // Hooks on a box hear the camera's tap as the box itself.
    [Test]
    public void EventHooksOnABoxHearTheCamerasTapWithTheirObject()
    {
        GameObject a, b;
        UICamera camera = TwoBoxes(8, out a, out b);
        UIEventHooks hooks = UIEventHooks.Attach(a);
        hooks.payload = "play";
        string heard = "";
        hooks.pressHook = (go, down) => heard += "press " + go.name + " " + down + ";";
        hooks.selectHook = (go, on) => heard += "select " + go.name + " " + on + ";";
        hooks.clickHook = go => heard += "click " + go.name + " " + go.GetComponent<UIEventHooks>().payload + ";";
        Play(new Step[] {
            new Step(TouchPhase.Began, 150f, 500f, 1f, "OnPress(A,True)"),
            new Step(TouchPhase.Ended, 150f, 500f, 1.1f, "OnPress(A,False) OnSelect(A,True) OnClick(A)"),
        });
        Assert.AreEqual("press A True;press A False;select A True;click A play;", heard);
        CleanUp(camera, a, b);
    }

    // Receivers that destroy their object or throw leave the camera's frame state clean.
    [Test]
    public void AReceiverDestroyingItsObjectOrThrowingLeavesTheNextFrameClean()
    {
        GameObject a, b;
        UICamera camera = TwoBoxes(8, out a, out b);
        a.GetComponent<UIMessageRecorder>().destroyOnPress = true;
        b.GetComponent<UIMessageRecorder>().throwOnClick = true;
        Play(new Step[] {
            new Step(TouchPhase.Began, 150f, 500f, 1f, "OnPress(A,True)"),
            new Step(TouchPhase.Ended, 150f, 500f, 1.1f, ""),
            new Step(TouchPhase.Began, 450f, 500f, 2f, "OnPress(B,True)"),
            new Step(TouchPhase.Ended, 450f, 500f, 2.1f, "OnPress(B,False) OnSelect(B,True) OnClick(B)"),
        });
        Assert.IsTrue(a == null, "A is gone");
        Assert.IsTrue(UICamera.dispatchingCamera == null, "no camera left dispatching");
        Assert.IsTrue(UICamera.activePointer == null, "no pointer left active");
        b.GetComponent<UIMessageRecorder>().throwOnClick = false;
        Play(new Step[] {
            new Step(TouchPhase.Began, 450f, 500f, 3f, "OnPress(B,True)"),
            new Step(TouchPhase.Ended, 450f, 500f, 3.1f, "OnPress(B,False) OnClick(B)"),
        });
        CleanUp(camera, b);
    }

    // A card is carried from its tray over the zone B and let go over B, or carried on past B and
    // let go where the ray meets nothing: the drop reads the release's own pick, so the second goes
    // home rather than into the zone it passed.
    [Test]
    public void APickThatFindsNothingLeavesNoHitSoACardLetGoThereGoesHome()
    {
        foreach (bool overZone in new bool[] { true, false })
        {
            GameObject a, b;
            UICamera camera = TwoBoxes(8, out a, out b);
            GameObject tray = new GameObject("Tray");
            GameObject layer = new GameObject("Drag Layer");
            layer.AddComponent<UIDragLayer>();
            a.transform.parent = tray.transform;
            a.AddComponent<UIPickupItem>();
            b.AddComponent<UIDropZone>();
            Frame(1.05f);
            string what = overZone ? "let go over the zone" : "let go past it";
            Finger(TouchPhase.Began, 150f, 500f);
            Frame(2f);
            Finger(TouchPhase.Moved, 400f, 500f);
            Frame(2.1f);
            Assert.IsTrue(UICamera.lastRayHit.collider == b.GetComponent<Collider>(), what + ": over the zone the pick hits it");
            float x = overZone ? 410f : 620f, y = overZone ? 500f : 100f;
            Finger(TouchPhase.Moved, x, y);
            Frame(2.2f);
            Assert.IsTrue(overZone == (UICamera.lastRayHit.collider != null), what + ": the last pick's hit");
            Finger(TouchPhase.Ended, x, y);
            Frame(2.3f);
            Assert.IsTrue(a.transform.parent == (overZone ? b.transform : tray.transform), what + ": where the card ends");
            CleanUp(camera, a, b, tray, layer);
        }
    }

    [Test]
    public void RayPickTakesCamerasByDepthWithinTheirViewportsAndHonoursPanelClipping()
    {
        UICamera front = PixelEventCamera("Front", 8, 2f, 1 << kLayer);
        UICamera back = PixelEventCamera("Back", 8, 1f, 1 << kOtherLayer);
        GameObject near = Box("Near", kLayer, 400f, 500f, 0f, 100f);
        GameObject far = Box("Far", kLayer, 400f, 500f, 5f, 100f);
        GameObject behind = Box("Behind", kOtherLayer, 400f, 500f, 0f, 100f);
        SceneNatives.RunFrame(1f / 30f, 0);
        Vector3 point = new Vector3(400f, 500f, 0f);
        RaycastHit hit;

        Assert.IsTrue(UICamera.cameras[0] == front, "registered highest depth first");
        Assert.IsTrue(UICamera.RayPick(point, out hit) && hit.collider.gameObject == near, "the front camera's nearest");
        Assert.IsTrue(UICamera.eventCamera == front.ownCamera, "found through the front camera");

        front.ownCamera.rect = new Rect(0f, 0f, 0.5f, 1f);
        Assert.IsTrue(UICamera.RayPick(point, out hit) && hit.collider.gameObject == behind,
                      "outside the front camera's viewport: the one behind");
        Assert.IsTrue(UICamera.eventCamera == back.ownCamera, "found through the back camera");
        front.ownCamera.rect = new Rect(0f, 0f, 1f, 1f);

        // A camera whose ray has no length finds nothing; the next one is asked.
        front.ownCamera.nearClipPlane = 5f;
        front.ownCamera.farClipPlane = 5f;
        Assert.IsTrue(front.ownCamera.farClipPlane - front.ownCamera.nearClipPlane <= 0f, "no depth range");
        Assert.IsTrue(UICamera.RayPick(point, out hit) && hit.collider.gameObject == behind, "zero length: the next camera");
        front.ownCamera.nearClipPlane = 0.3f;
        front.ownCamera.farClipPlane = 100f;
        Assert.IsTrue(UICamera.RayPick(point, out hit) && hit.collider.gameObject == near, "a depth range again");
        // Its own ray length ends 5 units out, short of the boxes 9.7 beyond the near plane.
        front.rayLength = 5f;
        Assert.IsTrue(UICamera.RayPick(point, out hit) && hit.collider.gameObject == behind, "too short a ray");
        front.rayLength = -1f;

        // The nearest lies in a panel whose clipping hides the point: the one behind it is taken,
        // unless clipping is not respected.
        GameObject clipped = new GameObject("Clipped");
        clipped.layer = kLayer;
        UIRenderPanel panel = clipped.AddComponent<UIRenderPanel>();
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(100f, 100f, 50f, 50f);
        near.transform.parent = clipped.transform;
        Assert.IsTrue(!panel.IsPointVisible(near.transform.position), "the point is clipped away");
        Assert.IsTrue(UICamera.RayPick(point, out hit) && hit.collider.gameObject == far, "clipped: the one behind");
        front.respectPanelClipping = false;
        Assert.IsTrue(UICamera.RayPick(point, out hit) && hit.collider.gameObject == near, "not respected: the nearest");
        front.respectPanelClipping = true;
        panel.clipRect = new Vector4(400f, 500f, 200f, 200f);
        Assert.IsTrue(UICamera.RayPick(point, out hit) && hit.collider.gameObject == near, "inside the clip: the nearest");

        CleanUp(front, clipped, far, behind, back.gameObject);
    }
}
}
