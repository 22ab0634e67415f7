using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// The grid and the layout table: where each child lands, worked out from the steps and cell sizes.
public class UILayoutTests
{
    static void Frame()
    {
        SceneNatives.RunFrame(1f / 30f, 0);
    }

    // Children named as given, each at (7, 7, z) with z its index, the second one inactive when asked.
    static Transform[] AddChildren(GameObject root, string[] names, int inactive)
    {
        Transform[] children = new Transform[names.Length];
        for (int i = 0; i < names.Length; ++i)
        {
            GameObject child = new GameObject(names[i]);
            child.transform.parent = root.transform;
            child.transform.localPosition = new Vector3(7f, 7f, i);
            children[i] = child.transform;
            if (i == inactive)
                child.SetActive(false);
        }
        return children;
    }

    static readonly string[] Five = { "c0", "c1", "c2", "c3", "c4" };

    static string Positions(Transform[] children)
    {
        string[] each = new string[children.Length];
        for (int i = 0; i < children.Length; ++i)
        {
            Vector3 p = children[i].localPosition;
            each[i] = "(" + p.x + ", " + p.y + ", " + p.z + ")";
        }
        return string.Join(" ", each);
    }

    [Test]
    public void GridCellsFollowTheArrangementLineLengthAndActivity()
    {
        var cases = new[] {
            new { arrangement = UIGridLayout.Arrangement.Horizontal, perLine = 2, inactive = -1, skip = true,
                  names = Five, at = "(0, 0, 0) (200, 0, 1) (0, -200, 2) (200, -200, 3) (0, -400, 4)" },
            new { arrangement = UIGridLayout.Arrangement.Vertical, perLine = 2, inactive = -1, skip = true,
                  names = Five, at = "(0, 0, 0) (0, -200, 1) (200, 0, 2) (200, -200, 3) (400, 0, 4)" },
            new { arrangement = UIGridLayout.Arrangement.Horizontal, perLine = 0, inactive = -1, skip = true,
                  names = Five, at = "(0, 0, 0) (200, 0, 1) (400, 0, 2) (600, 0, 3) (800, 0, 4)" },
            new { arrangement = UIGridLayout.Arrangement.Vertical, perLine = -1, inactive = -1, skip = true,
                  names = Five, at = "(0, 0, 0) (0, -200, 1) (0, -400, 2) (0, -600, 3) (0, -800, 4)" },
            // An inactive child keeps its place and leaves no gap, or takes its cell when not skipped.
            new { arrangement = UIGridLayout.Arrangement.Horizontal, perLine = 2, inactive = 1, skip = true,
                  names = Five, at = "(0, 0, 0) (7, 7, 1) (200, 0, 2) (0, -200, 3) (200, -200, 4)" },
            new { arrangement = UIGridLayout.Arrangement.Horizontal, perLine = 2, inactive = 1, skip = false,
                  names = Five, at = "(0, 0, 0) (200, 0, 1) (0, -200, 2) (200, -200, 3) (0, -400, 4)" },
        };
        foreach (var c in cases)
        {
            GameObject root = new GameObject("Grid");
            UIGridLayout grid = root.AddComponent<UIGridLayout>();
            grid.arrangement = c.arrangement;
            grid.perLine = c.perLine;
            grid.skipInactive = c.skip;
            Transform[] children = AddChildren(root, c.names, c.inactive);
            Frame();
            Assert.AreEqual(c.at, Positions(children), c.arrangement + " per line " + c.perLine + " skip " + c.skip);
            OrvunEngine.Object.DestroyImmediate(root);
        }
    }

    [Test]
    public void AGridLaysOutAtStartOncePerRequestAndByName()
    {
        GameObject root = new GameObject("Grid");
        UIGridLayout grid = root.AddComponent<UIGridLayout>();
        Transform[] children = AddChildren(root, new string[] { "b", "a", "c" }, -1);
        grid.ArrangeChildren();
        Assert.AreEqual("(7, 7, 0) (7, 7, 1) (7, 7, 2)", Positions(children), "nothing moves before start");
        Assert.IsTrue(grid.layoutPending, "the layout waits for start");
        grid.byName = true;
        Frame();
        Assert.AreEqual("(200, 0, 0) (0, 0, 1) (400, 0, 2)", Positions(children), "a, b, c whatever the order");
        children[0].localPosition = new Vector3(1f, 1f, 0f);
        Frame();
        Assert.IsTrue(!grid.layoutPending && children[0].localPosition.x == 1f, "the request was taken once");
        grid.layoutPending = true;
        Frame();
        Assert.IsTrue(!grid.layoutPending && children[0].localPosition.x == 200f, "a request lays out again");
        OrvunEngine.Object.DestroyImmediate(root);
    }

