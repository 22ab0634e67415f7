using System;
using OrvunEngine;

// The base of everything the toolkit draws: subclasses only add the geometry they emit.
public class UIWidget : MonoBehaviour
{
    public Material assignedMaterial;
    Texture cachedTexture;
    GameObject cachedObject;
    Transform cachedTransformRef;
    UIRenderPanel ownerPanel;
    UIMeshData meshData = new UIMeshData();
    public Color tint = Color.white;
    public UIPivot pivotPoint = UIPivot.Center;
    public int drawDepth;
    bool needsRebuild = true;
    Matrix4x4 localToPanel;
    bool visibleInPanel = true;
    float lastFinalAlpha;
    bool lastForceVisible;
    Vector3 lastCorner0;
    Vector3 lastCorner1;

    public virtual void FillGeometry(BufferList<Vector3> positions, BufferList<Vector2> texCoords,
                                     BufferList<Color32> colors)
    {
    }

    protected virtual void OnStartHook()
    {
    }

    public virtual bool prefersPixelSnap
    {
        get { return false; }
    }

    public virtual bool retainsMaterial
    {
        get { return false; }
    }

    public virtual Vector4 sliceBorder
    {
        get { return Vector4.zero; }
    }

    public virtual Vector4 edgeInset
    {
        get { return Vector4.zero; }
    }

    public virtual Vector2 contentSize
    {
        get { return Vector2.one; }
    }

    public virtual void SnapToPixels()
    {
        Transform t = ownTransform;
        Vector3 scale = new Vector3(Mathf.RoundAsInt(t.localScale.x), Mathf.RoundAsInt(t.localScale.y), 1f);
        Vector3 position = t.localPosition;
        position.z = Mathf.RoundAsInt(position.z);
        if (Mathf.RoundAsInt(scale.x) % 2 == 1 && IsHorizontalCentre(pivotPoint))
            position.x = Mathf.FloorAsInt(position.x) + 0.5f;
        else
            position.x = Mathf.RoundAsInt(position.x);
        if (Mathf.RoundAsInt(scale.y) % 2 == 1 && IsVerticalCentre(pivotPoint))
            position.y = Mathf.CeilingAsInt(position.y) - 0.5f;
        else
            position.y = Mathf.RoundAsInt(position.y);
        t.localPosition = position;
        t.localScale = scale;
    }

    protected static bool IsHorizontalCentre(UIPivot pivot)
    {
        return pivot == UIPivot.Top || pivot == UIPivot.Center || pivot == UIPivot.Bottom;
    }

    protected static bool IsVerticalCentre(UIPivot pivot)
    {
        return pivot == UIPivot.Left || pivot == UIPivot.Center || pivot == UIPivot.Right;
    }

    protected static bool IsRight(UIPivot pivot)
    {
        return pivot == UIPivot.TopRight || pivot == UIPivot.Right || pivot == UIPivot.BottomRight;
    }

    protected static bool IsBottom(UIPivot pivot)
    {
        return pivot == UIPivot.BottomLeft || pivot == UIPivot.Bottom || pivot == UIPivot.BottomRight;
    }

    public virtual void Update()
    {
        if (ownerPanel == null)
            AttachToPanel();
    }

    protected virtual void OnEnable()
    {
        needsRebuild = true;
        if (!retainsMaterial)
        {
            assignedMaterial = null;
            cachedTexture = null;
        }
        ownerPanel = null;
    }

    protected virtual void Awake()
    {
        cachedObject = gameObject;
    }

    public virtual void NotifyChanged()
    {
        needsRebuild = true;
        if (ownerPanel != null && enabled && UIHelper.IsActive(gameObject) && !UIToolkitPlatform.isPlaying &&
            material != null)
        {
            ownerPanel.Register(this);
            SyncLayerWithPanel();
        }
    }

    public virtual Texture mainTexture
    {
        get
        {
            Material m = material;
            if (m != null)
            {
                if (m.mainTexture != null)
                    cachedTexture = m.mainTexture;
                else if (cachedTexture != null)
                {
                    DetachFromPanel();
                    m.mainTexture = cachedTexture;
                    if (enabled)
                        AttachToPanel();
                }
            }
            return cachedTexture;
        }
        set
        {
            Material m = material;
            if (m != null && m.mainTexture == value)
                return;
            DetachFromPanel();
            cachedTexture = value;
            if (m != null)
            {
                m.mainTexture = value;
                if (enabled)
                    AttachToPanel();
            }
        }
    }

    public virtual Material material
    {
        get { return assignedMaterial; }
        set
        {
            if (assignedMaterial == value)
                return;
            if (assignedMaterial != null && ownerPanel != null)
                ownerPanel.Unregister(this);
            ownerPanel = null;
            assignedMaterial = value;
            cachedTexture = null;
            if (value != null)
                AttachToPanel();
        }
    }

