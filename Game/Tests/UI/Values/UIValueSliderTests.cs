using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UIValueSliderTests
{
    static void Frame()
    {
        SceneNatives.RunFrame(1f / 60f, 0);
    }

    // A slider over a plain fill image of 200 x 20, announcing to a recorder on its own object.
    static UIValueSlider PlainSlider(out AnnounceRecorder recorder, out UIAtlasImage fill)
    {
        GameObject go = new GameObject("Slider");
        recorder = go.AddComponent<AnnounceRecorder>();
        fill = UIHelper.CreateImage(go, UILayout.AtlasOf("bar"), "bar");
        fill.pivot = UIPivot.Left;
        fill.transform.localScale = new Vector3(200f, 20f, 1f);
        fill.transform.localPosition = new Vector3(0f, -10f, 0f);
        UIValueSlider slider = go.AddComponent<UIValueSlider>();
        slider.fillTransform = fill.transform;
        slider.notifyObject = go;
        Frame();
        recorder.heard.Clear();
        return slider;
    }

    [Test]
    public void SteppedValuesRoundHalvesToEven()
    {
        AnnounceRecorder recorder;
        UIAtlasImage fill;
        UIValueSlider slider = PlainSlider(out recorder, out fill);
        slider.steps = 5;
        float[,] cases = { { 0.3f, 0.25f }, { 0.375f, 0.5f }, { 0.625f, 0.5f }, { 1f, 1f }, { 0.1f, 0f } };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            slider.rawAmount = cases[i, 0];
            Assert.AreEqual(cases[i, 1], slider.value, "raw " + cases[i, 0]);
        }
        UIValues.Discard(slider);
    }

    [Test]
    public void ATinyValueStoresZeroAndHidesThePlainFill()
    {
        AnnounceRecorder recorder;
        UIAtlasImage fill;
        UIValueSlider slider = PlainSlider(out recorder, out fill);
        slider.value = 0.5f;
        Assert.AreEqual(100f, fill.transform.localScale.x, "half the track");
        Assert.IsTrue(fill.enabled, "shown");
        slider.value = 0.0005f;
        Assert.AreEqual(0f, slider.rawAmount, "stored as 0");
        Assert.IsTrue(!fill.enabled, "the fill widget is off");
        Assert.AreEqual("slider 0.5,slider 0", string.Join(",", recorder.heard.ToArray()), "announced");
        UIValues.Discard(slider);
    }

    [Test]
    public void ArrowKeysStepAndOnlyChangesAnnounceTheSteppedValue()
    {
        AnnounceRecorder recorder;
        UIAtlasImage fill;
        UIValueSlider slider = PlainSlider(out recorder, out fill);
        List<float> called = new List<float>();
        slider.valueChanged = delegate(float v) { called.Add(v); };
        slider.value = 0f;
        slider.SendMessage(UIToolkitText.KeyMessage, KeyCode.RightArrow);
        Assert.AreEqual(0.125f, slider.value, "continuous step");
        slider.steps = 5;
        slider.value = 0f;
        slider.SendMessage(UIToolkitText.KeyMessage, KeyCode.RightArrow);
        Assert.AreEqual(0.25f, slider.value, "one of 5 steps");
        slider.SendMessage(UIToolkitText.KeyMessage, KeyCode.UpArrow);
        Assert.AreEqual(0.25f, slider.value, "a horizontal slider ignores up");
        recorder.heard.Clear();
        called.Clear();
        slider.value = 0.3f;
        Assert.AreEqual(0, recorder.heard.Count, "the same stepped value announces nothing");
        slider.ApplyAmount(0.3f, true);
        slider.value = 0.7f;
        Assert.AreEqual("slider 0.25,slider 0.75", string.Join(",", recorder.heard.ToArray()),
                        "forced, then a change, each with the stepped value");
        Assert.AreEqual(2, called.Count, "the callback too");
        Assert.AreEqual(0.75f, called[1], "the callback's stepped value");
        UIValues.Discard(slider);
    }

    struct FillCase
    {
        public UIAtlasImage.FillMode mode;
        public bool reversed;
        public Vector3 knob;
    }

    [Test]
    public void AFilledImageTakesTheFractionAndTheKnobFollowsLinearFills()
    {
        FillCase[] cases = {
            new FillCase { mode = UIAtlasImage.FillMode.Horizontal, reversed = false, knob = new Vector3(50f, 7f, 0f) },
            new FillCase { mode = UIAtlasImage.FillMode.Horizontal, reversed = true, knob = new Vector3(150f, 7f, 0f) },
            new FillCase { mode = UIAtlasImage.FillMode.Vertical, reversed = false, knob = new Vector3(3f, 20f, 0f) },
            new FillCase { mode = UIAtlasImage.FillMode.Vertical, reversed = true, knob = new Vector3(3f, 60f, 0f) },
        };
        foreach (FillCase c in cases)
        {
            GameObject go = new GameObject("Filled");
            UIAtlasImage fill = UIHelper.CreateImage(go, UILayout.AtlasOf("bar"), "bar");
            fill.kind = UIAtlasImage.DrawKind.Filled;
            fill.fillMode = c.mode;
            fill.fillReversed = c.reversed;
            fill.transform.localScale = new Vector3(200f, 80f, 1f);
            Transform knob = UIHelper.CreateChild(go).transform;
            knob.localPosition = new Vector3(3f, 7f, 0f);
            UIValueSlider slider = go.AddComponent<UIValueSlider>();
            slider.axis = c.mode == UIAtlasImage.FillMode.Vertical ? UIValueSlider.Axis.Vertical
                                                                   : UIValueSlider.Axis.Horizontal;
            slider.fillTransform = fill.transform;
            slider.knob = knob;
            Frame();
            slider.value = 0.25f;
            string what = c.mode + (c.reversed ? " reversed" : "");
            Assert.AreEqual(0.25f, fill.fillFraction, what);
            Assert.AreEqual(new Vector3(200f, 80f, 1f), fill.transform.localScale, what + ": a filled image keeps its scale");
            Assert.AreEqual(c.knob, knob.localPosition, what + ": knob");
            UIValues.Discard(go);
        }
    }

    [Test]
    public void RadialFillsWarnAtEveryApplicationAndLeaveTheKnob()
    {
        GameObject go = new GameObject("Radial");
        UIAtlasImage fill = UIHelper.CreateImage(go, UILayout.AtlasOf("dial"), "dial");
        fill.kind = UIAtlasImage.DrawKind.Filled;
        fill.fillMode = UIAtlasImage.FillMode.FullSweep;
        Transform knob = UIHelper.CreateChild(go).transform;
        knob.localPosition = new Vector3(3f, 7f, 0f);
        UIValueSlider slider = go.AddComponent<UIValueSlider>();
        slider.fillTransform = fill.transform;
        slider.knob = knob;
        string[] log = UIValues.Logged(delegate {
            Frame();
            slider.value = 0.5f;
            slider.value = 0.25f;
        });
        Assert.AreEqual(3, UIValues.Count(log, UIToolkitText.SliderRadialKnob), "start and two changes");
        Assert.AreEqual(new Vector3(3f, 7f, 0f), knob.localPosition, "the knob stays");
        Assert.AreEqual(0.25f, fill.fillFraction, "the fill still follows");
        UIValues.Discard(go);
    }

    [Test]
    public void ASliderWithoutTrackWarnsOnceAndKeysStillAnnounce()
    {
        GameObject go = new GameObject("Bare");
        AnnounceRecorder recorder = go.AddComponent<AnnounceRecorder>();
        UIValueSlider slider = go.AddComponent<UIValueSlider>();
        slider.notifyObject = go;
        slider.rawAmount = 0f;
        string[] log = UIValues.Logged(delegate {
            Frame();
            slider.SendMessage(UIToolkitText.KeyMessage, KeyCode.RightArrow);
        });
        Assert.AreEqual(1, UIValues.Count(log, UIToolkitText.SliderWithoutTrack), "one warning");
        Assert.AreEqual("slider 0,slider 0.125", string.Join(",", recorder.heard.ToArray()), "start and key announced");
        UIValues.Discard(go);
    }

    // A slider with a 200 x 20 box collider facing an orthographic camera, pressed at the track fraction.
    static float PressAt(Vector2 trackSize, int pointerId, float fraction)
    {
        Camera camera = new GameObject("Eye").AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 200f;
        camera.transform.position = new Vector3(0f, 0f, -100f);
        GameObject go = new GameObject("Track");
        BoxCollider box = go.AddComponent<BoxCollider>();
        box.size = new Vector3(200f, 20f, 1f);
        box.center = new Vector3(100f, 0f, 0f);
        UIValueSlider slider = go.AddComponent<UIValueSlider>();
        slider.trackSize = trackSize;
        slider.rawAmount = 0.5f;
        Frame();
        Camera keptCamera = UICamera.eventCamera;
        UICamera.MouseOrTouch keptPointer = UICamera.activePointer;
        int keptId = UICamera.pointerId;
        UICamera.MouseOrTouch pointer = new UICamera.MouseOrTouch();
        Vector3 screen = camera.WorldToScreenPoint(new Vector3(200f * fraction, 0f, 0f));
        pointer.position = new Vector2(screen.x, screen.y);
        UICamera.eventCamera = camera;
        UICamera.activePointer = pointer;
        UICamera.pointerId = pointerId;
        go.SendMessage(UIToolkitText.PressMessage, true);
        UICamera.eventCamera = keptCamera;
        UICamera.activePointer = keptPointer;
        UICamera.pointerId = keptId;
        float value = slider.rawAmount;
        UIValues.Discard(go, camera);
        return value;
    }

    [Test]
    public void APressPlacesTheValueExceptFromTheKeyboardOrOnAZeroTrack()
    {
        Assert.AreNear(0.75f, PressAt(Vector2.zero, 0, 0.75f), 0.001f, "a touch at 75 %");
        Assert.AreEqual(0.5f, PressAt(Vector2.zero, -100, 0.75f), "the keyboard pointer is ignored");
        float zero = PressAt(new Vector2(0f, 20f), 0, 0.75f);
        Assert.AreEqual(0.5f, zero, "a zero track ignores the pointer (no NaN)");
    }
}
}
