using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using Sample;

namespace OrvunGameUiTests
{
// The event camera's companions that need a screen and a camera but no input: the scale root, the
// pixel-exact camera and the event hooks.
public class UIEventSupportTests
{
    [Test]
    public void TheScaleRootsHeightAndPixelSize()
    {
        UIScaleRoot root = new GameObject("Root").AddComponent<UIScaleRoot>();
        var cases = new[] {
            new { mode = UIScaleRoot.HeightMode.ClampedPixels, screen = 1136, size = 1f },
            new { mode = UIScaleRoot.HeightMode.ClampedPixels, screen = 240, size = 320f / 240f },
            new { mode = UIScaleRoot.HeightMode.ClampedPixels, screen = 2048, size = 0.75f },
            new { mode = UIScaleRoot.HeightMode.ClampedPixels, screen = 1, size = 320f / 2f },
            new { mode = UIScaleRoot.HeightMode.FixedHeight, screen = 1536, size = 0.46875f },
            new { mode = (UIScaleRoot.HeightMode)2, screen = 1536, size = 0.46875f },
        };
        foreach (var c in cases)
        {
            root.heightMode = c.mode;
            Assert.AreNear(c.size, root.PixelSizeFor(c.screen), 1e-6f, "mode " + c.mode + " at " + c.screen);
        }
        // The runner's screen is 16 pixels high: mode 0 keeps the lower bound, mode 1 the manual height.
        root.heightMode = UIScaleRoot.HeightMode.ClampedPixels;
        Assert.AreEqual(320, root.activeHeight, "below the lower bound");
        root.heightMode = UIScaleRoot.HeightMode.FixedHeight;
        Assert.AreEqual(720, root.activeHeight, "the manual height");
        UIDraw.Frame();
        Assert.AreEqual(new Vector3(2f / 720f, 2f / 720f, 2f / 720f), root.transform.localScale, "scaled 2 / h");
        Assert.AreEqual(1f, UIScaleRoot.PixelSizeAdjustmentFor(new GameObject("Alone")), "no root above");
        Assert.IsTrue(UIScaleRoot.allRoots.Contains(root), "listed");
        string[] logged = UIDraw.Logged(() => UIScaleRoot.BroadcastToAll("OnLanguage", null));
        Assert.AreEqual(1, logged.Length, "an absent argument is refused");
        Assert.Contains(UIToolkitText.BroadcastWithoutArgument, logged[0]);
    }

    [Test]
    public void AScaleRootTurnsOffAPixelCameraBelowIt()
    {
        GameObject root = new GameObject("Root");
        GameObject eye = new GameObject("Eye");
        eye.transform.parent = root.transform;
        Camera camera = eye.AddComponent<Camera>();
        UIPixelOrthoCamera pixel = eye.AddComponent<UIPixelOrthoCamera>();
        root.AddComponent<UIScaleRoot>();
        string[] logged = UIDraw.Logged(() => UIDraw.Frame());
        Assert.IsTrue(!pixel.enabled, "the pixel camera is off");
        Assert.AreEqual(1f, camera.orthographicSize, "size 1");
        Assert.AreEqual(1, logged.Length, "one warning");
        Assert.Contains(UIToolkitText.PixelCameraUnderScaleRoot, logged[0]);
    }

    [Test]
    public void ThePixelCameraFollowsTheViewportsHeight()
    {
        // The runner's screen is 16 pixels high.
        Camera camera = new GameObject("Eye").AddComponent<Camera>();
        camera.gameObject.AddComponent<UIPixelOrthoCamera>();
        var cases = new[] {
            new { rect = new Rect(0f, 0f, 1f, 1f), scale = 1f, size = 8f, what = "full screen" },
            new { rect = new Rect(0f, 0f, 1f, 0.5f), scale = 1f, size = 4f, what = "the lower half" },
            new { rect = new Rect(0f, 0f, 1f, 0.5f), scale = 2f, size = 8f, what = "at scale 2" },
            new { rect = new Rect(0f, 0.5f, 1f, 0f), scale = 2f, size = 8f, what = "a zero-high viewport keeps it" },
            new { rect = new Rect(0f, 0f, 1f, 1f), scale = 0f, size = 8f, what = "a zero scale keeps it" },
        };
        foreach (var c in cases)
        {
            camera.rect = c.rect;
            camera.transform.localScale = new Vector3(1f, c.scale, 1f);
            UIDraw.Frame();
            Assert.IsTrue(camera.orthographic, "orthographic");
            Assert.AreEqual(c.size, camera.orthographicSize, c.what);
        }
    }

    class Hooked
    {
        public string calls = "";
    }

    [Test]
    public void EventHooksCallTheirSlotsWithTheCarryingObject()
    {
        GameObject button = new GameObject("Button");
        UIEventHooks hooks = UIEventHooks.Attach(button);
        Assert.IsTrue(UIEventHooks.Attach(button) == hooks, "attached once");
        Hooked seen = new Hooked();
        GameObject other = new GameObject("Other");
        hooks.clickHook += go => seen.calls += "click:" + go.name + ";";
        UIEventHooks.Attach(button).clickHook += go => seen.calls += "second;";
        hooks.confirmHook = go => seen.calls += "confirm;";
        hooks.doubleClickHook = go => seen.calls += "double;";
        hooks.hoverHook = (go, on) => seen.calls += "hover:" + on + ";";
        hooks.pressHook = (go, on) => seen.calls += "press:" + on + ";";
        hooks.selectHook = (go, on) => seen.calls += "select:" + on + ";";
        hooks.scrollHook = (go, amount) => seen.calls += "scroll:" + amount + ";";
        hooks.dragHook = (go, delta) => seen.calls += "drag:" + delta.x + ";";
        hooks.dropHook = (go, dropped) => seen.calls += "drop:" + dropped.name + ";";
        hooks.textHook = (go, text) => seen.calls += "text:" + text + ";";
        hooks.keyHook = (go, key) => seen.calls += "key:" + (int)key + ";";
        // Sent from another object's point of view: the callbacks still get the button.
        UICamera.Dispatch(button, UIToolkitText.ClickMessage, null);
        UICamera.Dispatch(button, UIToolkitText.SubmitMessage, null);
        UICamera.Dispatch(button, UIToolkitText.DoubleClickMessage, null);
        UICamera.Dispatch(button, UIToolkitText.HoverMessage, true);
        UICamera.Dispatch(button, UIToolkitText.PressMessage, false);
        UICamera.Dispatch(button, UIToolkitText.SelectMessage, true);
        UICamera.Dispatch(button, UIToolkitText.ScrollMessage, 0.5f);
        UICamera.Dispatch(button, UIToolkitText.DragMessage, new Vector2(3f, 0f));
        UICamera.Dispatch(button, UIToolkitText.DropMessage, other);
        UICamera.Dispatch(button, UIToolkitText.InputMessage, "ab");
        UICamera.Dispatch(button, UIToolkitText.KeyMessage, KeyCode.Tab);
        Assert.AreEqual("click:Button;second;confirm;double;hover:True;press:False;select:True;scroll:0.5;drag:3;" +
                        "drop:Other;text:ab;key:9;", seen.calls);
        UIEventHooks bare = UIEventHooks.Attach(other);
        string[] logged = UIDraw.Logged(() => UICamera.Dispatch(other, UIToolkitText.ClickMessage, null));
        Assert.AreEqual(0, logged.Length, "an empty slot ignores its message");
        Assert.IsTrue(bare.clickHook == null, "and stays empty");
    }
}
}
