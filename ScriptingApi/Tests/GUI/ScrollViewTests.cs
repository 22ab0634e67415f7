using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class ScrollViewTests
{
    static GUIStyle Bar(bool horizontal)
    {
        GUIStyle bar = new GUIStyle();
        bar.name = horizontal ? "horizontalscrollbar" : "verticalscrollbar";
        if (horizontal)
            bar.fixedHeight = 15;
        else
            bar.fixedWidth = 15;
        return bar;
    }

    static readonly GUIStyle kHorizontal = Bar(true), kVertical = Bar(false);

    struct Opened
    {
        public Vector2 scroll;
        public Rect visible;
    }

    // One event of a 100 × 100 view at (0, 0) over the view rectangle; the pass's skin is the
    // built-in one, whose bar part styles the bars find by name.
    static Opened View(EventType type, Rect view, Vector2 scroll, GUIStyle horizontal, GUIStyle vertical,
                       Vector2 mouse = default(Vector2), Action inside = null)
    {
        GUINatives.BeginGUIPass(type, mouse);
        try
        {
            GUI.skin = null;
            Opened opened = new Opened();
            opened.scroll = GUI.BeginScrollView(new Rect(0, 0, 100, 100), scroll, view, false, false, horizontal,
                                                vertical, GUIStyle.none);
            object top = GUICall.Call(typeof(GUI), "TopScrollView");
            opened.visible = (Rect)top.GetType().GetField("visibleRect").GetValue(top);
            if (inside != null)
                inside();
            GUI.EndScrollView();
            return opened;
        }
        finally
        {
            GUINatives.EndGUIPass();
        }
    }

    [Test]
    public void ATallViewShowsOnlyTheVerticalBarAndAWideOneBoth()
    {
        Opened tall = View(EventType.Repaint, new Rect(0, 0, 85, 300), Vector2.zero, kHorizontal, kVertical);
        Assert.AreEqual(new Rect(0, 0, 85, 100), tall.visible);
        Opened both = View(EventType.Repaint, new Rect(0, 0, 100, 300), Vector2.zero, kHorizontal, kVertical);
        Assert.AreEqual(new Rect(0, 0, 85, 85), both.visible, "the vertical bar's room makes the width too small");
    }

    [Test]
    public void AHiddenBarOnlyClampsAndANeededOneIsReset()
    {
        Opened hidden = View(EventType.Repaint, new Rect(0, 0, 80, 300), new Vector2(30, 0), GUIStyle.none, kVertical);
        Assert.AreEqual(0f, hidden.scroll.x, "clamped to the view's room: none");
        Opened clamped = View(EventType.Repaint, new Rect(0, 0, 150, 50), new Vector2(70, 0), GUIStyle.none, kVertical);
        Assert.AreEqual(50f, clamped.scroll.x, "clamped, not reset");
        Opened unneeded = View(EventType.Repaint, new Rect(0, 0, 80, 50), new Vector2(30, 0), kHorizontal, kVertical);
        Assert.AreEqual(0f, unneeded.scroll.x, "no bar needed: 0");
    }

    [Test]
    public void AWheelStepScrollsTwentyPixelsAtTheNextBegin()
    {
        Rect view = new Rect(0, 0, 85, 300);
        View(EventType.Repaint, view, Vector2.zero, kHorizontal, kVertical, new Vector2(50, 50), () => {
            Event.current.type = EventType.ScrollWheel;
            Event.current.delta = new Vector2(0, 3);
        });
        Opened next = View(EventType.Repaint, view, Vector2.zero, kHorizontal, kVertical);
        Assert.AreEqual(60f, next.scroll.y);
        View(EventType.Repaint, view, next.scroll, kHorizontal, kVertical, new Vector2(50, 50), () => {
            Event.current.type = EventType.ScrollWheel;
            Event.current.delta = new Vector2(0, 100);
        });
        Assert.AreEqual(200f, View(EventType.Repaint, view, next.scroll, kHorizontal, kVertical).scroll.y,
                        "clamped to the view height less the visible one");
    }

    [Test]
    public void ScrollingToAVisibleRectangleChangesNothing()
    {
        bool stepped = true;
        Rect view = new Rect(0, 0, 85, 300);
        View(EventType.Repaint, view, Vector2.zero, kHorizontal, kVertical, Vector2.zero, () => {
            GUI.ScrollTo(new Rect(10, 10, 20, 20));
            stepped = GUI.ScrollStepTowards(new Rect(10, 10, 20, 20), 5);
        });
        Assert.IsTrue(!stepped, "nothing to step");
        Assert.AreEqual(0f, View(EventType.Repaint, view, Vector2.zero, kHorizontal, kVertical).scroll.y);
        View(EventType.Repaint, view, Vector2.zero, kHorizontal, kVertical, Vector2.zero,
             () => GUI.ScrollTo(new Rect(0, 250, 20, 20)));
        Assert.AreEqual(170f, View(EventType.Repaint, view, Vector2.zero, kHorizontal, kVertical).scroll.y,
                        "the rectangle's bottom at the visible bottom");
        Assert.Throws<InvalidOperationException>(() => {
            GUINatives.BeginGUIPass(EventType.Repaint);
            try
            {
                GUI.EndScrollView();
            }
            finally
            {
                GUINatives.EndGUIPass();
            }
        });
    }

    [Test]
    public void AnEmptyGroupDrawsNothingAndLeavesTheMouse()
    {
        GUINatives.BeginGUIPass(EventType.MouseDown, new Vector2(5, 5));
        GUICall.Set(typeof(GUIUtility), "mouseUsed", false);
        GUI.BeginGroup(new Rect(0, 0, 50, 50));
        Vector2 inside = GUIUtility.GUIToScreenPoint(Vector2.zero);
        GUI.EndGroup();
        bool emptyUsed = (bool)GUICall.Get(typeof(GUIUtility), "mouseUsed");
        GUI.BeginGroup(new Rect(0, 0, 50, 50), "Title");
        GUI.EndGroup();
        bool titledUsed = (bool)GUICall.Get(typeof(GUIUtility), "mouseUsed");
        GUICall.Set(typeof(GUIUtility), "mouseUsed", false);
        GUINatives.EndGUIPass();
        Assert.IsTrue(!emptyUsed, "no content, no style: the mouse is not the group's");
        Assert.IsTrue(titledUsed, "a titled group takes it");
        Assert.AreEqual(Vector2.zero, inside);
        GUINatives.BeginGUIPass(EventType.Repaint);
        GUI.BeginGroup(new Rect(20, 30, 50, 50));
        Vector2 moved = GUIUtility.GUIToScreenPoint(Vector2.zero);
        GUI.EndGroup();
        GUINatives.EndGUIPass();
        Assert.AreEqual(new Vector2(20, 30), moved);
    }
}
}
