using OrvunEngine;

// Makes its camera draw into the screen rectangle between two markers of the interface, as a
// reference camera sees them, with an orthographic size that follows the rectangle's height.
public class UIRegionCamera : MonoBehaviour
{
    public Camera referenceCamera;
    public Transform topLeftMarker;
    public Transform bottomRightMarker;
    public Camera ownCamera;
    public float sizeFactor = 1f;

    void Start()
    {
        ownCamera = GetComponent<Camera>();
        if (referenceCamera == null)
            referenceCamera = Camera.main;
    }

    void Update()
    {
        if (topLeftMarker == null || bottomRightMarker == null || referenceCamera == null || ownCamera == null)
            return;
        Vector3 a = referenceCamera.WorldToScreenPoint(topLeftMarker.position);
        Vector3 b = referenceCamera.WorldToScreenPoint(bottomRightMarker.position);
        float width = Screen.width;
        float height = Screen.height;
        if (!(width > 0f && height > 0f))
            return;
        Rect r = new Rect(a.x / width, b.y / height, (b.x - a.x) / width, (a.y - b.y) / height);
        float size = sizeFactor * r.height;
        // Crossed or coincident markers give no rectangle and a singular projection: keep the last frame's.
        if (!(r.width > 0f && r.height > 0f && size > 0f))
            return;
        if (ownCamera.rect != r)
            ownCamera.rect = r;
        if (ownCamera.orthographicSize != size)
            ownCamera.orthographicSize = size;
    }
}
