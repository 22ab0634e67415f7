using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// A scroll panel under a code-8 event camera whose world units are the 640 x 960 screen's pixels,
// fed fingers through the host's touch table. The list's object sits at the screen point (320, 480)
// and clips 200 x 200 around it; its rows, 200 x 50 with a relay and a collider each, run from
// y 100 down to 100 - 50 x rows.
public class UIScrollPanelTests
{
    const int kLayer = 9;
    static float now;
    static Vector2 fingerAt;

    class Rig
    {
        public UICamera camera;
        public UIRenderPanel panel;
        public UIScrollPanel scroll;
        public Transform[] rows;
        public UIScrollBar bar;
        public int motionEnds;

        public Vector3 at
        {
            get { return panel.transform.localPosition; }
        }
    }

    static Rig Build(int rows, bool withBar, Action<UIScrollPanel> configure)
    {
        UIToolkitClock.stepped = true;
        UIToolkitPlatform.platformCode = 8;
        UIToolkitPlatform.isPlaying = true;
        now = 1f;
        UIToolkitClock.steppedTime = now;
        Rig rig = new Rig();
        GameObject eye = new GameObject("Events");
        Camera camera = eye.AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 480f;
        camera.nearClipPlane = 0.3f;
        camera.farClipPlane = 100f;
        camera.cullingMask = 1 << kLayer;
        eye.transform.position = new Vector3(320f, 480f, -10f);
        rig.camera = eye.AddComponent<UICamera>();
        GameObject list = new GameObject("List");
        list.layer = kLayer;
        list.transform.position = new Vector3(320f, 480f, 0f);
        rig.panel = list.AddComponent<UIRenderPanel>();
        rig.panel.clipMode = UIClipMode.HardEdge;
        rig.panel.clipRect = new Vector4(0f, 0f, 200f, 200f);
        rig.rows = new Transform[rows];
        for (int i = 0; i < rows; ++i)
        {
            GameObject row = new GameObject("Row " + i);
            row.layer = kLayer;
            row.transform.parent = list.transform;
            row.transform.localScale = new Vector3(200f, 50f, 1f);
            row.AddComponent<Sample.SampleQuad>();
            row.transform.localPosition = new Vector3(0f, 75f - 50f * i, 0f);
            row.AddComponent<BoxCollider>().size = new Vector3(1f, 1f, 0f);
            row.AddComponent<UIScrollRelay>();
            row.AddComponent<UIMessageRecorder>();
            rig.rows[i] = row.transform;
        }
        if (withBar)
        {
            GameObject barObject = new GameObject("Bar");
            barObject.layer = kLayer;
            barObject.transform.position = new Vector3(450f, 580f, 0f);
            rig.bar = barObject.AddComponent<UIScrollBar>();
            rig.bar.barAxis = UIScrollBar.Axis.Vertical;
            rig.bar.trackImage = BarImage(barObject, "Track", new Vector3(20f, 200f, 1f));
            rig.bar.thumbImage = BarImage(barObject, "Thumb", Vector3.one);
            rig.bar.thumbImage.depth = 1;
            rig.bar.sizeField = 0.4f;
            rig.bar.ForceUpdate();
            UIHelper.EnsureWidgetCollider(rig.bar.trackImage.gameObject);
            UIHelper.EnsureWidgetCollider(rig.bar.thumbImage.gameObject);
        }
        rig.scroll = list.AddComponent<UIScrollPanel>();
        rig.scroll.verticalBar = rig.bar;
        rig.scroll.onMotionEnd = () => ++rig.motionEnds;
        if (configure != null)
            configure(rig.scroll);
        Frame(now);
        UIMessageRecorder.log.Clear();
        return rig;
    }

