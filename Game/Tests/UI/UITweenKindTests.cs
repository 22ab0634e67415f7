using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Each kind reads, writes and launches its own property on real components.
public class UITweenKindTests
{
    static UIQuadWidget Widget(string name)
    {
        return new GameObject(name).AddComponent<UIQuadWidget>();
    }

    static GameObject CameraObject(float fieldOfView, float size)
    {
        Camera camera = new GameObject("Eye").AddComponent<Camera>();
        camera.fieldOfView = fieldOfView;
        camera.orthographicSize = size;
        return camera.gameObject;
    }

    static GameObject SourceObject(float volume)
    {
        AudioSource source = new GameObject("Loud").AddComponent<AudioSource>();
        source.volume = volume;
        return source.gameObject;
    }

    // One kind: its object, a launch of a duration towards the end value, its property read as a
    // number, and whether it clamps the factor (a curve cannot carry it past its end).
    class Kind
    {
        public string name;
        public Func<GameObject> make;
        public Func<GameObject, float, UITweener> launch;
        public Func<GameObject, float> read;
        public float start, end;
        public bool clamps;
    }

    static Kind[] Kinds()
    {
        return new Kind[] {
            new Kind { name = "alpha", make = () => Widget("Faded").gameObject, start = 1f, end = 0.2f, clamps = true,
                       launch = (go, d) => UIAlphaTween.Launch(go, d, 0.2f), read = go => go.GetComponent<UIWidget>().alpha },
            new Kind { name = "colour", make = () => Widget("Tinted").gameObject, start = 1f, end = 0.2f, clamps = true,
                       launch = (go, d) => UIColorTween.Launch(go, d, new Color(1f, 0.2f, 1f, 1f)),
                       read = go => go.GetComponent<UIWidget>().color.g },
            new Kind { name = "field of view", start = 60f, end = 30f, make = () => CameraObject(60f, 5f),
                       launch = (go, d) => UIFieldOfViewTween.Launch(go, d, 30f), read = go => go.GetComponent<Camera>().fieldOfView },
            new Kind { name = "orthographic size", start = 5f, end = 8f, make = () => CameraObject(60f, 5f),
                       launch = (go, d) => UIOrthoSizeTween.Launch(go, d, 8f), read = go => go.GetComponent<Camera>().orthographicSize },
            new Kind { name = "position", start = 2f, end = 10f,
                       make = () => { GameObject go = new GameObject("Moved"); go.transform.localPosition = new Vector3(2f, 1f, 0f); return go; },
                       launch = (go, d) => UIPositionTween.Launch(go, d, new Vector3(10f, 1f, 0f)), read = go => go.transform.localPosition.x },
            new Kind { name = "rotation", start = 0f, end = 90f, make = () => new GameObject("Turned"), clamps = true,
                       launch = (go, d) => UIRotationTween.Launch(go, d, Quaternion.FromEulerDegrees(0f, 0f, 90f)),
                       read = go => go.transform.localRotation.eulerDegrees.z },
            new Kind { name = "scale", start = 1f, end = 3f, make = () => new GameObject("Scaled"),
                       launch = (go, d) => UIScaleTween.Launch(go, d, new Vector3(3f, 3f, 3f)), read = go => go.transform.localScale.y },
            new Kind { name = "volume", start = 0.2f, end = 0.6f, make = () => SourceObject(0.2f),
                       launch = (go, d) => UIVolumeTween.Launch(go, d, 0.6f), read = go => go.GetComponent<AudioSource>().volume },
        };
    }

    [Test]
    public void EveryKindReadsWritesAndLaunchesItsProperty()
    {
        foreach (Kind kind in Kinds())
        {
            TweenClock.At(10f);
            GameObject go = kind.make();
            UITweener tween = kind.launch(go, 1f);
            Assert.IsTrue(tween.enabled && go.GetComponent<UITweener>() == tween, kind.name + ": launched on the object");
            TweenClock.Frames(10f, 10.5f);
            Assert.AreNear(kind.start + (kind.end - kind.start) * 0.5f, kind.read(go), 1e-3f, kind.name + " half way");
            TweenClock.Frames(11f, 11.1f);
            Assert.AreNear(kind.end, kind.read(go), 1e-3f, kind.name + " at the end");
            Assert.IsTrue(!tween.enabled, kind.name + ": disabled at the end");

            tween.curve = AnimationCurve.Linear(0f, 0f, 1f, 1.5f);
            tween.SampleAt(1f, false);
            float past = kind.clamps ? kind.end : kind.start + (kind.end - kind.start) * 1.5f;
            Assert.AreNear(past, kind.read(go), 1e-3f, kind.name + " under an overshooting curve");

            GameObject instant = kind.make();
            UITweener landed = kind.launch(instant, 0f);
            Assert.AreNear(kind.end, kind.read(instant), 1e-3f, kind.name + ": duration 0 writes the end at once");
            Assert.IsTrue(!landed.enabled, kind.name + ": and leaves the tween disabled");
        }
        TweenClock.Release();
    }

