using OrvunEngine;

// A hover tint that also shows whether its button can be used: the off colour while its collider
// is disabled, and no hover or press reactions then.
public class UIStateTint : UIHoverTint
{
    const float kStateFadeTime = 0.15f;

    public Color offColor = new Color(0.5f, 0.5f, 0.5f, 1f);

    public bool GetEnabled()
    {
        Collider c = GetComponent<Collider>();
        return c != null && c.enabled;
    }

    public void SetEnabled(bool value)
    {
        Collider c = GetComponent<Collider>();
        if (c == null || c.enabled == value)
            return;
        c.enabled = value;
        ApplyState(value, false);
    }

    void ApplyState(bool shouldBeOn, bool immediate)
    {
        if (tintTarget == null)
            return;
        if (!started)
            Capture();
        Color c = shouldBeOn ? restColor : offColor;
        UIColorTween tween = UIColorTween.Launch(tintTarget, kStateFadeTime, c);
        if (immediate)
        {
            tween.color = c;
            tween.enabled = false;
        }
    }

    protected override void OnEnable()
    {
        if (GetEnabled())
            base.OnEnable();
        else
            ApplyState(false, true);
    }

    protected override void OnHover(bool isOver)
    {
        if (GetEnabled())
            base.OnHover(isOver);
    }

    protected override void OnPress(bool isPressed)
    {
        if (GetEnabled())
            base.OnPress(isPressed);
    }
}
