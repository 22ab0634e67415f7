using OrvunEngine;

// Makes the widgets under a clipped panel scrollable by drag and wheel: the content moves one way,
// the clip the other, so the window stays on screen. Releases coast on real time and the content is
// pulled back inside its window; optional bars show and set the position and fade in and out.
public class UIScrollPanel : UIRealTimeBehaviour
{
    public enum ReleaseMode
    {
        Plain = 0,
        Coast = 1,
        CoastAndSpring = 2,
    }

    public enum BarMode
    {
        Visible = 0,
        WhenScrollable = 1,
        WhileMoving = 2,
    }

    public delegate void MotionEndCallback();

    const int NoPointer = -10;

    public UIScrollBar horizontalBar;
    public UIScrollBar verticalBar;
    public MotionEndCallback onMotionEnd;
    public Transform content;
    UIRenderPanel panelRef;
    public bool keepInside = true;
    public bool lockWhenFits;
    public ReleaseMode releaseMode = ReleaseMode.CoastAndSpring;
    public bool absorbStartJump = true;
    public Vector3 axisFactor = Vector3.one;
    public float wheelPush;
    public float coastStrength = 35f;
    public Vector2 restAmount = Vector2.zero;
    public bool rehomePending;
    public bool stretchyEdges = true;
    public BarMode barMode = BarMode.WhenScrollable;
    Plane dragPlane;
    Vector3 lastHitPoint;
    bool held;
    Vector3 currentMomentum = Vector3.zero;
    float wheelMomentum;
    Bounds contentBounds;
    bool boundsValid;
    bool canMove;
    bool barEcho;
    public int dragPointerId = NoPointer;
    Vector2 startOffset = Vector2.zero;
    bool dragBegun;

    public UIRenderPanel clipPanel
    {
        get { return panelRef; }
    }

    public Bounds ContentBounds
    {
        get
        {
            if (!boundsValid)
            {
                boundsValid = true;
                contentBounds = UILayoutMath.LocalBoundsOfWidgets(content);
            }
            return contentBounds;
        }
    }

    bool softClip
    {
        get { return panelRef.clipMode == UIClipMode.SoftEdge; }
    }

    // A clip of no width or height stands for the camera's (else the screen's) pixels, as the panel
    // itself clips; every test of the window uses the same size so bars and constraint agree.
    Vector2 halfClip
    {
        get { return panelRef.ClipSize() * 0.5f; }
    }

    public bool CanScrollHorizontally
    {
        get { return FitsNot(ContentBounds.size.x, panelRef.clipFeather.x, halfClip.x); }
    }

    public bool CanScrollVertically
    {
        get { return FitsNot(ContentBounds.size.y, panelRef.clipFeather.y, halfClip.y); }
    }

    // The content's size on one axis, widened by the feather when soft, against the window's.
    bool FitsNot(float size, float feather, float half)
    {
        if (softClip)
            size += 2f * feather;
        return size > half * 2f;
    }

    internal bool CanScroll
    {
        get
        {
            if (!lockWhenFits)
                return true;
            if (panelRef == null)
                panelRef = GetComponent<UIRenderPanel>();
            if (panelRef == null)
                return false;
            Bounds b = ContentBounds;
            Vector4 clip = panelRef.clipRect;
            Vector2 h = halfClip;
            if (!Mathf.NearlyEqual(axisFactor.x, 0f) && (b.min.x < clip.x - h.x || b.max.x > clip.x + h.x))
                return true;
            if (!Mathf.NearlyEqual(axisFactor.y, 0f) && (b.min.y < clip.y - h.y || b.max.y > clip.y + h.y))
                return true;
            return false;
        }
    }

    public Vector3 momentum
    {
        get { return currentMomentum; }
        set
        {
            currentMomentum = value;
            canMove = true;
        }
    }

    bool isLive
    {
        get { return enabled && UIHelper.IsActive(gameObject); }
    }

