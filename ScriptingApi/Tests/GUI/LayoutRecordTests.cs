using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The layout records and their sizing arithmetic, on trees built by hand.
public class LayoutRecordTests
{
    static GUIStyle Style(int left, int right, int top, int bottom, bool stretch)
    {
        GUIStyle style = new GUIStyle();
        style.margin = new RectOffset(left, right, top, bottom);
        style.stretchWidth = stretch;
        style.stretchHeight = false;
        return style;
    }

    static LayoutEntry Fixed(float width, float height, GUIStyle style)
    {
        return new LayoutEntry(width, width, height, height, style);
    }

    static LayoutGroup Group(bool vertical, params LayoutEntry[] children)
    {
        LayoutGroup group = new LayoutGroup();
        group.isVertical = vertical;
        foreach (LayoutEntry child in children)
            group.Add(child);
        return group;
    }

    static void Lay(LayoutGroup group, float width, float height)
    {
        group.CalculateWidth();
        group.ArrangeHorizontally(0, width);
        group.CalculateHeight();
        group.ArrangeVertically(0, height);
    }

    [Test]
    public void AGroupWithoutChildrenIsItsPaddingAndArrangesOnlyItself()
    {
        GUIStyle padded = new GUIStyle();
        padded.padding = new RectOffset(3, 5, 7, 11);
        LayoutGroup group = new LayoutGroup(padded, null);
        group.CalculateWidth();
        group.CalculateHeight();
        Assert.AreEqual(8f, group.minWidth);
        Assert.AreEqual(8f, group.maxWidth);
        Assert.AreEqual(18f, group.minHeight);
        Assert.AreEqual(18f, group.maxHeight);
        group.ArrangeVertically(4, 30);
        Assert.AreEqual(new Rect(0, 4, 0, 30), group.rect);
        LayoutGroup bare = new LayoutGroup();
        bare.CalculateWidth();
        Assert.AreEqual(0f, bare.maxWidth, "no style: nothing");
    }

    [Test]
    public void NeighbouringMarginsCollapseInRowsAndColumns()
    {
        LayoutEntry a = Fixed(20, 10, Style(2, 6, 1, 3, false)), b = Fixed(30, 14, Style(4, 5, 2, 8, false));
        LayoutGroup row = Group(false, a, b);
        Lay(row, 200, 40);
        Assert.AreEqual(56f, row.minWidth, "20 + max(6, 4) + 30");
        Assert.AreEqual(2, row.ownMargin.left);
        Assert.AreEqual(5, row.ownMargin.right);
        Assert.AreEqual(new Rect(0, 0, 20, 10), a.rect);
        Assert.AreEqual(new Rect(26, 1, 30, 14), b.rect);
        Assert.AreEqual(14f, row.minHeight, "a row's height ignores its children's vertical margins");

        LayoutEntry c = Fixed(20, 10, Style(2, 6, 1, 3, false)), d = Fixed(30, 14, Style(4, 5, 2, 8, false));
        LayoutGroup column = Group(true, c, d);
        Lay(column, 200, 40);
        Assert.AreEqual(32f, column.minWidth, "the widest with its margins (39) less the smallest left and right (2, 5)");
        Assert.AreEqual(27f, column.minHeight, "10 + max(3, 2) + 14");
        Assert.AreEqual(1, column.ownMargin.top);
        Assert.AreEqual(8, column.ownMargin.bottom);
        Assert.AreEqual(new Rect(0, 0, 20, 10), c.rect);
        Assert.AreEqual(new Rect(2, 13, 30, 14), d.rect);
    }

