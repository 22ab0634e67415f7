using System.Collections.Generic;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UIDebugLogTests
{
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
}
}
