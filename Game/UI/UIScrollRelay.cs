using OrvunEngine;

// Sits on a widget object that should start a scroll and hands its press, drag and wheel messages
// to the scroll panel, which receives no input of its own.
public class UIScrollRelay : MonoBehaviour
{
    public UIScrollPanel target;
    public Component legacySource;

    void Awake()
    {
        if (legacySource == null)
            return;
        if (target == null)
        {
            target = legacySource.GetComponent<UIScrollPanel>();
            if (target == null)
                target = legacySource.gameObject.AddComponent<UIScrollPanel>();
        }
        legacySource = null;
    }

    void Start()
    {
        if (target == null)
            target = UIHelper.FindUpwards<UIScrollPanel>(gameObject);
    }

    bool forwards
    {
        get { return enabled && UIHelper.IsActive(gameObject) && target != null && target.enabled; }
    }

    void OnPress(bool pressed)
    {
        if (forwards)
            target.HandlePress(pressed);
    }

    void OnDrag(Vector2 delta)
    {
        if (forwards)
            target.HandleDrag(delta);
    }

    void OnScroll(float amount)
    {
        if (forwards)
            target.HandleScroll(amount);
    }
}
