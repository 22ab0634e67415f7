using OrvunEngine;

// Shifts a target while it is hovered or pressed, easing back to where it rests.
public class UIHoverOffset : MonoBehaviour
{
    public Transform moveTarget;
    public Vector3 hoverShift = Vector3.zero;
    public Vector3 pressShift = new Vector3(2f, -2f, 0f);
    public float moveTime = 0.2f;
    Vector3 restPosition;
    bool started;
    bool hovered;

    void Start()
    {
        if (started)
            return;
        started = true;
        if (moveTarget == null)
            moveTarget = transform;
        restPosition = moveTarget.localPosition;
    }

    void OnEnable()
    {
        if (started && hovered)
            OnHover(UICamera.IsHovered(gameObject));
    }

    void OnDisable()
    {
        if (!started || moveTarget == null)
            return;
        UIPositionTween tween = moveTarget.GetComponent<UIPositionTween>();
        if (tween != null)
        {
            tween.position = restPosition;
            tween.enabled = false;
        }
    }

    void MoveTo(Vector3 position)
    {
        UIPositionTween.Launch(moveTarget.gameObject, moveTime, position).easing = UITweener.Easing.EaseInOut;
    }

    void OnPress(bool isPressed)
    {
        if (!enabled)
            return;
        Start();
        if (isPressed)
            MoveTo(restPosition + pressShift);
        else
            MoveTo(UICamera.IsHovered(gameObject) ? restPosition + hoverShift : restPosition);
    }

    void OnHover(bool isOver)
    {
        if (!enabled)
            return;
        Start();
        MoveTo(isOver ? restPosition + hoverShift : restPosition);
        hovered = isOver;
    }
}