    public bool ConstrainToClip(bool instant)
    {
        Bounds b = ContentBounds;
        Vector3 c = panelRef.OffsetToFit(b.min, b.max);
        if (c.magnitude <= 0.001f)
            return false;
        if (!instant && releaseMode == ReleaseMode.CoastAndSpring)
        {
            UIPanelGlide.Glide(gameObject, content.localPosition + c, 13f);
            return true;
        }
        ShiftBy(c);
        currentMomentum = Vector3.zero;
        wheelMomentum = 0f;
        return true;
    }

    public void StopGlide()
    {
        UIPanelGlide glide = GetComponent<UIPanelGlide>();
        if (glide != null)
            glide.enabled = false;
    }

    public void RefreshBars(bool recompute)
    {
        if (panelRef == null)
            return;
        if (horizontalBar == null && verticalBar == null)
        {
            if (recompute)
                boundsValid = false;
            return;
        }
        if (recompute)
        {
            boundsValid = false;
            canMove = CanScroll;
        }
        Bounds b = ContentBounds;
        Vector2 bmin = new Vector2(b.min.x, b.min.y);
        Vector2 bmax = new Vector2(b.max.x, b.max.y);
        if (softClip)
        {
            bmin -= panelRef.clipFeather;
            bmax += panelRef.clipFeather;
        }
        Vector4 clip = panelRef.clipRect;
        Vector2 h = halfClip;
        if (horizontalBar != null && bmin.x < bmax.x)
        {
            float before = clip.x - h.x - b.min.x;
            float after = b.max.x - h.x - clip.x;
            float w = bmax.x - bmin.x;
            WriteBar(horizontalBar, Mathf.ClampToUnitRange(before / w), Mathf.ClampToUnitRange(after / w), false);
        }
        if (verticalBar != null && bmin.y < bmax.y)
        {
            float before = clip.y - h.y - bmin.y;
            float after = bmax.y - h.y - clip.y;
            float height = bmax.y - bmin.y;
            WriteBar(verticalBar, Mathf.ClampToUnitRange(before / height), Mathf.ClampToUnitRange(after / height),
                     true);
        }
    }

    void WriteBar(UIScrollBar bar, float before, float after, bool fromTop)
    {
        float sum = before + after;
        barEcho = true;
        try
        {
            bar.thumbSize = 1f - sum;
            float share = sum > 0.001f ? before / sum : 0f;
            bar.value = fromTop && sum > 0.001f ? 1f - share : share;
        }
        finally
        {
            barEcho = false;
        }
    }

    public void OnHorizontalBarChanged(UIScrollBar bar)
    {
        OnBarChanged();
    }

    public void OnVerticalBarChanged(UIScrollBar bar)
    {
        OnBarChanged();
    }

    void OnBarChanged()
    {
        if (barEcho)
            return;
        SetScrollAmount(horizontalBar != null ? horizontalBar.value : 0f, verticalBar != null ? verticalBar.value : 0f,
                        false);
    }

    public void SetScrollAmount(float x, float y, bool barsPass)
    {
        StopGlide();
        Bounds b = ContentBounds;
        if (b.min.x == b.max.x || b.min.y == b.max.y)
            return;
        Vector2 h = halfClip;
        float left = b.min.x + h.x;
        float right = b.max.x - h.x;
        float bottom = b.min.y + h.y;
        float top = b.max.y - h.y;
        if (softClip)
        {
            Vector2 feather = panelRef.clipFeather;
            left -= feather.x;
            right += feather.x;
            bottom -= feather.y;
            top += feather.y;
        }
        float cx = Mathf.Lerp(left, right, x);
        float cy = Mathf.Lerp(top, bottom, y);
        Vector4 clip = panelRef.clipRect;
        if (!barsPass)
        {
            Vector3 p = content.localPosition;
            if (axisFactor.x != 0f)
                p.x += clip.x - cx;
            if (axisFactor.y != 0f)
                p.y += clip.y - cy;
            content.localPosition = p;
        }
        clip.x = cx;
        clip.y = cy;
        panelRef.clipRect = clip;
        if (barsPass)
            RefreshBars(false);
    }

