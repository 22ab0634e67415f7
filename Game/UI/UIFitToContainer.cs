using OrvunEngine;

// Scales its object every frame to fill, or keep a proportion of, a panel's clip area, a widget's
// rectangle or a camera's viewport in the virtual pixels of the scale root above.
public class UIFitToContainer : MonoBehaviour
{
    public enum FitStyle
    {
        Off = 0,
        Width = 1,
        Height = 2,
        Both = 3,
        FromHeight = 4,
        Cover = 5,
        Contain = 6,
    }

    public Camera viewCamera;
    public UIWidget containerWidget;
    public UIRenderPanel containerPanel;
    Transform cachedTransformRef;
    UIScaleRoot scaleRoot;
    Animation animationRef;
    public FitStyle fitStyle = FitStyle.Off;
    public Vector2 sizeFraction = Vector2.one;
    public Vector2 naturalSize = Vector2.one;
    Rect containerRect;

    void Awake()
    {
        animationRef = GetComponent<Animation>();
        containerRect = new Rect();
        cachedTransformRef = transform;
    }

    void Start()
    {
        if (viewCamera == null)
            viewCamera = UIHelper.CameraForLayer(gameObject.layer);
        scaleRoot = UIHelper.FindUpwards<UIScaleRoot>(gameObject);
    }

    void Update()
    {
        if ((animationRef != null && animationRef.isPlaying) || fitStyle == FitStyle.Off)
            return;
        float adjust = 1f;
        if (containerPanel != null)
        {
            if (containerPanel.clipMode == UIClipMode.None)
                containerRect = new Rect(-Screen.width * 0.5f, -Screen.height * 0.5f, Screen.width, Screen.height);
            else
                containerRect = UIScreenAnchor.ClipArea(containerPanel);
        }
        else if (containerWidget != null)
            containerRect = UIScreenAnchor.WidgetRect(containerWidget);
        else if (viewCamera != null)
        {
            containerRect = viewCamera.pixelRect;
            if (scaleRoot != null)
                adjust = scaleRoot.pixelScaleFactor;
        }
        else
            return;
        float w = containerRect.width;
        float h = containerRect.height;
        if (adjust != 1f && h > 1f)
        {
            float k = scaleRoot.activeHeight / h;
            w *= k;
            h *= k;
        }
        Vector3 current = cachedTransformRef.localScale;
        Vector3 scale = current;
        if (Fit(w, h, ref scale) && scale != current)
            cachedTransformRef.localScale = scale;
    }

    // False when the container or the natural size leaves no finite scale (a collapsed panel, a
    // zero viewport): the scale then stays as it was.
    bool Fit(float w, float h, ref Vector3 scale)
    {
        bool proportional = fitStyle == FitStyle.Cover || fitStyle == FitStyle.Contain;
        if (proportional && !(h > 0f && naturalSize.x != 0f && naturalSize.y != 0f))
            return false;
        float x = scale.x;
        float y = scale.y;
        float aspect = naturalSize.x / naturalSize.y;
        if (fitStyle == FitStyle.FromHeight)
        {
            x = sizeFraction.x * h;
            y = sizeFraction.y * h;
        }
        else if (proportional && (fitStyle == FitStyle.Cover ? w / h <= aspect : w / h >= aspect))
        {
            x = naturalSize.x * (h / naturalSize.y);
            y = h;
        }
        else if (proportional)
        {
            x = w;
            y = naturalSize.y * (w / naturalSize.x);
        }
        else
        {
            if (fitStyle == FitStyle.Width || fitStyle == FitStyle.Both)
                x = sizeFraction.x * w;
            if (fitStyle == FitStyle.Height || fitStyle == FitStyle.Both)
                y = sizeFraction.y * h;
        }
        if (float.IsNaN(x) || float.IsInfinity(x) || float.IsNaN(y) || float.IsInfinity(y))
            return false;
        scale = new Vector3(x, y, scale.z);
        return true;
    }
}
