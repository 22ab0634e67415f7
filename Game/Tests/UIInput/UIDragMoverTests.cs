using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// A window dragged by a finger through the host's touch table under a code-8 event camera whose world
// units are the 640 x 960 screen's pixels. The window (100 x 100, collider and mover on it) starts at
// the screen's centre (320, 480), inside a panel that clips 400 x 400 around that point, so it may go
// 150 either way. Frames are 20 ms of real time.
public class UIDragMoverTests
{
    const int kLayer = 9;
    static float now;
    static Vector2 fingerAt;

    class Rig
    {
        public UICamera camera;
        public GameObject root;
        public UIRenderPanel panel;
        public UIDragMover mover;

        public Vector3 at
        {
            get { return mover.transform.position; }
        }
    }

    static Rig Build(bool withPanel, Action<UIDragMover> configure)
    {
        UIToolkitClock.stepped = true;
        now = 1f;
        UIToolkitClock.steppedTime = now;
        Rig rig = new Rig();
        rig.camera = UICameraEventTests.PixelEventCamera("Events", 8, 1f, 1 << kLayer);
        rig.root = new GameObject("Screen");
        rig.root.layer = kLayer;
        rig.root.transform.position = new Vector3(320f, 480f, 0f);
        if (withPanel)
        {
            rig.panel = rig.root.AddComponent<UIRenderPanel>();
            rig.panel.clipMode = UIClipMode.HardEdge;
            rig.panel.clipRect = new Vector4(0f, 0f, 400f, 400f);
        }
        GameObject window = new GameObject("Window");
        window.layer = kLayer;
        window.transform.parent = rig.root.transform;
        window.transform.localPosition = Vector3.zero;
        window.AddComponent<BoxCollider>().size = new Vector3(100f, 100f, 0f);
        GameObject face = new GameObject("Face");
        face.layer = kLayer;
        face.transform.parent = window.transform;
        face.transform.localPosition = Vector3.zero;
        face.transform.localScale = new Vector3(100f, 100f, 1f);
        face.AddComponent<Sample.SampleQuad>();
        rig.mover = window.AddComponent<UIDragMover>();
        rig.mover.target = window.transform;
        if (configure != null)
            configure(rig.mover);
        Frame(now);
        return rig;
    }

    static void CleanUp(Rig rig)
    {
        UICamera.selection = null;
        OrvunEngine.Object.DestroyImmediate(rig.root);
        OrvunEngine.Object.DestroyImmediate(rig.camera.gameObject);
        InputNatives.Frame();
        UIToolkitClock.stepped = false;
        UIToolkitPlatform.platformCode = (int)Application.platform;
    }

    static void Finger(TouchPhase phase, float x, float y)
    {
        fingerAt = new Vector2(x, y);
        InputNatives.Touch((int)phase, 0, x * 0.5f, (960f - y) * 0.5f, 1);
    }

    static void Frame(float time)
    {
        now = time;
        UIToolkitClock.steppedTime = time;
        InputNatives.Frame();
        SceneNatives.RunFrame(1f / 50f, 0);
    }

    static void Next()
    {
        Frame(now + 0.02f);
    }

    // Press at the window's centre, then one move per frame by the given steps to the right.
    static void DragRight(params float[] steps)
    {
        float x = 320f;
        Finger(TouchPhase.Began, x, 480f);
        Next();
        foreach (float step in steps)
        {
            x += step;
            Finger(TouchPhase.Moved, x, 480f);
            Next();
        }
    }

    static void Release()
    {
        Finger(TouchPhase.Ended, fingerAt.x, fingerAt.y);
        Next();
    }

    [Test]
    public void TheWindowFollowsTheFingerAndPlainStopsDead()
    {
        Rig rig = Build(true, m => m.releaseMode = UIDragMover.ReleaseMode.Plain);
        DragRight(50f, 30f);
        Assert.AreNear(400f, rig.at.x, 1e-3f, "moved with the finger, the first drag included");
        Assert.AreEqual(Vector3.zero, rig.mover.momentum, "Plain builds no momentum");
        Release();
        for (int i = 0; i < 20; ++i)
            Next();
        Assert.AreNear(400f, rig.at.x, 1e-3f, "no coast");
        CleanUp(rig);
    }

