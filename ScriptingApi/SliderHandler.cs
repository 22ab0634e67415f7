using System;

namespace OrvunEngine
{
// The one algorithm behind sliders and scroll bars, made for one control on one event. A range
// without room (start = end, or a track no longer than the thumb) has no pixel scale: its thumb sits
// at the start and its value only stays clamped.
internal struct SliderHandler
{
    readonly Rect position;
    readonly float value;
    readonly float size;
    readonly float start;
    readonly float end;
    readonly GUIStyle sliderStyle;
    readonly GUIStyle thumbStyle;
    readonly bool horizontal;
    readonly int id;

    public SliderHandler(Rect position, float value, float size, float start, float end, GUIStyle sliderStyle,
                         GUIStyle thumbStyle, bool horizontal, int id)
    {
        this.position = position;
        this.value = value;
        this.size = size;
        this.start = start;
        this.end = end;
        this.sliderStyle = sliderStyle;
        this.thumbStyle = thumbStyle;
        this.horizontal = horizontal;
        this.id = id;
    }

    public float Handle()
    {
        if (sliderStyle == null || thumbStyle == null)
            return value;
        switch (CurrentEvent().GetTypeForControl(id))
        {
        case EventType.MouseDown: return OnMouseDown();
        case EventType.MouseDrag: return OnMouseDrag();
        case EventType.MouseUp: return OnMouseUp();
        case EventType.Repaint: return OnRepaint();
        default: return value;
        }
    }

    static Event CurrentEvent() { return Event.current; }

    float OnMouseDown()
    {
        Event e = CurrentEvent();
        if (!position.Contains(e.mousePosition) || !HasRoom())
            return value;
        GUI.trackClickSide = 0;
        GUIUtility.hotControl = id;
        e.Use();
        if (ThumbHitRect().Contains(e.mousePosition))
        {
            BeginDrag(ClampedValue());
            return value;
        }
        GUI.changed = true;
        if (AllowsPaging())
        {
            DragState().dragging = false;
            GUI.nextRepeatTime = LocalClock.Now.AddMilliseconds(250);
            GUI.trackClickSide = TrackClickSide();
            return PagedValue();
        }
        float v = ValueAtMouse();
        BeginDrag(v);
        return ClampValue(v);
    }

    float OnMouseDrag()
    {
        if (GUIUtility.hotControl != id)
            return value;
        SliderDragState drag = DragState();
        if (!drag.dragging)
            return value;
        GUI.changed = true;
        CurrentEvent().Use();
        return ClampValue(drag.dragStartValue + (MouseOffset() - drag.dragStartOffset) / PixelsPerValue());
    }

    float OnMouseUp()
    {
        if (GUIUtility.hotControl == id)
        {
            CurrentEvent().Use();
            GUIUtility.hotControl = 0;
        }
        return value;
    }

    float OnRepaint()
    {
        Event e = CurrentEvent();
        sliderStyle.Draw(position, GUIContent.none, id);
        thumbStyle.Draw(ThumbRect(), GUIContent.none, id);
        if (GUIUtility.hotControl != id || !position.Contains(e.mousePosition) || !HasRoom())
            return value;
        if (ThumbRect().Contains(e.mousePosition))
        {
            if (GUI.trackClickSide != 0)
                GUIUtility.hotControl = 0;
            return value;
        }
        GUI.InternalRepaintEditorWindow();
        DateTime now = LocalClock.Now;
        if (now < GUI.nextRepeatTime)
            return value;
        if (TrackClickSide() != GUI.trackClickSide)
            return value;
        GUI.nextRepeatTime = now.AddMilliseconds(30);
        if (AllowsPaging())
        {
            DragState().dragging = false;
            GUI.changed = true;
            return PagedValue();
        }
        return ClampedValue();
    }

    SliderDragState DragState()
    {
        return (SliderDragState)GUIUtility.GetControlState(typeof(SliderDragState), id);
    }

    void BeginDrag(float v)
    {
        SliderDragState drag = DragState();
        drag.dragStartOffset = MouseOffset();
        drag.dragStartValue = v;
        drag.dragging = true;
    }

    float MinValue() { return Mathf.Min(start, end); }
    float MaxValue() { return Mathf.Max(start, end) - size; }
    float ClampValue(float v) { return Mathf.Clamp(v, MinValue(), MaxValue()); }
    float ClampedValue() { return ClampValue(value); }

    float ThumbLength()
    {
        if (horizontal)
            return thumbStyle.fixedWidth != 0 ? thumbStyle.fixedWidth : thumbStyle.padding.horizontal;
        return thumbStyle.fixedHeight != 0 ? thumbStyle.fixedHeight : thumbStyle.padding.vertical;
    }

    float TrackRoom()
    {
        RectOffset padding = sliderStyle.padding;
        return (horizontal ? position.width - padding.horizontal : position.height - padding.vertical) - ThumbLength();
    }

    // The mouse is ignored without a finite, non-zero scale.
    bool HasRoom() { return start != end && TrackRoom() > 0; }

    float PixelsPerValue() { return HasRoom() ? TrackRoom() / (end - start) : 0; }

    float MouseOffset()
    {
        Vector2 mouse = CurrentEvent().mousePosition;
        return horizontal ? mouse.x - position.x : mouse.y - position.y;
    }

    Rect ThumbRect()
    {
        RectOffset padding = sliderStyle.padding;
        float pixels = PixelsPerValue();
        float length = ThumbLength();
        bool forward = start < end;
        float along = (forward ? ClampedValue() - start : ClampedValue() + size - start) * pixels;
        float extent = (forward ? size * pixels : size * -pixels) + length;
        if (horizontal)
        {
            if (forward)
                return new Rect(along + position.x + padding.left, position.y + padding.top, extent,
                                position.height - padding.vertical);
            return new Rect(along + position.x + padding.left, position.y, extent, position.height);
        }
        return new Rect(position.x + padding.left, along + position.y + padding.top, position.width - padding.horizontal,
                        extent);
    }

    Rect ThumbHitRect()
    {
        Rect r = ThumbRect();
        if (r.width < 12)
        {
            r.x -= (12 - r.width) / 2;
            r.width = 12;
        }
        if (r.height < 12)
        {
            r.y -= (12 - r.height) / 2;
            r.height = 12;
        }
        return r;
    }

    float ValueAtMouse()
    {
        Rect thumb = ThumbRect();
        float thumbExtent = horizontal ? thumb.width : thumb.height;
        return (MouseOffset() - thumbExtent * 0.5f) / PixelsPerValue() + start - size * 0.5f;
    }

    int TrackClickSide()
    {
        Vector2 mouse = CurrentEvent().mousePosition;
        Rect thumb = ThumbRect();
        return (horizontal ? mouse.x > thumb.x : mouse.y > thumb.y) ? 1 : -1;
    }

    float ThumbFarEdge()
    {
        Rect thumb = ThumbRect();
        return horizontal ? thumb.x + thumb.width - position.x : thumb.y + thumb.height - position.y;
    }

    bool AllowsPaging() { return size != 0 && GUI.usePageScrollbars; }

    float PagedValue()
    {
        float sign = end < start ? -1 : 1;
        float paged = ThumbFarEdge() < MouseOffset() ? value + size * sign * 0.9f : value - size * sign * 0.9f;
        return ClampValue(paged);
    }
}
}