    protected void DetachFromPanel()
    {
        if (ownerPanel != null)
            ownerPanel.Unregister(this);
        ownerPanel = null;
    }

    // For subclasses that hold their texture themselves and write the material directly.
    protected void CacheTexture(Texture value)
    {
        cachedTexture = value;
    }

    public Color color
    {
        get { return tint; }
        set
        {
            if (!tint.Equals(value))
            {
                tint = value;
                needsRebuild = true;
            }
        }
    }

    public float alpha
    {
        get { return tint.a; }
        set { color = new Color(tint.r, tint.g, tint.b, value); }
    }

    // Keeps the widget's top-left corner where it was on screen.
    public UIPivot pivot
    {
        get { return pivotPoint; }
        set
        {
            if (pivotPoint == value)
                return;
            Vector3 before = UILayoutMath.WidgetWorldCorners(this)[0];
            pivotPoint = value;
            needsRebuild = true;
            Vector3 after = UILayoutMath.WidgetWorldCorners(this)[0];
            Transform t = ownTransform;
            Vector3 world = t.position;
            float keptZ = t.localPosition.z;
            t.position = new Vector3(world.x + before.x - after.x, world.y + before.y - after.y, world.z);
            Vector3 local = t.localPosition;
            t.localPosition = new Vector3(Mathf.RoundAsInt(local.x), Mathf.RoundAsInt(local.y), keptZ);
        }
    }

    public int depth
    {
        get { return drawDepth; }
        set
        {
            if (drawDepth == value)
                return;
            drawDepth = value;
            if (ownerPanel != null)
                ownerPanel.InvalidateMaterial(material, true);
        }
    }

