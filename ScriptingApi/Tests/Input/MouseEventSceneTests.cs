using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// A scene the mouse events run over: a camera with a GUI layer looking down +z at boxes on layers
// 0, 2 and 8, a body whose collider sits on a child, and a GUI texture with a box behind it. The
// emulated mouse follows the first finger of the host's touches, as the scenario's touches drive it.
public class MouseScene
{
    // kNone: no touch this frame; the mouse stays where the last one left it, its button up.
    public const int kNone = -1, kBegan = 0, kMoved = 1, kStationary = 2, kEnded = 3;
    const float kPixelsPerPoint = 2.0f, kScreenHeight = 960.0f;

    public readonly Camera main;
    readonly List<Object> m_Objects = new List<Object>();
    readonly Dictionary<string, Vector3> m_Pixels = new Dictionary<string, Vector3>();

    public MouseScene()
    {
        MouseEventSender.ClearTargets();
        GameObject eye = Keep(new GameObject("Main", typeof(Camera), typeof(GUILayer)));
        main = eye.camera;
        Box("A", new Vector3(-2, 2, 10), 0);
        Box("B", new Vector3(2, 2, 10), 0);
        Box("Ignored", new Vector3(-2, -1, 10), 2);
        // Behind A on the camera's line through it: the main camera's ray stops at A first.
        Box("Hidden", new Vector3(-4, 4, 20), 8);
        m_Pixels["Hidden"] = m_Pixels["A"];

        GameObject body = Keep(MouseEventSender.Receiver("Body"));
        body.transform.position = new Vector3(2, -2, 10);
        body.AddComponent<Rigidbody>().isKinematic = true;
        GameObject part = Box("Part", new Vector3(2, -1, 10), 0);
        part.transform.parent = body.transform;

        GameObject panel = Keep(MouseEventSender.Receiver("Panel"));
        panel.AddComponent<GUITexture>();
        panel.transform.position = new Vector3(0.9f, 0.9f, 0);
        panel.transform.localScale = new Vector3(0.1f, 0.1f, 1);
        Box("Behind", main.ViewportToWorldPoint(new Vector3(0.9f, 0.9f, 10)), 0);
        m_Pixels["Panel"] = m_Pixels["Behind"];
        m_Pixels["Nothing"] = new Vector3(320, 96, 0);
        // As a loaded scene is drawn once before the mouse is first tested over it. This host has
        // no GUI shader, so the texture is not drawn, and says so.
        Natives.BeginLogCapture();
        InputNatives.RenderGUILayers();
        foreach (string message in Natives.EndLogCapture())
            Assert.Contains("\"Internal-GUITexture.shader\" is missing", message);
    }

    T Keep<T>(T o) where T : Object
    {
        m_Objects.Add(o);
        return o;
    }

    public GameObject Box(string name, Vector3 position, int layer)
    {
        GameObject box = Keep(MouseEventSender.Receiver(name));
        box.transform.position = position;
        box.layer = layer;
        box.AddComponent("BoxCollider");
        Vector3 pixel = main.WorldToScreenPoint(position);
        m_Pixels[name] = new Vector3(Mathf.Round(pixel.x), Mathf.Round(pixel.y), 0);
        return box;
    }

    public GameObject Find(string name)
    {
        foreach (Object o in m_Objects)
            if (o && o.name == name)
                return (GameObject)o;
        return null;
    }

    // One frame: the first finger's touch at the named place, then the sender as the player loop
    // runs it; the messages of the frame, in order.
    public string Step(int phase, string where, int mouseUsed)
    {
        Vector3 pixel = m_Pixels[where];
        if (phase != kNone)
            InputNatives.Touch(phase, 0, pixel.x / kPixelsPerPoint, (kScreenHeight - pixel.y) / kPixelsPerPoint, 1);
        InputNatives.Frame();
        Vector3 mouse = Input.mousePosition;
        Assert.AreNear(pixel.x, mouse.x, 0.01f, "the mouse over " + where + ", x");
        Assert.AreNear(pixel.y, mouse.y, 0.01f, "the mouse over " + where + ", y");
        MouseMessageRecorder.log.Clear();
        MouseEventSender.SendFrame(mouseUsed);
        return MouseMessageRecorder.Logged();
    }

