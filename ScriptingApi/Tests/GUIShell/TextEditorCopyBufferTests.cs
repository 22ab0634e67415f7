using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The host's GUI frame and mouse.
public static class GameNatives
{
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    public extern static void RepaintGUI();

    // A mouse event of the first button at a GUI position, with its layout event.
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    public extern static void SendMouse(int type, float x, float y);
}

// Runs a test's GUI code in the repaint of a GUI frame.
public class RepaintRunner : MonoBehaviour
{
    public static Action inside;

    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint && inside != null)
            inside();
    }

    public static void Run(Action gui)
    {
        GameObject holder = new GameObject("Repaint runner");
        SceneNatives.AddScript(holder, typeof(RepaintRunner));
        inside = gui;
        try
        {
            GameNatives.RepaintGUI();
        }
        finally
        {
            inside = null;
            OrvunEngine.Object.DestroyImmediate(holder);
        }
    }
}

// The text editor's copy and paste through the engine's copy buffer, with the shell's buffer
// behind it, and its scrolling to the caret, which reads the input's composition.
public class TextEditorCopyBufferTests
{
    // A field of 50 pixels with 4 pixels of padding each side: 42 of room for the text.
    static Vector2 ScrolledTo(string text, int caret)
    {
        TextEditor editor = Editor(text, caret, caret);
        editor.style = new GUIStyle();
        editor.style.padding = new RectOffset(4, 4, 2, 2);
        editor.position = new Rect(0, 0, 50, 20);
        bool drawn = false;
        RepaintRunner.Run(() => {
            editor.DrawCursor(text);
            drawn = true;
        });
        Assert.IsTrue(drawn, "drawn in a repaint");
        Assert.AreEqual(editor.style.GetCursorPixelPosition(new Rect(0, 0, 50, 20), editor.content, caret).x,
                        editor.cursorPixelPosition.x, "the caret's place");
        return new Vector2(editor.scrollOffset.x, editor.cursorPixelPosition.x);
    }

    [Test]
    public void DrawingTheCursorScrollsTheCaretOntoThePaddedAreasRightEdge()
    {
        Assert.AreEqual(0f, ScrolledTo("ab", 2).x, "a text narrower than the field does not scroll");
        string wide = "a text much wider than the field";
        Vector2 end = ScrolledTo(wide, wide.Length);
        Assert.IsTrue(end.y > 50, "the caret is past the right edge");
        Assert.AreEqual(end.y - 42, end.x, "the caret sits on the padded area's right edge");
        Assert.AreEqual(0f, ScrolledTo(wide, 0).x, "a caret at the start needs no scroll");
    }


    static TextEditor Editor(string text, int cursor, int select)
    {
        TextEditor editor = new TextEditor();
        editor.controlID = 4711;
        editor.content.text = text;
        editor.cursorIndex = cursor;
        editor.selectIndex = select;
        return editor;
    }

    [Test]
    public void CopiedTextComesBackWhenPastedIntoAnotherEditor()
    {
        TextEditor source = Editor("hello world", 0, 5);
        source.Copy();
        Assert.AreEqual("hello", GUIUtility.systemCopyBuffer);
        TextEditor target = Editor("say ", 4, 4);
        Assert.IsTrue(target.CanPaste, "something to paste");
        Assert.IsTrue(target.Paste(), "pasted");
        Assert.AreEqual("say hello", target.content.text);
        Assert.AreEqual(9, target.cursorIndex);
        Assert.AreEqual(9, target.selectIndex);
    }

    [Test]
    public void ACutTextLeavesItsEditorAndReplacesASelectionWhenPasted()
    {
        TextEditor source = Editor("one two", 4, 7);
        Assert.IsTrue(source.Cut(), "cut");
        Assert.AreEqual("one ", source.content.text);
        Assert.AreEqual("two", GUIUtility.systemCopyBuffer);
        TextEditor target = Editor("a b c", 2, 3);
        Assert.IsTrue(target.Paste(), "pasted over the selection");
        Assert.AreEqual("a two c", target.content.text);
    }

    [Test]
    public void APasswordIsNeverCopied()
    {
        GUIUtility.systemCopyBuffer = "before";
        TextEditor secret = Editor("secret", 0, 6);
        secret.isPassword = true;
        secret.Copy();
        Assert.AreEqual("before", GUIUtility.systemCopyBuffer, "the buffer keeps what it had");
    }
}
}