    static UIAtlasImage BarImage(GameObject bar, string name, Vector3 scale)
    {
        GameObject go = new GameObject(name);
        go.layer = kLayer;
        go.transform.parent = bar.transform;
        go.transform.localPosition = Vector3.zero;
        go.transform.localScale = scale;
        go.AddComponent<BoxCollider>().size = new Vector3(1f, 1f, 0f);
        return go.AddComponent<UIAtlasImage>();
    }

    static void CleanUp(Rig rig)
    {
        UICamera.selection = null;
        if (rig.bar != null)
            OrvunEngine.Object.DestroyImmediate(rig.bar.gameObject);
        OrvunEngine.Object.DestroyImmediate(rig.panel.gameObject);
        OrvunEngine.Object.DestroyImmediate(rig.camera.gameObject);
        InputNatives.Frame();
        UIMessageRecorder.log.Clear();
        UIToolkitClock.stepped = false;
        UIToolkitPlatform.platformCode = (int)Application.platform;
    }

    // Fingers in screen pixels; the host takes points of its 320 x 480 view, y down.
    static void Finger(TouchPhase phase, float x, float y, int finger = 0)
    {
        if (finger == 0)
            fingerAt = new Vector2(x, y);
        InputNatives.Touch((int)phase, finger, x * 0.5f, (960f - y) * 0.5f, 1);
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

    // Press at (320, 430), then one move per frame by the given steps up (positive) or down.
    static void Drag(params float[] steps)
    {
        float y = 430f;
        Finger(TouchPhase.Began, 320f, y);
        Next();
        foreach (float step in steps)
        {
            y += step;
            Finger(TouchPhase.Moved, 320f, y);
            Next();
        }
    }

    static void Release()
    {
        Finger(TouchPhase.Ended, fingerAt.x, fingerAt.y);
        Next();
    }

    // Release, then frames until the coast rests; the offsets a spring decay of the momentum left at
    // the release covers over the same real-time steps, summed here.
    static float CoastAndPredict(Rig rig, out int frames)
    {
        Vector3 velocity = rig.scroll.momentum;
        float predicted = 0f;
        frames = 0;
        Release();
        do
        {
            predicted += UILayoutMath.SpringDecay(ref velocity, 9f, rig.scroll.smoothedRealDelta).y;
            if (velocity.magnitude <= 0.0001f)
                break;
            Next();
        } while (++frames < 2000);
        return predicted;
    }

    [Test]
    public void ADragFollowsTheFingerFromItsFirstDragAndCoastsAsTheSpringDecays()
    {
        foreach (bool absorb in new bool[] { true, false })
        {
            Rig rig = Build(10, false, s => s.absorbStartJump = absorb);
            // 50 px is past the touch drag distance of 40: the first drag message.
            Drag(50f);
            Assert.AreNear(absorb ? 480f : 530f, rig.at.y, 1e-3f, "after the first drag, absorbing " + absorb);
            Finger(TouchPhase.Moved, 320f, 530f);
            Next();
            Assert.AreNear(absorb ? 530f : 580f, rig.at.y, 1e-3f, "then it follows the finger exactly, absorbing " + absorb);
            float from = rig.at.y;
            int frames;
            float predicted = CoastAndPredict(rig, out frames);
            Assert.AreNear(from + predicted, rig.at.y, 1e-2f, "coast distance, absorbing " + absorb);
            Assert.IsTrue(predicted > 10f && frames > 10, "a real coast: " + predicted + " over " + frames + " frames");
            Assert.AreEqual(2, rig.motionEnds, "once at the release, once at rest");
            Assert.AreNear(-(rig.at.y - 480f), rig.panel.clipRect.y, 1e-2f, "the clip moved the other way");
            CleanUp(rig);
        }
    }

    [Test]
    public void PlainCoastsExactlyAsCoast()
    {
        List<float>[] tracks = { new List<float>(), new List<float>() };
        UIScrollPanel.ReleaseMode[] modes = { UIScrollPanel.ReleaseMode.Plain, UIScrollPanel.ReleaseMode.Coast };
        for (int m = 0; m < 2; ++m)
        {
            Rig rig = Build(10, false, s => s.releaseMode = modes[m]);
            Drag(50f, 30f, 30f);
            Release();
            for (int i = 0; i < 60; ++i)
            {
                tracks[m].Add(rig.at.y);
                Next();
            }
            CleanUp(rig);
        }
        Assert.IsTrue(tracks[0][59] > tracks[0][0] + 5f, "it coasted");
        Assert.AreEqual(string.Join(" ", tracks[1].ConvertAll(v => v.ToString("R")).ToArray()),
                        string.Join(" ", tracks[0].ConvertAll(v => v.ToString("R")).ToArray()), "the same path");
    }

    // Dragged down past its top edge: CoastAndSpring lets it go at half speed once out, then glides
    // back with strength 13; the other modes clamp it on every step.
    [Test]
    public void PastTheEdgeItStretchesAndSpringsBackOrIsClamped()
    {
        foreach (UIScrollPanel.ReleaseMode mode in new[] { UIScrollPanel.ReleaseMode.CoastAndSpring,
                                                           UIScrollPanel.ReleaseMode.Coast })
        {
            Rig rig = Build(10, false, s => s.releaseMode = mode);
            Drag(-50f, -40f, -40f);
            bool spring = mode == UIScrollPanel.ReleaseMode.CoastAndSpring;
            // The first step starts inside and goes at full speed; the second starts outside: half.
            Assert.AreNear(spring ? 420f : 480f, rig.at.y, 1e-3f, mode + " while dragging");
            Release();
            UIPanelGlide glide = rig.panel.GetComponent<UIPanelGlide>();
            Assert.IsTrue(spring == (glide != null && glide.enabled), mode + " glides back only when springing");
            if (spring)
                Assert.AreEqual(13f, glide.strength, "glide strength");
            for (int i = 0; i < 300; ++i)
                Next();
            Assert.AreNear(480f, rig.at.y, 1e-2f, mode + " back at its edge");
            Assert.AreNear(0f, rig.panel.clipRect.y, 1e-2f, mode + " clip back");
            CleanUp(rig);
        }
    }

    [Test]
    public void ContentThatFitsIsLockedAgainstDragsAndTheWheel()
    {
        Rig rig = Build(2, false, s => { s.lockWhenFits = true; s.wheelPush = 1f; });
        Drag(50f, 40f);
        Assert.AreEqual(480f, rig.at.y, "drags move nothing");
        Assert.AreEqual(Vector3.zero, rig.scroll.momentum, "and build no momentum");
        Release();
        rig.scroll.HandleScroll(1f);
        Next();
        Next();
        Assert.IsTrue(rig.at == new Vector3(320f, 480f, 0f) && rig.scroll.momentum == Vector3.zero, "the wheel moves nothing");
        CleanUp(rig);
    }

    // Wheel momentum turns into motion in the next frame step; a turn the other way first discards
    // what is left, so +1 then -1 leaves -1, not 0.
    [Test]
    public void AWheelTurnTheOtherWayStartsFromNothing()
    {
        Rig rig = Build(10, false, s => { s.wheelPush = 1f; s.axisFactor = new Vector3(0f, 1f, 0f); });
        rig.scroll.HandleScroll(1f);
        rig.scroll.HandleScroll(-1f);
        Next();
        Vector3 velocity = new Vector3(0f, 0.05f, 0f);
        float expected = UILayoutMath.SpringDecay(ref velocity, 9f, rig.scroll.smoothedRealDelta).y;
        Assert.AreNear(480f + expected, rig.at.y, 1e-4f, "moved by the decay of -1 turn's push");
        Assert.IsTrue(expected > 0.05f, "a visible move: " + expected);
        CleanUp(rig);

        rig = Build(10, false, s => { s.wheelPush = 1f; s.axisFactor = new Vector3(0f, 1f, 0f); });
        rig.scroll.HandleScroll(-1f);
        rig.scroll.HandleScroll(-1f);
        Next();
        velocity = new Vector3(0f, 0.1f, 0f);
        expected = UILayoutMath.SpringDecay(ref velocity, 9f, rig.scroll.smoothedRealDelta).y;
        Assert.AreNear(480f + expected, rig.at.y, 1e-4f, "the same way adds up");
        CleanUp(rig);
    }

    // Content 500 high in a 200 window: 300 hidden at most, the thumb 0.4 of the track.
    [Test]
    public void BarValuesAtTheEdgesAndZeroWhenTheContentFits()
    {
        var cases = new[] {
            new { rows = 10, amount = 0f, value = 0f, size = 0.4f },
            new { rows = 10, amount = 1f, value = 1f, size = 0.4f },
            new { rows = 10, amount = 0.5f, value = 0.5f, size = 0.4f },
            new { rows = 2, amount = 0f, value = 0f, size = 1f },
            new { rows = 2, amount = 1f, value = 0f, size = 1f },
        };
        foreach (var c in cases)
        {
            Rig rig = Build(c.rows, true, null);
            rig.scroll.SetScrollAmount(0f, c.amount, false);
            rig.scroll.RefreshBars(true);
            string what = c.rows + " rows at " + c.amount;
            Assert.AreNear(c.value, rig.bar.value, 1e-5f, "value, " + what);
            Assert.AreNear(c.size, rig.bar.thumbSize, 1e-5f, "thumb size, " + what);
            CleanUp(rig);
        }
    }

    [Test]
    public void SetScrollAmountReturnToStartRehomeAndGlideToLandWhereComputed()
    {
        Rig rig = Build(10, true, s => s.restAmount = new Vector2(0f, 0.5f));
        // The clip's centre runs from 0 (top) to -300 (bottom); the content moves the other way.
        rig.scroll.SetScrollAmount(0f, 1f, false);
        Assert.IsTrue(rig.at.y == 780f && rig.panel.clipRect.y == -300f, "at the bottom " + rig.at);
        rig.scroll.ReturnToStart();
        Assert.IsTrue(rig.at.y == 630f && rig.panel.clipRect.y == -150f, "back at the rest amount " + rig.at);
        Assert.AreNear(0.5f, rig.bar.value, 1e-5f, "the bar follows");
        // Rehoming moves only the clip, in the next late update.
        rig.scroll.restAmount = new Vector2(0f, 1f);
        rig.scroll.rehomePending = true;
        Next();
        Assert.IsTrue(!rig.scroll.rehomePending && rig.at.y == 630f && rig.panel.clipRect.y == -300f,
                      "rehomed clip " + rig.panel.clipRect);
        CleanUp(rig);

        // Rows shifted 30 right: with the x axis locked the glide only brings row 5 to the window's
        // vertical centre.
        rig = Build(10, false, s => s.axisFactor = new Vector3(0f, 1f, 1f));
        foreach (Transform row in rig.rows)
            row.localPosition += new Vector3(30f, 0f, 0f);
        rig.scroll.GlideTo(rig.rows[5].gameObject);
        for (int i = 0; i < 200; ++i)
            Next();
        Assert.AreEqual(new Vector3(320f, 655f, 0f), rig.at, "row 5 at the window's centre, x kept");
        Assert.AreNear(-175f, rig.panel.clipRect.y, 1e-3f, "the clip moved down by as much");
        Assert.AreEqual(0f, rig.panel.clipRect.x, "and not sideways");
        CleanUp(rig);
    }

    [Test]
    public void BarsFadeInWithinASixthAndOutWithinAThirdOfASecond()
    {
        Rig rig = Build(10, true, s => s.barMode = UIScrollPanel.BarMode.WhileMoving);
        Assert.AreEqual(1f, rig.bar.alpha, "shown at start: the axis can scroll");
        float elapsed = 0f;
        while (rig.bar.alpha > 0f && elapsed < 1f)
        {
            Next();
            elapsed += rig.scroll.smoothedRealDelta;
            if (rig.bar.alpha > 0f)
                Assert.AreNear(1f - 3f * elapsed, rig.bar.alpha, 1e-4f, "fading out at " + elapsed);
        }
        Assert.IsTrue(elapsed <= 1f / 3f + 0.021f && elapsed >= 1f / 3f - 0.001f, "out after " + elapsed + " s");
        Assert.IsTrue(!rig.bar.thumb.gameObject.activeSelf, "a faded bar takes no input");
        Drag(50f);
        elapsed = rig.scroll.smoothedRealDelta;
        while (rig.bar.alpha < 1f && elapsed < 1f)
        {
            Finger(TouchPhase.Stationary, 320f, 480f);
            Next();
            elapsed += rig.scroll.smoothedRealDelta;
        }
        Assert.IsTrue(elapsed <= 1f / 6f + 0.021f && elapsed >= 1f / 6f - 0.001f, "in after " + elapsed + " s");
        Release();
        CleanUp(rig);
    }

    [Test]
    public void ASecondFingerDoesNotTakeTheDragAndOnlyTheFirstsReleaseFreesIt()
    {
        Rig rig = Build(10, false, null);
        Drag(50f);
        Assert.AreEqual(0, rig.scroll.dragPointerId, "the first finger drags");
        Finger(TouchPhase.Stationary, 320f, 480f);
        Finger(TouchPhase.Began, 350f, 430f, 1);
        Next();
        Finger(TouchPhase.Stationary, 320f, 480f);
        Finger(TouchPhase.Moved, 350f, 500f, 1);
        Next();
        Assert.AreEqual(0, rig.scroll.dragPointerId, "the second finger's drag does not take it");
        Finger(TouchPhase.Stationary, 320f, 480f);
        Finger(TouchPhase.Ended, 350f, 500f, 1);
        Next();
        Assert.AreEqual(0, rig.scroll.dragPointerId, "nor does its release free it");
        Finger(TouchPhase.Ended, 320f, 480f);
        Next();
        Assert.AreEqual(-10, rig.scroll.dragPointerId, "the first finger's release frees it");
        CleanUp(rig);
    }

    // The camera's touch distances made small: a drag starts past 5 px and a click is lost past 10.
    [Test]
    public void ADragPastTheClickToleranceCancelsTheClick()
    {
        var cases = new[] { new { travel = 8f, click = true }, new { travel = 12f, click = false } };
        foreach (var c in cases)
        {
            Rig rig = Build(10, false, null);
            rig.camera.touchDragDistance = 5f;
            rig.camera.touchClickTolerance = 10f;
            Finger(TouchPhase.Began, 320f, 430f);
            Next();
            Finger(TouchPhase.Moved, 320f, 430f + c.travel);
            Next();
            Finger(TouchPhase.Ended, 320f, 430f + c.travel);
            Next();
            string log = UIMessageRecorder.Take();
            Assert.AreEqual(c.click, log.Contains("OnClick"), "travel " + c.travel + ": " + log);
            Assert.IsTrue(log.Contains("OnDrag"), "dragged, travel " + c.travel);
            CleanUp(rig);
        }
    }

    // A clip of no width stands for the camera's 640 pixels everywhere: the 200 wide rows fit, the
    // bar shows all, and a scroll amount of 0.5 leaves the content where it is.
    [Test]
    public void AClipOfNoWidthIsTheCamerasWidthForEveryTest()
    {
        Rig rig = Build(2, false, s => { s.lockWhenFits = true; s.axisFactor = new Vector3(1f, 0f, 1f); });
        GameObject barObject = new GameObject("Across");
        barObject.layer = kLayer;
        UIScrollBar across = barObject.AddComponent<UIScrollBar>();
        across.trackImage = BarImage(barObject, "Track", new Vector3(200f, 20f, 1f));
        across.thumbImage = BarImage(barObject, "Thumb", Vector3.one);
        rig.scroll.horizontalBar = across;
        rig.panel.clipRect = new Vector4(0f, 0f, 0f, 200f);
        Assert.AreEqual(640f, rig.panel.ClipSize().x, "the camera's width");
        Assert.IsTrue(!rig.scroll.CanScroll && !rig.scroll.CanScrollHorizontally, "nothing to scroll across");
        rig.scroll.RefreshBars(true);
        Assert.IsTrue(across.thumbSize == 1f && across.value == 0f, "the bar shows everything");
        rig.scroll.SetScrollAmount(0.5f, 0f, false);
        Assert.AreEqual(320f, rig.at.x, "half way is where it is");
        rig.scroll.SetScrollAmount(0f, 0f, false);
        // left = -100 + 320: the clip's centre goes to 220 and the content 220 the other way.
        Assert.IsTrue(rig.panel.clipRect.x == 220f && rig.at.x == 100f, "the start " + rig.panel.clipRect);
        OrvunEngine.Object.DestroyImmediate(barObject);
        CleanUp(rig);
    }

    [Test]
    public void WithoutARenderPanelItWarnsTurnsOffAndItsRelaysMoveNothing()
    {
        UIToolkitPlatform.platformCode = 8;
        GameObject parent = new GameObject("Screen");
        GameObject list = new GameObject("Bare");
        list.transform.parent = parent.transform;
        GameObject row = new GameObject("Row");
        row.transform.parent = list.transform;
        UIScrollRelay relay = row.AddComponent<UIScrollRelay>();
        UIScrollPanel scroll = null;
        string[] logged = UIDrawLog.Logged(() => { scroll = list.AddComponent<UIScrollPanel>(); });
        Assert.IsTrue(logged.Length == 1 && logged[0].Contains("Screen/Bare"), "one warning naming the object: " +
                                                                              string.Join("|", logged));
        Assert.IsTrue(!scroll.enabled, "turned off");
        logged = UIDrawLog.Logged(() => {
            SceneNatives.RunFrame(0.02f, 0);
            row.SendMessage("OnPress", true);
            row.SendMessage("OnDrag", new Vector2(0f, 30f));
            row.SendMessage("OnScroll", 1f);
            SceneNatives.RunFrame(0.02f, 0);
        });
        Assert.AreEqual(0, logged.Length, "nothing thrown or logged: " + string.Join("|", logged));
        Assert.IsTrue(relay.target == scroll && list.transform.localPosition == Vector3.zero, "nothing moved");
        OrvunEngine.Object.DestroyImmediate(parent);
        UIToolkitPlatform.platformCode = (int)Application.platform;
    }

    // The thumb, 80 of a 200 track at value 0, pressed at its centre and dragged 60 down: the value
    // moves by 60 of the 120 the thumb can travel, wherever on the thumb the finger was.
    [Test]
    public void AThumbDragFollowsTheTravelWithoutJumping()
    {
        foreach (float pressOffset in new float[] { 0f, -30f })
        {
            Rig rig = Build(10, true, null);
            Assert.AreNear(0.4f, rig.bar.thumbSize, 1e-5f, "thumb size");
            // The bar's top at screen y 580; the thumb from 580 down to 500, its centre at 540.
            float y = 540f + pressOffset;
            Finger(TouchPhase.Began, 450f, y);
            Next();
            Finger(TouchPhase.Moved, 450f, y - 60f);
            Next();
            Assert.AreNear(0.5f, rig.bar.value, 1e-4f, "value after 60 px, pressed " + pressOffset + " from centre");
            Assert.AreNear(630f, rig.at.y, 1e-3f, "the list follows its bar");
            Finger(TouchPhase.Ended, 450f, y - 60f);
            Next();
            CleanUp(rig);
        }
    }
}

public static class UIDrawLog
{
    public static string[] Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }
}
}