    public UIRenderPanel panel
    {
        get
        {
            if (ownerPanel == null)
                AttachToPanel();
            return ownerPanel;
        }
        set { ownerPanel = value; }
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

    public float effectiveAlpha
    {
        get
        {
            if (ownerPanel == null)
                AttachToPanel();
            return ownerPanel != null ? tint.a * ownerPanel.alpha : tint.a;
        }
    }

    public bool isDrawn
    {
        get { return visibleInPanel && effectiveAlpha > 0.001f; }
    }

    public Vector2 pivotShift
    {
        get
        {
            Vector4 e = edgeInset;
            float x = IsHorizontalCentre(pivotPoint) ? (e.x - e.z - 1f) * 0.5f : IsRight(pivotPoint) ? -1f - e.z : e.x;
            float y = IsVerticalCentre(pivotPoint) ? (e.w - e.y + 1f) * 0.5f : IsBottom(pivotPoint) ? 1f + e.w : -e.y;
            return new Vector2(x, y);
        }
    }

    // The drawn rectangle in local space: min is the top-left corner (x0, y0), max the bottom-right (x1, y1).
    public Rect localRect
    {
        get
        {
            Vector2 s = contentSize;
            Vector2 p = pivotShift;
            Vector4 e = edgeInset;
            float x0 = p.x * s.x - e.x;
            float y0 = p.y * s.y + e.y;
            Rect r = new Rect();
            r.minX = x0;
            r.minY = y0;
            r.maxX = x0 + s.x + e.x + e.z;
            r.maxY = y0 - s.y - e.y - e.w;
            return r;
        }
    }

    public void Invalidate()
    {
        needsRebuild = true;
    }

    protected bool rebuildPending
    {
        get { return needsRebuild; }
    }

    public void AttachToPanel()
    {
        if (ownerPanel != null || !enabled || !UIHelper.IsActive(gameObject) || material == null)
            return;
        ownerPanel = UIRenderPanel.FindResponsible(ownTransform);
        if (ownerPanel != null)
        {
            SyncLayerWithPanel();
            ownerPanel.Register(this);
            needsRebuild = true;
        }
    }

    public void SyncLayerWithPanel()
    {
        if (ownerPanel != null && ownerPanel.ownGameObject.layer != ownGameObject.layer)
        {
            Debug.LogWarning(UIToolkitText.LayerMoved, this);
            ownGameObject.layer = ownerPanel.ownGameObject.layer;
        }
    }

    public void RecheckPanel()
    {
        if (ownerPanel == null || UIRenderPanel.FindResponsible(ownTransform) == ownerPanel)
            return;
        ownerPanel.Unregister(this);
        if (!retainsMaterial || UIToolkitPlatform.isPlaying)
            material = null;
        ownerPanel = null;
        AttachToPanel();
    }

    Matrix4x4 ComputeLocalToPanel(UIRenderPanel target)
    {
        return target.worldToPanel * ownTransform.localToWorldMatrix;
    }

    public bool RefreshGeometry(UIRenderPanel target, bool forceVisible)
    {
        if (material == null || target == null)
            return false;
        ownerPanel = target;
        float a = effectiveAlpha;
        bool alphaVisible = a > 0.001f;
        bool visible = forceVisible || visibleInPanel;
        bool matrixFresh = false;
        Transform t = ownTransform;
        if (t.hasChanged)
        {
            t.hasChanged = false;
            if (!target.staticWidgets)
            {
                localToPanel = ComputeLocalToPanel(target);
                matrixFresh = true;
                Rect r = localRect;
                Vector3 c0 = localToPanel.TransformPoint(new Vector3(r.minX, r.minY, 0f));
                Vector3 c1 = localToPanel.TransformPoint(new Vector3(r.maxX, r.maxY, 0f));
                if ((c0 - lastCorner0).squaredMagnitude > 0.000001f || (c1 - lastCorner1).squaredMagnitude > 0.000001f)
                {
                    needsRebuild = true;
                    lastCorner0 = c0;
                    lastCorner1 = c1;
                }
            }
            if (alphaVisible || lastForceVisible != forceVisible)
            {
                lastForceVisible = forceVisible;
                visible = forceVisible || target.IsWidgetVisible(this);
            }
        }
        else if (alphaVisible && lastForceVisible != forceVisible)
        {
            // Held culling keeps the widget whether or not it moved, as for a moved one above.
            lastForceVisible = forceVisible;
            visible = forceVisible || target.IsWidgetVisible(this);
        }
        if (visibleInPanel != visible)
        {
            visibleInPanel = visible;
            needsRebuild = true;
        }
        if (visibleInPanel && lastFinalAlpha != a)
            needsRebuild = true;
        lastFinalAlpha = a;
        if (!needsRebuild)
            return false;
        needsRebuild = false;
        if (isDrawn)
        {
            meshData.Clear();
            FillGeometry(meshData.positions, meshData.texCoords, meshData.colors);
            if (!meshData.isWellFormed)
            {
                // Unequal lists would make the panel's copy read past the shorter ones.
                Debug.LogError(string.Format(UIToolkitText.UnequalGeometry, UIHelper.ObjectPath(gameObject),
                                             meshData.positions.count, meshData.texCoords.count,
                                             meshData.colors.count), this);
                meshData.Clear();
                return true;
            }
            if (!meshData.holdsVertices)
                return true;
            Vector2 s = contentSize;
            Vector2 p = pivotShift;
            if (!matrixFresh)
                localToPanel = ComputeLocalToPanel(target);
            meshData.ShiftPositions(new Vector3(p.x * s.x, p.y * s.y, 0f));
            meshData.MapToPanel(localToPanel);
            return true;
        }
        if (meshData.holdsVertices)
        {
            meshData.Clear();
            return true;
        }
        return false;
    }

    public void CopyGeometryTo(BufferList<Vector3> positions, BufferList<Vector2> texCoords, BufferList<Color32> colors,
                               BufferList<Vector3> normals, BufferList<Vector4> tangents)
    {
        meshData.CopyTo(positions, texCoords, colors, normals, tangents);
    }

    static Comparison<UIWidget> depthDescending;

    // Widgets under the screen point, topmost first; none without an event camera for the root's layer.
    public static BufferList<UIWidget> PickAt(GameObject root, Vector2 screenPoint)
    {
        BufferList<UIWidget> result = new BufferList<UIWidget>();
        UICamera eventCamera = UICamera.CameraForLayer(root.layer);
        if (eventCamera == null)
            return result;
        Camera camera = eventCamera.ownCamera;
        foreach (UIWidget widget in root.GetComponentsInSubtree<UIWidget>())
            if (UILayoutMath.ScreenDistanceToWidget(UILayoutMath.WidgetWorldCorners(widget), screenPoint, camera) == 0f)
                result.Add(widget);
        if (depthDescending == null)
            depthDescending = CompareDepthDescending;
        result.Sort(depthDescending);
        return result;
    }

    public static int CompareDepth(UIWidget a, UIWidget b)
    {
        return a.drawDepth > b.drawDepth ? 1 : a.drawDepth < b.drawDepth ? -1 : 0;
    }

    public static int CompareDepthDescending(UIWidget a, UIWidget b)
    {
        return CompareDepth(b, a);
    }

    void Start()
    {
        OnStartHook();
        AttachToPanel();
    }

    void OnDisable()
    {
        if (retainsMaterial)
        {
            if (ownerPanel != null)
                ownerPanel.Unregister(this);
        }
        else
            material = null;
        ownerPanel = null;
    }

    void OnDestroy()
    {
        DetachFromPanel();
    }
}
