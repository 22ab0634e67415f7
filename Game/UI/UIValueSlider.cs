using System;
using OrvunEngine;

// A value from 0 to 1, optionally in steps, shown by a scaled fill transform or a filled image and a knob.
// A track of size 0 (or not finite) on its axis cannot place a pointer, so the pointer is ignored there.
public class UIValueSlider : UIRealTimeBehaviour
{
    public enum Axis
    {
        Horizontal = 0,
        Vertical = 1,
    }

    public delegate void ChangeCallback(float value);

    public static UIValueSlider activeSlider;

    public Transform fillTransform;
    public Transform knob;
    public GameObject notifyObject;
    public string notifyMessage = UIToolkitText.SliderChangeMessage;
    public ChangeCallback valueChanged;
    BoxCollider boxCollider;
    Transform cachedTransformRef;
    Transform fillTransformRef;
    UIWidget fillWidget;
    UIAtlasImage fillImage;
    public Axis axis = Axis.Horizontal;
    public int steps;
    public float rawAmount = 1f;
    bool initialized;
    public Vector2 trackSizeField = Vector2.zero;
    public Vector2 trackCenter = Vector2.zero;

    public float value
    {
        get
        {
            if (steps < 2)
                return rawAmount;
            return (float)Math.Round(rawAmount * (steps - 1), MidpointRounding.ToEven) / (steps - 1);
        }
        set { ApplyAmount(value, false); }
    }

    public Vector2 trackSize
    {
        get { return trackSizeField; }
        set
        {
            if (trackSizeField != value)
            {
                trackSizeField = value;
                Refresh();
            }
        }
    }

    public void Refresh()
    {
        ApplyAmount(rawAmount, true);
    }

    bool filledImage
    {
        get { return fillImage != null && fillImage.kind == UIAtlasImage.DrawKind.Filled; }
    }

    void Awake()
    {
        cachedTransformRef = transform;
        boxCollider = GetComponent<Collider>() as BoxCollider;
    }

    void Start()
    {
        Init();
        if (UIToolkitPlatform.isPlaying && knob != null && knob.GetComponent<Collider>() != null)
        {
            UIEventHooks hooks = UIEventHooks.Attach(knob.gameObject);
            hooks.pressHook += OnKnobPress;
            hooks.dragHook += OnKnobDrag;
        }
        ApplyAmount(rawAmount, true);
    }

    public void Init()
    {
        initialized = true;
        if (fillTransform != null)
        {
            fillWidget = fillTransform.GetComponent<UIWidget>();
            fillImage = fillWidget as UIAtlasImage;
            fillTransformRef = fillTransform;
            Vector3 scale = fillTransformRef.localScale;
            if (trackSizeField == Vector2.zero)
                trackSizeField = new Vector2(scale.x, scale.y);
            if (trackCenter == Vector2.zero)
            {
                Vector3 p = fillTransformRef.localPosition;
                trackCenter = new Vector2(p.x + scale.x * 0.5f, p.y + scale.y * 0.5f);
            }
        }
        else if (boxCollider != null)
        {
            if (trackSizeField == Vector2.zero)
                trackSizeField = new Vector2(boxCollider.size.x, boxCollider.size.y);
            if (trackCenter == Vector2.zero)
                trackCenter = new Vector2(boxCollider.center.x, boxCollider.center.y);
        }
        else
        {
            Debug.LogWarning(UIToolkitText.SliderWithoutTrack, this);
        }
    }

    public void ApplyAmount(float amount, bool force)
    {
        if (!initialized)
            Init();
        float v = Mathf.Clamp(amount, 0f, 1f);
        if (v < 0.001f)
            v = 0f;
        float before = value;
        rawAmount = v;
        float after = value;
        if (!force && before == after)
            return;

        Vector2 s = trackSizeField;
        if (axis == Axis.Horizontal)
            s.x *= after;
        else
            s.y *= after;

        if (filledImage)
        {
            fillImage.fillFraction = after;
        }
        else if (fillTransform != null)
        {
            fillTransformRef.localScale = new Vector3(s.x, s.y, fillTransformRef.localScale.z);
            if (fillWidget != null)
            {
                if (after > 0.001f)
                {
                    fillWidget.enabled = true;
                    fillWidget.NotifyChanged();
                }
                else
                {
                    fillWidget.enabled = false;
                }
            }
        }

        if (knob != null)
            PlaceKnob(s);

        activeSlider = this;
        if (notifyObject != null && !string.IsNullOrEmpty(notifyMessage) && UIToolkitPlatform.isPlaying)
            notifyObject.SendMessage(notifyMessage, after, SendMessageOptions.DontRequireReceiver);
        if (valueChanged != null)
            valueChanged(after);
        activeSlider = null;
    }

    void PlaceKnob(Vector2 s)
    {
        Vector3 p = knob.localPosition;
        if (filledImage)
        {
            if (fillImage.fillMode == UIAtlasImage.FillMode.Horizontal)
                p.x = fillImage.fillReversed ? trackSizeField.x - s.x : s.x;
            else if (fillImage.fillMode == UIAtlasImage.FillMode.Vertical)
                p.y = fillImage.fillReversed ? trackSizeField.y - s.y : s.y;
            else
                Debug.LogWarning(UIToolkitText.SliderRadialKnob, this);
        }
        else if (axis == Axis.Vertical)
        {
            p.y = s.y;
        }
        else
        {
            p.x = s.x;
        }
        knob.localPosition = p;
    }

    static bool Usable(float size)
    {
        return size != 0f && !float.IsNaN(size) && !float.IsInfinity(size);
    }

    public void TrackPointer()
    {
        if (boxCollider == null || UICamera.eventCamera == null || UICamera.activePointer == null)
            return;
        float size = axis == Axis.Horizontal ? trackSizeField.x : trackSizeField.y;
        if (!Usable(size))
            return;
        UICamera.activePointer.clickMode = UICamera.ClickMode.Suppressed;
        Ray ray = UICamera.eventCamera.ScreenPointToRay(UICamera.activePointer.position);
        Plane plane = new Plane(cachedTransformRef.rotation * new Vector3(0f, 0f, -1f), cachedTransformRef.position);
        float enter;
        if (!plane.IntersectRay(ray, out enter))
            return;
        Vector3 c = cachedTransformRef.InverseTransformPoint(ray.PointAt(enter));
        Vector2 d = new Vector2(c.x, c.y) - (trackCenter - trackSizeField * 0.5f);
        ApplyAmount(axis == Axis.Horizontal ? d.x / trackSizeField.x : d.y / trackSizeField.y, false);
    }

    void OnPress(bool pressed)
    {
        if (pressed && UICamera.pointerId != -100)
            TrackPointer();
    }

    void OnDrag(Vector2 delta)
    {
        TrackPointer();
    }

    void OnKnobPress(GameObject go, bool pressed)
    {
        if (pressed)
            TrackPointer();
    }

    void OnKnobDrag(GameObject go, Vector2 delta)
    {
        TrackPointer();
    }

    void OnKey(KeyCode key)
    {
        float step = steps > 1 ? 1f / (steps - 1) : 0.125f;
        if (axis == Axis.Horizontal)
        {
            if (key == KeyCode.LeftArrow)
                ApplyAmount(rawAmount - step, false);
            else if (key == KeyCode.RightArrow)
                ApplyAmount(rawAmount + step, false);
        }
        else
        {
            if (key == KeyCode.DownArrow)
                ApplyAmount(rawAmount - step, false);
            else if (key == KeyCode.UpArrow)
                ApplyAmount(rawAmount + step, false);
        }
    }
}
