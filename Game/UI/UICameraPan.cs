using OrvunEngine;

// Scrolls a view by moving its camera against the pointer's screen movement, coasts after release on real
// time and keeps the view over the widgets below boundsRoot. The first drag of a press is swallowed, so
// the touch's start jump does not move the view.
public class UICameraPan : UIRealTimeBehaviour
{
    public Transform boundsRoot;
    public Camera cachedCam;
    public Transform cachedTransformRef;
    public UIScaleRoot scaleRoot;
    public Vector2 panFactor = Vector2.one;
    public float wheelPush;
    public UIDragMover.ReleaseMode releaseMode = UIDragMover.ReleaseMode.CoastAndSpring;
    public bool skipFirstDrag = true;
    public float coastStrength = 35f;
    public bool held;
    Vector2 currentMomentum = Vector2.zero;
    public Bounds viewBounds;
    public float wheelMomentum;
    public bool dragBegun;

    public Vector2 momentum
    {
        get { return currentMomentum; }
        set { currentMomentum = value; }
    }

    bool isLive
    {
        get { return enabled && UIHelper.IsActive(gameObject); }
    }

    public Vector3 ViewOffset()
    {
        if (boundsRoot == null || boundsRoot.childCount == 0)
            return Vector3.zero;
        Rect r = cachedCam.rect;
        float w = Screen.width;
        float h = Screen.height;
        Vector3 a = cachedCam.ScreenToWorldPoint(new Vector3(r.x * w, r.y * h, 0f));
        Vector3 b = cachedCam.ScreenToWorldPoint(new Vector3((r.x + r.width) * w, (r.y + r.height) * h, 0f));
        Vector2 o = UILayoutMath.KeepRectInside(new Vector2(viewBounds.min.x, viewBounds.min.y),
                                                new Vector2(viewBounds.max.x, viewBounds.max.y),
                                                new Vector2(a.x, a.y), new Vector2(b.x, b.y));
        return new Vector3(o.x, o.y, 0f);
    }

    public bool KeepInView(bool immediate)
    {
        if (cachedTransformRef == null || boundsRoot == null)
            return false;
        Vector3 o = ViewOffset();
        if (!(o.magnitude > 0f))
            return false;
        if (immediate)
        {
            cachedTransformRef.position -= o;
            return true;
        }
        SpringPosition spring = SpringPosition.Launch(gameObject, cachedTransformRef.position - o, 13f);
        spring.inWorldSpace = true;
        spring.useRealTime = true;
        return true;
    }

    void StopSpring()
    {
        SpringPosition spring = GetComponent<SpringPosition>();
        if (spring != null)
            spring.enabled = false;
    }

    public void Press(bool pressed)
    {
        if (pressed)
            dragBegun = false;
        if (boundsRoot == null)
            return;
        held = pressed;
        if (pressed)
        {
            viewBounds = UILayoutMath.WorldBoundsOfWidgets(boundsRoot);
            currentMomentum = Vector2.zero;
            wheelMomentum = 0f;
            StopSpring();
        }
        else if (releaseMode == UIDragMover.ReleaseMode.CoastAndSpring)
            KeepInView(false);
    }

    public void Drag(Vector2 delta)
    {
        if (skipFirstDrag && !dragBegun)
        {
            dragBegun = true;
            return;
        }
        if (UICamera.activePointer != null)
            UICamera.activePointer.clickMode = UICamera.ClickMode.WithinTolerance;
        if (scaleRoot != null)
            delta *= scaleRoot.pixelScaleFactor;
        Vector2 offset = Vector2.Scale(delta, -panFactor);
        cachedTransformRef.localPosition += new Vector3(offset.x, offset.y, 0f);
        currentMomentum = Vector2.Lerp(currentMomentum, currentMomentum + offset * (0.01f * coastStrength), 0.67f);
        if (releaseMode != UIDragMover.ReleaseMode.CoastAndSpring && KeepInView(true))
        {
            currentMomentum = Vector2.zero;
            wheelMomentum = 0f;
        }
    }

    public void Scroll(float amount)
    {
        if (!isLive)
            return;
        if (Mathf.Sign(wheelMomentum) != Mathf.Sign(amount))
            wheelMomentum = 0f;
        wheelMomentum += amount * wheelPush;
    }

    void Awake()
    {
        cachedCam = GetComponent<Camera>();
        cachedTransformRef = transform;
        if (boundsRoot == null)
        {
            Debug.LogError(UIHelper.ObjectPath(gameObject) + UIToolkitText.CameraPanWithoutBounds, this);
            enabled = false;
        }
    }

    void Start()
    {
        scaleRoot = UIHelper.FindUpwards<UIScaleRoot>(gameObject);
    }

    void LateUpdate()
    {
        float dt = StepRealTime();
        if (held)
        {
            StopSpring();
            wheelMomentum = 0f;
        }
        else
        {
            currentMomentum += panFactor * (wheelMomentum * 20f);
            wheelMomentum = UILayoutMath.SpringApproach(wheelMomentum, 0f, 20f, dt);
            if (currentMomentum.magnitude > 0.01f)
            {
                Vector2 step = UILayoutMath.SpringDecay(ref currentMomentum, 9f, dt);
                cachedTransformRef.localPosition += new Vector3(step.x, step.y, 0f);
                if (boundsRoot != null)
                    viewBounds = UILayoutMath.WorldBoundsOfWidgets(boundsRoot);
                if (!KeepInView(releaseMode == UIDragMover.ReleaseMode.Plain))
                    StopSpring();
                return;
            }
            wheelMomentum = 0f;
        }
        UILayoutMath.SpringDecay(ref currentMomentum, 9f, dt);
    }
}
