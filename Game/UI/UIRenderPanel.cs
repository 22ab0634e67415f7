using OrvunEngine;

// Batches the widgets below it. Here: registration, the panel values the widgets read, the
// visibility tests and the lookup of a widget's panel.
public class UIRenderPanel : MonoBehaviour
{
    BufferList<UIWidget> memberList = new BufferList<UIWidget>();
    BufferList<Material> pendingMaterials = new BufferList<Material>();
    GameObject cachedObject;
    Transform cachedTransformRef;
    public bool staticWidgets;
    public Matrix4x4 worldToPanel = Matrix4x4.identity;
    float panelAlpha = 1f;
    UIClipMode panelClipMode;
    Vector4 panelClipRect;
    bool resortPending;
    public Vector2 clipMin;
    public Vector2 clipMax;

    static float[] cornerScratch = new float[4];

    protected virtual void Awake()
    {
        cachedObject = gameObject;
        cachedTransformRef = transform;
    }

    public GameObject ownGameObject
    {
        get
        {
            if (cachedObject == null)
                cachedObject = gameObject;
            return cachedObject;
        }
    }

    public Transform ownTransform
    {
        get
        {
            if (cachedTransformRef == null)
                cachedTransformRef = transform;
            return cachedTransformRef;
        }
    }

    public BufferList<UIWidget> members
    {
        get { return memberList; }
    }

    public float alpha
    {
        get { return panelAlpha; }
    }

    // The batches these settings reach come with the draw calls.
    public UIClipMode clipMode
    {
        get { return panelClipMode; }
        set { panelClipMode = value; }
    }

    public Vector4 clipRect
    {
        get { return panelClipRect; }
        set { panelClipRect = value; }
    }

    public bool needsResort
    {
        get { return resortPending; }
    }

    public bool IsMaterialPending(Material material)
    {
        return pendingMaterials.Contains(material);
    }

    public void InvalidateMaterial(Material material, bool resort)
    {
        if (material == null)
            return;
        if (resort)
            resortPending = true;
        AddPending(material);
    }

    void AddPending(Material material)
    {
        if (!pendingMaterials.Contains(material))
            pendingMaterials.Add(material);
    }

    public void Register(UIWidget widget)
    {
        if (widget == null || memberList.Contains(widget))
            return;
        memberList.Add(widget);
        AddPending(widget.material);
        resortPending = true;
    }

    public void Unregister(UIWidget widget)
    {
        if (widget != null && memberList.Remove(widget) && widget.material != null)
            AddPending(widget.material);
    }

    void RefreshClipBounds()
    {
        worldToPanel = ownTransform.worldToLocalMatrix;
        if (panelClipMode == UIClipMode.None)
            return;
        Vector2 size = new Vector2(panelClipRect.z != 0f ? panelClipRect.z : Screen.width,
                                   panelClipRect.w != 0f ? panelClipRect.w : Screen.height) * 0.5f;
        clipMin = new Vector2(panelClipRect.x - size.x, panelClipRect.y - size.y);
        clipMax = new Vector2(panelClipRect.x + size.x, panelClipRect.y + size.y);
    }

    public bool IsPointVisible(Vector3 worldPoint)
    {
        if (panelAlpha < 0.001f)
            return false;
        if (panelClipMode == UIClipMode.None)
            return true;
        RefreshClipBounds();
        Vector3 p = worldToPanel.TransformPoint(worldPoint);
        return p.x >= clipMin.x && p.y >= clipMin.y && p.x <= clipMax.x && p.y <= clipMax.y;
    }

    // Touching edges count as visible; the clipping mode is not consulted.
    public bool IsRectVisible(Vector3 c0, Vector3 c1, Vector3 c2, Vector3 c3)
    {
        RefreshClipBounds();
        Vector3[] corners = { worldToPanel.TransformPoint(c0), worldToPanel.TransformPoint(c1),
                              worldToPanel.TransformPoint(c2), worldToPanel.TransformPoint(c3) };
        for (int i = 0; i < 4; ++i)
            cornerScratch[i] = corners[i].x;
        float minX = Mathf.Min(cornerScratch);
        float maxX = Mathf.Max(cornerScratch);
        for (int i = 0; i < 4; ++i)
            cornerScratch[i] = corners[i].y;
        float minY = Mathf.Min(cornerScratch);
        float maxY = Mathf.Max(cornerScratch);
        return !(maxX < clipMin.x || maxY < clipMin.y || minX > clipMax.x || minY > clipMax.y);
    }

    public bool IsWidgetVisible(UIWidget widget)
    {
        if (panelAlpha < 0.001f || !widget.enabled || !UIHelper.IsActive(widget.gameObject) ||
            widget.color.a < 0.001f)
            return false;
        if (panelClipMode == UIClipMode.None)
            return true;
        Vector2 s = widget.contentSize;
        Vector2 p = widget.pivotShift;
        float x0 = p.x * s.x;
        float y0 = p.y * s.y;
        float x1 = x0 + s.x;
        float y1 = y0 - s.y;
        Transform t = widget.ownTransform;
        return IsRectVisible(t.TransformPoint(x1, y1, 0f), t.TransformPoint(x1, y0, 0f), t.TransformPoint(x0, y1, 0f),
                             t.TransformPoint(x0, y0, 0f));
    }

    // Children with a panel of their own keep their layer, and so does everything below them.
    public static void ApplyLayerBelow(Transform transform, int layer)
    {
        for (int i = 0; i < transform.childCount; ++i)
        {
            Transform child = transform.GetChild(i);
            if (child.GetComponent<UIRenderPanel>() != null)
                continue;
            if (child.GetComponent<UIWidget>() != null)
                child.gameObject.layer = layer;
            ApplyLayerBelow(child, layer);
        }
    }

    public static UIRenderPanel FindResponsible(Transform transform, bool createIfMissing)
    {
        Transform current = transform;
        UIRenderPanel panel = current.GetComponent<UIRenderPanel>();
        while (panel == null && current.parent != null)
        {
            current = current.parent;
            panel = current.GetComponent<UIRenderPanel>();
        }
        if (panel == null && createIfMissing && current != transform)
        {
            panel = current.gameObject.AddComponent<UIRenderPanel>();
            ApplyLayerBelow(panel.ownTransform, panel.ownGameObject.layer);
        }
        return panel;
    }

    public static UIRenderPanel FindResponsible(Transform transform)
    {
        return FindResponsible(transform, true);
    }
}
