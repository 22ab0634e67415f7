using System;
using System.Collections.Generic;
using OrvunEngine;

// Places the object's children on a grid of fixed steps, a line at a time, growing right and down.
public class UIGridLayout : MonoBehaviour
{
    public enum Arrangement
    {
        Horizontal = 0,
        Vertical = 1,
    }

    public Arrangement arrangement = Arrangement.Horizontal;
    public int perLine;
    public float stepX = 200f;
    public float stepY = 200f;
    public bool layoutPending;
    public bool byName;
    public bool skipInactive = true;
    bool started;

    public static int CompareByName(Transform a, Transform b)
    {
        return string.Compare(a.gameObject.name, b.gameObject.name, StringComparison.CurrentCulture);
    }

    public void ArrangeChildren()
    {
        if (!started)
        {
            layoutPending = true;
            return;
        }
        Transform own = transform;
        List<Transform> children = new List<Transform>();
        for (int i = 0; i < own.childCount; ++i)
        {
            Transform child = own.GetChild(i);
            if (byName && (child == null || (skipInactive && !UIHelper.IsActive(child.gameObject))))
                continue;
            children.Add(child);
        }
        if (byName)
            children.Sort(CompareByName);
        int x = 0;
        int y = 0;
        foreach (Transform child in children)
        {
            if (child == null || (skipInactive && !UIHelper.IsActive(child.gameObject)))
                continue;
            float z = child.localPosition.z;
            child.localPosition = arrangement == Arrangement.Horizontal ? new Vector3(stepX * x, -stepY * y, z)
                                                                        : new Vector3(stepX * y, -stepY * x, z);
            ++x;
            if (perLine > 0 && x >= perLine)
            {
                x = 0;
                ++y;
            }
        }
        UIScrollPanel scroll = UIHelper.FindUpwards<UIScrollPanel>(gameObject);
        if (scroll != null)
            scroll.RefreshBars(true);
    }

    void Start()
    {
        started = true;
        ArrangeChildren();
    }

    void Update()
    {
        if (!layoutPending)
            return;
        layoutPending = false;
        ArrangeChildren();
    }
}
