using OrvunEngine;

namespace OrvunGame.Effects
{
// Fits a clipped toolkit panel laid out for a design width or height to the device's screen: the
// panel keeps its scale and its clip rectangle widens (or heightens) by screen / design size.
public class PanelScreenFit : MonoBehaviour
{
    public const string FitMethod = "Fit";
    const float kFitDelay = 0.01f;

    public FitAxis fitAxis;
    public float designSize;
    public Transform savedParent;
    public Transform firstChild;
    public UIRenderPanel panel;
    public float baseScale;
    public float widthFactor;
    public float heightFactor;

    void Start()
    {
        Invoke(FitMethod, kFitDelay);
    }

    void Fit()
    {
        // A design size of 0 would make the clip rectangle infinite.
        if (designSize == 0f)
        {
            Debug.LogWarning("PanelScreenFit on " + name + ": designSize is 0, so the panel is not fitted; set the " +
                             "screen extent it was laid out for.");
            return;
        }
        savedParent = transform.parent;
        firstChild = transform.GetChild(0);
        panel = GetComponent<UIRenderPanel>();
        transform.parent = null;
        firstChild.parent = null;
        if (fitAxis == FitAxis.Width)
        {
            widthFactor = Screen.width / designSize;
            heightFactor = 1f;
            baseScale = transform.localScale.y;
        }
        else if (fitAxis == FitAxis.Height)
        {
            widthFactor = 1f;
            heightFactor = Screen.height / designSize;
            baseScale = transform.localScale.x;
        }
        transform.localScale = new Vector3(baseScale, baseScale, baseScale);
        transform.parent = savedParent;
        firstChild.parent = transform;
        Vector4 clip = panel.clipRect;
        panel.clipRect = new Vector4(clip.x, clip.y, clip.z * widthFactor, clip.w * heightFactor);
    }
}
}
