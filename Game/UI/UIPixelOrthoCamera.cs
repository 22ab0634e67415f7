using OrvunEngine;

// Keeps its camera orthographic with one world unit (at the object's scale) per screen pixel.
public class UIPixelOrthoCamera : MonoBehaviour
{
    Camera engineCamera;
    Transform ownTransform;

    void Start()
    {
        engineCamera = GetComponent<Camera>();
        ownTransform = transform;
        if (engineCamera != null)
            engineCamera.orthographic = true;
    }

    void Update()
    {
        if (engineCamera == null)
            return;
        Rect r = engineCamera.rect;
        float height = Screen.height;
        float size = ((r.y + r.height) * height - r.y * height) * 0.5f * ownTransform.lossyScale.y;
        // A zero-high viewport or a zero scale would make the projection singular: keep the size.
        if (!(size > 0f))
            return;
        if (!Mathf.NearlyEqual(engineCamera.orthographicSize, size))
            engineCamera.orthographicSize = size;
    }
}