    [Test]
    public void AlphaFadesAWidgetOrAPanelAndWithNeitherReadsZero()
    {
        TweenClock.At(10f);
        UIQuadWidget widget = Widget("Faded");
        UIAlphaTween fade = UIAlphaTween.Launch(widget.gameObject, 0.5f, 0f);
        Assert.AreEqual(1f, fade.from, "from the widget's alpha");
        TweenClock.Frames(10f, 10.25f);
        Assert.AreNear(0.5f, widget.alpha, 1e-6f, "half faded after 0.25 s");
        TweenClock.Frames(10.5f, 10.6f);
        Assert.IsTrue(widget.alpha == 0f && !fade.enabled, "gone after 0.5 s, and the tween disabled");

        UIRenderPanel panel = new GameObject("Panel").AddComponent<UIRenderPanel>();
        UIQuadWidget under = Widget("Under");
        under.transform.parent = panel.transform;
        UIAlphaTween.Launch(panel.gameObject, 0f, 0.25f);
        Assert.IsTrue(panel.alpha == 0.25f && under.alpha == 1f, "a panel on the object is faded, not its widgets");

        GameObject bare = new GameObject("Bare");
        UIAlphaTween nothing = UIAlphaTween.Launch(bare, 0f, 0.5f);
        Assert.AreEqual(0f, nothing.alpha, "neither panel nor widget: reads 0");
        Assert.AreEqual(0f, nothing.from, "and starts from 0");
        TweenClock.Release();
    }

    [Test]
    public void AColourReachesWidgetMaterialAndLightAndSwitchesTheLightOff()
    {
        UIQuadWidget widget = Widget("Lamp");
        GameObject go = widget.gameObject;
        go.AddComponent<MeshRenderer>().sharedMaterial = UIWidgetTests.NewMaterial();
        Light light = go.AddComponent<Light>();
        UIColorTween tween = UIColorTween.Launch(go, 1f, Color.black);
        Assert.IsTrue(tween.from.Equals(Color.white), "read from the widget first");
        Color dim = new Color(0.004f, 0.004f, 0.004f, 1f);
        foreach (Color c in new[] { new Color(0.01f, 0.005f, 0f, 1f), dim, new Color(0.5f, 0f, 0f, 1f) })
        {
            tween.color = c;
            Assert.IsTrue(widget.color.Equals(c) && go.GetComponent<Renderer>().material.color.Equals(c) &&
                          light.color.Equals(c), "every part takes " + c);
            Assert.AreEqual(c.r + c.g + c.b > 0.01f, light.enabled, "the light is on above 0.01 for " + c);
        }
        UIColorTween.Launch(go, 0f, Color.black);
        Assert.IsTrue(!light.enabled, "towards black the light ends switched off");
        GameObject lightOnly = new GameObject("Lit");
        lightOnly.AddComponent<Light>().color = new Color(0.25f, 0.5f, 0.75f, 1f);
        Assert.IsTrue(lightOnly.AddComponent<UIColorTween>().color.Equals(new Color(0.25f, 0.5f, 0.75f, 1f)),
                      "without a widget the light's colour is read");
        Assert.IsTrue(new GameObject("Dark").AddComponent<UIColorTween>().color.Equals(Color.black),
                      "with nothing, opaque black");
    }

    [Test]
    public void AVolumeTweenWithoutASourceLogsOneErrorAndStops()
    {
        GameObject silent = new GameObject("Silent");
        UIVolumeTween tween;
        Natives.BeginLogCapture();
        tween = UIVolumeTween.Launch(silent, 0.5f, 1f);
        TweenClock.Frames(10f, 10.2f);
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(1, logged.Length, "one message");
        Assert.Contains(UIToolkitText.VolumeTweenWithoutSource, logged[0]);
        Assert.IsTrue(!tween.enabled, "disabled");

        GameObject parent = new GameObject("Parent");
        GameObject child = SourceObject(0.2f);
        child.transform.parent = parent.transform;
        UIVolumeTween.Launch(parent, 0f, 0.005f);
        Assert.IsTrue(child.GetComponent<AudioSource>().volume == 0.005f && !child.GetComponent<AudioSource>().enabled,
                      "a source below is found, and switched off at 0.01 or less");
        TweenClock.Release();
    }

