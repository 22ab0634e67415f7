using OrvunEngine;

// Passes one chosen event on as a named message, to a receiver or to its whole hierarchy.
public class UIEventRelay : MonoBehaviour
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

    void Start()
    {
        started = true;
    }

    void OnEnable()
    {
        if (started && hovered)
            OnHover(UICamera.IsHovered(gameObject));
    }

    void OnHover(bool isOver)
    {
        if (!enabled)
            return;
        if ((isOver && fireOn == Trigger.OnHoverEnter) || (!isOver && fireOn == Trigger.OnHoverLeave))
            Relay();
        hovered = isOver;
    }

    void OnPress(bool isPressed)
    {
        if (!enabled)
            return;
        if ((isPressed && fireOn == Trigger.OnPress) || (!isPressed && fireOn == Trigger.OnRelease))
            Relay();
    }

    void OnClick()
    {
        if (enabled && fireOn == Trigger.OnClick)
            Relay();
    }

    void OnDoubleClick()
    {
        if (enabled && fireOn == Trigger.OnDoubleClick)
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
