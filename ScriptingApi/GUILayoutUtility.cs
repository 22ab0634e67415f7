using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The engine of automatic layout. In the layout event every laid-out control records what it needs
// and the tree is sized and placed at the end; every other event replays the tree, handing out the
// stored rectangles in the recorded order. One cache per owner and per window lives for the run.
public class GUILayoutUtility
{
    internal sealed class LayoutCache
    {
        internal LayoutGroup topGroup = new LayoutGroup();
        internal Stack groupStack = new Stack();
        internal LayoutGroup areaGroup = new LayoutGroup();

        internal LayoutCache() { groupStack.Push(topGroup); }

        internal LayoutCache(LayoutCache other)
        {
            topGroup = other.topGroup;
            groupStack = other.groupStack;
            areaGroup = other.areaGroup;
        }
    }

    internal static readonly Dictionary<int, LayoutCache> storedLayouts = new Dictionary<int, LayoutCache>();
    internal static readonly Dictionary<int, LayoutCache> storedWindows = new Dictionary<int, LayoutCache>();
    internal static LayoutCache current = new LayoutCache();
    static readonly Rect placeholderRect = new Rect(0, 0, 1, 1);
    static GUIStyle s_SpaceStyle;

    internal static LayoutCache SelectCache(int instanceID, bool isWindow)
    {
        Dictionary<int, LayoutCache> store = isWindow ? storedWindows : storedLayouts;
        LayoutCache cache;
        if (!store.TryGetValue(instanceID, out cache))
        {
            cache = new LayoutCache();
            store[instanceID] = cache;
        }
        current.topGroup = cache.topGroup;
        current.groupStack = cache.groupStack;
        current.areaGroup = cache.areaGroup;
        return cache;
    }

    internal static void BeginLayout(int instanceID)
    {
        LayoutCache cache = SelectCache(instanceID, false);
        if (Event.current.type == EventType.Layout)
            StartTree(cache, new LayoutGroup());
        else
            TakeTree(cache);
    }

    internal static void BeginWindowLayout(int windowID, GUIStyle style, LayoutOption[] options)
    {
        LayoutCache cache = SelectCache(windowID, true);
        if (Event.current.type != EventType.Layout)
        {
            TakeTree(cache);
            return;
        }
        LayoutGroup top = new LayoutGroup();
        // A window may be declared without a style.
        top.style = style ?? GUIStyle.none;
        top.windowID = windowID;
        if (options != null)
            top.ApplyOptions(options);
        StartTree(cache, top);
    }

    static void StartTree(LayoutCache cache, LayoutGroup top)
    {
        cache.topGroup = current.topGroup = top;
        current.groupStack.Clear();
        current.groupStack.Push(top);
        cache.areaGroup = current.areaGroup = new LayoutGroup();
    }

    static void TakeTree(LayoutCache cache)
    {
        current.topGroup = cache.topGroup;
        current.groupStack = cache.groupStack;
        current.areaGroup = cache.areaGroup;
    }

    // The top group of a pass takes at most the screen's size.
    internal static void Layout()
    {
        LayoutGroup top = current.topGroup;
        if (top.windowID == -1)
        {
            top.CalculateWidth();
            top.ArrangeHorizontally(0, Mathf.Min(Screen.width, top.maxWidth));
            top.CalculateHeight();
            top.ArrangeVertically(0, Mathf.Min(Screen.height, top.maxHeight));
        }
        else
            LayoutDetachedGroup(top);
        LayoutAreas(current.areaGroup);
    }

    internal static void LayoutToScreen()
    {
        LayoutGroup top = current.topGroup;
        top.CalculateWidth();
        top.ArrangeHorizontally(0, Screen.width);
        top.CalculateHeight();
        top.ArrangeVertically(0, Screen.height);
        LayoutAreas(current.areaGroup);
    }

    // The height the content needs at the width.
    internal static float LayoutToWidth(float width)
    {
        LayoutGroup top = current.topGroup;
        if (top == null)
            return 0;
        if (top.windowID != -1)
        {
            LayoutDetachedGroup(top);
            return 0;
        }
        top.CalculateWidth();
        top.ArrangeHorizontally(0, width);
        top.CalculateHeight();
        top.ArrangeVertically(0, Mathf.Min(Screen.height, top.maxHeight));
        float height = top.minHeight;
        LayoutAreas(current.areaGroup);
        return height;
    }

    internal static void LayoutAreas(LayoutGroup holder)
    {
        foreach (LayoutEntry child in holder.entries)
            LayoutDetachedGroup((LayoutGroup)child);
        holder.ResetCursor();
    }

    // A window's group is sized around the native window's rectangle and the window takes the
    // result; an area keeps its place and takes its preferred size within the limits it had.
    internal static void LayoutDetachedGroup(LayoutGroup group)
    {
        if (group.isWindow)
        {
            group.CalculateWidth();
            Rect r = Internal_GetWindowRect(group.windowID);
            group.ArrangeHorizontally(r.x, Mathf.Clamp(r.width, group.minWidth, group.maxWidth));
            group.CalculateHeight();
            group.ArrangeVertically(r.y, Mathf.Clamp(r.height, group.minHeight, group.maxHeight));
            Internal_MoveWindow(group.windowID, group.rect);
            return;
        }
        float minWidth = group.minWidth, maxWidth = group.maxWidth;
        group.CalculateWidth();
        group.ArrangeHorizontally(group.rect.x, Mathf.Clamp(group.maxWidth, minWidth, maxWidth));
        float minHeight = group.minHeight, maxHeight = group.maxHeight;
        group.CalculateHeight();
        group.ArrangeVertically(group.rect.y, Mathf.Clamp(group.maxHeight, minHeight, maxHeight));
    }

