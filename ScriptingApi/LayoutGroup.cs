using System;
using System.Collections.Generic;

namespace OrvunEngine
{
// A row or column of laid-out entries. Widths are calculated for the whole tree before any height,
// so an entry's height may follow from its final width. Neighbouring margins collapse to the larger
// one; an unstyled group hands its children's outer margins on as its own.
internal class LayoutGroup : LayoutEntry
{
    public List<LayoutEntry> entries = new List<LayoutEntry>();
    public RectOffset ownMargin = new RectOffset();
    public bool isVertical = true;
    public bool originAtZero;
    public float spacing;
    public bool isWindow;
    public int windowID = -1;
    public int cursor;
    protected int stretchSumX = 100, stretchSumY = 100;
    // Set by options of the other axis: the group is then sized as if it had a style.
    public bool widthPaddingFlag, heightPaddingFlag;
    protected float childMinWidth = 100, childMaxWidth = 100, childMinHeight = 100, childMaxHeight = 100;

    public LayoutGroup() : base(0, 0, 0, 0, GUIStyle.none) {}

    public LayoutGroup(GUIStyle style, LayoutOption[] options) : base(0, 0, 0, 0, style)
    {
        if (options != null)
            ApplyOptions(options);
        CopyMargins(style);
    }

    void CopyMargins(GUIStyle style)
    {
        RectOffset m = style.margin;
        ownMargin.left = m.left;
        ownMargin.right = m.right;
        ownMargin.top = m.top;
        ownMargin.bottom = m.bottom;
    }

    public override RectOffset margin { get { return ownMargin; } }

    protected override void ApplyStyle(GUIStyle style)
    {
        base.ApplyStyle(style);
        CopyMargins(style);
    }

    public override void ApplyOptions(LayoutOption[] options)
    {
        if (options == null)
            return;
        base.ApplyOptions(options);
        foreach (LayoutOption option in options)
        {
            switch (option.kind)
            {
            case LayoutOption.Kind.FixedWidth:
            case LayoutOption.Kind.MinWidth:
            case LayoutOption.Kind.MaxWidth:
                heightPaddingFlag = true;
                break;
            case LayoutOption.Kind.FixedHeight:
            case LayoutOption.Kind.MinHeight:
            case LayoutOption.Kind.MaxHeight:
                widthPaddingFlag = true;
                break;
            case LayoutOption.Kind.Spacing:
                spacing = (int)option.value;
                break;
            }
        }
    }

    public void Add(LayoutEntry entry) { entries.Add(entry); }

    public void ResetCursor() { cursor = 0; }

    public LayoutEntry GetNext()
    {
        if (cursor < entries.Count)
            return entries[cursor++];
        throw new ArgumentException(ReplayMismatch());
    }

    public Rect PeekNext()
    {
        if (cursor < entries.Count)
            return entries[cursor].rect;
        throw new ArgumentException(ReplayMismatch());
    }

    string ReplayMismatch()
    {
        return "Getting control " + cursor + "'s position in a group with only " + entries.Count +
               " controls when doing " + Event.current.rawType +
               ": every event must ask for the same controls as the layout event.";
    }

    public Rect GetLast()
    {
        if (cursor == 0)
        {
            Debug.LogError("GetLastRect was called before any control of the group: call it after the control.");
            return placeholderRect;
        }
        if (cursor <= entries.Count)
            return entries[cursor - 1].rect;
        Debug.LogError("Getting the last control of " + cursor + " in a group with only " + entries.Count +
                       " controls when doing " + Event.current.type +
                       ": every event must ask for the same controls as the layout event.");
        return placeholderRect;
    }

