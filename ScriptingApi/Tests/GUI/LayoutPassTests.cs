using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// A laid-out window of fixed-width contents, run by the GUI's event dispatcher.
public class LaidOutWindowScript : MonoBehaviour
{
    public Rect windowRect = new Rect(10, 10, 50, 50);
    public Rect labelRect;

    void OnGUI()
    {
        windowRect = GUILayout.Window(3, windowRect, Contents, "Window");
    }

    void Contents(int id)
    {
        GUILayout.Label("a label", GUILayout.Width(150), GUILayout.Height(20));
        labelRect = GUILayoutUtility.GetLastRect();
    }
}

// Laid-out controls through both passes: the layout event records, the others replay.
public class LayoutPassTests
{
    const int kOwner = 4711;

    // One event of an owner's GUI code, begun and ended as the GUI pass does it.
    static void Pass(EventType type, Action gui)
    {
        GUINatives.BeginGUIPass(type);
        try
        {
            GUI.skin = null;
            GUILayoutUtility.BeginLayout(kOwner);
            gui();
            if (type == EventType.Layout)
                GUILayoutUtility.Layout();
        }
        finally
        {
            GUINatives.EndGUIPass();
        }
    }

    static GUIStyle Stretchy()
    {
        GUIStyle style = new GUIStyle();
        style.stretchWidth = true;
        return style;
    }

    [Test]
    public void UsedEventsHandOutThePlaceholderWithoutAdvancingButRecordGroups()
    {
        Pass(EventType.Layout, () => {
            Assert.AreEqual(new Rect(0, 0, 1, 1), GUILayoutUtility.GetRect(10, 20));
            GUILayoutUtility.GetRect(30, 40);
        });
        LayoutGroup top = GUILayoutUtility.current.topGroup;
        Pass(EventType.Used, () => {
            Assert.AreEqual(new Rect(0, 0, 1, 1), GUILayoutUtility.GetRect(10, 20));
            Assert.AreEqual(new Rect(0, 0, 1, 1), GUILayoutUtility.GetLastRect());
            Assert.AreEqual(0, GUILayoutUtility.current.topGroup.cursor, "not advanced");
            GUILayout.BeginHorizontal();
            GUILayout.EndHorizontal();
        });
        Assert.AreEqual(3, top.entries.Count, "the used event added a group to the recorded tree");
        Pass(EventType.Repaint, () => {
            // Unstyled requests stretch across the column, which is as wide as its widest.
            Assert.AreEqual(new Rect(0, 0, 30, 20), GUILayoutUtility.GetRect(10, 20));
            Assert.AreEqual(new Rect(0, 20, 30, 40), GUILayoutUtility.GetRect(30, 40));
            Assert.AreEqual(new Rect(0, 20, 30, 40), GUILayoutUtility.GetLastRect());
        });
    }

    [Test]
    public void AReplayThatDoesNotMatchTheRecordingIsRefused()
    {
        Pass(EventType.Layout, () => GUILayoutUtility.GetRect(10, 10));
        Pass(EventType.Repaint, () => {
            Natives.BeginLogCapture();
            Rect last = GUILayoutUtility.GetLastRect();
            string[] log = Natives.EndLogCapture();
            Assert.AreEqual(new Rect(0, 0, 1, 1), last);
            Assert.AreEqual(1, log.Length);
            GUILayoutUtility.GetRect(10, 10);
            ArgumentException more = Assert.Throws<ArgumentException>(() => GUILayoutUtility.GetRect(10, 10));
            Assert.Contains("only 1 controls when doing Repaint", more.Message);
        });
        Pass(EventType.Layout, () => GUILayoutUtility.GetRect(10, 10));
        Pass(EventType.Repaint, () => Assert.Throws<ArgumentException>(() => GUILayout.BeginVertical()));
        Assert.Throws<ArgumentException>(() => GUILayoutUtility.CreateGroup(typeof(string)));
    }