    public void ReturnToStart()
    {
        boundsValid = false;
        SetScrollAmount(restAmount.x, restAmount.y, false);
        SetScrollAmount(restAmount.x, restAmount.y, true);
    }

    public void ShiftBy(Vector3 localOffset)
    {
        content.localPosition += localOffset;
        Vector4 clip = panelRef.clipRect;
        clip.x -= localOffset.x;
        clip.y -= localOffset.y;
        panelRef.clipRect = clip;
        RefreshBars(false);
    }

    public void ShiftByWorld(Vector3 worldOffset)
    {
        ShiftBy(content.InverseTransformPoint(worldOffset) - content.InverseTransformPoint(Vector3.zero));
    }

    public void GlideTo(GameObject target)
    {
        Transform t = panelRef.ownTransform;
        Vector4 clip = panelRef.clipRect;
        Vector3 centre = t.localPosition + new Vector3(clip.x, clip.y, 0f);
        if (t.parent != null)
            centre = t.parent.TransformPoint(centre);
        momentum = Vector3.zero;
        Vector3 o = t.InverseTransformPoint(target.transform.position) - t.InverseTransformPoint(centre);
        if (axisFactor.x == 0f)
            o.x = 0f;
        if (axisFactor.y == 0f)
            o.y = 0f;
        if (axisFactor.z == 0f)
            o.z = 0f;
        UIPanelGlide.Glide(panelRef.ownGameObject, t.localPosition - o, 8f);
    }

    public void HandlePress(bool pressed)
    {
        if (absorbStartJump && pressed)
        {
            dragBegun = false;
            startOffset = Vector2.zero;
        }
        if (!isLive)
            return;
        if (!pressed && dragPointerId == UICamera.pointerId)
            dragPointerId = NoPointer;
        boundsValid = false;
        canMove = CanScroll;
        if (!canMove)
            return;
        held = pressed;
        if (pressed)
        {
            currentMomentum = Vector3.zero;
            wheelMomentum = 0f;
            StopGlide();
            lastHitPoint = UICamera.lastRayHit.point;
            dragPlane = new Plane(content.rotation * Vector3.back, lastHitPoint);
        }
        else
        {
            if (keepInside && panelRef.clipMode != UIClipMode.None && releaseMode == ReleaseMode.CoastAndSpring)
                ConstrainToClip(false);
            if (onMotionEnd != null)
                onMotionEnd();
        }
    }

    public void HandleDrag(Vector2 delta)
    {
        if (!isLive || !canMove)
            return;
        if (dragPointerId == NoPointer)
            dragPointerId = UICamera.pointerId;
        UICamera.MouseOrTouch pointer = UICamera.activePointer;
        if (pointer == null)
            return;
        pointer.clickMode = UICamera.ClickMode.WithinTolerance;
        if (absorbStartJump && !dragBegun)
        {
            dragBegun = true;
            startOffset = pointer.travel;
        }
        Vector2 at = absorbStartJump ? pointer.position - startOffset : pointer.position;
        Ray ray = UICamera.eventCamera.ScreenPointToRay(new Vector3(at.x, at.y, 0f));
        float distance;
        if (!dragPlane.IntersectRay(ray, out distance))
            return;
        Vector3 p = ray.PointAt(distance);
        Vector3 offset = p - lastHitPoint;
        lastHitPoint = p;
        if (offset.x != 0f || offset.y != 0f)
            offset = content.TransformDirection(Vector3.Scale(content.InverseTransformDirection(offset), axisFactor));
        currentMomentum = Vector3.Lerp(currentMomentum, currentMomentum + offset * (0.01f * coastStrength), 0.67f);
        if (!stretchyEdges)
            ShiftByWorld(offset);
        else
        {
            Bounds b = ContentBounds;
            Vector3 c = panelRef.OffsetToFit(b.min, b.max);
            if (c.magnitude > 0.001f)
            {
                ShiftByWorld(offset * 0.5f);
                currentMomentum *= 0.5f;
            }
            else
                ShiftByWorld(offset);
        }
        if (keepInside && panelRef.clipMode != UIClipMode.None && releaseMode != ReleaseMode.CoastAndSpring)
            ConstrainToClip(true);
    }

