using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// A pan camera over a 1200 x 1200 picture centred at the origin on a 1000 x 1000 screen: the camera's
// orthographic size is 500, one world unit per pixel, so it may pan 100 either way. The toolkit clock
// is stepped by 17 ms per frame.
public class UICameraPanTests
{
    static float now;

    class Rig
    {
        public GameObject top;
        public UICameraPan pan;
        public Transform picture;

        public Vector3 at
        {
            get { return pan.transform.localPosition; }
        }
    }

    static Rig Build(bool withScaleRoot, bool emptyRoot, Action<UICameraPan> configure)
    {
        LayoutHostNatives.SetScreenSize(1000, 1000);
        UIToolkitClock.stepped = true;
        now = 10f;
        UIToolkitClock.steppedTime = now;
        Rig rig = new Rig();
        rig.top = new GameObject("Top");
        rig.picture = new GameObject("Venue").transform;
        rig.picture.parent = rig.top.transform;
        if (!emptyRoot)
        {
            GameObject face = new GameObject("Picture");
            face.transform.parent = rig.picture;
            face.transform.localScale = new Vector3(1200f, 1200f, 1f);
            face.AddComponent<UISizedWidget>();
        }
        GameObject eye = new GameObject("Eye");
        eye.SetActive(false);
        Transform holder = rig.top.transform;
        if (withScaleRoot)
        {
            GameObject scaled = new GameObject("Scaled");
            scaled.transform.parent = rig.top.transform;
            UIScaleRoot root = scaled.AddComponent<UIScaleRoot>();
            root.manualHeight = 720;
            holder = scaled.transform;
        }
        eye.transform.parent = holder;
        Camera camera = eye.AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 500f;
        camera.nearClipPlane = 1f;
        camera.farClipPlane = 100f;
        eye.transform.position = new Vector3(0f, 0f, -10f);
        rig.pan = eye.AddComponent<UICameraPan>();
        rig.pan.boundsRoot = rig.picture;
        if (configure != null)
            configure(rig.pan);
        eye.SetActive(true);
        Frame();
        return rig;
    }

    static void Frame()
    {
        now += 0.017f;
        UIToolkitClock.steppedTime = now;
        SceneNatives.RunFrame(0.017f, 0);
    }

    static void CleanUp(Rig rig)
    {
        OrvunEngine.Object.DestroyImmediate(rig.top);
        UIToolkitClock.stepped = false;
        Time.timeScale = 1f;
        LayoutHostNatives.SetScreenSize(960, 640);
    }

    [Test]
    public void TheFirstDragIsSkippedThenTheCameraMovesAgainstTheScaledDelta()
    {
        Rig rig = Build(true, false, null);
        float factor = rig.pan.scaleRoot.pixelScaleFactor;
        Assert.AreNear(0.72f, factor, 1e-5f, "720 virtual pixels on a screen of 1000");
        Vector3 from = rig.at;
        rig.pan.Press(true);
        rig.pan.Drag(new Vector2(30f, 0f));
        Assert.AreEqual(from, rig.at, "the first drag moves nothing");
        rig.pan.Drag(new Vector2(20f, 10f));
        Assert.AreNear(from.x - 20f * factor, rig.at.x, 1e-4f, "dragging right moves the camera left");
        Assert.AreNear(from.y - 10f * factor, rig.at.y, 1e-4f, "dragging up moves it down");
        rig.pan.Press(false);
        rig.pan.Press(true);
        rig.pan.Drag(new Vector2(50f, 0f));
        Assert.AreNear(from.x - 20f * factor, rig.at.x, 1e-4f, "each press skips its first drag");
        CleanUp(rig);
    }

    [Test]
    public void AnEmptyBoundsRootNeverConstrains()
    {
        Rig rig = Build(false, true, p => p.releaseMode = UIDragMover.ReleaseMode.Coast);
        rig.pan.Press(true);
        rig.pan.Drag(Vector2.zero);
        rig.pan.Drag(new Vector2(-5000f, 0f));
        Assert.AreNear(5000f, rig.at.x, 1e-2f, "far past any edge");
        Assert.AreEqual(Vector3.zero, rig.pan.ViewOffset(), "no offset");
        Assert.IsTrue(!rig.pan.KeepInView(true), "nothing to keep in view");
        CleanUp(rig);
    }

