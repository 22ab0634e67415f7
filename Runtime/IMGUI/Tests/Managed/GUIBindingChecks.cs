using System;
using System.Reflection;
using OrvunEngine;

namespace IMGUITests
{
// The GUI's, the styles' and the GUI elements' internal calls as the managed classes declare
// them, each check answering what it saw for the native test to compare.
public static class BindingChecks
{
    const BindingFlags kAll = BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Static |
                              BindingFlags.Instance;

    static object Call(object target, string name, params object[] arguments)
    {
        Type type = target as Type ?? target.GetType();
        MethodInfo method = type.GetMethod(name, kAll);
        if (method == null)
            throw new MissingMethodException(type.Name, name);
        try
        {
            return method.Invoke(target is Type ? null : target, arguments);
        }
        catch (TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    static object Get(object target, string property)
    {
        return Call(target, "get_" + property);
    }

    static void Set(object target, string property, object value)
    {
        Call(target, "set_" + property, value);
    }

    static IntPtr RecordOf(object wrapper)
    {
        return (IntPtr)wrapper.GetType().GetField("m_Ptr", kAll).GetValue(wrapper);
    }

    static Type Clip { get { return typeof(GUI).Assembly.GetType("OrvunEngine.GUIClip"); } }

    public static string Tooltip()
    {
        Call(typeof(GUI), "Internal_SetTooltip", "tip");
        string set = (string)Call(typeof(GUI), "Internal_GetTooltip");
        Call(typeof(GUI), "Internal_SetTooltip", "");
        string empty = (string)Call(typeof(GUI), "Internal_GetTooltip");
        return set + " " + (empty == null ? "null" : "[" + empty + "]");
    }

    public static int PermanentID()
    {
        return (int)Call(typeof(GUIUtility), "GetPermanentControlID");
    }

    public static string BuiltinSkins()
    {
        object first = Call(typeof(GUIUtility), "Internal_GetBuiltinSkin", 0);
        object second = Call(typeof(GUIUtility), "Internal_GetBuiltinSkin", 1);
        object outside = Call(typeof(GUIUtility), "Internal_GetBuiltinSkin", 7);
        object fallback = Call(typeof(GUIUtility), "Internal_GetDefaultSkin", 0);
        return (first == null ? "null" : "skin") + " " + (second == null ? "null" : "skin") + " " +
               (outside == null ? "null" : "skin") + " " + (fallback == null ? "null" : "skin");
    }

    public static string ClipRoundTrip()
    {
        object[] point = { new Vector2(12.5f, -3f) };
        Call(Clip, "INTERNAL_CALL_Unclip_Vector2", point);
        Call(Clip, "INTERNAL_CALL_Clip_Vector2", point);
        Vector2 back = (Vector2)point[0];
        return back.x + "," + back.y;
    }

    delegate Rect RectOfWindow(int id);
    delegate Rect RectOfAll();
    delegate Rect RectOfOffset(RectOffset offset, ref Rect rect);

    public static string WindowsBeforeAny()
    {
        Rect rect = GUICalls.Bind<RectOfWindow>(typeof(GUILayoutUtility), "Internal_GetWindowRect")(3);
        Rect bounds = GUICalls.Bind<RectOfAll>(typeof(GUILayoutUtility), "GetWindowsBounds")();
        Call(typeof(GUILayoutUtility), "INTERNAL_CALL_Internal_MoveWindow", 3, new Rect(1, 2, 3, 4));
        Call(typeof(GUI), "BringWindowToFront", 3);
        Call(typeof(GUI), "FocusWindow", 3);
        return Describe.Area(rect) + " " + Describe.Area(bounds) + " " + Call(typeof(GUIUtility), "get_hasModalWindow");
    }

    public static string NewStyle()
    {
        GUIStyle style = new GUIStyle();
        string text = Get(style, "richText") + " " + Get(style, "stretchWidth") + " " + Get(style, "stretchHeight");
        for (int i = 0; i < 8; ++i)
        {
            GUIStyleState state = new GUIStyleState();
            // The state block inside the style, read through a wrapper pointing into it.
            state.GetType().GetField("m_Ptr", kAll).SetValue(state, Call(style, "GetStyleStatePtr", i));
            object[] colour = { new Color() };
            Call(state, "INTERNAL_get_textColor", colour);
            Color c = (Color)colour[0];
            text += " " + c.r + c.g + c.b + c.a;
            state.GetType().GetField("m_Ptr", kAll).SetValue(state, IntPtr.Zero);
        }
        return text;
    }

    public static string CopyName()
    {
        GUIStyle source = new GUIStyle();
        Set(source, "name", "box");
        GUIStyle copy = (GUIStyle)Activator.CreateInstance(typeof(GUIStyle));
        Call(copy, "InitCopy", source);
        string copied = (string)Get(copy, "name");
        Set(copy, "name", "button");
        return copied + " " + Get(source, "name") + " " + Get(copy, "name") + " " +
               Describe.Thrown(() => Call(copy, "InitCopy", new object[] { null }));
    }

    public static string OffsetRoundTrip()
    {
        RectOffset offset = new RectOffset();
        Set(offset, "left", 3);
        Set(offset, "right", 5);
        Set(offset, "top", 7);
        Set(offset, "bottom", 11);
        Rect rect = new Rect(10, 20, 30, 40);
        Rect grown = GUICalls.Bind<RectOfOffset>(typeof(RectOffset), "INTERNAL_CALL_Add")(offset, ref rect);
        Rect back = GUICalls.Bind<RectOfOffset>(typeof(RectOffset), "INTERNAL_CALL_Remove")(offset, ref grown);
        return Describe.Area(grown) + " " + Describe.Area(back) + " " + Get(offset, "horizontal") + " " + Get(offset, "vertical");
    }

    public static string DestroyedBackground()
    {
        GUIStyleState state = new GUIStyleState();
        Texture2D texture = new Texture2D(4, 4);
        Call(state, "SetBackgroundInternal", texture);
        bool kept = Call(state, "GetBackgroundInternal") == (object)texture;
        OrvunEngine.Object.DestroyImmediate(texture);
        Texture2D dead = texture;
        Call(state, "SetBackgroundInternal", dead);
        object after = Call(state, "GetBackgroundInternal");
        return kept + " " + (after == null ? "none" : "some");
    }

    public static string DisposedStyle()
    {
        GUIStyle style = new GUIStyle();
        Call(style, "Cleanup");
        string second = Describe.Thrown(() => Call(style, "Cleanup"));
        string access = Describe.Thrown(() => Get(style, "fontSize"));
        string pointer = Describe.Thrown(() => Call(style, "GetStyleStatePtr", 0));
        string measure = Describe.Thrown(() => Call(typeof(GUIStyle), "Internal_GetLineHeight", IntPtr.Zero));
        return second + " " + access + " " + pointer + " " + measure;
    }

    public static string InteriorPointerCleanup()
    {
        GUIStyle style = new GUIStyle();
        Set(style, "name", "kept");
        IntPtr inside = (IntPtr)Call(style, "GetStyleStatePtr", 5);
        IntPtr offsetInside = (IntPtr)Call(style, "GetRectOffsetPtr", 2);
        GUIStyleState state = new GUIStyleState();
        FieldInfo statePtr = typeof(GUIStyleState).GetField("m_Ptr", kAll);
        IntPtr own = (IntPtr)statePtr.GetValue(state);
        statePtr.SetValue(state, inside);
        Call(state, "Cleanup");
        RectOffset offset = new RectOffset();
        FieldInfo offsetPtr = typeof(RectOffset).GetField("m_Ptr", kAll);
        IntPtr ownOffset = (IntPtr)offsetPtr.GetValue(offset);
        offsetPtr.SetValue(offset, offsetInside);
        Call(offset, "Cleanup");
        // The wrappers' own records go back so that their finalisers free them.
        statePtr.SetValue(state, own);
        offsetPtr.SetValue(offset, ownOffset);
        object[] colour = { new Color() };
        GUIStyleState view = new GUIStyleState();
        IntPtr viewOwn = (IntPtr)statePtr.GetValue(view);
        statePtr.SetValue(view, (IntPtr)Call(style, "GetStyleStatePtr", 5));
        Call(view, "INTERNAL_get_textColor", colour);
        statePtr.SetValue(view, viewOwn);
        string indices = Describe.Thrown(() => Call(style, "GetStyleStatePtr", 8)) + " " +
                         Describe.Thrown(() => Call(style, "GetRectOffsetPtr", -1)) + " " +
                         Describe.Thrown(() => Call(style, "AssignStyleState", 9, own));
        return Get(style, "name") + " " + ((Color)colour[0]).a + " " + indices;
    }

    public static int DrawArgumentsOffset()
    {
        Type arguments = typeof(GUI).Assembly.GetType("OrvunEngine.Internal_DrawArguments");
        return (int)System.Runtime.InteropServices.Marshal.OffsetOf(arguments, "position");
    }

    public static int SelectionArgumentsOffset()
    {
        Type arguments = typeof(GUI).Assembly.GetType("OrvunEngine.Internal_DrawWithTextSelectionArguments");
        return (int)System.Runtime.InteropServices.Marshal.OffsetOf(arguments, "position");
    }

    public static float FlashSpeed()
    {
        return (float)Call(typeof(GUISettings), "Internal_GetCursorFlashSpeed");
    }
}
}
