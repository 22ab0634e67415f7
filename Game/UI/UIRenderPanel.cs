using System;
using OrvunEngine;

// Turns the widgets below it into one draw call per material, rebuilt in its late update for the
// materials whose widgets changed.
public class UIRenderPanel : MonoBehaviour
{
    public enum InspectMode
    {
        HideBatches = 1,
        ShowBatches = 2,
    }

    public Action geometryChanged;
    BufferList<UIWidget> memberList = new BufferList<UIWidget>();
    BufferList<Material> pendingMaterials = new BufferList<Material>();
    BufferList<UIBatch> batches = new BufferList<UIBatch>();
    BufferList<Vector3> scratchPositions = new BufferList<Vector3>();
    BufferList<Vector3> scratchNormals = new BufferList<Vector3>();
    BufferList<Vector4> scratchTangents = new BufferList<Vector4>();
    BufferList<Vector2> scratchTexCoords = new BufferList<Vector2>();
    BufferList<Color32> scratchColors = new BufferList<Color32>();
    GameObject cachedObject;
    Transform cachedTransformRef;
    Camera renderCamera;
    UIRenderPanel[] childPanels;
    public bool emitNormals;
    public bool useDepthPass;
    public bool staticWidgets;
    public bool alwaysCull;
    public Matrix4x4 worldToPanel = Matrix4x4.identity;
    float panelAlpha = 1f;
    InspectMode panelInspectMode = InspectMode.HideBatches;
    public UIClipMode panelClipMode;
    public Vector4 panelClipRect;
    public Vector2 panelClipFeather = new Vector2(40f, 40f);
    int lastLayer = -1;
    bool resortPending;
    float cullHoldUntil;
    float frameTime;
    float boundsStamp;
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

    public Camera drawingCamera
    {
        get { return renderCamera; }
    }

    public float alpha
    {
        get { return panelAlpha; }
        set
        {
            if (float.IsNaN(value))
                return;
            float clamped = Mathf.ClampToUnitRange(value);
            if (clamped == panelAlpha)
                return;
            panelAlpha = clamped;
            for (int i = 0; i < batches.count; ++i)
                InvalidateMaterial(batches[i].material, false);
            for (int i = 0; i < memberList.count; ++i)
                memberList[i].Invalidate();
        }
    }

    public InspectMode inspectMode
    {
        get { return panelInspectMode; }
        set
        {
            if (panelInspectMode == value)
                return;
            panelInspectMode = value;
            BufferList<UIBatch> live = liveBatches;
            int count = live.count;
            for (int i = 0; i < count; ++i)
            {
                GameObject go = live[i].gameObject;
                UIHelper.SetSelfActive(go, false);
                go.hideFlags = BatchHideFlags();
                UIHelper.SetSelfActive(go, true);
            }
        }
    }

    HideFlags BatchHideFlags()
    {
        return panelInspectMode == InspectMode.ShowBatches ? HideFlags.DontSave | HideFlags.NotEditable
                                                           : HideFlags.HideAndDontSave;
    }

    public UIClipMode clipMode
    {
        get { return panelClipMode; }
        set
        {
            if (panelClipMode == value)
                return;
            panelClipMode = value;
            boundsStamp = 0f;
            PushSettingsToBatches();
        }
    }

    // The first change holds nothing; later ones keep widgets unculled for 0.15 s, so scrolling
    // does not rebuild geometry every frame as widgets cross the edge.
    public Vector4 clipRect
    {
        get { return panelClipRect; }
        set
        {
            if (!(panelClipRect != value))
                return;
            cullHoldUntil = cullHoldUntil == 0f ? 0.001f : UIToolkitClock.realTime + 0.15f;
            panelClipRect = value;
            boundsStamp = 0f;
            PushSettingsToBatches();
        }
    }

    public Vector2 clipFeather
    {
        get { return panelClipFeather; }
        set
        {
            if (!(panelClipFeather != value))
                return;
            panelClipFeather = value;
            PushSettingsToBatches();
        }
    }

    public BufferList<UIBatch> liveBatches
    {
        get
        {
            for (int i = batches.count - 1; i >= 0; --i)
                if (batches[i] == null)
                    batches.RemoveAt(i);
            return batches;
        }
    }

    public bool needsResort
    {
        get { return resortPending; }
    }

