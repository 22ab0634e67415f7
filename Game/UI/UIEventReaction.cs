using OrvunEngine;

// The event handlers the reaction components share. Each hands what it hears to React while it is
// enabled, and an enable while it was hovered runs the hover handler again with the camera's
// present state. The components keep their own started and hovered fields, reached through the
// two properties.
public abstract class UIEventReaction : MonoBehaviour
{
    public enum Event
    {
        Hover,
        Press,
        Click,
        DoubleClick,
        Select,
        Activate,
    }

    // The poses of the hover reactions.
    protected const int kRestPose = 0;
    protected const int kHoverPose = 1;
    protected const int kPressPose = 2;

    protected abstract bool hasStarted { get; set; }
    protected abstract bool wasHovered { get; set; }

    // Once, at the engine's start or at the first event before it.
    protected virtual void Begin()
    {
    }

    protected abstract void React(Event e, bool state);

    protected void EnsureStarted()
    {
        if (hasStarted)
            return;
        hasStarted = true;
        Begin();
    }

    void Start()
    {
        EnsureStarted();
    }

    void OnEnable()
    {
        if (hasStarted && wasHovered)
            OnHover(UICamera.IsHovered(gameObject));
    }

    void OnHover(bool isOver)
    {
        if (!enabled)
            return;
        React(Event.Hover, isOver);
        wasHovered = isOver;
    }

    void OnPress(bool isPressed)
    {
        if (enabled)
            React(Event.Press, isPressed);
    }

    void OnClick()
    {
        if (enabled)
            React(Event.Click, true);
    }

    void OnDoubleClick()
    {
        if (enabled)
            React(Event.DoubleClick, true);
    }

    void OnSelect(bool isSelected)
    {
        if (enabled)
            React(Event.Select, isSelected);
    }

    void OnActivate(bool isActive)
    {
        if (enabled)
            React(Event.Activate, isActive);
    }

    // The trigger codes of the tween and animation triggers: 1 plays forward, -1 in reverse, 0 not.
    protected static int TriggerWay(int code, Event e, bool state)
    {
        switch (e)
        {
            case Event.Hover:
                return Way(code, state, 1, 3, 4);
            case Event.Press:
                return Way(code, state, 2, 5, 6);
            case Event.Activate:
                return Way(code, state, 7, 8, 9);
            case Event.Click:
                return code == 0 ? 1 : 0;
            case Event.DoubleClick:
                return code == 10 ? 1 : 0;
            default:
                return code == 11 || (code == 12 && state) || (code == 13 && !state) ? 1 : 0;
        }
    }

    // A code for either state plays by the state; the "on" code forward, the "off" code in reverse.
    static int Way(int code, bool state, int either, int on, int off)
    {
        if (code == either)
            return state ? 1 : -1;
        if (code == on && state)
            return 1;
        return code == off && !state ? -1 : 0;
    }

    // The hover reactions: the press pose while pressed, the hover pose while hovered, else rest;
    // -1 for the events they do not follow.
    protected int PoseFor(Event e, bool state)
    {
        if (e == Event.Hover)
            return state ? kHoverPose : kRestPose;
        if (e != Event.Press)
            return -1;
        if (state)
            return kPressPose;
        return UICamera.IsHovered(gameObject) ? kHoverPose : kRestPose;
    }
}
