using OrvunEngine;

// Passes one chosen event on as a named message, to a receiver or to its whole hierarchy.
public class UIEventRelay : UIEventReaction
{
    public enum Trigger
    {
        OnClick = 0,
        OnHoverEnter = 1,
        OnHoverLeave = 2,
        OnPress = 3,
        OnRelease = 4,
        OnDoubleClick = 5,
    }

    public GameObject receiver;
    public string messageName;
    public Trigger fireOn = Trigger.OnClick;
    public bool toChildren;
    bool started;
    bool hovered;

    protected override bool hasStarted { get { return started; } set { started = value; } }
    protected override bool wasHovered { get { return hovered; } set { hovered = value; } }

    protected override void React(Event e, bool state)
    {
        bool relays = false;
        if (e == Event.Hover)
            relays = state ? fireOn == Trigger.OnHoverEnter : fireOn == Trigger.OnHoverLeave;
        else if (e == Event.Press)
            relays = state ? fireOn == Trigger.OnPress : fireOn == Trigger.OnRelease;
        else if (e == Event.Click)
            relays = fireOn == Trigger.OnClick;
        else if (e == Event.DoubleClick)
            relays = fireOn == Trigger.OnDoubleClick;
        if (relays)
            Relay();
    }

    void Relay()
    {
        if (string.IsNullOrEmpty(messageName))
            return;
        GameObject to = receiver != null ? receiver : gameObject;
        if (!toChildren)
        {
            to.SendMessage(messageName, gameObject, SendMessageOptions.DontRequireReceiver);
            return;
        }
        foreach (Transform t in to.GetComponentsInSubtree<Transform>(true))
            t.gameObject.SendMessage(messageName, gameObject, SendMessageOptions.DontRequireReceiver);
    }
}
