using OrvunEngine;

// Tints a target while it is hovered or pressed, fading back to its own colour afterwards.
public class UIHoverTint : MonoBehaviour
{
    public GameObject tintTarget;
    public Color hoverColor = new Color(0.6f, 1f, 0.2f, 1f);
    public Color pressColor = new Color(0.5f, 0.5f, 0.5f, 1f);
    public float fadeTime = 0.2f;
    Color capturedColor;
    protected bool started;
    protected bool hovered;

    public Color restColor
    {
        get
        {
            if (!started)
                Capture();
            return capturedColor;
        }
        set { capturedColor = value; }
    }

    protected void Capture()
    {
        started = true;
        if (tintTarget == null)
            tintTarget = gameObject;
        UIWidget widget = tintTarget.GetComponent<UIWidget>();
        Renderer r = tintTarget.GetComponent<Renderer>();
        Light l = tintTarget.GetComponent<Light>();
        if (widget != null)
            capturedColor = widget.color;
        else if (r != null && r.sharedMaterial != null)
            capturedColor = r.material.color;
        else if (l != null)
            capturedColor = l.color;
        else
        {
            Debug.LogWarning(UIHelper.ObjectPath(gameObject) + UIToolkitText.NothingToTint, this);
            enabled = false;
            return;
        }
        OnEnable();
    }

    void Start()
    {
        if (!started)
            Capture();
    }

    // Only while enabled, captured first if need be (which may find nothing and disable).
    bool Ready()
    {
        if (enabled && !started)
            Capture();
        return enabled;
    }

    protected virtual void OnHover(bool isOver)
    {
        if (!Ready())
            return;
        UIColorTween.Launch(tintTarget, fadeTime, isOver ? hoverColor : capturedColor);
        hovered = isOver;
    }

    protected virtual void OnPress(bool isPressed)
    {
        if (!Ready())
            return;
        Color c = isPressed ? pressColor : UICamera.IsHovered(gameObject) ? hoverColor : capturedColor;
        UIColorTween.Launch(tintTarget, fadeTime, c);
    }

    protected virtual void OnEnable()
    {
        if (started && hovered)
            OnHover(UICamera.IsHovered(gameObject));
    }

    void OnDisable()
    {
        if (!started || tintTarget == null)
            return;
        UIColorTween tween = tintTarget.GetComponent<UIColorTween>();
        if (tween != null)
        {
            tween.color = capturedColor;
            tween.enabled = false;
        }
    }
}