    public void HandleScroll(float amount)
    {
        if (!isLive || wheelPush == 0f)
            return;
        StopGlide();
        canMove = CanScroll;
        if (Mathf.Sign(wheelMomentum) != Mathf.Sign(amount))
            wheelMomentum = 0f;
        wheelMomentum += amount * wheelPush;
    }

    public void OnGeometryChanged()
    {
        RefreshBars(true);
    }

    // Without a panel there is nothing to clip or scroll: the component says so once and steps aside,
    // and its relays then forward nothing.
    void Awake()
    {
        content = transform;
        panelRef = GetComponent<UIRenderPanel>();
        if (panelRef == null)
        {
            Debug.LogWarning(string.Format(UIToolkitText.ScrollPanelWithoutPanel, UIHelper.ObjectPath(gameObject)),
                             this);
            enabled = false;
            return;
        }
        panelRef.geometryChanged += OnGeometryChanged;
    }

    void Start()
    {
        if (panelRef == null)
            return;
        RefreshBars(true);
        if (horizontalBar != null)
        {
            horizontalBar.changed += OnHorizontalBarChanged;
            horizontalBar.alpha = barMode == BarMode.Visible || CanScrollHorizontally ? 1f : 0f;
        }
        if (verticalBar != null)
        {
            verticalBar.changed += OnVerticalBarChanged;
            verticalBar.alpha = barMode == BarMode.Visible || CanScrollVertically ? 1f : 0f;
        }
    }

    void OnDestroy()
    {
        if (panelRef != null)
            panelRef.geometryChanged -= OnGeometryChanged;
    }

    void LateUpdate()
    {
        if (panelRef == null)
            return;
        if (rehomePending)
        {
            rehomePending = false;
            boundsValid = false;
            SetScrollAmount(restAmount.x, restAmount.y, true);
        }
        if (!UIToolkitPlatform.isPlaying)
            return;
        float dt = StepRealTime();
        if (barMode != BarMode.Visible)
        {
            bool v = false;
            bool h = false;
            if (!(barMode == BarMode.WhileMoving && dragPointerId == NoPointer && currentMomentum.magnitude <= 0.01f))
            {
                v = CanScrollVertically;
                h = CanScrollHorizontally;
            }
            FadeBar(verticalBar, v, dt);
            FadeBar(horizontalBar, h, dt);
        }
        if (canMove && !held)
        {
            currentMomentum -= axisFactor * (wheelMomentum * 0.05f);
            if (currentMomentum.magnitude > 0.0001f)
            {
                wheelMomentum = UILayoutMath.SpringApproach(wheelMomentum, 0f, 20f, dt);
                Vector3 offset = UILayoutMath.SpringDecay(ref currentMomentum, 9f, dt);
                ShiftByWorld(offset);
                if (keepInside && panelRef.clipMode != UIClipMode.None)
                    ConstrainToClip(false);
                if (currentMomentum.magnitude < 0.0001f && onMotionEnd != null)
                    onMotionEnd();
                return;
            }
            wheelMomentum = 0f;
            currentMomentum = Vector3.zero;
        }
        else
            wheelMomentum = 0f;
        UILayoutMath.SpringDecay(ref currentMomentum, 9f, dt);
    }

    static void FadeBar(UIScrollBar bar, bool show, float dt)
    {
        if (bar == null)
            return;
        float a = Mathf.ClampToUnitRange(bar.alpha + (show ? dt * 6f : -dt * 3f));
        if (bar.alpha != a)
            bar.alpha = a;
    }
}