    public override void CalculateWidth()
    {
        if (entries.Count == 0)
        {
            maxWidth = minWidth = style.padding.horizontal;
            return;
        }
        GUIStyle space = GUILayoutUtility.spaceStyle;
        childMinWidth = childMaxWidth = 0;
        stretchSumX = 0;
        bool first = true;
        int left = 0, right = 0;
        if (isVertical)
        {
            foreach (LayoutEntry child in entries)
            {
                child.CalculateWidth();
                if (child.style != space)
                {
                    RectOffset m = child.margin;
                    int ml = m.left, mr = m.right;
                    if (first)
                    {
                        left = ml;
                        right = mr;
                        first = false;
                    }
                    else
                    {
                        left = Mathf.Min(ml, left);
                        right = Mathf.Min(mr, right);
                    }
                    childMinWidth = Mathf.Max(child.minWidth + ml + mr, childMinWidth);
                    childMaxWidth = Mathf.Max(child.maxWidth + ml + mr, childMaxWidth);
                }
                stretchSumX += child.stretchWidth;
            }
            childMinWidth -= left + right;
            childMaxWidth -= left + right;
        }
        else
        {
            int last = 0;
            foreach (LayoutEntry child in entries)
            {
                child.CalculateWidth();
                if (child.style != space)
                {
                    RectOffset m = child.margin;
                    int gap = first ? 0 : Mathf.Max(last, m.left);
                    first = false;
                    childMinWidth += child.minWidth + spacing + gap;
                    childMaxWidth += child.maxWidth + spacing + gap;
                    last = m.right;
                }
                else
                {
                    childMinWidth += child.minWidth;
                    childMaxWidth += child.maxWidth;
                }
                stretchSumX += child.stretchWidth;
            }
            childMinWidth -= spacing;
            childMaxWidth -= spacing;
            left = entries[0].margin.left;
            right = last;
        }
        float padLeft = 0, padRight = 0;
        if (style != GUIStyle.none || widthPaddingFlag)
        {
            RectOffset padding = style.padding;
            padLeft = Mathf.Max(padding.left, left);
            padRight = Mathf.Max(padding.right, right);
        }
        else
        {
            ownMargin.left = left;
            ownMargin.right = right;
        }
        minWidth = Mathf.Max(minWidth, childMinWidth + padLeft + padRight);
        if (maxWidth == 0)
        {
            stretchWidth += stretchSumX + (style.stretchWidth ? 1 : 0);
            maxWidth = childMaxWidth + padLeft + padRight;
        }
        else
            stretchWidth = 0;
        maxWidth = Mathf.Max(maxWidth, minWidth);
        if (style.fixedWidth != 0)
        {
            maxWidth = minWidth = style.fixedWidth;
            stretchWidth = 0;
        }
    }

    public override void CalculateHeight()
    {
        if (entries.Count == 0)
        {
            maxHeight = minHeight = style.padding.vertical;
            return;
        }
        GUIStyle space = GUILayoutUtility.spaceStyle;
        childMinHeight = childMaxHeight = 0;
        stretchSumY = 0;
        bool first = true;
        int top = 0, bottom = 0;
        if (isVertical)
        {
            int last = 0;
            foreach (LayoutEntry child in entries)
            {
                child.CalculateHeight();
                if (child.style != space)
                {
                    RectOffset m = child.margin;
                    int gap = first ? 0 : Mathf.Max(last, m.top);
                    first = false;
                    childMinHeight += child.minHeight + spacing + gap;
                    childMaxHeight += child.maxHeight + spacing + gap;
                    last = m.bottom;
                }
                else
                {
                    childMinHeight += child.minHeight;
                    childMaxHeight += child.maxHeight;
                }
                stretchSumY += child.stretchHeight;
            }
            childMinHeight -= spacing;
            childMaxHeight -= spacing;
            top = entries[0].margin.top;
            bottom = last;
        }
        else
        {
            // A row compares its children's heights without their margins.
            foreach (LayoutEntry child in entries)
            {
                child.CalculateHeight();
                if (child.style != space)
                {
                    RectOffset m = child.margin;
                    int mt = m.top, mb = m.bottom;
                    if (first)
                    {
                        top = mt;
                        bottom = mb;
                        first = false;
                    }
                    else
                    {
                        top = Mathf.Min(mt, top);
                        bottom = Mathf.Min(mb, bottom);
                    }
                    childMinHeight = Mathf.Max(child.minHeight, childMinHeight);
                    childMaxHeight = Mathf.Max(child.maxHeight, childMaxHeight);
                }
                stretchSumY += child.stretchHeight;
            }
        }
        float padTop = 0, padBottom = 0;
        if (style != GUIStyle.none || heightPaddingFlag)
        {
            RectOffset padding = style.padding;
            padTop = Mathf.Max(padding.top, top);
            padBottom = Mathf.Max(padding.bottom, bottom);
        }
        else
        {
            ownMargin.top = top;
            ownMargin.bottom = bottom;
        }
        minHeight = Mathf.Max(minHeight, childMinHeight + padTop + padBottom);
        if (maxHeight == 0)
        {
            stretchHeight += stretchSumY + (style.stretchHeight ? 1 : 0);
            maxHeight = childMaxHeight + padTop + padBottom;
        }
        else
            stretchHeight = 0;
        maxHeight = Mathf.Max(maxHeight, minHeight);
        if (style.fixedHeight != 0)
        {
            maxHeight = minHeight = style.fixedHeight;
            stretchHeight = 0;
        }
    }

