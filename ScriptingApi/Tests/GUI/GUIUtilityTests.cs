using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GUIUtilityTests
{
    class BaseState {}
    class DerivedState : BaseState {}
    class OtherState {}

    static object GetState(Type t, int id) { return GUICall.Call(typeof(GUIUtility), "GetControlState", t, id); }
    static object FindState(Type t, int id) { return GUICall.Call(typeof(GUIUtility), "FindControlState", t, id); }

    [Test]
    public void StateObjectsAreKeptPerControl()
    {
        const int id = 912345;
        object first = GetState(typeof(DerivedState), id);
        Assert.IsTrue(first is DerivedState, "made");
        Assert.IsTrue(ReferenceEquals(first, GetState(typeof(DerivedState), id)), "the same");
        Assert.IsTrue(ReferenceEquals(first, FindState(typeof(BaseState), id)), "found by a base type");
        Assert.IsTrue(FindState(typeof(OtherState), id) == null, "unrelated type");
        object replaced = GetState(typeof(BaseState), id);
        Assert.IsTrue(!ReferenceEquals(first, replaced) && replaced.GetType() == typeof(BaseState), "replaced");
        Assert.IsTrue(FindState(typeof(DerivedState), id) == null, "the first is gone");
        Assert.Throws<KeyNotFoundException>(() => FindState(typeof(BaseState), 912346));
    }

    [Test]
    public void ControlIDsOutsideAPassArePermanentAndUsedEventsGiveMinusOne()
    {
        int first = GUIUtility.GetControlID(FocusType.Plain);
        Assert.AreEqual(first + 1, GUIUtility.GetControlID(3, FocusType.Keyboard));
        Assert.AreEqual(first + 2, GUIUtility.GetControlID(new GUIContent("x"), FocusType.Passive, new Rect(0, 0, 1, 1)));
        GUINatives.BeginGUIPass(EventType.Repaint);
        Event.current.Use();
        int used = GUIUtility.GetControlID(FocusType.Plain);
        int usedWithRect = GUIUtility.GetControlID(FocusType.Keyboard, new Rect(0, 0, 5, 5));
        GUINatives.EndGUIPass();
        Assert.AreEqual(-1, used);
        Assert.AreEqual(-1, usedWithRect);
    }

    // The ID a pass's first control gets after an earlier pass gave hint 0 its ID.
    static int SecondPassID(GUIContent content)
    {
        GUINatives.BeginGUIPass(EventType.Layout);
        int first = GUIUtility.GetControlID(0, FocusType.Plain);
        GUINatives.EndGUIPass();
        GUINatives.BeginGUIPass(EventType.Repaint);
        int second = GUIUtility.GetControlID(content, FocusType.Plain);
        GUINatives.EndGUIPass();
        return second - first;
    }

    [Test]
    public void NullAndEmptyContentsUseHintZero()
    {
        Assert.AreEqual(0, SecondPassID(null), "null content");
        Assert.AreEqual(0, SecondPassID(new GUIContent((string)null)), "null text");
        Assert.AreEqual(0, SecondPassID(new GUIContent("")), "empty text");
        Assert.IsTrue(SecondPassID(new GUIContent("Play")) != 0, "another hint gets another ID");
    }

    static bool EndFromException(Exception e)
    {
        return (bool)GUICall.Call(typeof(GUIUtility), "EndGUIFromException", e);
    }

    [Test]
    public void TheExitSignalIsHandledAloneOrWrappedOnce()
    {
        Assert.IsTrue(EndFromException(new GUIExitException()), "the signal");
        Assert.IsTrue(EndFromException(new InvalidOperationException("wrap", new GUIExitException())), "wrapped once");
        Assert.IsTrue(!EndFromException(new Exception("a", new Exception("b", new GUIExitException()))), "twice");
        Assert.IsTrue(!EndFromException(new InvalidOperationException()), "another exception");
        Assert.IsTrue(!EndFromException(null), "none");
        Assert.Throws<GUIExitException>(() => GUIUtility.ExitGUI());
    }

    [Test]
    public void EndGUIInALayoutEventClearsTheTemporariesForAnyLayoutType()
    {
        foreach (int layoutType in new int[] { 0, 3, 1, 2 })
        {
            GUIContent temporary = (GUIContent)GUICall.CallStatic(typeof(GUIContent), "TempContent",
                                                                  new Type[] { typeof(string) }, "left over");
            GUINatives.BeginGUIPass(EventType.Layout);
            GUICall.Call(typeof(GUIUtility), "BeginGUI", 0, 77, layoutType);
            bool changedAfterBegin = GUI.changed;
            GUICall.Call(typeof(GUIUtility), "EndGUI", layoutType);
            GUINatives.EndGUIPass();
            Assert.IsTrue(!changedAfterBegin, "changed cleared");
            Assert.IsTrue(temporary.text == null, "cleared, layout type " + layoutType);
            Assert.AreEqual(77, GUICall.GetStatic(typeof(GUIUtility), "owningInstanceID"));
        }
    }

    [Test]
    public void BeginGUIMakesTheDefaultSkinCurrent()
    {
        GUINatives.BeginGUIPass(EventType.Repaint);
        GUICall.Call(typeof(GUIUtility), "BeginGUI", 0, 1, 0);
        GUISkin skin = GUI.skin;
        GUISkin current = (GUISkin)GUICall.GetStatic(typeof(GUISkin), "current");
        GUICall.Call(typeof(GUIUtility), "EndGUI", 0);
        GUINatives.EndGUIPass();
        Assert.IsTrue(skin != null && skin.name == "GameSkin", "the built-in skin");
        Assert.IsTrue(current == skin, "made current");
    }

    [Test]
    public void ConversionsAtOffsetZeroAreTheClipStacks()
    {
        GUINatives.BeginGUIPass(EventType.Repaint);
        Vector2 p = new Vector2(12, 34);
        Vector2 toScreen = GUIUtility.GUIToScreenPoint(p);
        Vector2 unclipped = (Vector2)GUICall.CallStatic(GUICall.Clip, "Unclip", new Type[] { typeof(Vector2) }, p);
        Vector2 toGUI = GUIUtility.ScreenToGUIPoint(p);
        Vector2 clipped = (Vector2)GUICall.CallStatic(GUICall.Clip, "Clip", new Type[] { typeof(Vector2) }, p);
        GUICall.Call(GUICall.Clip, "Push", new Rect(10, 20, 50, 50), Vector2.zero, Vector2.zero, false);
        Vector2 inGroup = GUIUtility.GUIToScreenPoint(p);
        Vector2 back = GUIUtility.ScreenToGUIPoint(inGroup);
        GUICall.Call(GUICall.Clip, "Pop");
        GUINatives.EndGUIPass();
        Assert.AreEqual(unclipped, toScreen);
        Assert.AreEqual(clipped, toGUI);
        Assert.AreEqual(new Vector2(22, 54), inGroup);
        Assert.AreEqual(p, back);
    }

    static Vector2 Apply(Matrix4x4 m, Vector2 p)
    {
        Vector3 q = m.TransformPoint(new Vector3(p.x, p.y, 0));
        return new Vector2(q.x, q.y);
    }

    [Test]
    public void RotationFindsThePivotUnderTheIdentityAndScalingUnderTheMatrix()
    {
        GUINatives.BeginGUIPass(EventType.Repaint);
        Vector2 pivot = new Vector2(10, 0);
        GUI.matrix = Matrix4x4.TRS(new Vector3(100, 0, 0), Quaternion.identity, Vector3.one);
        GUIUtility.RotateAroundPivot(90, pivot);
        Matrix4x4 rotated = GUI.matrix;
        GUI.matrix = Matrix4x4.TRS(new Vector3(100, 0, 0), Quaternion.identity, Vector3.one);
        GUIUtility.ScaleAroundPivot(new Vector2(2, 2), pivot);
        Matrix4x4 scaled = GUI.matrix;
        GUI.matrix = Matrix4x4.identity;
        GUINatives.EndGUIPass();
        // Rotation: the pivot stays (10, 0) whatever the matrix; the old translation applies first.
        // Through the matrix it would have been (110, 0), which leaves (10, 0) at (110, 0).
        Vector2 r = Apply(rotated, new Vector2(10, 0));
        Assert.AreNear(10, r.x, 1e-3f, "rotated x");
        Assert.AreNear(100, r.y, 1e-3f, "rotated y");
        // Scaling: the pivot unclips through the translation to (110, 0).
        Vector2 s = Apply(scaled, new Vector2(5, 0));
        Assert.AreNear(2 * (105 - 110) + 110, s.x, 1e-3f, "scaled x");
    }

    [Test]
    public void GUIFunctionsRefuseToRunOutsideAPass()
    {
        Assert.Throws<ArgumentException>(() => GUICall.Call(typeof(GUIUtility), "RequireGUIPass"));
        Assert.Throws<ArgumentException>(() => { GUISkin s = GUI.skin; });
        GUINatives.BeginGUIPass(EventType.Repaint);
        GUICall.Call(typeof(GUIUtility), "RequireGUIPass");
        GUINatives.EndGUIPass();
    }

    [Test]
    public void TheBuiltinSkinIsTheOnlyOne()
    {
        GUISkin skin = (GUISkin)GUICall.Call(typeof(GUIUtility), "GetBuiltinSkin", 0);
        Assert.IsTrue(skin != null && skin.name == "GameSkin", "the game skin");
        foreach (int index in new int[] { 1, 2, 7, -1 })
            Assert.IsTrue(GUICall.Call(typeof(GUIUtility), "GetBuiltinSkin", index) == null, "skin " + index);
    }
}
}
