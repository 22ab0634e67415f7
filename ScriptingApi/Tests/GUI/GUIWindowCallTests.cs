using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GUIWindowCallTests
{
    [Test]
    public void AWindowsFunctionRunsUnderItsSkinAndTheSkinIsRestored()
    {
        SceneNatives.RegisterScript(typeof(GUISkin));
        GUISkin own = ScriptableObject.CreateInstance<GUISkin>();
        GUISkin inside = null, after = null, current = null;
        int calledWith = -1;
        GUI.WindowFunction function = id => {
            calledWith = id;
            inside = GUI.skin;
            current = (GUISkin)GUICall.GetStatic(typeof(GUISkin), "current");
        };
        GUINatives.BeginGUIPass(EventType.Repaint);
        try
        {
            GUI.skin = null;
            GUISkin before = GUI.skin;
            GUICall.Call(typeof(GUI), "CallWindowDelegate", function, 7, own, 0, 0f, 0f, GUIStyle.none);
            Assert.IsTrue(inside == own, "the window's own skin inside");
            after = GUI.skin;
            Assert.IsTrue(after == before, "the skin before the window");
            Assert.IsTrue((GUISkin)GUICall.GetStatic(typeof(GUISkin), "current") == before, "current again");
            GUICall.Call(typeof(GUI), "CallWindowDelegate", function, 8, null, 0, 0f, 0f, GUIStyle.none);
            Assert.IsTrue(inside == before, "a window without a skin runs under the default one");
        }
        finally
        {
            GUINatives.EndGUIPass();
        }
        Assert.AreEqual(8, calledWith);
        Assert.IsTrue(current != null, "made current");
    }

    [Test]
    public void DraggingOutsideAWindowIsReportedAndDoesNothing()
    {
        GUINatives.BeginGUIPass(EventType.MouseDown, new Vector2(5, 5));
        Natives.BeginLogCapture();
        GUI.DragWindow();
        string[] log = Natives.EndLogCapture();
        GUINatives.EndGUIPass();
        Assert.AreEqual(1, log.Length);
        Assert.AreEqual(0, GUIUtility.hotControl);
    }
}
}
