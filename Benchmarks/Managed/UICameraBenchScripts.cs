using OrvunEngine;

namespace UICameraBench
{
// A receiver of every toolkit message that does nothing with them.
public class EmptyReceiver : MonoBehaviour
{
    void OnPress(bool down) { }
    void OnClick() { }
    void OnDoubleClick() { }
    void OnSelect(bool on) { }
    void OnDrag(Vector2 delta) { }
}

// A clipping panel of 500 widget colliders under a pixel-exact event camera on a 640 x 960
// screen: 100 cells of 60 x 90 pixels, each a stack of 5 trigger boxes of no depth, as the widget
// colliders of a backdrop, a frame, a button, its icon and its label are made.
public static class Scene
{
    public const int kLayer = 9;
    const int kCells = 100;
    const int kStack = 5;
    static Camera s_Camera;
    static Vector3[] s_Points;
    static Ray[] s_Rays;
    static float s_Length;
    static int s_Mask;

    public static void Prepare(int touches)
    {
        UIToolkitPlatform.platformCode = 8;
        UIToolkitPlatform.isPlaying = true;
        GameObject eye = new GameObject("Events");
        eye.layer = kLayer;
        s_Camera = eye.AddComponent<Camera>();
        s_Camera.orthographic = true;
        s_Camera.orthographicSize = 480f;
        s_Camera.nearClipPlane = 0.3f;
        s_Camera.farClipPlane = 100f;
        s_Camera.cullingMask = 1 << kLayer;
        eye.transform.position = new Vector3(320f, 480f, -10f);
        UICamera events = eye.AddComponent<UICamera>();
        events.respectPanelClipping = true;

        GameObject root = new GameObject("Panel");
        root.layer = kLayer;
        UIRenderPanel panel = root.AddComponent<UIRenderPanel>();
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(320f, 480f, 640f, 960f);
        for (int cell = 0; cell < kCells; ++cell)
            for (int depth = 0; depth < kStack; ++depth)
            {
                GameObject go = new GameObject("Widget");
                go.layer = kLayer;
                go.transform.parent = root.transform;
                go.transform.localPosition = new Vector3(30f + (cell % 10) * 60f, 45f + (cell / 10) * 90f, 0f);
                BoxCollider box = go.AddComponent<BoxCollider>();
                box.isTrigger = true;
                box.center = new Vector3(0f, 0f, -0.25f * depth);
                box.size = new Vector3(58f - 4f * depth, 88f - 4f * depth, 0f);
                go.AddComponent<EmptyReceiver>();
            }

        s_Points = new Vector3[touches];
        s_Rays = new Ray[touches];
        for (int i = 0; i < touches; ++i)
        {
            s_Points[i] = TouchPoint(i);
            s_Rays[i] = s_Camera.ScreenPointToRay(s_Points[i]);
        }
        s_Length = s_Camera.farClipPlane - s_Camera.nearClipPlane;
        s_Mask = s_Camera.cullingMask & events.eventLayers;
    }

    // Touch i in pixels: the centres of cells spread over the panel.
    public static Vector3 TouchPoint(int i)
    {
        int cell = 11 + i * 17;
        return new Vector3(30f + (cell % 10) * 60f, 45f + (cell / 10) * 90f, 0f);
    }

    // The hits of every touch's ray, all cast as the camera casts them.
    public static int RaycastAll()
    {
        int hits = 0;
        for (int i = 0; i < s_Rays.Length; ++i)
            hits += Physics.RaycastAll(s_Rays[i], s_Length, s_Mask).Length;
        return hits;
    }

    // The object the camera finds under touch i, the topmost box of its cell; -1 when none.
    public static int PickedStackDepth(int i)
    {
        RaycastHit hit;
        if (!UICamera.RayPick(s_Points[i], out hit))
            return -1;
        return (int)System.Math.Round(-hit.collider.GetComponent<BoxCollider>().center.z / 0.25f);
    }

    public static int PressedPointers()
    {
        return UICamera.pressedPointerCount;
    }
}
}
