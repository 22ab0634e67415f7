using OrvunEngine;

// Sits on the colliders that receive the pointer and hands press, drag and scroll to a camera pan.
public class UICameraPanRelay : UIRealTimeBehaviour
{
    public UICameraPan target;
    public Component legacySource;

    bool isLive
    {
        get { return enabled && UIHelper.IsActive(gameObject) && target != null; }
    }

    void Start()
    {
        if (legacySource != null)
        {
            if (target == null)
            {
                GameObject source = legacySource.gameObject;
                target = source.GetComponent<UICameraPan>();
                if (target == null)
                    target = source.AddComponent<UICameraPan>();
            }
            legacySource = null;
        }
        else if (target == null)
            target = UIHelper.FindUpwards<UICameraPan>(gameObject);
    }

    void OnPress(bool pressed)
    {
        if (isLive)
            target.Press(pressed);
    }

    void OnDrag(Vector2 delta)
    {
        if (isLive)
            target.Drag(delta);
    }

    void OnScroll(float amount)
    {
        if (isLive)
            target.Scroll(amount);
    }
}
