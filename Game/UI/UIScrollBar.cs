using OrvunEngine;

// A track and a thumb over it: a value and a thumb size, both 0 to 1, lay the thumb out along the
// track, and presses and drags on either turn back into a value.
public class UIScrollBar : MonoBehaviour
{
    public enum Axis
    {
        Horizontal = 0,
        Vertical = 1,
    }

    public delegate void ChangeCallback(UIScrollBar bar);
    public delegate void DragEndCallback();

    public UIAtlasImage trackImage;
    public UIAtlasImage thumbImage;
    Transform cachedTransformRef;
    Camera cachedCameraRef;
    public ChangeCallback changed;
    public DragEndCallback dragEnded;
    public Axis barAxis = Axis.Horizontal;
    public bool isReversed;
    public float valueField;
    public float sizeField = 1f;
    bool dirty;
    Vector2 pressPoint = Vector2.zero;

    public Transform ownTransform
    {
        get
        {
            if (cachedTransformRef == null)
                cachedTransformRef = transform;
            return cachedTransformRef;
        }
    }

    public Camera cachedCamera
    {
        get
        {
            if (cachedCameraRef == null)
                cachedCameraRef = UIHelper.CameraForLayer(gameObject.layer);
            return cachedCameraRef;
        }
    }

    public UIAtlasImage track
    {
        get { return trackImage; }
        set
        {
            if (trackImage == value)
                return;
            trackImage = value;
            dirty = true;
        }
    }

    public UIAtlasImage thumb
    {
        get { return thumbImage; }
        set
        {
            if (thumbImage == value)
                return;
            thumbImage = value;
            dirty = true;
        }
    }

    public Axis axis
    {
        get { return barAxis; }
        set
        {
            if (barAxis == value)
                return;
            barAxis = value;
            dirty = true;
            if (trackImage == null)
                return;
            Transform t = trackImage.ownTransform;
            Vector3 s = t.localScale;
            if ((value == Axis.Horizontal && s.x < s.y) || (value == Axis.Vertical && s.x > s.y))
            {
                t.localScale = new Vector3(s.y, s.x, s.z);
                ForceUpdate();
                RefitCollider(trackImage);
                RefitCollider(thumbImage);
            }
        }
    }

    public bool reversed
    {
        get { return isReversed; }
        set
        {
            if (isReversed == value)
                return;
            isReversed = value;
            dirty = true;
        }
    }

    public float value
    {
        get { return valueField; }
        set { Store(ref valueField, value); }
    }

    public float thumbSize
    {
        get { return sizeField; }
        set { Store(ref sizeField, value); }
    }

    void Store(ref float field, float v)
    {
        v = Mathf.ClampToUnitRange(v);
        if (v == field)
            return;
        field = v;
        dirty = true;
        if (changed != null)
            changed(this);
    }

    // A faded-out bar takes no input: its objects are inactive below the visible threshold.
    public float alpha
    {
        get
        {
            if (thumbImage != null)
                return thumbImage.alpha;
            return trackImage != null ? trackImage.alpha : 0f;
        }
        set
        {
            SetImageAlpha(thumbImage, value);
            SetImageAlpha(trackImage, value);
        }
    }

    static void SetImageAlpha(UIAtlasImage image, float a)
    {
        if (image == null)
            return;
        image.alpha = a;
        UIHelper.SetSelfActive(image.gameObject, image.alpha > 0.001f);
    }

    static void RefitCollider(UIAtlasImage image)
    {
        if (image != null && image.gameObject.collider != null)
            UIHelper.EnsureWidgetCollider(image.gameObject);
    }

