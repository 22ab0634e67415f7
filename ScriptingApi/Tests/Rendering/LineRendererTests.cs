using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// The line renderer's script members over the native line.
public class LineRendererTests
{
    static LineRenderer NewLine()
    {
        return (LineRenderer)new GameObject("line").AddComponent(typeof(LineRenderer));
    }

    static int Points(LineRenderer line)
    {
        int startWord, endWord, positions;
        float startWidth, endWidth;
        RenderingNatives.LineState(line, out startWord, out endWord, out positions, out startWidth, out endWidth);
        return positions;
    }

    static Vector3 Point(LineRenderer line, int index)
    {
        Vector3 point;
        RenderingNatives.LinePoint(line, index, out point);
        return point;
    }

    [Test]
    public void AVertexCountSetsThePointsAndWhetherTheLineIsShown()
    {
        // count, points kept, shown, errors logged
        object[][] cases = {
            new object[] { -3, 0, false, 1 },
            new object[] { 0, 0, false, 0 },
            new object[] { 1, 1, false, 0 },
            new object[] { 2, 2, true, 0 },
        };
        foreach (object[] row in cases)
        {
            LineRenderer line = NewLine();
            // A new line has two points of its own: start from none.
            line.SetVertexCount(0);
            int count = (int)row[0];
            string[] logged = Rendering.Logged(() => line.SetVertexCount(count));
            string what = "count " + count + ": ";
            Assert.AreEqual((int)row[3], logged.Length, what + "errors");
            if (logged.Length > 0)
                Assert.Contains("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!", logged[0]);
            Assert.AreEqual((int)row[1], Points(line), what + "points");
            Assert.AreEqual((bool)row[2], RenderingNatives.Shown(line), what + "shown");
            for (int i = 0; i < (int)row[1]; ++i)
                Assert.AreEqual(Vector3.zero, Point(line, i), what + "new points at the origin");
            Object.DestroyImmediate(line.gameObject);
        }
    }

    [Test]
    public void APositionPastTheLastPointIsRefusedAndChangesNothing()
    {
        LineRenderer line = NewLine();
        line.SetVertexCount(3);
        for (int i = 0; i < 3; ++i)
            line.SetPosition(i, new Vector3(i + 1, 2 * i, -i));
        foreach (int index in new int[] { 3, -1, int.MaxValue })
        {
            string[] logged = Rendering.Logged(() => line.SetPosition(index, new Vector3(9, 9, 9)));
            Assert.AreEqual(1, logged.Length, "index " + index + ": one error");
            Assert.Contains("LineRenderer.SetPosition index out of bounds!", logged[0]);
        }
        for (int i = 0; i < 3; ++i)
            Assert.AreEqual(new Vector3(i + 1, 2 * i, -i), Point(line, i), "point " + i + " kept");
        Object.DestroyImmediate(line.gameObject);
    }

    [Test]
    public void ShrinkingAndGrowingKeepsTheFirstPointsAndZeroesTheNewOnes()
    {
        LineRenderer line = NewLine();
        line.SetVertexCount(4);
        for (int i = 0; i < 4; ++i)
            line.SetPosition(i, new Vector3(1, i + 1, 3));
        line.SetVertexCount(2);
        line.SetVertexCount(4);
        Assert.AreEqual(4, Points(line), "four again");
        Assert.AreEqual(new Vector3(1, 1, 3), Point(line, 0), "first kept");
        Assert.AreEqual(new Vector3(1, 2, 3), Point(line, 1), "second kept");
        Assert.AreEqual(Vector3.zero, Point(line, 2), "third at the origin");
        Assert.AreEqual(Vector3.zero, Point(line, 3), "fourth at the origin");
        Object.DestroyImmediate(line.gameObject);
    }

    [Test]
    public void ColourChannelsAreClampedScaledAndRounded()
    {
        LineRenderer line = NewLine();
        // 1.5 -> 255, -0.2 -> 0, 0.5 -> 128 (0.5 * 255 + 0.5 truncated), 0.25 -> 64
        line.SetColors(new Color(1.5f, -0.2f, 0.5f, 0.25f), new Color(0.5f, 1.5f, -0.2f, 1));
        line.SetWidth(0.25f, 4);
        int startWord, endWord, positions;
        float startWidth, endWidth;
        RenderingNatives.LineState(line, out startWord, out endWord, out positions, out startWidth, out endWidth);
        Assert.AreEqual(0x408000FF, startWord, "(255, 0, 128, 64)");
        Assert.AreEqual(unchecked((int)0xFF00FF80), endWord, "(128, 255, 0, 255)");
        Assert.AreEqual(0.25f, startWidth, "start width");
        Assert.AreEqual(4.0f, endWidth, "end width");
        Object.DestroyImmediate(line.gameObject);
    }

    [Test]
    public void MembersOfANullOrDestroyedLineRaise()
    {
        LineRenderer gone = NewLine();
        Object.DestroyImmediate(gone.gameObject);
        foreach (LineRenderer line in new LineRenderer[] { null, gone })
        {
            LineRenderer l = line;
            Action[] members = {
                () => l.SetVertexCount(2), () => l.SetPosition(0, Vector3.one), () => l.SetWidth(1, 1),
                () => l.SetColors(Color.red, Color.red), () => l.useWorldSpace = false,
            };
            foreach (Action member in members)
                Assert.Throws<NullReferenceException>(member);
        }
    }
}
}
