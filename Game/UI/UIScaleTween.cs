using OrvunEngine;

// Scales the object's local scale.
public class UIScaleTween : UITweener
{
    public Vector3 from = Vector3.one;
    public Vector3 to = Vector3.one;
    Transform ownTransform;

    public Vector3 scale
    {
        get { return CachedTransform(ref ownTransform).localScale; }
        set { CachedTransform(ref ownTransform).localScale = value; }
    }

    protected override void ApplyFactor(float factor, bool finished)
    {
        scale = from * (1f - factor) + to * factor;
    }

    public static UIScaleTween Launch(GameObject target, float duration, Vector3 scale)
    {
        UIScaleTween tween = Launch<UIScaleTween>(target, duration);
        tween.from = tween.scale;
        tween.to = scale;
        tween.FinishLaunch(duration);
        return tween;
    }
}