    public void ForceUpdate()
    {
        dirty = false;
        if (trackImage == null || thumbImage == null)
            return;
        sizeField = Mathf.ClampToUnitRange(sizeField);
        valueField = Mathf.ClampToUnitRange(valueField);
        Vector4 tb = trackImage.sliceBorder;
        Vector4 fb = thumbImage.sliceBorder;
        Vector3 trackScale = trackImage.ownTransform.localScale;
        Vector2 s = new Vector2(Mathf.Max(0f, trackScale.x - tb.x - tb.z), Mathf.Max(0f, trackScale.y - tb.y - tb.w));
        float v = isReversed ? 1f - valueField : valueField;
        Vector2 f;
        if (barAxis == Axis.Horizontal)
        {
            f = new Vector2(s.x * sizeField, s.y);
            thumbImage.pivot = UIPivot.Left;
            trackImage.pivot = UIPivot.Left;
            trackImage.ownTransform.localPosition = Vector3.zero;
            thumbImage.ownTransform.localPosition = new Vector3(tb.x - fb.x + (s.x - f.x) * v, 0f, 0f);
        }
        else
        {
            f = new Vector2(s.x, s.y * sizeField);
            thumbImage.pivot = UIPivot.Top;
            trackImage.pivot = UIPivot.Top;
            trackImage.ownTransform.localPosition = Vector3.zero;
            thumbImage.ownTransform.localPosition = new Vector3(0f, -tb.y + fb.y - (s.y - f.y) * v, 0f);
        }
        thumbImage.ownTransform.localScale = new Vector3(f.x + fb.x + fb.z, f.y + fb.y + fb.w, 1f);
        if (v > 0.001f && v < 0.999f)
            thumbImage.SnapToPixels();
    }

    public void ValueFromLocal(Vector2 p)
    {
        if (trackImage == null || thumbImage == null)
            return;
        Bounds tb = UILayoutMath.LocalInnerBoundsOfImage(ownTransform, trackImage);
        Bounds fb = UILayoutMath.LocalInnerBoundsOfImage(ownTransform, thumbImage);
        float v;
        if (barAxis == Axis.Horizontal)
        {
            float d = tb.size.x - fb.size.x;
            float start = tb.center.x - d * 0.5f;
            v = d > 0f ? (p.x - start) / d : 0f;
        }
        else
        {
            float d = tb.size.y - fb.size.y;
            float start = tb.center.y - d * 0.5f;
            v = d > 0f ? 1f - (p.y - start) / d : 0f;
        }
        value = isReversed ? 1f - v : v;
    }

    public void ValueFromScreen(Vector2 screenPoint)
    {
        Camera camera = cachedCamera;
        if (camera == null)
            return;
        Transform t = ownTransform;
        Plane plane = new Plane(t.rotation * Vector3.back, t.position);
        Ray ray = camera.ScreenPointToRay(new Vector3(screenPoint.x, screenPoint.y, 0f));
        float distance;
        if (!plane.IntersectRay(ray, out distance))
            return;
        Vector3 local = t.InverseTransformPoint(ray.PointAt(distance));
        ValueFromLocal(new Vector2(local.x, local.y));
    }

    public void OnTrackPress(GameObject go, bool pressed)
    {
        if (trackImage == null || thumbImage == null)
            return;
        cachedCameraRef = UICamera.eventCamera;
        ValueFromScreen(UICamera.lastPointerPosition);
        if (!pressed && dragEnded != null)
            dragEnded();
    }

    public void OnTrackDrag(GameObject go, Vector2 delta)
    {
        if (trackImage == null || thumbImage == null)
            return;
        cachedCameraRef = UICamera.eventCamera;
        ValueFromScreen(UICamera.lastPointerPosition);
    }

    public void OnThumbPress(GameObject go, bool pressed)
    {
        if (trackImage == null || thumbImage == null)
            return;
        if (pressed)
        {
            cachedCameraRef = UICamera.eventCamera;
            Bounds b = UILayoutMath.WorldBoundsOfWidgets(thumbImage.ownTransform);
            Vector3 screen = cachedCameraRef.WorldToScreenPoint(b.center);
            pressPoint = new Vector2(screen.x, screen.y);
        }
        else if (dragEnded != null)
            dragEnded();
    }

    public void OnThumbDrag(GameObject go, Vector2 delta)
    {
        if (trackImage == null || thumbImage == null || UICamera.activePointer == null)
            return;
        cachedCameraRef = UICamera.eventCamera;
        ValueFromScreen(pressPoint + UICamera.activePointer.travel);
    }

    void Start()
    {
        if (trackImage != null && trackImage.gameObject.collider != null)
        {
            UIEventHooks hooks = UIEventHooks.Attach(trackImage.gameObject);
            hooks.pressHook += OnTrackPress;
            hooks.dragHook += OnTrackDrag;
        }
        if (thumbImage != null && thumbImage.gameObject.collider != null)
        {
            UIEventHooks hooks = UIEventHooks.Attach(thumbImage.gameObject);
            hooks.pressHook += OnThumbPress;
            hooks.dragHook += OnThumbDrag;
        }
        ForceUpdate();
    }

    void Update()
    {
        if (dirty)
            ForceUpdate();
    }
}
