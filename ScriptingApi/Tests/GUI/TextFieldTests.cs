using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The fields without a press: a press opens the device's keyboard, which the shell's runner has.
public class TextFieldTests
{
    static readonly Rect kRect = new Rect(0, 0, 120, 24);

    static T InPass<T>(EventType type, Func<T> control)
    {
        GUINatives.BeginGUIPass(type, new Vector2(500, 500));
        try
        {
            GUI.skin = null;
            return control();
        }
        finally
        {
            GUINatives.EndGUIPass();
        }
    }

    [Test]
    public void AMaximumLengthCutsTheTextInEveryOverload()
    {
        Func<string>[] fields = {
            () => GUI.TextField(kRect, "abcdef", 3),
            () => GUI.TextField(kRect, "abcdef", 3, new GUIStyle()),
            () => GUI.TextArea(kRect, "abcdef", 3),
            () => GUI.TextArea(kRect, "abcdef", 3, new GUIStyle()),
            () => GUI.TextArea(kRect, new GUIContent("abcdef"), 3, new GUIStyle()),
        };
        foreach (EventType type in new EventType[] { EventType.Layout, EventType.Repaint })
            for (int i = 0; i < fields.Length; ++i)
                Assert.AreEqual("abc", InPass(type, fields[i]), "field " + i + " on " + type);
        Assert.AreEqual("abcdef", InPass(EventType.Repaint, () => GUI.TextField(kRect, "abcdef")), "no limit");
        Assert.AreEqual("", InPass(EventType.Repaint, () => GUI.TextField(kRect, "abc", 0)), "length 0");
    }

    [Test]
    public void TheFieldKeepsAnEditorUnderItsID()
    {
        GUINatives.BeginGUIPass(EventType.Repaint, new Vector2(500, 500));
        try
        {
            GUIStyle style = new GUIStyle();
            int next = GUIUtility.GetControlID(FocusType.Keyboard, kRect);
            GUINatives.EndGUIPass();
            GUINatives.BeginGUIPass(EventType.Repaint, new Vector2(500, 500));
            GUI.TextField(kRect, "hello", 4, style);
            TextEditor editor = (TextEditor)GUICall.Call(typeof(GUIUtility), "GetControlState", typeof(TextEditor), next);
            Assert.AreEqual("hell", editor.content.text, "the field's text");
            Assert.AreEqual(next, editor.controlID, "its id");
            Assert.IsTrue(editor.multiline, "this overload edits several lines");
            Assert.IsTrue(editor.style == style, "its style");
            Assert.AreEqual(kRect, editor.position, "its rectangle");
            Assert.AreEqual("hell", (string)typeof(TextEditor).GetField("undoText", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(editor), "saved for undo");
        }
        finally
        {
            GUINatives.EndGUIPass();
        }
    }

    [Test]
    public void APasswordIsDrawnMaskedAndReturnedUnchangedWithoutTheKeyboard()
    {
        foreach (EventType type in new EventType[] { EventType.Layout, EventType.Repaint, EventType.KeyDown })
        {
            bool changed = true;
            string result = InPass(type, () => {
                GUI.changed = false;
                string r = GUI.PasswordField(kRect, "secret", '*', new GUIStyle());
                changed = GUI.changed;
                return r;
            });
            Assert.AreEqual("secret", result, "on " + type);
            Assert.IsTrue(!changed, "not changed on " + type);
        }
        Assert.AreEqual("secret", InPass(EventType.Repaint, () => GUI.PasswordField(kRect, "secret", '*', 3, new GUIStyle())),
                        "the old password until the keyboard finishes");
    }
}
}
