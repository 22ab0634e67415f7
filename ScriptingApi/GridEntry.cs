namespace OrvunEngine
{
// A selection grid's rectangle: cells sized from the button style, the options or the largest
// content, with the style's margins between them. Its sizes are fixed when it is recorded.
internal class GridEntry : LayoutEntry
{
    public int count, columns;
    // -1: not known yet.
    public float minCellWidth = -1, maxCellWidth = -1, minCellHeight = -1, maxCellHeight = -1;

    public GridEntry(GUIContent[] contents, int columns, GUIStyle style, LayoutOption[] options)
        : base(0, 0, 0, 0, GUIStyle.none)
    {
        count = contents.Length;
        this.columns = columns;
        ApplyStyle(style);
        ApplyOptions(options);
        if (columns == 0 || count == 0)
            return;
        RectOffset m = style.margin;
        float hSpace = Mathf.Max(m.left, m.right) * (columns - 1);
        float vSpace = Mathf.Max(m.top, m.bottom) * (Rows() - 1);
        if (style.fixedWidth != 0)
            minCellWidth = maxCellWidth = style.fixedWidth;
        if (style.fixedHeight != 0)
            minCellHeight = maxCellHeight = style.fixedHeight;
        if (minCellWidth == -1)
        {
            if (minWidth != 0)
                minCellWidth = (minWidth - hSpace) / columns;
            if (maxWidth != 0)
                maxCellWidth = (maxWidth - hSpace) / columns;
        }
        if (minCellHeight == -1)
        {
            if (minHeight != 0)
                minCellHeight = (minHeight - vSpace) / Rows();
            if (maxHeight != 0)
                maxCellHeight = (maxHeight - vSpace) / Rows();
        }
        if (minCellWidth == -1 || maxCellWidth == -1 || minCellHeight == -1 || maxCellHeight == -1)
            FitCellsToContents(contents, style);
        minWidth = minCellWidth * columns + hSpace;
        maxWidth = maxCellWidth * columns + hSpace;
        minHeight = minCellHeight * Rows() + vSpace;
        maxHeight = maxCellHeight * Rows() + vSpace;
    }

    void FitCellsToContents(GUIContent[] contents, GUIStyle style)
    {
        float widest = 0, highest = 0;
        foreach (GUIContent content in contents)
        {
            Vector2 size = style.CalcSize(content);
            widest = Mathf.Max(widest, size.x);
            highest = Mathf.Max(highest, size.y);
        }
        if (minCellWidth == -1)
            minCellWidth = maxCellWidth != -1 ? Mathf.Min(widest, maxCellWidth) : widest;
        if (maxCellWidth == -1)
            maxCellWidth = minCellWidth != -1 ? Mathf.Max(widest, minCellWidth) : widest;
        if (minCellHeight == -1)
            minCellHeight = maxCellHeight != -1 ? Mathf.Min(highest, maxCellHeight) : highest;
        if (maxCellHeight == -1)
            maxCellHeight = minCellHeight != -1 ? Mathf.Max(highest, minCellHeight) : highest;
    }

    public int Rows() { return count / columns + (count % columns != 0 ? 1 : 0); }

    public static Rect GetRect(GUIContent[] contents, int columns, GUIStyle style, LayoutOption[] options)
    {
        switch (Event.current.type)
        {
        case EventType.Layout:
            GUILayoutUtility.current.topGroup.Add(new GridEntry(contents, columns, style, options));
            return new Rect(0, 0, 0, 0);
        case EventType.Used:
            return placeholderRect;
        default:
            return GUILayoutUtility.current.topGroup.GetNext().rect;
        }
    }
}
}
