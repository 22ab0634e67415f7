using OrvunEngine;

// Moves the object's local position.
public class UIPositionTween : UITweener
{
    public Vector3 from = Vector3.zero;
    public Vector3 to = Vector3.zero;
    Transform ownTransform;

    public Vector3 position
    {
        get { return CachedTransform(ref ownTransform).localPosition; }
        set { CachedTransform(ref ownTransform).localPosition = value; }
    }

    protected override void ApplyFactor(float factor, bool finished)
    {
        position = from * (1f - factor) + to * factor;
    }

    public static UIPositionTween Launch(GameObject target, float duration, Vector3 position)
    {
        UIPositionTween tween = Launch<UIPositionTween>(target, duration);
        tween.from = tween.position;
        tween.to = position;
        tween.FinishLaunch(duration);
        return tween;
    }
}
