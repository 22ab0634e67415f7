using OrvunEngine;

// Turns a target while it is hovered or pressed, easing back to its rest rotation.
public class UIHoverRotation : MonoBehaviour
{
    public Transform turnTarget;
    public Vector3 hoverAngles = Vector3.zero;
    public Vector3 pressAngles = Vector3.zero;
    public float turnTime = 0.2f;
    Quaternion restRotation;
    bool started;
    bool hovered;

    void Start()
    {
        if (started)
            return;
        started = true;
        if (turnTarget == null)
            turnTarget = transform;
        restRotation = turnTarget.localRotation;
    }

    void OnEnable()
    {
        if (started && hovered)
            OnHover(UICamera.IsHovered(gameObject));
    }

    // Snaps back, so a button switched off mid-turn does not stay turned.
    void OnDisable()
    {
        if (!started || turnTarget == null)
            return;
        UIRotationTween tween = turnTarget.GetComponent<UIRotationTween>();
        if (tween != null)
        {
            tween.rotation = restRotation;
            tween.enabled = false;
        }
    }

    void TurnTo(Quaternion rotation)
    {
        UIRotationTween.Launch(turnTarget.gameObject, turnTime, rotation).easing = UITweener.Easing.EaseInOut;
    }

    void OnHover(bool isOver)
    {
        if (!enabled)
            return;
        Start();
        TurnTo(isOver ? restRotation * Quaternion.FromEulerDegrees(hoverAngles) : restRotation);
        hovered = isOver;
    }

    void OnPress(bool isPressed)
    {
        if (!enabled)
            return;
        Start();
        if (isPressed)
            TurnTo(restRotation * Quaternion.FromEulerDegrees(pressAngles));
        else
            TurnTo(UICamera.IsHovered(gameObject) ? restRotation * Quaternion.FromEulerDegrees(hoverAngles) : restRotation);
    }
}
