using OrvunEngine;

// Grows a target while it is hovered and shrinks it a little while pressed.
public class UIHoverScale : MonoBehaviour
{
    public Transform scaleTarget;
    public Vector3 hoverScale = new Vector3(1.1f, 1.1f, 1.1f);
    public Vector3 pressScale = new Vector3(1.05f, 1.05f, 1.05f);
    public float scaleTime = 0.2f;
    Vector3 restScale;
    bool started;
    bool hovered;

    void Start()
    {
        if (started)
            return;
        started = true;
        if (scaleTarget == null)
            scaleTarget = transform;
        restScale = scaleTarget.localScale;
    }

    void OnEnable()
    {
        if (started && hovered)
            OnHover(UICamera.IsHovered(gameObject));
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

    void ScaleTo(Vector3 scale)
    {
        UIScaleTween.Launch(scaleTarget.gameObject, scaleTime, scale).easing = UITweener.Easing.EaseInOut;
    }

    void OnHover(bool isOver)
    {
        if (!enabled)
            return;
        Start();
        ScaleTo(isOver ? Vector3.Scale(restScale, hoverScale) : restScale);
        hovered = isOver;
    }

    void OnPress(bool isPressed)
    {
        if (!enabled)
            return;
        Start();
        if (isPressed)
            ScaleTo(Vector3.Scale(restScale, pressScale));
        else
            ScaleTo(UICamera.IsHovered(gameObject) ? Vector3.Scale(restScale, hoverScale) : restScale);
    }
}
