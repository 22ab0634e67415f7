using System;

namespace OrvunEngine
{
// One laid-out control of the automatic layout: its size limits and stretch weights, recorded in
// the layout event, and the rectangle the arrangement hands it for the events that replay it.
internal class LayoutEntry
{
    public float minWidth, maxWidth, minHeight, maxHeight;
    public Rect rect = new Rect(0, 0, 0, 0);
    public int stretchWidth, stretchHeight;
    GUIStyle m_Style = GUIStyle.none;

    internal static Rect placeholderRect = new Rect(0, 0, 1, 1);
    protected static int dumpIndent;

    public LayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
    {
        this.minWidth = minWidth;
        this.maxWidth = maxWidth;
        this.minHeight = minHeight;
        this.maxHeight = maxHeight;
        if (style == null)
            style = GUIStyle.none;
        this.style = style;
    }

    public LayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                       LayoutOption[] options)
    {
        this.minWidth = minWidth;
        this.maxWidth = maxWidth;
        this.minHeight = minHeight;
        this.maxHeight = maxHeight;
        this.style = style;
        ApplyOptions(options);
    }

    public GUIStyle style
    {
        get { return m_Style; }
        set
        {
            m_Style = value;
            ApplyStyle(value);
        }
    }

    public virtual RectOffset margin { get { return style.margin; } }

    public virtual void CalculateWidth() {}
    public virtual void CalculateHeight() {}

    public virtual void ArrangeHorizontally(float x, float width)
    {
        rect.x = x;
        rect.width = width;
    }

    public virtual void ArrangeVertically(float y, float height)
    {
        rect.y = y;
        rect.height = height;
    }

    protected virtual void ApplyStyle(GUIStyle style)
    {
        stretchWidth = style.fixedWidth == 0 && style.stretchWidth ? 1 : 0;
        stretchHeight = style.fixedHeight == 0 && style.stretchHeight ? 1 : 0;
        m_Style = style;
    }

    // Options apply in order, so a later one overrides or widens what an earlier one set.
    public virtual void ApplyOptions(LayoutOption[] options)
    {
        if (options == null)
            return;
        foreach (LayoutOption option in options)
        {
            switch (option.kind)
            {
            case LayoutOption.Kind.FixedWidth:
                minWidth = maxWidth = (float)option.value;
                stretchWidth = 0;
                break;
            case LayoutOption.Kind.FixedHeight:
                minHeight = maxHeight = (float)option.value;
                stretchHeight = 0;
                break;
            case LayoutOption.Kind.MinWidth:
                minWidth = (float)option.value;
                if (maxWidth < minWidth)
                    maxWidth = minWidth;
                break;
            case LayoutOption.Kind.MaxWidth:
                maxWidth = (float)option.value;
                if (minWidth > maxWidth)
                    minWidth = maxWidth;
                stretchWidth = 0;
                break;
            case LayoutOption.Kind.MinHeight:
                minHeight = (float)option.value;
                if (maxHeight < minHeight)
                    maxHeight = minHeight;
                break;
            case LayoutOption.Kind.MaxHeight:
                maxHeight = (float)option.value;
                if (minHeight > maxHeight)
                    minHeight = maxHeight;
                stretchHeight = 0;
                break;
            case LayoutOption.Kind.StretchWidth:
                stretchWidth = (int)option.value;
                break;
            case LayoutOption.Kind.StretchHeight:
                stretchHeight = (int)option.value;
                break;
            }
        }
        if (maxWidth != 0 && maxWidth < minWidth)
            maxWidth = minWidth;
        if (maxHeight != 0 && maxHeight < minHeight)
            maxHeight = minHeight;
    }

    protected static string Indent() { return new string(' ', dumpIndent); }

    public override string ToString()
    {
        return OrvunString.Format("{0}{1}:{2}: ({3} {4}, {5} {6}) - W: {7}-{8}{9}, H: {10}-{11}{12}", Indent(),
                                  style != null ? style.name : "NULL style", GetType().Name, rect.x, rect.x + rect.width,
                                  rect.y, rect.y + rect.height, minWidth, maxWidth, stretchWidth != 0 ? "+" : "",
                                  minHeight, maxHeight, stretchHeight != 0 ? "+" : "");
    }
}
}
