using System;
using System.Runtime.InteropServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GUIBindingTests
{
    delegate Rect RectOfWindow(int id);
    delegate Rect RectOfAll();

    [Test]
    public void AnEmptyTooltipReadsAsNone()
    {
        GUICall.Call(typeof(GUI), "Internal_SetTooltip", "tip");
        Assert.AreEqual("tip", GUICall.Call(typeof(GUI), "Internal_GetTooltip"));
        Assert.AreEqual("tip", GUICall.Call(typeof(GUI), "Internal_GetMouseTooltip"));
        GUICall.Call(typeof(GUI), "Internal_SetTooltip", "");
        Assert.IsTrue(GUICall.Call(typeof(GUI), "Internal_GetTooltip") == null, "null, not an empty string");
    }

    [Test]
    public void PermanentIDsAreConsecutiveAcrossFrames()
    {
        int first = (int)GUICall.Call(typeof(GUIUtility), "GetPermanentControlID");
        Assert.AreEqual(first + 1, GUICall.Call(typeof(GUIUtility), "GetPermanentControlID"));
        GUINatives.Repaint();
        Assert.AreEqual(first + 2, GUICall.Call(typeof(GUIUtility), "GetPermanentControlID"));
    }

    [Test]
    public void OnlyTheFirstBuiltinSkinExistsAndItIsTheDefault()
    {
        foreach (int index in new int[] { 1, 2, 7, -1 })
            Assert.IsTrue(GUICall.Call(typeof(GUIUtility), "Internal_GetBuiltinSkin", index) == null, "skin " + index);
        object skin = GUICall.Call(typeof(GUIUtility), "Internal_GetBuiltinSkin", 0);
        Assert.IsTrue(skin is GUISkin, "the game skin");
        Assert.IsTrue(GUICall.Call(typeof(GUIUtility), "Internal_GetDefaultSkin", 0) == skin, "the default skin");
    }

    [Test]
    public void UnclipThenClipGivesBackThePointUnderTheIdentityMatrix()
    {
        GUINatives.BeginClipPass();
        object[] point = { new Vector2(12.5f, -3f) };
        GUICall.Call(GUICall.Clip, "INTERNAL_CALL_Unclip_Vector2", point);
        GUICall.Call(GUICall.Clip, "INTERNAL_CALL_Clip_Vector2", point);
        GUINatives.EndClipPass();
        Assert.AreEqual(new Vector2(12.5f, -3f), point[0]);
    }

    [Test]
    public void WindowCallsBeforeAnyWindowAnswerZerosAndChangeNothing()
    {
        Rect rect = GUICall.Bind<RectOfWindow>(typeof(GUILayoutUtility), "Internal_GetWindowRect")(3);
        Assert.AreEqual(new Rect(0, 0, 0, 0), rect);
        GUICall.Call(typeof(GUILayoutUtility), "INTERNAL_CALL_Internal_MoveWindow", 3, new Rect(1, 2, 3, 4));
        GUICall.Call(typeof(GUI), "BringWindowToFront", 3);
        GUICall.Call(typeof(GUI), "FocusWindow", 3);
        Assert.AreEqual(new Rect(0, 0, 0, 0), GUICall.Bind<RectOfAll>(typeof(GUILayoutUtility), "GetWindowsBounds")());
        Assert.AreEqual(false, GUICall.Call(typeof(GUIUtility), "get_hasModalWindow"));
    }

    [Test]
    public void TheDrawArgumentRecordsPutTheRectangleAfterTheStylesAddress()
    {
        foreach (string name in new string[] { "Internal_DrawArguments", "Internal_DrawWithTextSelectionArguments" })
        {
            Type record = typeof(GUI).Assembly.GetType("OrvunEngine." + name);
            Assert.AreEqual(IntPtr.Size, (int)Marshal.OffsetOf(record, "position"), name);
        }
        Assert.AreEqual(8, IntPtr.Size, "a 64-bit runtime");
        Assert.AreEqual(2.0f, GUICall.Call(typeof(GUISettings), "Internal_GetCursorFlashSpeed"));
    }
}
}
