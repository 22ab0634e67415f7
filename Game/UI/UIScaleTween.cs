using OrvunEngine;

// Scales the object's local scale.
public class UIScaleTween : UITweener
{
    public Vector3 from = Vector3.one;
    public Vector3 to = Vector3.one;
    Transform ownTransform;
    public bool refreshLayoutTable;
    UILayoutTable layoutTable;

    public Vector3 scale
    {
        get { return CachedTransform(ref ownTransform).localScale; }
        set { CachedTransform(ref ownTransform).localScale = value; }
    }

    protected override void ApplyFactor(float factor, bool finished)
    {
        scale = from * (1f - factor) + to * factor;
        if (!refreshLayoutTable)
            return;
        // The table lays out once in its late update however many of its cells scaled this frame.
        if (layoutTable == null)
            layoutTable = UIHelper.FindUpwards<UILayoutTable>(gameObject);
        if (layoutTable == null)
            refreshLayoutTable = false;
        else
            layoutTable.repositionRequested = true;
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
