using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunEngineTests
{
// The host's GUI frame.
public static class GameNatives
{
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    public extern static void RepaintGUI();
}
}

namespace OrvunGameUiTests
{
public class UIDebugLogTests
{
    const BindingFlags kInternal = BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Static |
                                   BindingFlags.Instance;

    static object Field(object target, string name)
    {
        System.Type type = target as System.Type ?? target.GetType();
        return type.GetField(name, kInternal).GetValue(target is System.Type ? null : target);
    }

    // The rectangles the last laid-out GUI pass handed out at its top level.
    static List<Rect> LaidOutRects()
    {
        object cache = Field(typeof(GUILayoutUtility), "current");
        IList entries = (IList)Field(Field(cache, "topGroup"), "entries");
        List<Rect> rects = new List<Rect>();
        foreach (object entry in entries)
            rects.Add((Rect)Field(entry, "rect"));
        return rects;
    }

    static List<string> Lines()
    {
        FieldInfo lines = typeof(UIDebugLog).GetField("lines", BindingFlags.Static | BindingFlags.NonPublic);
        return (List<string>)lines.GetValue(null);
    }

    static int Overlays()
    {
        int found = 0;
        foreach (GameObject go in Object.FindObjectsOfType<GameObject>())
            if (go.name == UIToolkitText.OverlayObjectName)
                ++found;
        return found;
    }

    [Test]
    public void ThirtyPrintsKeepTwentyOneLinesAndOneOverlay()
    {
        bool kept = UIToolkitPlatform.isPlaying;
        try
        {
            UIToolkitPlatform.isPlaying = false;
            Natives.BeginLogCapture();
            UIDebugLog.Print("editing line");
            string[] log = Natives.EndLogCapture();
            Assert.AreEqual(1, log.Length, "logged");
            Assert.Contains("editing line", log[0]);
            Assert.AreEqual(0, Overlays(), "no overlay outside play");
        }
        finally
        {
            UIToolkitPlatform.isPlaying = kept;
        }
        for (int i = 0; i < 30; ++i)
            UIDebugLog.Print("line " + i);
        Assert.AreEqual(21, Lines().Count, "lines");
        Assert.AreEqual("line 9", Lines()[0], "oldest kept");
        Assert.AreEqual(1, Overlays(), "one overlay object");
    }

    [Test]
    public void ABoundsOutlineIsFourRedLinesAtTheCentresDepth()
    {
        Natives.BeginDebugLineCapture();
        UIDebugLog.DrawBoundsOutline(new Bounds(new Vector3(1f, 2f, 3f), new Vector3(4f, 6f, 10f)));
        string[] lines = Natives.EndDebugLineCapture();
        Assert.AreEqual(string.Join("\n", new[] {
                            "(-1 -1 3)-(3 -1 3) 1 0 0 1 0 1",
                            "(-1 -1 3)-(-1 5 3) 1 0 0 1 0 1",
                            "(3 -1 3)-(3 5 3) 1 0 0 1 0 1",
                            "(-1 5 3)-(3 5 3) 1 0 0 1 0 1",
                        }),
                        string.Join("\n", lines));
        Natives.BeginDebugLineCapture();
        UIDebugLog.DrawBoundsOutline(new Bounds(Vector3.zero, new Vector3(2f, 2f, 2f)));
        Assert.AreEqual("(-1 -1 0)-(1 -1 0) 1 0 0 1 0 1", Natives.EndDebugLineCapture()[0], "other bounds, other lines");
    }

    [Test]
    public void TheOverlayShowsOneLabelPerLineOneBelowTheOther()
    {
        for (int i = 0; i < 3; ++i)
            UIDebugLog.Print("line " + i);
        GameNatives.RepaintGUI();
        List<Rect> labels = LaidOutRects();
        Assert.AreEqual(3, labels.Count, "one label per line");
        Assert.IsTrue(labels[0].height > 0, "a line's height");
        for (int i = 1; i < labels.Count; ++i)
            Assert.AreEqual(labels[i - 1].y + labels[i - 1].height, labels[i].y, "label " + i + " below the last");
    }
}
}