    public bool IsMaterialPending(Material material)
    {
        return pendingMaterials.Contains(material);
    }

    public void SetAlphaInChildren(float value, bool refreshCache)
    {
        if (refreshCache || childPanels == null)
            childPanels = GetComponentsInSubtree<UIRenderPanel>(true);
        foreach (UIRenderPanel child in childPanels)
            child.alpha = value;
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

    // The camera's pixel size, else the screen's, stands for a clip width or height of 0.
    // A clip of no width or height stands for the drawing camera's pixels, else the screen's.
    public Vector2 ClipSize()
    {
        float width = panelClipRect.z;
        float height = panelClipRect.w;
        if (width == 0f)
            width = renderCamera != null ? renderCamera.pixelWidth : Screen.width;
        if (height == 0f)
            height = renderCamera != null ? renderCamera.pixelHeight : Screen.height;
        return new Vector2(width, height);
    }

    void RefreshClipBounds()
    {
        if (frameTime != 0f && boundsStamp == frameTime)
            return;
        boundsStamp = frameTime;
        worldToPanel = ownTransform.worldToLocalMatrix;
        if (panelClipMode == UIClipMode.None)
            return;
        Vector2 size = ClipSize() * 0.5f;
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

    public UIBatch FindBatch(Material material, bool create)
    {
        BufferList<UIBatch> live = liveBatches;
        for (int i = 0; i < live.count; ++i)
            if (live[i].material == material)
                return live[i];
        if (!create)
            return null;
        GameObject go = new GameObject(UIToolkitText.BatchObjectPrefix + material.name + UIToolkitText.BatchObjectSuffix);
        DontDestroyOnLoad(go);
        go.layer = ownGameObject.layer;
        UIBatch batch = go.AddComponent<UIBatch>();
        batch.material = material;
        batches.Add(batch);
        return batch;
    }

    public void RebuildBatch(Material material)
    {
        for (int i = 0; i < memberList.count;)
        {
            UIWidget widget = memberList[i];
            if (widget == null)
            {
                memberList.RemoveAt(i);
                continue;
            }
            if (widget.material == material && widget.isDrawn)
            {
                if (widget.panel != this)
                {
                    memberList.RemoveAt(i);
                    continue;
                }
                widget.CopyGeometryTo(scratchPositions, scratchTexCoords, scratchColors,
                                      emitNormals ? scratchNormals : null, emitNormals ? scratchTangents : null);
            }
            ++i;
        }
        if (scratchPositions.count > 0)
        {
            UIBatch batch = FindBatch(material, true);
            batch.usesDepthPass = useDepthPass && panelClipMode == UIClipMode.None;
            batch.Fill(scratchPositions, emitNormals ? scratchNormals : null, emitNormals ? scratchTangents : null,
                       scratchTexCoords, scratchColors);
        }
        else
        {
            UIBatch batch = FindBatch(material, false);
            if (batch != null)
            {
                batches.Remove(batch);
                UIHelper.DiscardObject(batch.gameObject);
            }
        }
        scratchPositions.Clear();
        scratchNormals.Clear();
        scratchTangents.Clear();
        scratchTexCoords.Clear();
        scratchColors.Clear();
    }

    // Batches get half sizes; without clipping, the half screen.
    public void PushSettingsToBatches()
    {
        if (batches.count == 0)
            return;
        Vector4 range = Vector4.zero;
        if (panelClipMode != UIClipMode.None)
            range = new Vector4(panelClipRect.x, panelClipRect.y, panelClipRect.z * 0.5f, panelClipRect.w * 0.5f);
        if (range.z == 0f)
            range.z = Screen.width * 0.5f;
        if (range.w == 0f)
            range.w = Screen.height * 0.5f;
        int platform = UIToolkitPlatform.platformCode;
        if (platform == 2 || platform == 5 || platform == 7)
        {
            range.x -= 0.5f;
            range.y += 0.5f;
        }
        Transform t = ownTransform;
        int count = batches.count;
        for (int i = 0; i < count; ++i)
        {
            UIBatch batch = batches[i];
            batch.clipMode = panelClipMode;
            batch.clipRect = range;
            batch.clipFeather = panelClipFeather;
            batch.usesDepthPass = useDepthPass && panelClipMode == UIClipMode.None;
            Transform bt = batch.ownTransform;
            bt.position = t.position;
            bt.rotation = t.rotation;
            bt.localScale = t.lossyScale;
        }
    }

    public void RebuildNow()
    {
        foreach (UIWidget widget in GetComponentsInSubtree<UIWidget>())
            widget.Update();
        LateUpdate();
    }

    public Vector3 OffsetToFit(Vector3 min, Vector3 max)
    {
        Vector2 h = ClipSize() * 0.5f;
        Vector2 areaMin = new Vector2(panelClipRect.x - h.x, panelClipRect.y - h.y);
        Vector2 areaMax = new Vector2(panelClipRect.x + h.x, panelClipRect.y + h.y);
        if (panelClipMode == UIClipMode.SoftEdge)
        {
            areaMin += panelClipFeather;
            areaMax -= panelClipFeather;
        }
        Vector2 offset = UILayoutMath.KeepRectInside(new Vector2(min.x, min.y), new Vector2(max.x, max.y), areaMin,
                                                      areaMax);
        return new Vector3(offset.x, offset.y, 0f);
    }

    public bool FitTargetInside(Transform target, ref Bounds bounds, bool immediate)
    {
        Vector3 offset = OffsetToFit(bounds.min, bounds.max);
        if (!(offset.magnitude > 0f))
            return false;
        if (immediate)
        {
            target.localPosition += offset;
            bounds.center += offset;
            SpringPosition spring = target.GetComponent<SpringPosition>();
            if (spring != null)
                spring.enabled = false;
        }
        else
        {
            SpringPosition spring = SpringPosition.Launch(target.gameObject, target.localPosition + offset, 13f);
            spring.useRealTime = true;
            spring.inWorldSpace = false;
        }
        return true;
    }

    public bool FitTargetInside(Transform target, bool immediate)
    {
        Bounds bounds = UILayoutMath.LocalBoundsOfWidgets(ownTransform, target);
        return FitTargetInside(target, ref bounds, immediate);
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

    // The event camera serving the layer draws it; any camera that draws the layer otherwise.
    void ResolveCamera()
    {
        UICamera eventCamera = UICamera.CameraForLayer(lastLayer);
        renderCamera = eventCamera != null ? eventCamera.ownCamera : UIHelper.CameraForLayer(lastLayer);
    }

    void Start()
    {
        lastLayer = ownGameObject.layer;
        ResolveCamera();
    }

    void OnEnable()
    {
        for (int i = 0; i < memberList.count;)
        {
            UIWidget widget = memberList[i];
            if (widget == null)
            {
                memberList.RemoveAt(i);
                continue;
            }
            InvalidateMaterial(widget.material, true);
            ++i;
        }
    }

    void OnDisable()
    {
        DiscardBatches();
    }

    // The batch objects survive level loads on their own, so the panel takes them with it.
    void OnDestroy()
    {
        DiscardBatches();
    }

    void DiscardBatches()
    {
        for (int i = batches.count - 1; i >= 0; --i)
            if (batches[i] != null)
                UIHelper.DiscardObject(batches[i].gameObject);
        batches.Clear();
        pendingMaterials.Clear();
    }

    void LateUpdate()
    {
        frameTime = UIToolkitClock.realTime;
        RefreshClipBounds();
        if (lastLayer != ownGameObject.layer)
        {
            lastLayer = ownGameObject.layer;
            ResolveCamera();
            ApplyLayerBelow(ownTransform, lastLayer);
            BufferList<UIBatch> live = liveBatches;
            for (int i = 0; i < live.count; ++i)
                live[i].gameObject.layer = lastLayer;
        }
        bool forceVisible = !alwaysCull && (panelClipMode == UIClipMode.None || frameTime < cullHoldUntil);
        int count = memberList.count;
        for (int i = 0; i < count; ++i)
        {
            UIWidget widget = memberList[i];
            if (widget.RefreshGeometry(this, forceVisible))
                AddPending(widget.material);
        }
        if (pendingMaterials.count > 0 && geometryChanged != null)
            geometryChanged();
        if (resortPending)
        {
            resortPending = false;
            memberList.Sort(UIWidget.CompareDepth);
        }
        int pending = pendingMaterials.count;
        for (int i = 0; i < pending; ++i)
            RebuildBatch(pendingMaterials[i]);
        PushSettingsToBatches();
        pendingMaterials.Clear();
    }
}
