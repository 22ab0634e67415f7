using OrvunEngine;

// Colours a widget, the renderer's own material and a light together, whichever of them exist.
public class UIColorTween : UITweener
{
    public Color from = Color.white;
    public Color to = Color.white;
    UIWidget ownWidget;
    Material ownMaterial;
    Light ownLight;

    void Awake()
    {
        ownWidget = GetComponentInSubtree<UIWidget>();
        Renderer r = GetComponent<Renderer>();
        if (r != null)
            ownMaterial = r.material;
        ownLight = GetComponent<Light>();
    }

    public Color color
    {
        get
        {
            if (ownWidget != null)
                return ownWidget.color;
            if (ownLight != null)
                return ownLight.color;
            return ownMaterial != null ? ownMaterial.color : Color.black;
        }
        set
        {
            if (ownWidget != null)
                ownWidget.color = value;
            if (ownMaterial != null)
                ownMaterial.color = value;
            if (ownLight != null)
            {
                ownLight.color = value;
                ownLight.enabled = value.r + value.g + value.b > 0.01f;
            }
        }
    }

    protected override void ApplyFactor(float factor, bool finished)
    {
        color = from + (to - from) * Mathf.ClampToUnitRange(factor);
    }

    public static UIColorTween Launch(GameObject target, float duration, Color color)
    {
        UIColorTween tween = Launch<UIColorTween>(target, duration);
        tween.from = tween.color;
        tween.to = color;
        tween.FinishLaunch(duration);
        return tween;
    }
}