    // A cell child whose widget, scaled, fills (0, -height) to (width, 0) of the child's space.
    static Transform Cell(Transform table, string name, float width, float height)
    {
        GameObject child = new GameObject(name);
        child.transform.parent = table;
        GameObject quad = new GameObject(name + " quad");
        quad.transform.parent = child.transform;
        quad.transform.localScale = new Vector3(width, height, 1f);
        quad.AddComponent<UIQuadWidget>().pivot = UIPivot.TopLeft;
        quad.transform.localPosition = Vector3.zero;
        return child.transform;
    }

    static UILayoutTable Table(int columns, UILayoutTable.Flow flow, Vector2 padding, float[] heights,
                               out Transform[] cells)
    {
        UILayoutTable table = new GameObject("Table").AddComponent<UILayoutTable>();
        table.columns = columns;
        table.flow = flow;
        table.cellPadding = padding;
        cells = new Transform[heights.Length];
        for (int i = 0; i < heights.Length; ++i)
        {
            cells[i] = Cell(table.transform, "c" + i, 10f, heights[i]);
            cells[i].localPosition = new Vector3(0f, 0f, i);
        }
        return table;
    }

    [Test]
    public void TableCellsTakeTheirColumnsAndRowsBothWaysWithPadding()
    {
        float[] even = { 10f, 10f, 10f, 10f, 10f };
        var cases = new[] {
            new { columns = 2, flow = UILayoutTable.Flow.Downward, padding = Vector2.zero, heights = even,
                  at = "(0, 0, 0) (10, 0, 1) (0, -10, 2) (10, -10, 3) (0, -20, 4)" },
            new { columns = 0, flow = UILayoutTable.Flow.Downward, padding = Vector2.zero, heights = even,
                  at = "(0, 0, 0) (10, 0, 1) (20, 0, 2) (30, 0, 3) (40, 0, 4)" },
            new { columns = 2, flow = UILayoutTable.Flow.Downward, padding = new Vector2(2f, 3f), heights = even,
                  at = "(2, -3, 0) (16, -3, 1) (2, -19, 2) (16, -19, 3) (2, -35, 4)" },
            // Upward: each cell's bottom on its row's, rows growing up from the origin.
            new { columns = 2, flow = UILayoutTable.Flow.Upward, padding = Vector2.zero, heights = even,
                  at = "(0, 10, 0) (10, 10, 1) (0, 20, 2) (10, 20, 3) (0, 30, 4)" },
            new { columns = 2, flow = UILayoutTable.Flow.Upward, padding = new Vector2(2f, 3f), heights = even,
                  at = "(2, 13, 0) (16, 13, 1) (2, 29, 2) (16, 29, 3) (2, 45, 4)" },
            // A lower cell is centred on its row: 10 high in a row of 20, 5 in from either edge.
            new { columns = 2, flow = UILayoutTable.Flow.Downward, padding = Vector2.zero,
                  heights = new float[] { 20f, 10f }, at = "(0, 0, 0) (10, -5, 1)" },
            new { columns = 2, flow = UILayoutTable.Flow.Upward, padding = Vector2.zero,
                  heights = new float[] { 20f, 10f }, at = "(0, 20, 0) (10, 15, 1)" },
        };
        foreach (var c in cases)
        {
            Transform[] cells;
            UILayoutTable table = Table(c.columns, c.flow, c.padding, c.heights, out cells);
            Frame();
            Assert.AreEqual(c.at, Positions(cells), c.flow + " columns " + c.columns + " padding " + c.padding);
            OrvunEngine.Object.DestroyImmediate(table.gameObject);
        }
    }

    [Test]
    public void TableOrderSkipsInactiveChildrenOrNotAndSortsByName()
    {
        foreach (bool skip in new bool[] { true, false })
        {
            Transform[] cells;
            UILayoutTable table = Table(0, UILayoutTable.Flow.Downward, Vector2.zero, new float[] { 10f, 10f, 10f },
                                        out cells);
            table.skipInactive = skip;
            cells[1].gameObject.SetActive(false);
            cells[1].localPosition = new Vector3(7f, 7f, 1f);
            Frame();
            // Laid out, an inactive child's widgets are not measured: an empty cell at the origin,
            // centred on the row's height, of no width.
            Assert.AreEqual(skip ? "(0, 0, 0) (7, 7, 1) (10, 0, 2)" : "(0, 0, 0) (10, -5, 1) (10, 0, 2)",
                            Positions(cells), "skip inactive " + skip);
            OrvunEngine.Object.DestroyImmediate(table.gameObject);
        }
        UILayoutTable named = new GameObject("Table").AddComponent<UILayoutTable>();
        named.sortByName = true;
        Transform[] abc = { Cell(named.transform, "b", 10f, 10f), Cell(named.transform, "a", 10f, 10f),
                            Cell(named.transform, "c", 10f, 10f) };
        Frame();
        Assert.AreEqual("(10, 0, 0) (0, 0, 0) (20, 0, 0)", Positions(abc), "a, b, c");
        OrvunEngine.Object.DestroyImmediate(named.gameObject);
    }