    public void Destroy()
    {
        MouseEventSender.ClearTargets();
        foreach (Object o in m_Objects)
            if (o)
                Object.DestroyImmediate(o);
        InputNatives.Frame();
    }
}

public class MouseEventSceneTests
{
    struct Step
    {
        public int phase;
        public string where;
        public int mouseUsed;
        public string expected;
    }

    static Step Over(int phase, string where, string expected)
    {
        return new Step { phase = phase, where = where, mouseUsed = 0, expected = expected };
    }

    static Step GUIUsed(int phase, string where, string expected)
    {
        return new Step { phase = phase, where = where, mouseUsed = 1, expected = expected };
    }

    static readonly object[][] kCases = {
        new object[] { "press and release over A", new Step[] {
            Over(MouseScene.kBegan, "A", "OnMouseDown(A) OnMouseEnter(A) OnMouseOver(A)"),
            Over(MouseScene.kEnded, "A", "OnMouseClick(A) OnMouseUp(A) OnMouseOver(A)"),
            Over(MouseScene.kNone, "A", "OnMouseOver(A)") } },
        new object[] { "press over A, release over B", new Step[] {
            Over(MouseScene.kBegan, "A", "OnMouseDown(A) OnMouseEnter(A) OnMouseOver(A)"),
            Over(MouseScene.kMoved, "B", "OnMouseDrag(A) OnMouseExit(A) OnMouseEnter(B) OnMouseOver(B)"),
            Over(MouseScene.kEnded, "B", "OnMouseUp(A) OnMouseOver(B)") } },
        new object[] { "move from A to B, then stay, leave and release outside", new Step[] {
            Over(MouseScene.kBegan, "A", "OnMouseDown(A) OnMouseEnter(A) OnMouseOver(A)"),
            Over(MouseScene.kMoved, "B", "OnMouseDrag(A) OnMouseExit(A) OnMouseEnter(B) OnMouseOver(B)"),
            Over(MouseScene.kStationary, "B", "OnMouseDrag(A) OnMouseOver(B)"),
            Over(MouseScene.kStationary, "B", "OnMouseDrag(A) OnMouseOver(B)"),
            Over(MouseScene.kMoved, "Nothing", "OnMouseDrag(A) OnMouseExit(B)"),
            Over(MouseScene.kStationary, "Nothing", "OnMouseDrag(A)"),
            Over(MouseScene.kEnded, "Nothing", "OnMouseUp(A)") } },
        new object[] { "the GUI takes the mouse while A is pressed", new Step[] {
            Over(MouseScene.kBegan, "A", "OnMouseDown(A) OnMouseEnter(A) OnMouseOver(A)"),
            GUIUsed(MouseScene.kStationary, "A", "OnMouseDrag(A) OnMouseExit(A)"),
            GUIUsed(MouseScene.kEnded, "A", "OnMouseUp(A)") } },
        new object[] { "the GUI takes the press", new Step[] {
            GUIUsed(MouseScene.kBegan, "A", ""),
            GUIUsed(MouseScene.kEnded, "A", "") } },
        new object[] { "an object on the ignore-raycast layer", new Step[] {
            Over(MouseScene.kBegan, "Ignored", ""),
            Over(MouseScene.kEnded, "Ignored", "") } },
        new object[] { "a child collider of a body", new Step[] {
            Over(MouseScene.kBegan, "Part", "OnMouseDown(Body) OnMouseEnter(Body) OnMouseOver(Body)"),
            Over(MouseScene.kEnded, "Part", "OnMouseClick(Body) OnMouseUp(Body) OnMouseOver(Body)") } },
        new object[] { "a GUI element over a collider", new Step[] {
            Over(MouseScene.kBegan, "Panel", "OnMouseDown(Panel) OnMouseEnter(Panel) OnMouseOver(Panel) " +
                                             "OnMouseDown(Behind) OnMouseEnter(Behind) OnMouseOver(Behind)"),
            Over(MouseScene.kMoved, "A", "OnMouseDrag(Panel) OnMouseExit(Panel) " +
                                         "OnMouseDrag(Behind) OnMouseExit(Behind) OnMouseEnter(A) OnMouseOver(A)"),
            Over(MouseScene.kEnded, "Panel", "OnMouseClick(Panel) OnMouseUp(Panel) OnMouseEnter(Panel) OnMouseOver(Panel) " +
                                             "OnMouseClick(Behind) OnMouseUp(Behind) OnMouseExit(A) " +
                                             "OnMouseEnter(Behind) OnMouseOver(Behind)") } },
    };

