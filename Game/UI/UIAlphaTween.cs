using OrvunEngine;

// Fades a widget, or the panel on the object when it has one.
public class UIAlphaTween : UITweener
{
    public float from = 1f;
    public float to = 1f;
    UIRenderPanel ownPanel;
    UIWidget ownWidget;

    void Awake()
    {
        ownPanel = GetComponent<UIRenderPanel>();
        if (ownPanel == null)
            ownWidget = GetComponentInSubtree<UIWidget>();
    }

    public float alpha
    {
        get
        {
            if (ownWidget != null)
                return ownWidget.alpha;
            return ownPanel != null ? ownPanel.alpha : 0f;
        }
        set
        {
            if (ownWidget != null)
                ownWidget.alpha = value;
            else if (ownPanel != null)
                ownPanel.alpha = value;
        }
    }

    protected override void ApplyFactor(float factor, bool finished)
    {
        alpha = from + (to - from) * Mathf.ClampToUnitRange(factor);
    }

    public static UIAlphaTween Launch(GameObject target, float duration, float alpha)
    {
        UIAlphaTween tween = Launch<UIAlphaTween>(target, duration);
        tween.from = tween.alpha;
        tween.to = alpha;
        tween.FinishLaunch(duration);
        return tween;
    }
}
