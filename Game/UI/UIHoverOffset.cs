using OrvunEngine;

// Shifts a target while it is hovered or pressed, easing back to where it rests.
public class UIHoverOffset : UIEventReaction
{
    public Transform moveTarget;
    public Vector3 hoverShift = Vector3.zero;
    public Vector3 pressShift = new Vector3(2f, -2f, 0f);
    public float moveTime = 0.2f;
    Vector3 restPosition;
    bool started;
    bool hovered;

    protected override bool hasStarted { get { return started; } set { started = value; } }
    protected override bool wasHovered { get { return hovered; } set { hovered = value; } }

    protected override void Begin()
    {
        if (moveTarget == null)
            moveTarget = transform;
        restPosition = moveTarget.localPosition;
    }

    void OnDisable()
    {
        if (!started || moveTarget == null)
            return;
        UIPositionTween tween = moveTarget.GetComponent<UIPositionTween>();
        if (tween != null)
        {
            tween.position = restPosition;
            tween.enabled = false;
        }
    }

    protected override void React(Event e, bool state)
    {
        int pose = PoseFor(e, state);
        if (pose < 0)
            return;
        EnsureStarted();
        Vector3 shift = pose == kPressPose ? pressShift : pose == kHoverPose ? hoverShift : Vector3.zero;
        UIPositionTween.Launch(moveTarget.gameObject, moveTime, restPosition + shift).easing = UITweener.Easing.EaseInOut;
    }
}
