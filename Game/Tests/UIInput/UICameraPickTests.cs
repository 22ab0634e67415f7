using OrvunEngine;
using OrvunEngine.Testing;
using Sample;

namespace OrvunGameUiTests
{
// The event camera on the platform runner, whose input it reads when it wakes.
public class UICameraPickTests
{
    static SampleQuad Quad(GameObject root, string name, int depth, Vector2 position, Vector2 size)
    {
        GameObject go = new GameObject(name);
        go.layer = root.layer;
        go.transform.parent = root.transform;
        go.transform.localPosition = new Vector3(position.x, position.y, 0f);
        go.transform.localScale = new Vector3(size.x, size.y, 1f);
        SampleQuad quad = go.AddComponent<SampleQuad>();
        quad.depth = depth;
        return quad;
    }

    [Test]
    public void PickAtGivesTheWidgetsUnderThePointTopmostFirst()
    {
        UIToolkitPlatform.platformCode = 8;
        GameObject root = new GameObject("Root");
        root.layer = 9;
        SampleQuad low = Quad(root, "Low", 1, new Vector2(8f, 8f), new Vector2(10f, 10f));
        SampleQuad high = Quad(root, "High", 5, new Vector2(9f, 9f), new Vector2(4f, 4f));
        Quad(root, "Away", 9, new Vector2(1f, 1f), new Vector2(1f, 1f));
        Assert.AreEqual(0, UIWidget.PickAt(root, new Vector2(9f, 9f)).count, "no event camera: none");

        Camera camera = new GameObject("Eye").AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 8f;
        camera.transform.position = new Vector3(8f, 8f, -10f);
        camera.cullingMask = 1 << 9;
        UICamera events = camera.gameObject.AddComponent<UICamera>();
        Assert.IsTrue(UICamera.CameraForLayer(9) == events, "the event camera for its culling mask");
        Assert.IsTrue(UICamera.CameraForLayer(3) == null, "none for another layer");
        Assert.IsTrue(UICamera.CameraForLayer(9 + 32) == events, "the layer is taken modulo 32");
        Assert.AreEqual(0, camera.eventMask, "the engine sends no mouse events through it");
        Assert.IsTrue(!events.acceptMouse && events.acceptTouch && !events.acceptKeyboard && !events.acceptGamepad,
                      "platform 8 takes touches only");
        // The world point (9, 9) lies in both Low and High and outside Away.
        Vector3 screen = camera.WorldToScreenPoint(new Vector3(9f, 9f, 0f));
        BufferList<UIWidget> picked = UIWidget.PickAt(root, new Vector2(screen.x, screen.y));
        Assert.AreEqual(2, picked.count, "the two under the point");
        Assert.IsTrue(picked[0] == high && picked[1] == low, "highest depth first");
    }
}
}
