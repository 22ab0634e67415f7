using OrvunEngine;

// The one on-screen tip: a text over a frame that appears next to the pointer with a fade and a small
// zoom, sized to its text and kept on screen; an empty text fades it out. A frame whose placement
// cannot be computed (a parent of zero world scale, a camera of zero size) keeps the previous anchor,
// since the fade would otherwise carry a non-number into every later position. The tip keeps its own
// depth: the pointer's depth of 0 would put it on the camera's plane, in front of the near clip.
public class UIHoverTip : MonoBehaviour
{
    public static UIHoverTip current;

    public Camera tipCamera;
    public UITextBlock label;
    public UIWidget background;
    public Transform cachedTransformRef;
    public UIWidget[] fadeWidgets;
    public float fadeSpeed = 10f;
    public bool zoomWhileFading = true;
    public float targetVisibility;
    public float visibility;
    public Vector3 anchorPosition = Vector3.zero;
    public Vector3 anchorSize = Vector3.zero;

    public static void Show(string text)
    {
        if (current != null)
            current.ShowText(text);
    }

    public void ShowText(string text)
    {
        if (label == null)
            return;
        if (string.IsNullOrEmpty(text))
        {
            targetVisibility = 0f;
            return;
        }
        targetVisibility = 1f;
        label.text = text;
        Vector3 previous = anchorPosition;
        anchorPosition = Input.mousePosition;
        if (background != null)
        {
            Transform lt = label.transform;
            Vector3 lp = lt.localPosition;
            Vector3 ls = lt.localScale;
            Vector2 c = label.contentSize;
            Vector4 b = background.sliceBorder;
            anchorSize = new Vector3(c.x * ls.x + b.x + b.z + (lp.x - b.x) * 2f,
                                     c.y * ls.y + b.y + b.w + (-lp.y - b.y) * 2f, 1f);
            background.transform.localScale = anchorSize;
        }
        float width = Screen.width;
        float height = Screen.height;
        if (tipCamera != null)
        {
            Vector3 p = new Vector3(Mathf.ClampToUnitRange(anchorPosition.x / width),
                                    Mathf.ClampToUnitRange(anchorPosition.y / height), anchorPosition.z);
            Transform parent = cachedTransformRef.parent;
            float parentScale = parent != null ? parent.lossyScale.y : 1f;
            float ratio = tipCamera.orthographicSize / parentScale;
            float k = height * 0.5f / ratio;
            p.x = Mathf.Min(p.x, 1f - k * anchorSize.x / width);
            p.y = Mathf.Max(p.y, k * anchorSize.y / height);
            if (!Finite(p) || parentScale == 0f || ratio == 0f)
            {
                anchorPosition = previous;
                return;
            }
            float depth = cachedTransformRef.localPosition.z;
            cachedTransformRef.position = tipCamera.ViewportToWorldPoint(p);
            Vector3 local = cachedTransformRef.localPosition;
            local.z = depth;
            if (!Finite(local))
            {
                anchorPosition = previous;
                cachedTransformRef.localPosition = previous;
                return;
            }
            anchorPosition = new Vector3(Mathf.Round(local.x), Mathf.Round(local.y), local.z);
            cachedTransformRef.localPosition = anchorPosition;
            return;
        }
        if (anchorPosition.x + anchorSize.x > width)
            anchorPosition.x = width - anchorSize.x;
        if (anchorPosition.y - anchorSize.y < 0f)
            anchorPosition.y = anchorSize.y;
        anchorPosition.x -= width / 2f;
        anchorPosition.y -= height / 2f;
    }

    static bool Finite(Vector3 v)
    {
        return !float.IsNaN(v.x) && !float.IsInfinity(v.x) && !float.IsNaN(v.y) && !float.IsInfinity(v.y)
               && !float.IsNaN(v.z) && !float.IsInfinity(v.z);
    }

    void Awake()
    {
        current = this;
    }

    void OnDestroy()
    {
        if (current == this)
            current = null;
    }

    void Start()
    {
        cachedTransformRef = transform;
        fadeWidgets = GetComponentsInSubtree<UIWidget>(false);
        anchorPosition = cachedTransformRef.localPosition;
        anchorSize = cachedTransformRef.localScale;
        if (tipCamera == null)
            tipCamera = UIHelper.CameraForLayer(gameObject.layer);
        SetAlpha(0f);
    }

    void SetAlpha(float a)
    {
        foreach (UIWidget w in fadeWidgets)
        {
            Color c = w.color;
            c.a = a;
            w.color = c;
        }
    }

    void Update()
    {
        if (visibility == targetVisibility)
            return;
        visibility = Mathf.Lerp(visibility, targetVisibility, Time.deltaTime * fadeSpeed);
        if (Mathf.Abs(visibility - targetVisibility) < 0.001f)
            visibility = targetVisibility;
        SetAlpha(visibility * visibility);
        if (zoomWhileFading)
        {
            Vector3 offset = anchorSize * 0.25f;
            offset.y = -offset.y;
            cachedTransformRef.localPosition = Vector3.Lerp(anchorPosition + offset, anchorPosition, visibility);
            cachedTransformRef.localScale = Vector3.one * (1.5f - 0.5f * visibility);
        }
    }
}
