using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GUIStyleBindingTests
{
    delegate Rect RectOfOffset(RectOffset offset, ref Rect rect);

    // A state wrapper viewing the style's state block, given back its own record afterwards.
    static Color TextColourOfState(GUIStyle style, int index)
    {
        GUIStyleState view = new GUIStyleState();
        IntPtr own = GUICall.Record(view);
        GUICall.SetRecord(view, (IntPtr)GUICall.Call(style, "GetStyleStatePtr", index));
        object[] colour = { new Color() };
        GUICall.Call(view, "INTERNAL_get_textColor", colour);
        GUICall.SetRecord(view, own);
        return (Color)colour[0];
    }

    [Test]
    public void ANewStyleHasTheDefaults()
    {
        GUIStyle style = new GUIStyle();
        Assert.AreEqual(true, GUICall.Get(style, "richText"));
        Assert.AreEqual(true, GUICall.Get(style, "stretchWidth"));
        Assert.AreEqual(false, GUICall.Get(style, "stretchHeight"));
        for (int i = 0; i < 8; ++i)
            Assert.AreEqual(new Color(0, 0, 0, 1), TextColourOfState(style, i), "state " + i);
    }

    [Test]
    public void ACopiedStylesNameIsItsOwn()
    {
        GUIStyle source = new GUIStyle();
        GUICall.Set(source, "name", "box");
        GUIStyle copy = new GUIStyle();
        GUICall.Call(copy, "Cleanup");
        GUICall.Call(copy, "InitCopy", source);
        Assert.AreEqual("box", GUICall.Get(copy, "name"));
        GUICall.Set(copy, "name", "button");
        Assert.AreEqual("box", GUICall.Get(source, "name"));
        Assert.Throws<NullReferenceException>(() => GUICall.Call(copy, "InitCopy", new object[] { null }));
    }

    [Test]
    public void AddingThenRemovingAnOffsetGivesBackTheRectangle()
    {
        RectOffset offset = new RectOffset();
        GUICall.Set(offset, "left", 3);
        GUICall.Set(offset, "right", 5);
        GUICall.Set(offset, "top", 7);
        GUICall.Set(offset, "bottom", 11);
        Rect rect = new Rect(10, 20, 30, 40);
        Rect grown = GUICall.Bind<RectOfOffset>(typeof(RectOffset), "INTERNAL_CALL_Add")(offset, ref rect);
        Assert.AreEqual(new Rect(7, 13, 38, 58), grown);
        Assert.AreEqual(rect, GUICall.Bind<RectOfOffset>(typeof(RectOffset), "INTERNAL_CALL_Remove")(offset, ref grown));
        Assert.AreEqual(8, GUICall.Get(offset, "horizontal"));
        Assert.AreEqual(18, GUICall.Get(offset, "vertical"));
    }

    [Test]
    public void ADestroyedTextureIsNoBackground()
    {
        GUIStyleState state = new GUIStyleState();
        Texture2D texture = new Texture2D(4, 4);
        GUICall.Call(state, "SetBackgroundInternal", texture);
        Assert.AreEqual(texture, GUICall.Call(state, "GetBackgroundInternal"));
        OrvunEngine.Object.DestroyImmediate(texture);
        GUICall.Call(state, "SetBackgroundInternal", texture);
        Assert.IsTrue(GUICall.Call(state, "GetBackgroundInternal") == null, "none");
    }

    [Test]
    public void ADisposedStyleRaisesTheNullReferenceErrorAndCleansUpOnce()
    {
        GUIStyle style = new GUIStyle();
        GUICall.Call(style, "Cleanup");
        GUICall.Call(style, "Cleanup");
        NullReferenceException e = Assert.Throws<NullReferenceException>(() => GUICall.Get(style, "fontSize"));
        Assert.AreEqual("", e.Message);
        Assert.Throws<NullReferenceException>(() => GUICall.Call(style, "GetStyleStatePtr", 0));
        Assert.Throws<NullReferenceException>(
            () => GUICall.Call(typeof(GUIStyle), "Internal_GetLineHeight", IntPtr.Zero));
        Assert.Throws<NullReferenceException>(
            () => GUICall.Call(typeof(GUIStyle), "Internal_CalcHeight", IntPtr.Zero, new GUIContent(), 10f));
    }

    [Test]
    public void AnAddressInsideAStyleGivenToCleanupFreesNothing()
    {
        GUIStyle style = new GUIStyle();
        GUICall.Set(style, "name", "kept");
        int owned = GUINatives.OwnedWrapperRecords();
        GUIStyleState state = new GUIStyleState();
        IntPtr ownState = GUICall.Record(state);
        GUICall.SetRecord(state, (IntPtr)GUICall.Call(style, "GetStyleStatePtr", 5));
        GUICall.Call(state, "Cleanup");
        RectOffset offset = new RectOffset();
        IntPtr ownOffset = GUICall.Record(offset);
        GUICall.SetRecord(offset, (IntPtr)GUICall.Call(style, "GetRectOffsetPtr", 2));
        GUICall.Call(offset, "Cleanup");
        Assert.AreEqual(owned + 2, GUINatives.OwnedWrapperRecords(), "the wrappers' own records are still owned");
        // The wrappers' own records go back for their finalisers to free.
        GUICall.SetRecord(state, ownState);
        GUICall.SetRecord(offset, ownOffset);
        Assert.AreEqual("kept", GUICall.Get(style, "name"));
        Assert.AreEqual(new Color(0, 0, 0, 1), TextColourOfState(style, 5));
        foreach (object[] call in new object[][] { new object[] { "GetStyleStatePtr", 8 },
                                                   new object[] { "GetStyleStatePtr", -1 },
                                                   new object[] { "GetRectOffsetPtr", 4 },
                                                   new object[] { "AssignStyleState", 9, ownState },
                                                   new object[] { "AssignRectOffset", -1, ownOffset } })
        {
            object[] arguments = new object[call.Length - 1];
            Array.Copy(call, 1, arguments, 0, arguments.Length);
            Assert.Throws<IndexOutOfRangeException>(() => GUICall.Call(style, (string)call[0], arguments));
        }
        Assert.AreEqual("kept", GUICall.Get(style, "name"));
    }
}
}
