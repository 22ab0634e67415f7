using OrvunEngine;

// Lets the pointer drag a target on a plane; the target coasts after release on real time, can be pushed
// by the wheel and kept inside the clip area of the panel responsible for it, by clamping or by a spring.
// Coasting needs that panel: without one the momentum only decays.
public class UIDragMover : UIRealTimeBehaviour
{
    public enum ReleaseMode
    {
        Plain = 0,
        Coast = 1,
        CoastAndSpring = 2,
    }

    public Transform target;
    public UIRenderPanel boundsPanel;
    public Vector3 axisFactor = Vector3.one;
    public float wheelPush;
    public bool keepInside;
    public ReleaseMode releaseMode = ReleaseMode.CoastAndSpring;
    public float coastStrength = 35f;
    public Plane dragPlane;
    public Vector3 lastHitPoint;
    public bool held;
    public Vector3 momentum = Vector3.zero;
    public float wheelMomentum;
    public Bounds targetBounds;

    bool isLive
    {
        get { return enabled && UIHelper.IsActive(gameObject) && target != null; }
    }

    bool panelClips
    {
        get { return boundsPanel != null && boundsPanel.clipMode != UIClipMode.None; }
    }

    public void FindPanel()
    {
        boundsPanel = target != null ? UIRenderPanel.FindResponsible(target, false) : null;
        if (boundsPanel == null)
            keepInside = false;
    }

    void StopSpring()
    {
        SpringPosition spring = target.GetComponent<SpringPosition>();
        if (spring != null)
            spring.enabled = false;
    }

    void OnPress(bool pressed)
    {
        if (!isLive)
            return;
        held = pressed;
        if (pressed)
        {
            if (keepInside && boundsPanel == null)
                FindPanel();
            if (keepInside)
                targetBounds = UILayoutMath.LocalBoundsOfWidgets(boundsPanel.ownTransform, target);
            momentum = Vector3.zero;
            wheelMomentum = 0f;
            StopSpring();
            lastHitPoint = UICamera.lastRayHit.point;
            Transform facing = boundsPanel != null ? boundsPanel.ownTransform : UICamera.eventCamera.transform;
            dragPlane = new Plane(facing.rotation * Vector3.back, lastHitPoint);
        }
        else if (keepInside && panelClips && releaseMode == ReleaseMode.CoastAndSpring)
            boundsPanel.FitTargetInside(target, ref targetBounds, false);
    }

    void OnDrag(Vector2 delta)
    {
        if (!isLive)
            return;
        UICamera.MouseOrTouch pointer = UICamera.activePointer;
        if (pointer == null)
            return;
        pointer.clickMode = UICamera.ClickMode.WithinTolerance;
        Ray ray = UICamera.eventCamera.ScreenPointToRay(new Vector3(pointer.position.x, pointer.position.y, 0f));
        float distance;
        if (!dragPlane.IntersectRay(ray, out distance))
            return;
        Vector3 p = ray.PointAt(distance);
        Vector3 offset = p - lastHitPoint;
        lastHitPoint = p;
        if (offset.x != 0f || offset.y != 0f)
            offset = target.TransformDirection(Vector3.Scale(target.InverseTransformDirection(offset), axisFactor));
        if (releaseMode != ReleaseMode.Plain)
            momentum = Vector3.Lerp(momentum, momentum + offset * (0.01f * coastStrength), 0.67f);
        if (!keepInside)
        {
            target.position += offset;
            return;
        }
        Vector3 before = target.localPosition;
        target.position += offset;
        targetBounds.center += target.localPosition - before;
        if (releaseMode != ReleaseMode.CoastAndSpring && panelClips
            && boundsPanel.FitTargetInside(target, ref targetBounds, true))
        {
            momentum = Vector3.zero;
            wheelMomentum = 0f;
        }
    }

    void OnScroll(float amount)
    {
        if (!isLive)
            return;
        if (Mathf.Sign(wheelMomentum) != Mathf.Sign(amount))
            wheelMomentum = 0f;
        wheelMomentum += amount * wheelPush;
    }

    void LateUpdate()
    {
        float dt = StepRealTime();
        if (target == null)
            return;
        if (held)
        {
            StopSpring();
            wheelMomentum = 0f;
        }
        else
        {
            momentum += axisFactor * (-wheelMomentum * 0.05f);
            wheelMomentum = UILayoutMath.SpringApproach(wheelMomentum, 0f, 20f, dt);
            if (momentum.magnitude > 0.0001f)
            {
                if (boundsPanel == null)
                    FindPanel();
                if (boundsPanel != null)
                {
                    target.position += UILayoutMath.SpringDecay(ref momentum, 9f, dt);
                    if (keepInside && panelClips)
                    {
                        targetBounds = UILayoutMath.LocalBoundsOfWidgets(boundsPanel.ownTransform, target);
                        if (!boundsPanel.FitTargetInside(target, ref targetBounds, releaseMode == ReleaseMode.Plain))
                            StopSpring();
                    }
                    return;
                }
            }
            else
                wheelMomentum = 0f;
        }
        UILayoutMath.SpringDecay(ref momentum, 9f, dt);
    }
}
