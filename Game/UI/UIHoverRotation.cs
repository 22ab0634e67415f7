using OrvunEngine;

// Turns a target while it is hovered or pressed, easing back to its rest rotation.
public class UIHoverRotation : UIEventReaction
{
    public Transform turnTarget;
    public Vector3 hoverAngles = Vector3.zero;
    public Vector3 pressAngles = Vector3.zero;
    public float turnTime = 0.2f;
    Quaternion restRotation;
    bool started;
    bool hovered;

    protected override bool hasStarted { get { return started; } set { started = value; } }
    protected override bool wasHovered { get { return hovered; } set { hovered = value; } }

    protected override void Begin()
    {
        if (turnTarget == null)
            turnTarget = transform;
        restRotation = turnTarget.localRotation;
    }

    // Snaps back, so a button switched off mid-turn does not stay turned.
    void OnDisable()
    {
        if (!started || turnTarget == null)
            return;
        UIRotationTween tween = turnTarget.GetComponent<UIRotationTween>();
        if (tween != null)
        {
            tween.rotation = restRotation;
            tween.enabled = false;
        }
    }

    protected override void React(Event e, bool state)
    {
        int pose = PoseFor(e, state);
        if (pose < 0)
            return;
        EnsureStarted();
        Quaternion turn = pose == kRestPose ? Quaternion.identity
                                            : Quaternion.FromEulerDegrees(pose == kPressPose ? pressAngles : hoverAngles);
        UIRotationTween.Launch(turnTarget.gameObject, turnTime, restRotation * turn).easing = UITweener.Easing.EaseInOut;
    }
}
