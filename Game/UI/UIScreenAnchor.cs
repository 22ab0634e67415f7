using OrvunEngine;

// Pins its object to a point of a panel's clip area, a widget's rectangle or a camera's pixel
// rectangle, plus an offset in fractions of that rectangle.
public class UIScreenAnchor : MonoBehaviour
{
    public enum Side
    {
        BottomLeft = 0,
        Left = 1,
        TopLeft = 2,
        Top = 3,
        TopRight = 4,
        Right = 5,
        BottomRight = 6,
        Bottom = 7,
        Center = 8,
    }

    public Camera screenCamera;
    public UIWidget widgetFrame;
    public UIRenderPanel panelFrame;
    public Side side = Side.Center;
    public bool halfPixelShift = true;
    public bool placeOnce;
    public Vector2 offsetFraction = Vector2.zero;

    Transform cachedTransformRef;
    Animation animationRef;
    UIScaleRoot scaleRoot;
    bool needsHalfPixel;
    Rect frameRect;

    void Awake()
    {
        cachedTransformRef = transform;
        animationRef = GetComponent<Animation>();
    }

    void Start()
    {
        scaleRoot = UIHelper.FindUpwards<UIScaleRoot>(gameObject);
        int platform = UIToolkitPlatform.platformCode;
        bool shiftingPlatform = platform == 2 || platform == 5 || platform == 7 || platform == 10;
        // Shader levels below 40 sample texel centres half a pixel off.
        needsHalfPixel = shiftingPlatform && UIToolkitPlatform.graphicsShaderLevel < 40;
        if (screenCamera == null)
            screenCamera = UIHelper.CameraForLayer(gameObject.layer);
        Place();
    }

    void Update()
    {
        Place();
    }

    void Place()
    {
        if (animationRef != null && animationRef.enabled && animationRef.isPlaying)
            return;
        Vector3 current = cachedTransformRef.position;
        Vector3 v;
        if (panelFrame != null)
        {
            frameRect = PanelRect();
            v = PointOn(frameRect);
            v = FromLocalSpace(panelFrame.ownTransform, v, current.z);
        }
        else if (widgetFrame != null)
        {
            frameRect = WidgetRect(widgetFrame);
            v = PointOn(frameRect);
            v = FromLocalSpace(widgetFrame.ownTransform.parent, v, current.z);
        }
        else if (screenCamera != null)
        {
            frameRect = screenCamera.pixelRect;
            v = PointOn(frameRect);
            if (screenCamera.orthographic)
            {
                v.x = Mathf.Round(v.x);
                v.y = Mathf.Round(v.y);
                if (halfPixelShift && needsHalfPixel)
                {
                    v.x -= 0.5f;
                    v.y += 0.5f;
                }
            }
            v.z = screenCamera.WorldToScreenPoint(current).z;
            v = screenCamera.ScreenToWorldPoint(v);
        }
        else
            return;
        if (current != v)
            cachedTransformRef.position = v;
        if (placeOnce && UIToolkitPlatform.isPlaying)
            Destroy(this);
    }

    Rect PanelRect()
    {
        if (panelFrame.clipMode == UIClipMode.None)
        {
            float k = scaleRoot != null ? (float)scaleRoot.activeHeight / Screen.height * 0.5f : 0.5f;
            float xMin = -Screen.width * k;
            float yMin = -Screen.height * k;
            return Rect.FromMinMax(xMin, yMin, -xMin, -yMin);
        }
        return ClipArea(panelFrame);
    }

    // The clip rectangle (centre and size) as a rectangle from its bottom-left corner.
    internal static Rect ClipArea(UIRenderPanel panel)
    {
        Vector4 clip = panel.clipRect;
        return new Rect(clip.x - clip.z * 0.5f, clip.y - clip.w * 0.5f, clip.z, clip.w);
    }

    // Bottom-left origin, in the space of the widget's parent.
    internal static Rect WidgetRect(UIWidget widget)
    {
        Transform t = widget.ownTransform;
        Vector3 s = t.localScale;
        Vector3 p = t.localPosition;
        Vector2 c = widget.contentSize;
        Vector2 o = widget.pivotShift;
        return new Rect(p.x + o.x * c.x * s.x, p.y + (o.y - 1f) * c.y * s.y, c.x * s.x, c.y * s.y);
    }

    Vector3 PointOn(Rect r)
    {
        float x = side == Side.Right || side == Side.TopRight || side == Side.BottomRight ? r.maxX
                  : side == Side.Top || side == Side.Center || side == Side.Bottom ? r.x + r.width * 0.5f
                  : r.x;
        float y = side == Side.Top || side == Side.TopRight || side == Side.TopLeft ? r.maxY
                  : side == Side.Left || side == Side.Center || side == Side.Right ? r.y + r.height * 0.5f
                  : r.y;
        return new Vector3(x + offsetFraction.x * r.width, y + offsetFraction.y * r.height, 0f);
    }

    static Vector3 FromLocalSpace(Transform space, Vector3 v, float worldZ)
    {
        v.x = Mathf.Round(v.x);
        v.y = Mathf.Round(v.y);
        if (space != null)
            v = space.TransformPoint(v);
        v.z = worldZ;
        return v;
    }
}