    [Test]
    public void WithoutBoundsRootItReportsOnceAndTurnsOff()
    {
        GameObject eye = new GameObject("Lonely");
        eye.AddComponent<Camera>();
        UICameraPan pan = null;
        Natives.BeginLogCapture();
        pan = eye.AddComponent<UICameraPan>();
        SceneNatives.RunFrame(0.02f, 0);
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(1, logged.Length, "one message: " + string.Join(" | ", logged));
        Assert.Contains("\"Lonely\" needs a boundsRoot: UICameraPan disabled", logged[0]);
        Assert.IsTrue(!pan.enabled, "disabled");
        OrvunEngine.Object.DestroyImmediate(eye);
    }

    [Test]
    public void AfterTheReleaseTheCameraSpringsBackInWorldSpaceOnRealTime()
    {
        Rig rig = Build(false, false, null);
        Time.timeScale = 0f;
        rig.pan.Press(true);
        rig.pan.Drag(Vector2.zero);
        rig.pan.Drag(new Vector2(-300f, 0f));
        Assert.AreNear(300f, rig.at.x, 1e-3f, "overshoot allowed while dragging");
        rig.pan.Press(false);
        SpringPosition spring = rig.pan.GetComponent<SpringPosition>();
        Assert.IsTrue(spring != null && spring.enabled, "a spring started");
        Assert.IsTrue(spring.inWorldSpace && spring.useRealTime && spring.strength == 13f, "world, real time, 13");
        for (int i = 0; i < 300; ++i)
            Frame();
        Assert.AreNear(100f, rig.at.x, 0.05f, "the view's right edge back on the picture's");
        CleanUp(rig);
    }

    // The wheel adds +20 x its value to the momentum; a momentum of 0.01 or less does not coast.
    [Test]
    public void TheWheelPushesWithFactorTwentyAndSmallMomentumRests()
    {
        Rig rig = Build(false, false, p => p.wheelPush = 1f);
        rig.pan.SendMessage("Scroll", 0.005f);
        Assert.AreEqual(0.005f, rig.pan.wheelMomentum, "the push times the amount");
        Vector3 from = rig.at;
        Vector2 velocity = new Vector2(0.1f, 0.1f);
        Frame();
        Vector2 step = UILayoutMath.SpringDecay(ref velocity, 9f, rig.pan.smoothedRealDelta);
        Assert.AreNear(from.x + step.x, rig.at.x, 1e-4f, "moved by the decay of 20 x 0.005 on x");
        Assert.AreNear(from.y + step.y, rig.at.y, 1e-4f, "and on y");
        foreach (float m in new[] { 0.009f, 0.0101f })
        {
            rig.pan.wheelMomentum = 0f;
            rig.pan.momentum = new Vector2(m, 0f);
            from = rig.at;
            Frame();
            Assert.IsTrue((rig.at.x != from.x) == (m > 0.01f), "momentum " + m + " coasts only above 0.01");
        }
        CleanUp(rig);
    }

    [Test]
    public void TheRelayFindsItsPanOnceFromALegacySourceOrAbove()
    {
        Rig rig = Build(false, false, null);
        GameObject box = new GameObject("Box");
        box.transform.parent = rig.top.transform;
        UICameraPanRelay relay = box.AddComponent<UICameraPanRelay>();
        relay.legacySource = rig.pan.GetComponent<Camera>();
        GameObject inner = new GameObject("Inner");
        inner.transform.parent = rig.pan.transform;
        UICameraPanRelay below = inner.AddComponent<UICameraPanRelay>();
        Frame();
        Assert.IsTrue(relay.target == rig.pan && relay.legacySource == null, "the source's pan, source cleared");
        Assert.IsTrue(below.target == rig.pan, "the pan above");
        Assert.AreEqual(1, rig.pan.gameObject.GetComponents<UICameraPan>().Length, "no second pan added");
        Vector3 from = rig.at;
        box.SendMessage(UIToolkitText.PressMessage, true);
        box.SendMessage(UIToolkitText.DragMessage, Vector2.zero);
        box.SendMessage(UIToolkitText.DragMessage, new Vector2(-10f, 0f));
        Assert.AreNear(from.x + 10f, rig.at.x, 1e-4f, "press and drags forwarded");
        CleanUp(rig);
    }
}
}
