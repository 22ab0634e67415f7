using OrvunEngine;

// Moves the object's world position, world rotation and local scale towards another transform,
// from a second one or from where the object stood at its first sample.
public class UITransformTween : UITweener
{
    public Transform from;
    public Transform to;
    public bool reparentAtEnd;
    Transform ownTransform;
    Vector3 startPosition;
    Quaternion startRotation;
    Vector3 startScale;

    protected override void ApplyFactor(float factor, bool finished)
    {
        if (to == null)
            return;
        if (ownTransform == null)
        {
            ownTransform = transform;
            startPosition = ownTransform.position;
            startRotation = ownTransform.rotation;
            startScale = ownTransform.localScale;
        }
        Vector3 position = from != null ? from.position : startPosition;
        Quaternion rotation = from != null ? from.rotation : startRotation;
        Vector3 scale = from != null ? from.localScale : startScale;
        ownTransform.position = position * (1f - factor) + to.position * factor;
        ownTransform.localScale = scale * (1f - factor) + to.localScale * factor;
        ownTransform.rotation = Quaternion.Slerp(rotation, to.rotation, factor);
        if (reparentAtEnd && finished)
            ownTransform.parent = to;
    }

    public static UITransformTween Launch(GameObject target, float duration, Transform to)
    {
        return Launch(target, duration, null, to);
    }

    public static UITransformTween Launch(GameObject target, float duration, Transform from, Transform to)
    {
        UITransformTween tween = Launch<UITransformTween>(target, duration);
        tween.from = from;
        tween.to = to;
        tween.FinishLaunch(duration);
        return tween;
    }
}
