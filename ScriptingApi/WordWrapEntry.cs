namespace OrvunEngine
{
// Text whose height depends on its width: measured for the width the arrangement finally gave it.
internal class WordWrapEntry : LayoutEntry
{
    public GUIContent content;
    public float givenMinHeight, givenMaxHeight;

    public WordWrapEntry(GUIStyle style, GUIContent content, LayoutOption[] options) : base(0, 0, 0, 0, style)
    {
        this.content = new GUIContent(content);
        ApplyOptions(options);
        givenMinHeight = minHeight;
        givenMaxHeight = maxHeight;
    }

    public override void CalculateWidth()
    {
        if (minWidth != 0 && maxWidth != 0)
            return;
        float min, max;
        style.CalcMinMaxWidth(content, out min, out max);
        if (minWidth == 0)
            minWidth = min;
        if (maxWidth == 0)
            maxWidth = max;
    }

    // All widths are arranged before any height is calculated, so rect.width is final here.
    public override void CalculateHeight()
    {
        if (givenMinHeight != 0 && givenMaxHeight != 0)
            return;
        float height = style.CalcHeight(content, rect.width);
        minHeight = givenMinHeight != 0 ? givenMinHeight : height;
        maxHeight = givenMaxHeight != 0 ? givenMaxHeight : height;
    }
}
}