    internal static LayoutGroup BeginLayoutGroup(GUIStyle style, LayoutOption[] options, Type layoutType)
    {
        return OpenGroup(current.topGroup, style, options, layoutType);
    }

    // Areas are laid out apart from the flow: their groups go into the pass's area holder.
    internal static LayoutGroup BeginLayoutArea(GUIStyle style, Type layoutType)
    {
        return OpenGroup(current.areaGroup, style, null, layoutType);
    }

    // A used event records a new group too, unlike a rectangle request.
    static LayoutGroup OpenGroup(LayoutGroup holder, GUIStyle style, LayoutOption[] options, Type layoutType)
    {
        LayoutGroup group;
        switch (Event.current.type)
        {
        case EventType.Layout:
        case EventType.Used:
            group = CreateGroup(layoutType);
            group.style = style;
            if (options != null)
                group.ApplyOptions(options);
            holder.Add(group);
            break;
        default:
            group = holder.GetNext() as LayoutGroup;
            if (group == null)
                throw new ArgumentException(kNotAGroup + Event.current.type);
            group.ResetCursor();
            break;
        }
        current.groupStack.Push(group);
        current.topGroup = group;
        return group;
    }

    const string kNotAGroup = "The control replayed where a layout group opens is not a group: every event must open "
                              + "the same groups as the layout event. Event: ";

    internal static void EndLayoutGroup()
    {
        current.groupStack.Pop();
        current.topGroup = (LayoutGroup)current.groupStack.Peek();
    }

    internal static LayoutGroup CreateGroup(Type layoutType)
    {
        if (!typeof(LayoutGroup).IsAssignableFrom(layoutType))
            throw new ArgumentException("A layout group can only be made of a type derived from LayoutGroup.");
        return (LayoutGroup)Activator.CreateInstance(layoutType);
    }

    internal static LayoutGroup currentGroup { get { return current.topGroup; } }

    public static Rect GetRect(GUIContent content, GUIStyle style) { return DoGetRect(content, style, null); }

    public static Rect GetRect(GUIContent content, GUIStyle style, params LayoutOption[] options)
    {
        return DoGetRect(content, style, options);
    }

    static Rect DoGetRect(GUIContent content, GUIStyle style, LayoutOption[] options)
    {
        GUIUtility.RequireGUIPass();
        switch (Event.current.type)
        {
        case EventType.Layout:
            if (style.heightDependsOnWidth)
                current.topGroup.Add(new WordWrapEntry(style, content, options));
            else
            {
                Vector2 size = style.CalcSize(content);
                current.topGroup.Add(new LayoutEntry(size.x, size.x, size.y, size.y, style, options));
            }
            return placeholderRect;
        case EventType.Used:
            return placeholderRect;
        default:
            return current.topGroup.GetNext().rect;
        }
    }

    public static Rect GetRect(float width, float height) { return DoGetRect(width, width, height, height, GUIStyle.none, null); }
    public static Rect GetRect(float width, float height, GUIStyle style)
    {
        return DoGetRect(width, width, height, height, style, null);
    }
    public static Rect GetRect(float width, float height, params LayoutOption[] options)
    {
        return DoGetRect(width, width, height, height, GUIStyle.none, options);
    }
    public static Rect GetRect(float width, float height, GUIStyle style, params LayoutOption[] options)
    {
        return DoGetRect(width, width, height, height, style, options);
    }
    public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight)
    {
        return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, null);
    }
    public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
    {
        return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, style, null);
    }
    public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                               params LayoutOption[] options)
    {
        return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, options);
    }
    public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                               params LayoutOption[] options)
    {
        return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, style, options);
    }

    static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                          LayoutOption[] options)
    {
        switch (Event.current.type)
        {
        case EventType.Layout:
            current.topGroup.Add(new LayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
            return placeholderRect;
        case EventType.Used:
            return placeholderRect;
        default:
            return current.topGroup.GetNext().rect;
        }
    }

    public static Rect GetLastRect()
    {
        switch (Event.current.type)
        {
        case EventType.Layout:
        case EventType.Used:
            return placeholderRect;
        default:
            return current.topGroup.GetLast();
        }
    }

    // The style has no effect: the height follows from the width alone.
    public static Rect GetAspectRect(float aspect) { return DoGetAspectRect(aspect, null); }
    public static Rect GetAspectRect(float aspect, GUIStyle style) { return DoGetAspectRect(aspect, null); }
    public static Rect GetAspectRect(float aspect, params LayoutOption[] options) { return DoGetAspectRect(aspect, options); }
    public static Rect GetAspectRect(float aspect, GUIStyle style, params LayoutOption[] options)
    {
        return DoGetAspectRect(aspect, options);
    }

    static Rect DoGetAspectRect(float aspect, LayoutOption[] options)
    {
        switch (Event.current.type)
        {
        case EventType.Layout:
            current.topGroup.Add(new AspectEntry(aspect, options));
            return placeholderRect;
        case EventType.Used:
            return placeholderRect;
        default:
            return current.topGroup.GetNext().rect;
        }
    }

    // Marks fixed and flexible spaces; it never stretches on its own.
    internal static GUIStyle spaceStyle
    {
        get
        {
            if (s_SpaceStyle == null)
                s_SpaceStyle = new GUIStyle();
            s_SpaceStyle.stretchWidth = false;
            return s_SpaceStyle;
        }
    }

    internal static void Internal_MoveWindow(int windowID, Rect r) { INTERNAL_CALL_Internal_MoveWindow(windowID, ref r); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Rect Internal_GetWindowRect(int windowID);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Rect GetWindowsBounds();
}
}
