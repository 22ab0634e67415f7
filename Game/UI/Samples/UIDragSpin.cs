using System;
using OrvunEngine;

// Turns its target (or itself) about the vertical axis as the pointer drags across it; a drag is
// never a click.
public class UIDragSpin : MonoBehaviour
{
    public Action<GameObject> clickCallback;
    public Transform spinTarget;
    Transform ownTransform;
    public float spinSpeed = 1f;

    void Start()
    {
        ownTransform = transform;
    }

    void OnDrag(Vector2 delta)
    {
        if (UICamera.activePointer != null)
            UICamera.activePointer.clickMode = UICamera.ClickMode.Suppressed;
        Transform target = spinTarget != null ? spinTarget : ownTransform;
        if (target == null)
            target = transform;
        target.localRotation = Quaternion.FromEulerDegrees(0f, -0.5f * delta.x * spinSpeed, 0f) * target.localRotation;
    }

    void OnClick()
    {
        if (clickCallback != null)
            clickCallback(gameObject);
    }
}
