using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class TextEditorTests
{
    static TextEditor Editor(string text, int cursor, int select)
    {
        TextEditor editor = new TextEditor();
        // Not the keyboard control: an editor whose id is focused selects everything on its first clamp.
        editor.controlID = 4711;
        editor.content.text = text;
        editor.cursorIndex = cursor;
        editor.selectIndex = select;
        return editor;
    }

    // An editor measured with the built-in font in a field of its own.
    static TextEditor MeasuredEditor(string text, int cursor, int select)
    {
        TextEditor editor = Editor(text, cursor, select);
        editor.style = new GUIStyle();
        editor.position = new Rect(10, 20, 300, 200);
        return editor;
    }

    static Vector2 PixelOf(TextEditor editor, int index)
    {
        return editor.style.GetCursorPixelPosition(editor.position, editor.content, index) + new Vector2(1, 2);
    }

    static void Check(TextEditor editor, string text, int cursor, int select, string what)
    {
        Assert.AreEqual(text, editor.content.text, what + ": text");
        Assert.AreEqual(cursor, editor.cursorIndex, what + ": caret");
        Assert.AreEqual(select, editor.selectIndex, what + ": anchor");
    }

    struct EditCase
    {
        public string name, text, after;
        public int cursor, select, cursorAfter, selectAfter;
        public TextEditor.TextEditOp op;
        public bool result;

        public EditCase(string name, string text, int cursor, int select, TextEditor.TextEditOp op, bool result,
                        string after, int cursorAfter, int selectAfter)
        {
            this.name = name;
            this.text = text;
            this.cursor = cursor;
            this.select = select;
            this.op = op;
            this.result = result;
            this.after = after;
            this.cursorAfter = cursorAfter;
            this.selectAfter = selectAfter;
        }
    }

    static readonly EditCase[] kEditCases = {
        new EditCase("backspace at 0", "abc", 0, 0, TextEditor.TextEditOp.Backspace, false, "abc", 0, 0),
        new EditCase("delete at the end", "abc", 3, 3, TextEditor.TextEditOp.Delete, false, "abc", 3, 3),
        new EditCase("backspace of a selection", "abcd", 1, 3, TextEditor.TextEditOp.Backspace, true, "ad", 1, 1),
        new EditCase("delete of a selection", "abcd", 3, 1, TextEditor.TextEditOp.Delete, true, "ad", 1, 1),
        new EditCase("backspace", "abc", 2, 2, TextEditor.TextEditOp.Backspace, true, "ac", 1, 1),
        new EditCase("delete", "abc", 1, 1, TextEditor.TextEditOp.Delete, true, "ac", 1, 1),
        new EditCase("to the line start after a line feed", "ab\ncd", 3, 3, TextEditor.TextEditOp.DeleteToLineStart,
                     false, "ab\ncd", 3, 3),
        new EditCase("to the line start", "ab\ncd", 5, 5, TextEditor.TextEditOp.DeleteToLineStart, true, "ab\n", 3, 3),
        new EditCase("to the start of the first line", "abc", 2, 2, TextEditor.TextEditOp.DeleteToLineStart, true,
                     "c", 0, 0),
        new EditCase("the next word keeps the indices", "ab  cd", 0, 0, TextEditor.TextEditOp.DeleteNextWord, true,
                     "cd", 0, 0),
        new EditCase("the next word at the end", "ab", 2, 2, TextEditor.TextEditOp.DeleteNextWord, false, "ab", 2, 2),
        new EditCase("the previous word moves to its start", "ab  cd", 6, 6, TextEditor.TextEditOp.DeletePreviousWord,
                     true, "ab  ", 4, 4),
        new EditCase("the previous word over spaces", "ab  ", 4, 4, TextEditor.TextEditOp.DeletePreviousWord, true,
                     "", 0, 0),
        new EditCase("the previous word at 0", "ab", 0, 0, TextEditor.TextEditOp.DeletePreviousWord, false, "ab", 0, 0),
        new EditCase("select all", "abc", 1, 1, TextEditor.TextEditOp.SelectAll, false, "abc", 0, 3),
        new EditCase("select none", "abc", 1, 3, TextEditor.TextEditOp.SelectNone, false, "abc", 1, 1),
        new EditCase("left collapses to the start", "abcd", 3, 1, TextEditor.TextEditOp.MoveLeft, false, "abcd", 1, 1),
        new EditCase("left at 0", "abcd", 0, 0, TextEditor.TextEditOp.MoveLeft, false, "abcd", 0, 0),
        new EditCase("right collapses to the end", "abcd", 1, 3, TextEditor.TextEditOp.MoveRight, false, "abcd", 3, 3),
        new EditCase("right at the end", "abcd", 4, 4, TextEditor.TextEditOp.MoveRight, false, "abcd", 4, 4),
        new EditCase("line start", "ab\ncd", 5, 5, TextEditor.TextEditOp.MoveLineStart, false, "ab\ncd", 3, 3),
        new EditCase("line end", "ab\ncd", 1, 0, TextEditor.TextEditOp.MoveLineEnd, false, "ab\ncd", 2, 2),
        new EditCase("last line end", "ab\ncd", 3, 3, TextEditor.TextEditOp.MoveLineEnd, false, "ab\ncd", 5, 5),
        new EditCase("next paragraph", "ab\ncd\nef", 0, 0, TextEditor.TextEditOp.MoveToNextParagraph, false,
                     "ab\ncd\nef", 2, 2),
        new EditCase("next paragraph from its line feed", "ab\ncd\nef", 2, 2, TextEditor.TextEditOp.MoveToNextParagraph,
                     false, "ab\ncd\nef", 5, 5),
        new EditCase("next paragraph of the last", "ab\ncd\nef", 6, 6, TextEditor.TextEditOp.MoveToNextParagraph, false,
                     "ab\ncd\nef", 8, 8),
        new EditCase("next paragraph at the end keeps the anchor", "abc", 3, 1,
                     TextEditor.TextEditOp.MoveToNextParagraph, false, "abc", 3, 1),
        new EditCase("previous paragraph", "ab\ncd\nef", 8, 8, TextEditor.TextEditOp.MoveToPreviousParagraph, false,
                     "ab\ncd\nef", 6, 6),
        new EditCase("previous paragraph from its start", "ab\ncd\nef", 3, 3,
                     TextEditor.TextEditOp.MoveToPreviousParagraph, false, "ab\ncd\nef", 0, 0),
        new EditCase("previous paragraph at 1", "ab", 1, 1, TextEditor.TextEditOp.MoveToPreviousParagraph, false, "ab",
                     0, 0),
        new EditCase("previous paragraph at 0", "ab", 0, 0, TextEditor.TextEditOp.MoveToPreviousParagraph, false, "ab",
                     0, 0),
        new EditCase("select to the next paragraph stops at the anchor", "ab\ncd", 0, 1,
                     TextEditor.TextEditOp.SelectToNextParagraph, false, "ab\ncd", 1, 1),
        new EditCase("select to the previous paragraph stops at the anchor", "ab\ncd", 5, 4,
                     TextEditor.TextEditOp.SelectToPreviousParagraph, false, "ab\ncd", 4, 4),
        new EditCase("select to the previous paragraph at 1", "ab\ncd", 1, 2,
                     TextEditor.TextEditOp.SelectToPreviousParagraph, false, "ab\ncd", 0, 0),
        new EditCase("word right", "ab, cd", 0, 0, TextEditor.TextEditOp.MoveWordRight, false, "ab, cd", 2, 2),
        new EditCase("word right over punctuation", "ab, cd", 2, 2, TextEditor.TextEditOp.MoveWordRight, false,
                     "ab, cd", 6, 6),
        new EditCase("word left", "ab, cd", 6, 6, TextEditor.TextEditOp.MoveWordLeft, false, "ab, cd", 4, 4),
        new EditCase("word left at 0", "ab", 0, 0, TextEditor.TextEditOp.MoveWordLeft, false, "ab", 0, 0),
        new EditCase("select a word right never passes the anchor", "ab cd", 0, 1,
                     TextEditor.TextEditOp.SelectWordRight, false, "ab cd", 1, 1),
        new EditCase("select a word left never passes the anchor", "ab cd", 5, 4,
                     TextEditor.TextEditOp.SelectWordLeft, false, "ab cd", 4, 4),
        new EditCase("select to the next word end", "ab  cd", 0, 0, TextEditor.TextEditOp.SelectToNextWordEnd, false,
                     "ab  cd", 4, 0),
        new EditCase("next word end with a selection moves right", "ab  cd", 1, 2,
                     TextEditor.TextEditOp.MoveToNextWordEnd, false, "ab  cd", 2, 2),
        new EditCase("previous word start", "ab  cd", 6, 6, TextEditor.TextEditOp.MoveToPreviousWordStart, false,
                     "ab  cd", 4, 4),
    };

    [Test]
    public void OperationsChangeTheTextAndIndicesAsListed()
    {
        foreach (EditCase c in kEditCases)
        {
            TextEditor editor = Editor(c.text, c.cursor, c.select);
            Assert.AreEqual(c.result, editor.RunOperation(c.op), c.name + ": result");
            Check(editor, c.after, c.cursorAfter, c.selectAfter, c.name);
        }
    }

    [Test]
    public void WordsEndAndStartByCharacterClass()
    {
        TextEditor editor = Editor("ab  cd", 0, 0);
        Assert.AreEqual(4, editor.NextWordEnd(0), "past the letters, then past the spaces");
        Assert.AreEqual(6, editor.NextWordEnd(4), "the last run");
        Assert.AreEqual(6, editor.NextWordEnd(6), "at the end");
        Assert.AreEqual(0, editor.PreviousWordStart(4), "over the spaces into the letters");
        Assert.AreEqual(4, editor.PreviousWordStart(5), "inside a run");
        editor.content.text = "a\tb\nc";
        Assert.AreEqual(2, editor.NextWordEnd(1), "from a tab");
        Assert.AreEqual(4, editor.NextWordEnd(3), "from a line feed");
        editor.content.text = "ab\t\tcd";
        Assert.AreEqual(3, editor.PreviousWordStart(4), "a tab is not skipped");
        editor.content.text = "don't.stop";
        Assert.AreEqual(5, editor.NextWordEnd(0), "the apostrophe belongs to a word");
        Assert.AreEqual(TextEditor.CharacterKind.Punctuation, editor.KindOfCharacter('.'));
        Assert.AreEqual(TextEditor.CharacterKind.Blank, editor.KindOfCharacter('\u2029'));
        Assert.AreEqual(TextEditor.CharacterKind.WordCharacter, editor.KindOfCharacter('\u00e9'));
        Assert.AreEqual(5, editor.NextSeparator(0));
        Assert.AreEqual(6, editor.PreviousSeparator(8));
        Assert.AreEqual(0, editor.RunEnd(2, -1), "a run from the text's start");
        Assert.AreEqual(5, editor.RunEnd(0, 1));
        Assert.AreEqual(10, editor.RunEnd(7, 1), "a run to the text's end");
        Assert.AreEqual(10, editor.RunEnd(10, 1), "outside the text");
    }

    [Test]
    public void SelectingAWordAtTheCaretAndShrinkingIt()
    {
        TextEditor editor = Editor("ab cd", 5, 5);
        editor.SelectWordAtCursor();
        Check(editor, "ab cd", 5, 3, "at the end: the last run");
        Assert.IsTrue(editor.justSelectedWord, "marked");
        editor.SelectLeft();
        Check(editor, "ab cd", 2, 5, "the first step turns the selection around");
        Assert.IsTrue(!editor.justSelectedWord, "cleared");

        editor = Editor("ab cd", 1, 1);
        editor.SelectWordAtCursor();
        Check(editor, "ab cd", 2, 0, "inside a run");

        editor = Editor("", 0, 0);
        editor.SelectWordAtCursor();
        Check(editor, "", 0, 0, "empty text");
        Assert.IsTrue(!editor.justSelectedWord, "an empty text selects nothing");

        editor = Editor("ab\ncd\nef", 4, 4);
        editor.SelectParagraphAtCursor();
        Check(editor, "ab\ncd\nef", 6, 3, "a paragraph with its line feed");
        Assert.AreEqual("cd\n", editor.SelectedText);
    }

    // The GUI runner has no shell behind the copy buffer: it stays empty here.
    [Test]
    public void APasswordIsNotCutAndAnEmptyBufferPastesNothing()
    {
        TextEditor editor = Editor("secret", 0, 6);
        Assert.IsTrue(!editor.CanPaste, "nothing to paste");
        Assert.IsTrue(!editor.Paste(), "an empty paste");
        Check(editor, "secret", 0, 6, "after the empty paste");
        editor.isPassword = true;
        editor.Copy();
        Assert.IsTrue(!editor.Cut(), "a password is not cut");
        Check(editor, "secret", 0, 6, "the password stays");
        editor.isPassword = false;
        Assert.IsTrue(editor.Cut(), "another text is cut");
        Check(editor, "", 0, 0, "after the cut");
    }

    [Test]
    public void UndoRestoresTheSavedTextAndIndices()
    {
        TextEditor editor = Editor("abc", 1, 2);
        editor.SaveUndoState();
        editor.ReplaceSelection("XYZ");
        Check(editor, "aXYZc", 4, 4, "replaced");
        editor.Undo();
        Check(editor, "abc", 1, 2, "undone");
    }

    [Test]
    public void MovingTheSelectionToTheDropCursor()
    {
        TextEditor editor = Editor("abcdef", 1, 3);
        editor.MoveSelectionToDropCursor();
        Check(editor, "abcdef", 1, 3, "no drop position");
        editor.dropCursorIndex = 5;
        editor.MoveSelectionToDropCursor();
        Check(editor, "adebcf", 5, 5, "moved after");
        Assert.AreEqual(-1, editor.dropCursorIndex, "the drop position is cleared");
        editor = Editor("abcdef", 4, 6);
        editor.dropCursorIndex = 1;
        editor.MoveSelectionToDropCursor();
        Check(editor, "aefbcd", 1, 1, "moved before");
    }

    [Test]
    public void UpAndDownCollapseASelectionBeforeMoving()
    {
        TextEditor editor = MeasuredEditor("abc\ndef", 1, 6);
        editor.MoveUp();
        Check(editor, "abc\ndef", 2, 2, "up from the selection's end");
        editor = MeasuredEditor("abc\ndef", 6, 1);
        editor.MoveDown();
        Check(editor, "abc\ndef", 5, 5, "down from the selection's start");
        editor.MoveDown();
        Check(editor, "abc\ndef", 7, 7, "down from the last line");
        editor = MeasuredEditor("abc\ndef", 6, 6);
        editor.SelectUp();
        Check(editor, "abc\ndef", 2, 6, "selecting up keeps the anchor");
    }

    [Test]
    public void DraggingByWordsAndParagraphs()
    {
        TextEditor editor = MeasuredEditor("ab\ncd\nef", 4, 4);
        editor.SelectParagraphAtCursor();
        editor.SetDragByUnits(true);
        editor.SetDragUnit(TextEditor.DragUnit.Paragraphs);
        Assert.AreEqual(6, editor.dragStartIndex);
        editor.ExtendSelectionTo(PixelOf(editor, 1));
        Check(editor, "ab\ncd\nef", 0, 5, "up to the first paragraph");

        editor = MeasuredEditor("ab\ncd\nef", 1, 1);
        editor.SetDragByUnits(true);
        editor.SetDragUnit(TextEditor.DragUnit.Paragraphs);
        editor.ExtendSelectionTo(PixelOf(editor, 4));
        Check(editor, "ab\ncd\nef", 6, 0, "an anchor at 1 and the pointer after it");

        editor = MeasuredEditor("ab\ncd", 4, 4);
        editor.SelectParagraphAtCursor();
        editor.SetDragByUnits(true);
        editor.SetDragUnit(TextEditor.DragUnit.Paragraphs);
        editor.ExtendSelectionTo(PixelOf(editor, 1));
        Check(editor, "ab\ncd", 0, 5, "the last paragraph without a line feed ends at the text's end");
        Assert.AreEqual("ab\ncd", editor.SelectedText);

        editor = MeasuredEditor("ab cd", 0, 0);
        editor.SetDragByUnits(true);
        editor.ExtendSelectionTo(PixelOf(editor, 4));
        Check(editor, "ab cd", 5, 0, "words from an anchor at 0");
        editor = MeasuredEditor("ab cd ef", 4, 4);
        editor.SetDragByUnits(true);
        editor.ExtendSelectionTo(PixelOf(editor, 1));
        Check(editor, "ab cd ef", 0, 5, "words back from the anchor");

        editor = MeasuredEditor("", 0, 0);
        editor.SetDragByUnits(true);
        editor.ExtendSelectionTo(new Vector2(40, 30));
        Check(editor, "", 0, 0, "an empty text");
    }

    [Test]
    public void KeysRunTheirOperationsWhateverTheCapsLockBit()
    {
        TextEditor editor = Editor("abc", 2, 2);
        Event left = Event.KeyboardEvent("left");
        EventModifiers withBit = left.modifiers | EventModifiers.CapsLock;
        left.modifiers = withBit;
        Assert.IsTrue(editor.ProcessKeyEvent(left), "bound");
        Assert.AreEqual(1, editor.cursorIndex, "moved left");
        Assert.AreEqual(withBit, left.modifiers, "the event's modifiers are left as they were");

        Assert.IsTrue(editor.ProcessKeyEvent(Event.KeyboardEvent("^a")), "select all on the device");
        Check(editor, "abc", 0, 3, "all selected");
        Assert.IsTrue(editor.ProcessKeyEvent(Event.KeyboardEvent("backspace")), "the result is not the operation's");
        Check(editor, "", 0, 0, "deleted");
        Assert.IsTrue(!editor.ProcessKeyEvent(Event.KeyboardEvent("^q")), "an unbound key");

        editor = Editor("ab  cd", 0, 0);
        Assert.IsTrue(editor.ProcessKeyEvent(Event.KeyboardEvent("&right")), "alt right");
        Assert.AreEqual(4, editor.cursorIndex, "to the next word end");
    }

    [Test]
    public void UnboundOperationsOnlyLog()
    {
        foreach (int value in new int[] { 8, 9, 24, 25, 46, -1 })
        {
            TextEditor editor = Editor("abc", 1, 1);
            Natives.BeginLogCapture();
            bool result = editor.RunOperation((TextEditor.TextEditOp)value);
            string[] log = Natives.EndLogCapture();
            Assert.IsTrue(!result, "result of " + value);
            Assert.AreEqual(1, log.Length, "one line for " + value);
            Assert.Contains("The text editor has no operation for", log[0]);
            Check(editor, "abc", 1, 1, "value " + value);
        }
    }

    // Random operations on random texts: the indices stay inside the text, and inserting and
    // deleting give what a plain string does.
    [Test]
    public void RandomOperationsKeepIndicesInsideAndEditLikeAString()
    {
        const string kAlphabet = "ab Z9'.,\t\n-";
        System.Random random = new System.Random(20261228);
        // The unbound values only log; they have their own test.
        TextEditor.TextEditOp[] ops = Array.FindAll((TextEditor.TextEditOp[])Enum.GetValues(typeof(TextEditor.TextEditOp)),
                                                    op => !op.ToString().StartsWith("Unbound"));
        for (int round = 0; round < 60; ++round)
        {
            char[] letters = new char[random.Next(0, 24)];
            for (int i = 0; i < letters.Length; ++i)
                letters[i] = kAlphabet[random.Next(kAlphabet.Length)];
            string model = new string(letters);
            TextEditor editor = MeasuredEditor(model, random.Next(model.Length + 1), random.Next(model.Length + 1));
            for (int step = 0; step < 100; ++step)
            {
                int cursor = editor.cursorIndex, select = editor.selectIndex;
                int start = Math.Min(cursor, select), end = Math.Max(cursor, select), before = model.Length;
                string what = "round " + round + " step " + step + " on \"" + model + "\" " + cursor + "/" + select;
                switch (random.Next(5))
                {
                case 0:
                    char c = kAlphabet[random.Next(kAlphabet.Length)];
                    editor.Insert(c);
                    model = model.Remove(start, end - start).Insert(start, c.ToString());
                    Assert.AreEqual(start + 1, editor.cursorIndex, what + ": caret after an insert");
                    break;
                case 1:
                    bool deleted = editor.Backspace();
                    if (start != end)
                        model = model.Remove(start, end - start);
                    else if (start > 0)
                        model = model.Remove(start - 1, 1);
                    Assert.AreEqual(start != end || start > 0, deleted, what + ": backspace");
                    break;
                case 2:
                    bool removed = editor.Delete();
                    if (start != end)
                        model = model.Remove(start, end - start);
                    else if (start < model.Length)
                        model = model.Remove(start, 1);
                    Assert.AreEqual(start != end || start < before, removed, what + ": delete");
                    break;
                default:
                    editor.RunOperation(ops[random.Next(ops.Length)]);
                    model = editor.content.text;
                    break;
                }
                Assert.AreEqual(model, editor.content.text, what);
                int length = editor.content.text.Length;
                Assert.IsTrue(editor.cursorIndex >= 0 && editor.cursorIndex <= length &&
                              editor.selectIndex >= 0 && editor.selectIndex <= length,
                              what + ": indices " + editor.cursorIndex + "/" + editor.selectIndex + " of " + length);
            }
        }
    }
}
}