    // A cached camera or source that is destroyed later is not written through: the tween stops.
    [Test]
    public void ADestroyedCameraOrSourceStopsItsTween()
    {
        GameObject eye = CameraObject(60f, 5f);
        UIFieldOfViewTween zoom = UIFieldOfViewTween.Launch(eye, 1f, 30f);
        UIOrthoSizeTween size = eye.AddComponent<UIOrthoSizeTween>();
        size.to = 8f;
        TweenClock.Frames(10f, 10.2f);
        OrvunEngine.Object.DestroyImmediate(eye.GetComponent<Camera>());
        zoom.SampleAt(0.5f, false);
        size.SampleAt(0.5f, false);
        Assert.IsTrue(!zoom.enabled && !size.enabled, "both camera kinds stop");
        Assert.AreEqual(0f, zoom.fieldOfView, "and read 0");

        GameObject loud = SourceObject(0.5f);
        UIVolumeTween fade = UIVolumeTween.Launch(loud, 1f, 0f);
        OrvunEngine.Object.DestroyImmediate(loud.GetComponent<AudioSource>());
        Natives.BeginLogCapture();
        TweenClock.Frames(11f, 11.2f);
        string[] logged = Natives.EndLogCapture();
        Assert.IsTrue(!fade.enabled && logged.Length == 0, "the volume kind stops quietly");
        TweenClock.Release();
    }

    // A table whose cells scale: the cells' tweens, flagged, ask for one layout a frame between them.
    static UILayoutTable ScalingTable(string name, int cells, bool refresh, Action counted)
    {
        UILayoutTable table = new GameObject(name).AddComponent<UILayoutTable>();
        table.onLaidOut = counted;
        for (int i = 0; i < cells; ++i)
        {
            UIQuadWidget cell = Widget(name + " cell " + i);
            cell.transform.parent = table.transform;
            UIScaleTween.Launch(cell.gameObject, 1f, new Vector3(2f, 2f, 1f)).refreshLayoutTable = refresh;
        }
        return table;
    }

    [Test]
    public void ScaledCellsRequestExactlyOneTableLayoutPerFrame()
    {
        TweenClock.At(10f);
        int flagged = 0, unflagged = 0;
        UILayoutTable table = ScalingTable("Flagged", 3, true, () => ++flagged);
        UILayoutTable plain = ScalingTable("Plain", 2, false, () => ++unflagged);
        UIScaleTween first = table.transform.GetChild(0).GetComponent<UIScaleTween>();
        TweenClock.Frame(10f);
        int running = 0;
        for (float t = 10.25f; t <= 12f; t += 0.25f)
        {
            flagged = unflagged = 0;
            bool scaling = first.enabled;
            running += scaling ? 1 : 0;
            TweenClock.Frame(t);
            Assert.AreEqual(scaling ? 1 : 0, flagged, "layouts of the flagged table in the frame at " + t);
            Assert.AreEqual(0, unflagged, "layouts of the table whose cells do not ask, at " + t);
        }
        Assert.IsTrue(running >= 4 && !first.enabled, "four frames of the second's run, then finished: " + running);

        GameObject alone = new GameObject("Alone");
        UIScaleTween orphan = UIScaleTween.Launch(alone, 1f, new Vector3(2f, 2f, 1f));
        orphan.refreshLayoutTable = true;
        TweenClock.Frames(13f, 13.25f);
        Assert.IsTrue(!orphan.refreshLayoutTable, "with no table above it the request is dropped");
        OrvunEngine.Object.DestroyImmediate(table.gameObject);
        OrvunEngine.Object.DestroyImmediate(plain.gameObject);
        OrvunEngine.Object.DestroyImmediate(alone);
        TweenClock.Release();
    }

    [Test]
    public void ATransformTweenCanEndUnderItsTarget()
    {
        GameObject target = new GameObject("Target");
        target.transform.position = new Vector3(5f, 6f, 7f);
        target.transform.rotation = Quaternion.FromEulerDegrees(0f, 90f, 0f);
        target.transform.localScale = new Vector3(2f, 2f, 2f);
        GameObject mover = new GameObject("Mover");
        mover.transform.position = new Vector3(1f, 2f, 3f);
        UITransformTween tween = UITransformTween.Launch(mover, 1f, target.transform);
        tween.reparentAtEnd = true;
        tween.SampleAt(0.5f, false);
        Assert.IsTrue((mover.transform.position - new Vector3(3f, 4f, 5f)).magnitude < 1e-4f, "half way from where it stood");
        Assert.IsTrue(mover.transform.parent == null, "not re-parented before the end");
        TweenClock.Frames(10f, 10.5f, 11f, 11.5f);
        Assert.IsTrue(mover.transform.parent == target.transform, "under the target at the end");
        Assert.IsTrue((mover.transform.position - target.transform.position).magnitude < 1e-4f, "at its position");

        GameObject from = new GameObject("From");
        from.transform.position = new Vector3(-5f, 0f, 0f);
        GameObject second = new GameObject("Second");
        UITransformTween between = UITransformTween.Launch(second, 1f, from.transform, target.transform);
        between.SampleAt(0f, false);
        Assert.IsTrue((second.transform.position - from.transform.position).magnitude < 1e-4f, "from the given start");
        GameObject aimless = new GameObject("Aimless");
        aimless.transform.position = new Vector3(1f, 1f, 1f);
        UITransformTween.Launch(aimless, 0f, null);
        Assert.IsTrue(aimless.transform.position == new Vector3(1f, 1f, 1f), "without a target nothing moves");
        TweenClock.Release();
    }
}
}