    static void Play(MouseScene scene, string name, Step[] steps)
    {
        for (int i = 0; i < steps.Length; ++i)
            Assert.AreEqual(steps[i].expected, scene.Step(steps[i].phase, steps[i].where, steps[i].mouseUsed),
                            name + ", frame " + (i + 1));
    }

    [Test]
    public void MessagesFollowTheMouseOverTheScene()
    {
        foreach (object[] row in kCases)
        {
            MouseScene scene = new MouseScene();
            Play(scene, (string)row[0], (Step[])row[1]);
            scene.Destroy();
        }
    }

    // The world ray is masked off, the GUI layer is still asked.
    [Test]
    public void ACameraWithEventMaskZeroFindsOnlyGUIElements()
    {
        MouseScene scene = new MouseScene();
        scene.main.eventMask = 0;
        Play(scene, "event mask 0", new Step[] {
            Over(MouseScene.kBegan, "A", ""),
            Over(MouseScene.kEnded, "A", ""),
            Over(MouseScene.kBegan, "Panel", "OnMouseDown(Panel) OnMouseEnter(Panel) OnMouseOver(Panel)"),
            Over(MouseScene.kEnded, "Panel", "OnMouseClick(Panel) OnMouseUp(Panel) OnMouseOver(Panel)") });
        scene.Destroy();
    }

    // A second camera at the same place that sees only layer 8, where a box hides behind A: of two
    // cameras over the mouse the later in allCameras names the target, unless it renders into a texture.
    [Test]
    public void TheLaterCameraWinsAndTextureCamerasAreSkipped()
    {
        MouseScene scene = new MouseScene();
        GameObject eye = new GameObject("Layer8Eye", typeof(Camera));
        Camera layer8 = eye.camera;
        layer8.cullingMask = 1 << 8;
        RenderTexture target = new RenderTexture(16, 16, 0);
        object[][] orders = {
            new object[] { 1.0f, null, "Hidden" },
            new object[] { -1.0f, null, "A" },
            new object[] { 1.0f, target, "A" },
        };
        foreach (object[] order in orders)
        {
            layer8.depth = (float)order[0];
            layer8.targetTexture = (RenderTexture)order[1];
            Camera[] cameras = Camera.allCameras;
            Assert.AreEqual(2, cameras.Length, "both cameras");
            Assert.IsTrue(cameras[layer8.depth > 0 ? 1 : 0] == layer8, "the cameras in depth order");
            string hit = (string)order[2];
            string name = "depth " + layer8.depth + (order[1] != null ? ", into a texture" : "");
            Play(scene, name, new Step[] {
                Over(MouseScene.kBegan, "A", "OnMouseDown(" + hit + ") OnMouseEnter(" + hit + ") OnMouseOver(" + hit + ")"),
                Over(MouseScene.kEnded, "A", "OnMouseClick(" + hit + ") OnMouseUp(" + hit + ") OnMouseOver(" + hit + ")") });
            MouseEventSender.ClearTargets();
        }
        layer8.targetTexture = null;
        Object.DestroyImmediate(target);
        Object.DestroyImmediate(eye);
        scene.Destroy();
    }

    [Test]
    public void APressedObjectDestroyedWhileHeldHearsNothingMore()
    {
        MouseScene scene = new MouseScene();
        Natives.BeginLogCapture();
        string down = scene.Step(MouseScene.kBegan, "A", 0);
        Object.DestroyImmediate(scene.Find("A"));
        string held = scene.Step(MouseScene.kStationary, "A", 0);
        string up = scene.Step(MouseScene.kEnded, "A", 0);
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual("OnMouseDown(A) OnMouseEnter(A) OnMouseOver(A)", down);
        // With A gone the ray goes on to the box behind it; A has no drag, release or exit.
        Assert.AreEqual("OnMouseEnter(Hidden) OnMouseOver(Hidden)", held);
        Assert.AreEqual("OnMouseOver(Hidden)", up);
        Assert.AreEqual(0, logged.Length, "no error: " + string.Join("; ", logged));
        scene.Destroy();
    }
}
}