    [Test]
    public void AStyledGroupFoldsTheOuterMarginsIntoItsPadding()
    {
        GUIStyle box = new GUIStyle();
        box.padding = new RectOffset(3, 3, 3, 3);
        box.stretchWidth = false;
        LayoutEntry a = Fixed(20, 10, Style(5, 1, 0, 0, false)), b = Fixed(20, 10, Style(1, 7, 0, 0, false));
        LayoutGroup row = new LayoutGroup(box, null);
        row.isVertical = false;
        row.Add(a);
        row.Add(b);
        Lay(row, 100, 20);
        Assert.AreEqual(5f + 20 + 1 + 20 + 7, row.minWidth);
        Assert.AreEqual(0, row.ownMargin.left, "the style's own margin stays");
        Assert.AreEqual(5f, a.rect.x);
        Assert.AreEqual(26f, b.rect.x);
    }

    [Test]
    public void OptionsApplyInOrder()
    {
        var cases = new[] {
            new { name = "fixed 200 then min 300", options = new[] { GUILayout.Width(200), GUILayout.MinWidth(300) }, min = 300f, max = 300f },
            new { name = "min 100 then max 50", options = new[] { GUILayout.MinWidth(100), GUILayout.MaxWidth(50) }, min = 50f, max = 50f },
            new { name = "min 100 alone", options = new[] { GUILayout.MinWidth(100) }, min = 100f, max = 100f },
            new { name = "max 50 alone", options = new[] { GUILayout.MaxWidth(50) }, min = 0f, max = 50f },
        };
        foreach (var c in cases)
        {
            LayoutEntry entry = new LayoutEntry(0, 0, 0, 0, Style(0, 0, 0, 0, true), c.options);
            Assert.AreEqual(c.min, entry.minWidth, c.name + ": minimum");
            Assert.AreEqual(c.max, entry.maxWidth, c.name + ": maximum");
        }
        LayoutEntry stretchy = new LayoutEntry(0, 0, 0, 0, Style(0, 0, 0, 0, true), new[] { GUILayout.ExpandWidth(false) });
        Assert.AreEqual(0, stretchy.stretchWidth, "ExpandWidth(false) fixes a stretchable style");
        LayoutEntry wrongType = new LayoutEntry(0, 0, 0, 0, GUIStyle.none);
        LayoutOption option = GUILayout.Width(10);
        option.value = 10;
        Assert.Throws<InvalidCastException>(() => wrongType.ApplyOptions(new[] { option }));
        wrongType.ApplyOptions(null);
    }

    [Test]
    public void AMinimumWidthFixesAGroupsMaximumAndStopsItStretching()
    {
        LayoutGroup group = new LayoutGroup(GUIStyle.none, new[] { GUILayout.MinWidth(100) });
        group.Add(Fixed(40, 10, Style(0, 0, 0, 0, true)));
        group.CalculateWidth();
        Assert.AreEqual(100f, group.maxWidth);
        Assert.AreEqual(0, group.stretchWidth);
        Assert.IsTrue(group.heightPaddingFlag && !group.widthPaddingFlag, "a width option marks the other axis");

        LayoutGroup wide = new LayoutGroup(GUIStyle.none, new[] { GUILayout.MinWidth(100) });
        wide.Add(Fixed(140, 10, Style(0, 0, 0, 0, false)));
        wide.CalculateWidth();
        Assert.AreEqual(140f, wide.maxWidth, "or its computed minimum when larger");
    }

