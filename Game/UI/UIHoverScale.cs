using OrvunEngine;

// Grows a target while it is hovered and shrinks it a little while pressed.
public class UIHoverScale : UIEventReaction
{
    public Transform scaleTarget;
    public Vector3 hoverScale = new Vector3(1.1f, 1.1f, 1.1f);
    public Vector3 pressScale = new Vector3(1.05f, 1.05f, 1.05f);
    public float scaleTime = 0.2f;
    Vector3 restScale;
    bool started;
    bool hovered;

    protected override bool hasStarted { get { return started; } set { started = value; } }
    protected override bool wasHovered { get { return hovered; } set { hovered = value; } }

    protected override void Begin()
    {
        if (scaleTarget == null)
            scaleTarget = transform;
        restScale = scaleTarget.localScale;
    }

    void OnDisable()
    {
        if (!started || scaleTarget == null)
            return;
        UIScaleTween tween = scaleTarget.GetComponent<UIScaleTween>();
        if (tween != null)
        {
            tween.scale = restScale;
            tween.enabled = false;
        }
    }

    protected override void React(Event e, bool state)
    {
        int pose = PoseFor(e, state);
        if (pose < 0)
            return;
        EnsureStarted();
        Vector3 factor = pose == kPressPose ? pressScale : pose == kHoverPose ? hoverScale : Vector3.one;
        UIScaleTween.Launch(scaleTarget.gameObject, scaleTime, Vector3.Scale(restScale, factor)).easing =
            UITweener.Easing.EaseInOut;
    }
}