    [Test]
    public void GridRequestsAnswerByEvent()
    {
        GUIContent[] contents = { new GUIContent("a"), new GUIContent("b"), new GUIContent("c") };
        GUIStyle button = new GUIStyle();
        button.fixedWidth = 20;
        button.fixedHeight = 10;
        Pass(EventType.Layout, () => Assert.AreEqual(new Rect(0, 0, 0, 0), GridEntry.GetRect(contents, 2, button, null)));
        Pass(EventType.Used, () => Assert.AreEqual(new Rect(0, 0, 1, 1), GridEntry.GetRect(contents, 2, button, null)));
        Pass(EventType.Repaint, () => Assert.AreEqual(new Rect(0, 0, 40, 20), GridEntry.GetRect(contents, 2, button, null)));
    }

    [Test]
    public void ThePassIsLimitedToTheScreenAndLayoutToScreenFillsIt()
    {
        Pass(EventType.Layout, () => GUILayoutUtility.GetRect(10, 500, 10, 30, Stretchy()));
        Assert.AreEqual(new Rect(0, 0, 200, 30), GUILayoutUtility.current.topGroup.rect, "the screen's width, the content's height");
        GUINatives.BeginGUIPass(EventType.Layout);
        try
        {
            GUILayoutUtility.BeginLayout(kOwner);
            GUILayoutUtility.GetRect(10, 500, 10, 30, Stretchy());
            GUILayoutUtility.LayoutToScreen();
        }
        finally
        {
            GUINatives.EndGUIPass();
        }
        Assert.AreEqual(new Rect(0, 0, 200, 100), GUILayoutUtility.current.topGroup.rect, "exactly the screen");
    }

    [Test]
    public void AFlexibleSpaceTakesTenThousandOfTenThousandAndTwoShares()
    {
        Pass(EventType.Layout, () => {
            GUILayout.BeginHorizontal();
            GUILayoutUtility.GetRect(10, 10, Stretchy());
            GUILayout.FlexibleSpace();
            GUILayoutUtility.GetRect(10, 10, Stretchy());
            GUILayout.EndHorizontal();
        });
        LayoutGroup row = (LayoutGroup)GUILayoutUtility.current.topGroup.entries[0];
        Assert.AreEqual(10000, row.entries[1].stretchWidth);
        row.CalculateWidth();
        row.ArrangeHorizontally(0, 20 + 100020);
        Assert.AreEqual(new Rect(0, 0, 20, 10), row.entries[0].rect);
        Assert.AreEqual(new Rect(20, 0, 100000, 0), row.entries[1].rect);
        Assert.AreEqual(new Rect(100020, 0, 20, 10), row.entries[2].rect);
    }

    [Test]
    public void AFlexibleSpacePushesTwoButtonsToTheEndsOfTheRow()
    {
        Rect first = new Rect(), second = new Rect();
        Action gui = () => {
            GUILayout.BeginArea(new Rect(0, 0, 200, 100));
            GUILayout.BeginHorizontal();
            GUILayout.Button("A");
            first = GUILayoutUtility.GetLastRect();
            GUILayout.FlexibleSpace();
            GUILayout.Button("B");
            second = GUILayoutUtility.GetLastRect();
            GUILayout.EndHorizontal();
            GUILayout.EndArea();
        };
        Pass(EventType.Layout, gui);
        Pass(EventType.Repaint, gui);
        Assert.AreEqual(0f, first.x);
        Assert.AreEqual(200f, second.x + second.width);
        Assert.IsTrue(second.x > first.x + first.width, "the space between");
    }

    [Test]
    public void ASpaceAddsAlongItsGroupsAxisOnly()
    {
        Rect afterInColumn = new Rect(), afterInRow = new Rect();
        Action gui = () => {
            GUILayoutUtility.GetRect(10, 10);
            GUILayout.Space(10);
            GUILayoutUtility.GetRect(10, 10);
            afterInColumn = GUILayoutUtility.GetLastRect();
            GUILayout.BeginHorizontal();
            GUILayoutUtility.GetRect(10, 10);
            GUILayout.Space(10);
            GUILayoutUtility.GetRect(10, 10);
            afterInRow = GUILayoutUtility.GetLastRect();
            GUILayout.EndHorizontal();
        };
        Pass(EventType.Layout, gui);
        Pass(EventType.Repaint, gui);
        Assert.AreEqual(new Rect(0, 20, 30, 10), afterInColumn, "10 lower, as wide as the column");
        Assert.AreEqual(new Rect(20, 30, 10, 10), afterInRow);
    }