    [Test]
    public void AScrollViewWiderThanItsViewGetsAHorizontalBarAndKeepsItsWidth()
    {
        GUIStyle horizontalBar = new GUIStyle(), verticalBar = new GUIStyle();
        horizontalBar.fixedHeight = 12;
        horizontalBar.margin = new RectOffset(0, 0, 3, 0);
        verticalBar.fixedWidth = 10;
        verticalBar.margin = new RectOffset(2, 0, 0, 0);
        ScrollViewGroup view = new ScrollViewGroup();
        view.horizontalBarStyle = horizontalBar;
        view.verticalBarStyle = verticalBar;
        view.Add(Fixed(500, 20, GUIStyle.none));
        view.CalculateWidth();
        Assert.AreEqual(500f, view.naturalMinWidth);
        Assert.AreEqual(32f, view.minWidth, "the parent sees at most 32");
        view.ArrangeHorizontally(0, 300);
        Assert.IsTrue(view.needsHorizontalBar, "a horizontal bar");
        Assert.AreEqual(500f, view.clientWidth);
        Assert.AreEqual(300f, view.rect.width);
        view.CalculateHeight();
        Assert.AreEqual(20f + 15, view.maxHeight, "the bar's height and top margin");
        view.ArrangeVertically(0, 100);
        Assert.AreEqual(85f, view.clientHeight, "the room left beside the bar");

        ScrollViewGroup tall = new ScrollViewGroup();
        tall.horizontalBarStyle = horizontalBar;
        tall.verticalBarStyle = verticalBar;
        LayoutEntry content = new LayoutEntry(0, 0, 500, 500, Style(0, 0, 0, 0, true));
        tall.Add(content);
        Lay(tall, 300, 200);
        Assert.AreEqual(288f, tall.clientWidth, "narrowed by the vertical bar and its margin");
        Assert.AreEqual(288f, content.rect.width);
        Assert.AreEqual(300f, tall.rect.width);
        Assert.AreEqual(500f, tall.clientHeight);

        ScrollViewGroup given = new ScrollViewGroup();
        given.ApplyOptions(new[] { GUILayout.MinWidth(80) });
        given.Add(Fixed(500, 20, GUIStyle.none));
        given.CalculateWidth();
        Assert.AreEqual(80f, given.minWidth, "a minimum from the options replaces the 32");
    }

    [Test]
    public void WordWrappedTextTakesItsHeightAtTheFinalWidth()
    {
        GUIStyle wrapped = new GUIStyle();
        wrapped.wordWrap = true;
        wrapped.stretchWidth = true;
        GUIContent text = new GUIContent("one two three four five six seven eight nine ten");
        float[] widths = { 300, 120, 60 };
        float previous = 0;
        foreach (float width in widths)
        {
            WordWrapEntry entry = new WordWrapEntry(wrapped, text, null);
            LayoutGroup column = Group(true, entry);
            Lay(column, width, 1000);
            Assert.AreEqual(wrapped.CalcHeight(text, width), entry.minHeight, "height at " + width);
            Assert.IsTrue(entry.minHeight >= previous, "narrower is no shorter at " + width);
            previous = entry.minHeight;
        }
        Assert.IsTrue(previous > wrapped.CalcHeight(text, 300), "the narrowest has more lines");
        WordWrapEntry given = new WordWrapEntry(wrapped, text, new[] { GUILayout.Height(7) });
        Lay(Group(true, given), 60, 1000);
        Assert.AreEqual(7f, given.maxHeight, "a given height is kept");
    }

    [Test]
    public void AnAspectEntryIsItsWidthOverItsAspect()
    {
        AspectEntry entry = new AspectEntry(2, null);
        LayoutGroup column = Group(true, entry);
        column.CalculateWidth();
        column.ArrangeHorizontally(0, 200);
        column.CalculateHeight();
        Assert.AreEqual(100f, entry.minHeight);
        Assert.AreEqual(100f, entry.maxHeight);
    }

    [Test]
    public void AGridOfFiveInTwoColumnsHasThreeRowsAndTheLargerMarginBetween()
    {
        GUIStyle button = new GUIStyle();
        button.margin = new RectOffset(4, 6, 0, 0);
        button.fixedWidth = 30;
        button.fixedHeight = 10;
        GUIContent[] contents = { new GUIContent("a"), new GUIContent("b"), new GUIContent("c"), new GUIContent("d"),
                                  new GUIContent("e") };
        GridEntry grid = new GridEntry(contents, 2, button, null);
        Assert.AreEqual(3, grid.Rows());
        Assert.AreEqual(30f * 2 + 6, grid.minWidth);
        Assert.AreEqual(30f, grid.maxHeight);
        GridEntry empty = new GridEntry(new GUIContent[0], 2, button, null);
        Assert.AreEqual(0f, empty.maxWidth, "no contents: no size");
    }
}
}