    // The coast over the same real-time steps as a spring decay of the momentum left at the release.
    [Test]
    public void ACoastCoversWhatTheSpringDecayGives()
    {
        Rig rig = Build(true, m => m.releaseMode = UIDragMover.ReleaseMode.Coast);
        DragRight(50f, 10f, 10f);
        Vector3 velocity = rig.mover.momentum;
        Assert.IsTrue(velocity.x > 1f, "momentum built: " + velocity.x);
        float from = rig.at.x;
        Release();
        float predicted = 0f;
        int frames = 0;
        while (velocity.magnitude > 0.0001f && frames < 3000)
        {
            predicted += UILayoutMath.SpringDecay(ref velocity, 9f, rig.mover.smoothedRealDelta).x;
            Next();
            ++frames;
        }
        Assert.IsTrue(predicted > 20f, "a real coast: " + predicted);
        Assert.AreNear(from + predicted, rig.at.x, 0.05f, "coast distance over " + frames + " frames");
        CleanUp(rig);
    }

    [Test]
    public void WithoutAResponsiblePanelTheMomentumOnlyDecays()
    {
        Rig rig = Build(false, m => m.releaseMode = UIDragMover.ReleaseMode.Coast);
        DragRight(50f, 10f, 10f);
        float from = rig.at.x;
        Release();
        float before = rig.mover.momentum.x;
        Assert.IsTrue(before > 0.1f, "momentum at the release: " + before);
        for (int i = 0; i < 10; ++i)
            Next();
        Assert.AreEqual(from, rig.at.x, "no coast");
        Assert.IsTrue(rig.mover.momentum.x < before * 0.2f, "the momentum decayed: " + rig.mover.momentum.x);
        Assert.IsTrue(rig.mover.boundsPanel == null && !rig.mover.keepInside, "no panel found");
        CleanUp(rig);
    }

    [Test]
    public void KeptInsideWithCoastTheWindowNeverPassesTheEdge()
    {
        Rig rig = Build(true, m => { m.releaseMode = UIDragMover.ReleaseMode.Coast; m.keepInside = true; });
        DragRight(50f, 50f, 80f);
        Assert.AreNear(470f, rig.at.x, 1e-3f, "clamped at the clip's right edge");
        Assert.AreEqual(Vector3.zero, rig.mover.momentum, "no momentum while clamped");
        Finger(TouchPhase.Moved, fingerAt.x + 40f, 480f);
        Next();
        Assert.AreNear(470f, rig.at.x, 1e-3f, "still at the edge");
        Release();
        for (int i = 0; i < 30; ++i)
        {
            Next();
            Assert.IsTrue(rig.at.x <= 470f + 1e-3f, "never past the edge, frame " + i);
        }
        CleanUp(rig);
    }

    [Test]
    public void WithCoastAndSpringTheWindowSpringsBackOnRealTime()
    {
        Rig rig = Build(true, m => m.keepInside = true);
        DragRight(50f, 50f, 50f, 50f);
        Assert.AreNear(520f, rig.at.x, 1e-3f, "past the edge while dragging");
        Time.timeScale = 0f;
        Release();
        SpringPosition spring = rig.mover.GetComponent<SpringPosition>();
        Assert.IsTrue(spring != null && spring.enabled, "a spring started");
        Assert.IsTrue(spring.useRealTime && spring.strength == 13f, "strength 13 on real time");
        for (int i = 0; i < 200; ++i)
            Next();
        Time.timeScale = 1f;
        Assert.AreNear(470f, rig.at.x, 0.05f, "back inside though the game's time stands still");
        CleanUp(rig);
    }

    [Test]
    public void TheWheelAddsItsPushTimesTheAmount()
    {
        foreach (float push in new[] { 0f, 2f })
        {
            Rig rig = Build(true, m => m.wheelPush = push);
            rig.mover.SendMessage(UIToolkitText.ScrollMessage, 0.5f);
            Assert.AreEqual(push * 0.5f, rig.mover.wheelMomentum, "push " + push);
            rig.mover.SendMessage(UIToolkitText.ScrollMessage, -0.25f);
            Assert.AreEqual(push * -0.25f, rig.mover.wheelMomentum, "push " + push + ": a turn back starts over");
            CleanUp(rig);
        }
    }
}
}
