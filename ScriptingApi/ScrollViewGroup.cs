namespace OrvunEngine
{
// The content of a laid-out scroll view: it may be larger than the view, whose outer size its
// parent sees limited (at most 32 pixels of minimum on a scrolling axis), and it makes room for the
// bars it needs.
internal class ScrollViewGroup : LayoutGroup
{
    public GUIStyle horizontalBarStyle, verticalBarStyle;
    public float naturalMinWidth, naturalMaxWidth, naturalMinHeight, naturalMaxHeight;
    public float clientWidth, clientHeight;
    public bool allowHorizontalScroll = true, allowVerticalScroll = true;
    public bool needsHorizontalBar, needsVerticalBar;

    const float kMinimumScrollingSize = 32;

    public override void CalculateWidth()
    {
        float givenMin = minWidth, givenMax = maxWidth;
        if (allowHorizontalScroll)
            minWidth = maxWidth = 0;
        base.CalculateWidth();
        naturalMinWidth = minWidth;
        naturalMaxWidth = maxWidth;
        if (allowHorizontalScroll)
            minWidth = Mathf.Min(minWidth, kMinimumScrollingSize);
        if (givenMin != 0)
            minWidth = givenMin;
        if (givenMax != 0)
        {
            maxWidth = givenMax;
            stretchWidth = 0;
        }
    }

    public override void ArrangeHorizontally(float x, float width)
    {
        float available = width;
        if (needsVerticalBar)
            available -= verticalBarStyle.fixedWidth + verticalBarStyle.margin.left;
        if (allowHorizontalScroll && available < naturalMinWidth)
        {
            needsHorizontalBar = true;
            minWidth = naturalMinWidth;
            maxWidth = naturalMaxWidth;
            base.ArrangeHorizontally(x, naturalMinWidth);
            rect.width = width;
            clientWidth = naturalMinWidth;
            return;
        }
        needsHorizontalBar = false;
        if (allowHorizontalScroll)
        {
            minWidth = naturalMinWidth;
            maxWidth = naturalMaxWidth;
        }
        base.ArrangeHorizontally(x, available);
        rect.width = width;
        clientWidth = available;
    }

    public override void CalculateHeight()
    {
        float givenMin = minHeight, givenMax = maxHeight;
        if (allowVerticalScroll)
            minHeight = maxHeight = 0;
        base.CalculateHeight();
        naturalMinHeight = minHeight;
        naturalMaxHeight = maxHeight;
        if (needsHorizontalBar)
        {
            float bar = horizontalBarStyle.fixedHeight + horizontalBarStyle.margin.top;
            minHeight += bar;
            maxHeight += bar;
        }
        if (allowVerticalScroll)
            minHeight = Mathf.Min(minHeight, kMinimumScrollingSize);
        if (givenMin != 0)
            minHeight = givenMin;
        if (givenMax != 0)
        {
            maxHeight = givenMax;
            stretchHeight = 0;
        }
    }

    public override void ArrangeVertically(float y, float height)
    {
        float available = height;
        if (needsHorizontalBar)
            available -= horizontalBarStyle.fixedHeight + horizontalBarStyle.margin.top;
        if (allowVerticalScroll && available < naturalMinHeight)
        {
            if (!needsHorizontalBar && !needsVerticalBar)
            {
                // The vertical bar takes room from the content, which may wrap to more lines.
                clientWidth = rect.width - verticalBarStyle.fixedWidth - verticalBarStyle.margin.left;
                if (clientWidth < naturalMinWidth)
                    clientWidth = naturalMinWidth;
                float outerWidth = rect.width;
                ArrangeHorizontally(rect.x, clientWidth);
                CalculateHeight();
                rect.width = outerWidth;
            }
            float savedMin = minHeight, savedMax = maxHeight;
            minHeight = naturalMinHeight;
            maxHeight = naturalMaxHeight;
            base.ArrangeVertically(y, naturalMinHeight);
            minHeight = savedMin;
            maxHeight = savedMax;
            rect.height = height;
            clientHeight = naturalMinHeight;
            return;
        }
        if (allowVerticalScroll)
        {
            minHeight = naturalMinHeight;
            maxHeight = naturalMaxHeight;
        }
        base.ArrangeVertically(y, available);
        rect.height = height;
        clientHeight = available;
    }
}
}