    [Test]
    public void ATableLaysOutOncePerRequestAndAnEmptyOneStillReports()
    {
        Transform[] cells;
        UILayoutTable table = Table(2, UILayoutTable.Flow.Downward, Vector2.zero, new float[] { 10f, 10f }, out cells);
        int laidOut = 0;
        table.onLaidOut = () => ++laidOut;
        table.ArrangeChildren();
        Assert.IsTrue(laidOut == 0 && table.repositionRequested, "before start only a request");
        Frame();
        Assert.AreEqual(2, laidOut, "the start's layout, then the request's in the late update");
        table.repositionRequested = true;
        Frame();
        Assert.IsTrue(laidOut == 3 && !table.repositionRequested, "one layout per request");
        Frame();
        Assert.AreEqual(3, laidOut, "none without a request");
        OrvunEngine.Object.DestroyImmediate(table.gameObject);

        // An empty table in a scroll panel whose content lies right of its clip: the panel's bounds are
        // recomputed and the content is brought inside at once.
        GameObject root = new GameObject("Scroll");
        UIRenderPanel panel = root.AddComponent<UIRenderPanel>();
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(0f, 0f, 100f, 100f);
        UIScrollPanel scroll = root.AddComponent<UIScrollPanel>();
        GameObject quad = new GameObject("Quad");
        quad.transform.parent = root.transform;
        quad.transform.localPosition = new Vector3(200f, 0f, 0f);
        quad.transform.localScale = new Vector3(10f, 10f, 1f);
        quad.AddComponent<UIQuadWidget>().pivot = UIPivot.Center;
        quad.transform.localPosition = new Vector3(200f, 0f, 0f);
        UILayoutTable empty = new GameObject("Empty").AddComponent<UILayoutTable>();
        empty.transform.parent = root.transform;
        empty.keepInsideClip = true;
        laidOut = 0;
        empty.onLaidOut = () => ++laidOut;
        Assert.AreEqual(205f, scroll.ContentBounds.max.x, "bounds before");
        Frame();
        Assert.AreEqual(1, laidOut, "reported without children");
        // The quad's right edge at 205 comes to the clip's at 50.
        Assert.AreNear(-155f, root.transform.localPosition.x, 1e-3f, "content moved inside");
        Assert.AreNear(155f, panel.clipRect.x, 1e-3f, "the clip moved the other way");
        OrvunEngine.Object.DestroyImmediate(root);
    }

    [Test]
    public void TheScrollPanelsBoundsFollowEachLayout()
    {
        foreach (bool grid in new bool[] { true, false })
        {
            GameObject root = new GameObject("Scroll");
            root.AddComponent<UIRenderPanel>().clipRect = new Vector4(0f, 0f, 1000f, 1000f);
            UIScrollPanel scroll = root.AddComponent<UIScrollPanel>();
            GameObject list = new GameObject("List");
            list.transform.parent = root.transform;
            Transform first = Cell(list.transform, "a", 10f, 10f);
            Cell(list.transform, "b", 10f, 10f);
            if (grid)
                list.AddComponent<UIGridLayout>().stepX = 50f;
            else
                list.AddComponent<UILayoutTable>().keepInsideClip = true;
            Frame();
            float before = scroll.ContentBounds.max.x;
            first.GetChild(0).localScale = new Vector3(100f, 10f, 1f);
            if (grid)
                list.GetComponent<UIGridLayout>().ArrangeChildren();
            else
                list.GetComponent<UILayoutTable>().ArrangeChildren();
            Assert.AreEqual(grid ? 60f : 20f, before, "before, grid " + grid);
            Assert.AreEqual(grid ? 100f : 110f, scroll.ContentBounds.max.x, "after the layout, grid " + grid);
            OrvunEngine.Object.DestroyImmediate(root);
        }
    }
}
}