    public override void ArrangeHorizontally(float x, float width)
    {
        base.ArrangeHorizontally(x, width);
        if (originAtZero)
            x = 0;
        if (isVertical)
            PlaceAcross(x, width, true);
        else
            Distribute(x, width, true);
    }

    public override void ArrangeVertically(float y, float height)
    {
        base.ArrangeVertically(y, height);
        if (entries.Count == 0)
            return;
        if (originAtZero)
            y = 0;
        if (isVertical)
            Distribute(y, height, false);
        else
            PlaceAcross(y, height, false);
    }

    // Every child across the group's full extent on the axis, clamped to its limits unless it stretches.
    void PlaceAcross(float start, float extent, bool horizontal)
    {
        bool unstyled = style == GUIStyle.none;
        RectOffset padding = unstyled ? null : style.padding;
        float outerStart = start, outerExtent = extent;
        if (unstyled)
        {
            int before = horizontal ? ownMargin.left : ownMargin.top;
            int after = horizontal ? ownMargin.right : ownMargin.bottom;
            outerStart = start - before;
            outerExtent = extent + before + after;
        }
        foreach (LayoutEntry child in entries)
        {
            RectOffset m = child.margin;
            int before = horizontal ? m.left : m.top, after = horizontal ? m.right : m.bottom;
            float childStart, childExtent;
            if (unstyled)
            {
                childStart = outerStart + before;
                childExtent = outerExtent - before - after;
            }
            else
            {
                float lead = Mathf.Max(before, horizontal ? padding.left : padding.top);
                childStart = start + lead;
                childExtent = extent - Mathf.Max(after, horizontal ? padding.right : padding.bottom) - lead;
            }
            if (horizontal)
            {
                if (child.stretchWidth == 0)
                    childExtent = Mathf.Clamp(childExtent, child.minWidth, child.maxWidth);
                child.ArrangeHorizontally(childStart, childExtent);
            }
            else
            {
                if (child.stretchHeight == 0)
                    childExtent = Mathf.Clamp(childExtent, child.minHeight, child.maxHeight);
                child.ArrangeVertically(childStart, childExtent);
            }
        }
    }

    // The children one after another along the axis: each gets its minimum, the same share of the
    // room up to its maximum, and of what is left over a part by its stretch weight.
    void Distribute(float position, float extent, bool horizontal)
    {
        if (style != GUIStyle.none)
        {
            RectOffset padding = style.padding;
            float padBefore = horizontal ? padding.left : padding.top;
            float padAfter = horizontal ? padding.right : padding.bottom;
            if (entries.Count != 0)
            {
                RectOffset firstMargin = entries[0].margin, lastMargin = entries[entries.Count - 1].margin;
                padBefore = Mathf.Max(padBefore, horizontal ? firstMargin.left : firstMargin.top);
                padAfter = Mathf.Max(padAfter, horizontal ? lastMargin.right : lastMargin.bottom);
            }
            position += padBefore;
            extent -= padBefore + padAfter;
        }
        float childMin = horizontal ? childMinWidth : childMinHeight;
        float childMax = horizontal ? childMaxWidth : childMaxHeight;
        int stretchSum = horizontal ? stretchSumX : stretchSumY;
        float total = extent - spacing * (entries.Count - 1);
        float t = 0;
        if (childMin != childMax)
            t = Mathf.Clamp((total - childMin) / (childMax - childMin), 0, 1);
        float extra = 0;
        if (total > childMax && stretchSum > 0)
            extra = (total - childMax) / stretchSum;
        GUIStyle space = GUILayoutUtility.spaceStyle;
        int last = 0;
        bool first = true;
        foreach (LayoutEntry child in entries)
        {
            float min = horizontal ? child.minWidth : child.minHeight;
            float max = horizontal ? child.maxWidth : child.maxHeight;
            float size = min + (max - min) * t + extra * (horizontal ? child.stretchWidth : child.stretchHeight);
            if (child.style != space)
            {
                RectOffset m = child.margin;
                int gap = first ? 0 : (horizontal ? m.left : m.top);
                first = false;
                position += Mathf.Max(gap, last);
                last = horizontal ? m.right : m.bottom;
            }
            if (horizontal)
                child.ArrangeHorizontally(Mathf.Round(position), Mathf.Round(size));
            else
                child.ArrangeVertically(Mathf.Round(position), Mathf.Round(size));
            position += size + spacing;
        }
    }

    public override string ToString()
    {
        string text = base.ToString() + " [childMinHeight " + childMinHeight + "] {\n";
        dumpIndent += 4;
        foreach (LayoutEntry child in entries)
            text += child + "\n";
        dumpIndent -= 4;
        return text + Indent() + "}";
    }
}
}