    // The next control ID shows whether a group drew its box: a box takes an ID in every event.
    static int IDsTakenBy(Action open)
    {
        int taken = 0;
        Pass(EventType.Layout, () => {
            int before = GUIUtility.GetControlID(FocusType.Passive);
            open();
            taken = GUIUtility.GetControlID(FocusType.Passive) - before - 1;
            GUILayoutUtility.EndLayoutGroup();
        });
        return taken;
    }

    [Test]
    public void AnUnstyledColumnDrawsNoBoxWhileAnUnstyledRowDrawsItsContent()
    {
        GUIContent content = new GUIContent("boxed");
        Assert.AreEqual(0, IDsTakenBy(() => GUILayout.BeginVertical(content, GUIStyle.none)));
        Assert.IsTrue(IDsTakenBy(() => GUILayout.BeginHorizontal(content, GUIStyle.none)) > 0, "the row's box");
        Assert.AreEqual(0, IDsTakenBy(() => GUILayout.BeginHorizontal(GUIStyle.none)));
    }

    [Test]
    public void APasswordIsMeasuredWithTheSkinsTextFieldStyle()
    {
        GUIStyle wide = new GUIStyle();
        wide.padding = new RectOffset(100, 100, 0, 0);
        Pass(EventType.Layout, () => GUILayout.PasswordField("secret", '*', wide));
        LayoutEntry entry = GUILayoutUtility.current.topGroup.entries[0];
        GUINatives.BeginGUIPass(EventType.Repaint);
        try
        {
            GUI.skin = null;
            Assert.IsTrue(entry.style == GUI.skin.textField, "the skin's style");
            Assert.AreEqual(GUI.skin.textField.CalcSize(new GUIContent("******")).x, entry.minWidth);
        }
        finally
        {
            GUINatives.EndGUIPass();
        }
    }

    [Test]
    public void AToolbarOfOneUsesItsStyleItself()
    {
        GUIStyle style = new GUIStyle();
        style.name = "button";
        style.margin = new RectOffset(3, 5, 0, 0);
        style.fixedHeight = 10;
        Pass(EventType.Layout, () => GUILayout.Toolbar(0, new string[] { "only" }, style));
        LayoutEntry entry = GUILayoutUtility.current.topGroup.entries[0];
        Assert.AreEqual(style.CalcSize(new GUIContent("only")).x + 3 + 5, entry.minWidth);
        Assert.IsTrue(entry.style == style, "measured with the given style");
    }

    [Test]
    public void EndingAnAreaInAUsedEventLeavesTheGroupStack()
    {
        Action gui = () => {
            GUILayout.BeginArea(new Rect(10, 20, 50, 40));
            GUILayoutUtility.GetRect(5, 5);
            GUILayout.EndArea();
        };
        Pass(EventType.Layout, gui);
        LayoutGroup area = (LayoutGroup)GUILayoutUtility.current.areaGroup.entries[0];
        Assert.AreEqual(new Rect(10, 20, 50, 40), area.rect, "the area keeps its place and size");
        Pass(EventType.Used, () => {
            GUILayout.BeginArea(new Rect(10, 20, 50, 40));
            int depth = GUILayoutUtility.current.groupStack.Count;
            GUILayout.EndArea();
            Assert.AreEqual(depth, GUILayoutUtility.current.groupStack.Count);
            GUI.EndGroup();
        });
    }

    [Test]
    public void ALaidOutWindowIsClampedToItsContentsAndTheNativeWindowResized()
    {
        GameObject holder = new GameObject("Laid-out window");
        LaidOutWindowScript script = (LaidOutWindowScript)SceneNatives.AddScript(holder, typeof(LaidOutWindowScript));
        try
        {
            GUINatives.Repaint();
            GUINatives.Repaint();
            // The skin's window padding is 8 on each side, 20 above and 8 below; the window is
            // at least as large as its rectangle was.
            Assert.AreEqual(new Rect(10, 10, 166, 50), script.windowRect);
            Assert.AreEqual(new Rect(8, 20, 150, 20), script.labelRect);
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(holder);
        }
    }
}
}
