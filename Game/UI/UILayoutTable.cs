using System;
using System.Collections.Generic;
using OrvunEngine;

// Lays the object's children out in rows and columns sized by their widgets: a column as wide as its
// widest cell, a row as high as its highest, rows going down or up from the origin.
public class UILayoutTable : MonoBehaviour
{
    public enum Flow
    {
        Downward = 0,
        Upward = 1,
    }

    public Action onLaidOut;
    public int columns;
    public Flow flow = Flow.Downward;
    public Vector2 cellPadding = Vector2.zero;
    public bool sortByName;
    public bool skipInactive = true;
    public bool repositionRequested;
    public bool keepInsideClip;
    UIRenderPanel enclosingPanel;
    UIScrollPanel enclosingScroll;
    List<Transform> children = new List<Transform>();
    bool started;

    public List<Transform> GatherChildren()
    {
        if (children.Count == 0)
        {
            Transform own = transform;
            for (int i = 0; i < own.childCount; ++i)
            {
                Transform child = own.GetChild(i);
                if (child != null && child.gameObject != null &&
                    (!skipInactive || UIHelper.IsActive(child.gameObject)))
                    children.Add(child);
            }
            if (sortByName)
                children.Sort(UIGridLayout.CompareByName);
        }
        return children;
    }

    public void ArrangeChildren()
    {
        if (!started)
        {
            repositionRequested = true;
            return;
        }
        children.Clear();
        GatherChildren();
        if (children.Count > 0)
            LayOut(children);
        if (enclosingScroll != null)
        {
            enclosingScroll.RefreshBars(true);
            enclosingScroll.ConstrainToClip(true);
        }
        else if (enclosingPanel != null)
            enclosingPanel.FitTargetInside(transform, true);
        if (onLaidOut != null)
            onLaidOut();
    }

    void LayOut(List<Transform> list)
    {
        int n = list.Count;
        int perRow = columns > 0 ? columns : n;
        int rows = columns > 0 ? n / perRow + 1 : 1;
        Bounds[] cells = new Bounds[n];
        Bounds[] columnBounds = new Bounds[perRow];
        Bounds[] rowBounds = new Bounds[rows];
        int c = 0;
        int r = 0;
        for (int i = 0; i < n; ++i)
        {
            Transform child = list[i];
            Bounds b = UILayoutMath.LocalBoundsOfWidgets(child);
            Vector3 scale = child.localScale;
            b.SetMinMax(Vector3.Scale(b.min, scale), Vector3.Scale(b.max, scale));
            cells[i] = b;
            columnBounds[c].GrowToInclude(b);
            rowBounds[r].GrowToInclude(b);
            if (++c >= perRow && columns > 0)
            {
                c = 0;
                ++r;
            }
        }
        Vector2 p = cellPadding;
        c = 0;
        r = 0;
        float ox = 0f;
        float oy = 0f;
        for (int i = 0; i < n; ++i)
        {
            Transform child = list[i];
            Bounds b = cells[i];
            Bounds k = columnBounds[c];
            Bounds q = rowBounds[r];
            Vector3 pos = child.localPosition;
            pos.x = ox + b.extents.x - b.center.x + (b.min.x - k.min.x) + p.x;
            // Upward rows mirror downward ones: the cell's bottom at the row's, a lower cell centred.
            if (flow == Flow.Downward)
                pos.y = -oy - b.extents.y - b.center.y + (b.size.y - q.size.y) * 0.5f - p.y;
            else
                pos.y = oy + b.extents.y - b.center.y + (q.size.y - b.size.y) * 0.5f + p.y;
            child.localPosition = pos;
            ox += k.size.x + 2f * p.x;
            if (++c >= perRow && columns > 0)
            {
                c = 0;
                ++r;
                ox = 0f;
                oy += q.size.y + 2f * p.y;
            }
        }
    }

    void Start()
    {
        started = true;
        if (keepInsideClip)
        {
            enclosingPanel = UIHelper.FindUpwards<UIRenderPanel>(gameObject);
            enclosingScroll = UIHelper.FindUpwards<UIScrollPanel>(gameObject);
        }
        ArrangeChildren();
    }

    void LateUpdate()
    {
        if (!repositionRequested)
            return;
        repositionRequested = false;
        ArrangeChildren();
    }
}
