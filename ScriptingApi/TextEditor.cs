using System;
using System.Collections.Generic;

namespace OrvunEngine
{
// The editing state behind one text control: text, caret (cursorIndex) and anchor (selectIndex),
// scrolling, mouse selection, the key map and a one-step undo. Indices are UTF-16 positions.
public class TextEditor
{
    public enum DragUnit : byte
    {
        Words = 0,
        Paragraphs = 1,
    }

    public enum CharacterKind
    {
        WordCharacter = 0,
        Punctuation = 1,
        Blank = 3,
    }

    public enum TextEditOp
    {
        MoveLeft = 0,
        MoveRight = 1,
        MoveUp = 2,
        MoveDown = 3,
        MoveLineStart = 4,
        MoveLineEnd = 5,
        MoveTextStart = 6,
        MoveTextEnd = 7,
        UnboundMoveA = 8,
        UnboundMoveB = 9,
        MoveVisualLineStart = 10,
        MoveVisualLineEnd = 11,
        MoveWordLeft = 12,
        MoveWordRight = 13,
        MoveToNextParagraph = 14,
        MoveToPreviousParagraph = 15,
        MoveToNextWordEnd = 16,
        MoveToPreviousWordStart = 17,
        SelectLeft = 18,
        SelectRight = 19,
        SelectUp = 20,
        SelectDown = 21,
        SelectTextStart = 22,
        SelectTextEnd = 23,
        UnboundSelectA = 24,
        UnboundSelectB = 25,
        ExtendToVisualLineStart = 26,
        ExtendToVisualLineEnd = 27,
        SelectToVisualLineStart = 28,
        SelectToVisualLineEnd = 29,
        SelectWordLeft = 30,
        SelectWordRight = 31,
        SelectToPreviousWordStart = 32,
        SelectToNextWordEnd = 33,
        SelectToPreviousParagraph = 34,
        SelectToNextParagraph = 35,
        Delete = 36,
        Backspace = 37,
        DeletePreviousWord = 38,
        DeleteNextWord = 39,
        DeleteToLineStart = 40,
        Cut = 41,
        Copy = 42,
        Paste = 43,
        SelectAll = 44,
        SelectNone = 45,
    }

    public TouchScreenKeyboard onScreenKeyboard;
    public GUIContent content = new GUIContent();
    public GUIStyle style = GUIStyle.none;
    internal string undoText;
    public int cursorIndex;
    public int selectIndex;
    public int controlID;
    public Rect position;
    public bool multiline;
    public bool keepCursorPixels;
    public bool isPassword;
    public bool hasFocus;
    public Vector2 scrollOffset;
    public Vector2 cursorPixelPosition;
    public Vector2 selectPixelPosition;
    public bool dragByUnits;
    public int dragStartIndex;
    public DragUnit dragUnit = DragUnit.Words;
    public bool justSelectedWord;
    public int dropCursorIndex = -1;
    internal int undoCursorIndex;
    internal int undoSelectIndex;

    static Dictionary<Event, TextEditOp> keyMap;

    string text { get { return content.text ?? ""; } set { content.text = value; } }
    int length { get { return text.Length; } }

    void ClearCursorMemory()
    {
        keepCursorPixels = false;
        dropCursorIndex = -1;
    }

    void CollapseToStart() { cursorIndex = selectIndex = Math.Min(cursorIndex, selectIndex); }
    void CollapseToEnd() { cursorIndex = selectIndex = Math.Max(cursorIndex, selectIndex); }
    void SetBoth(int index) { cursorIndex = selectIndex = index; }
    int HitIndex(Vector2 p) { return style.GetCursorStringIndex(position, content, p); }
    Vector2 PixelOf(int index) { return style.GetCursorPixelPosition(position, content, index); }

    // Line-feed searches; -1 when there is none (or the start lies outside the text).
    int LastLineFeedAtOrBefore(int index)
    {
        if (index < 0 || length == 0)
            return -1;
        return text.LastIndexOf('\n', Math.Min(index, length - 1));
    }

    int NextLineFeedFrom(int index)
    {
        if (index < 0 || index >= length)
            return -1;
        return text.IndexOf('\n', index);
    }

    int LineFeedOrLength(int index) { return index < 0 ? length : index; }

    public bool HasSelection { get { return cursorIndex != selectIndex; } }

    public string SelectedText
    {
        get
        {
            cursorIndex = Math.Min(cursorIndex, length);
            selectIndex = Math.Min(selectIndex, length);
            if (cursorIndex == selectIndex)
                return "";
            int start = Math.Min(cursorIndex, selectIndex);
            return text.Substring(start, Math.Max(cursorIndex, selectIndex) - start);
        }
    }

    public bool CanPaste { get { return !string.IsNullOrEmpty(GUIUtility.systemCopyBuffer); } }

    public bool PointIsOnSelection(Vector2 p)
    {
        int index = HitIndex(p + scrollOffset);
        return Math.Min(cursorIndex, selectIndex) < index && index < Math.Max(cursorIndex, selectIndex);
    }

    public void OnFocus()
    {
        if (multiline)
            SetBoth(0);
        else
            SelectAll();
        hasFocus = true;
    }

    public void OnLostFocus()
    {
        hasFocus = false;
        scrollOffset = Vector2.zero;
    }

    public void ClampIndices()
    {
        if (hasFocus && controlID != GUIUtility.keyboardControl)
            OnLostFocus();
        if (!hasFocus && controlID == GUIUtility.keyboardControl)
            OnFocus();
        cursorIndex = Mathf.Clamp(cursorIndex, 0, length);
        selectIndex = Mathf.Clamp(selectIndex, 0, length);
        if (dropCursorIndex > length)
            dropCursorIndex = length;
    }

    public void SaveUndoState()
    {
        undoText = text;
        undoCursorIndex = cursorIndex;
        undoSelectIndex = selectIndex;
    }

    public void Undo()
    {
        text = undoText;
        cursorIndex = undoCursorIndex;
        selectIndex = undoSelectIndex;
    }

    public bool DeleteSelection()
    {
        cursorIndex = Math.Min(cursorIndex, length);
        selectIndex = Math.Min(selectIndex, length);
        if (cursorIndex == selectIndex)
            return false;
        int start = Math.Min(cursorIndex, selectIndex);
        text = text.Remove(start, Math.Max(cursorIndex, selectIndex) - start);
        SetBoth(start);
        ClearCursorMemory();
        return true;
    }

    public void ReplaceSelection(string replace)
    {
        DeleteSelection();
        replace = replace ?? "";
        text = text.Insert(cursorIndex, replace);
        SetBoth(cursorIndex + replace.Length);
        ClearCursorMemory();
    }

    public void Insert(char c) { ReplaceSelection(c.ToString()); }

    public bool Delete()
    {
        if (HasSelection)
            return DeleteSelection();
        if (cursorIndex >= length)
            return false;
        text = text.Remove(cursorIndex, 1);
        return true;
    }

    public bool Backspace()
    {
        if (HasSelection)
            return DeleteSelection();
        if (cursorIndex <= 0)
            return false;
        text = text.Remove(cursorIndex - 1, 1);
        SetBoth(cursorIndex - 1);
        ClearCursorMemory();
        return true;
    }

    public bool DeletePreviousWord()
    {
        if (HasSelection)
            return DeleteSelection();
        int start = PreviousWordStart(cursorIndex);
        if (start == cursorIndex)
            return false;
        text = text.Remove(start, cursorIndex - start);
        SetBoth(start);
        return true;
    }

    public bool DeleteNextWord()
    {
        if (HasSelection)
            return DeleteSelection();
        if (cursorIndex >= length)
            return false;
        int end = NextWordEnd(cursorIndex);
        text = text.Remove(cursorIndex, end - cursorIndex);
        return true;
    }

    public bool DeleteToLineStart()
    {
        if (HasSelection)
            return DeleteSelection();
        int start = LastLineFeedAtOrBefore(cursorIndex - 1) + 1;
        if (start == cursorIndex)
            return false;
        text = text.Remove(start, cursorIndex - start);
        SetBoth(start);
        return true;
    }

    public void Copy()
    {
        if (!HasSelection || isPassword)
            return;
        GUIUtility.systemCopyBuffer = SelectedText;
    }

    public bool Cut()
    {
        if (isPassword)
            return false;
        Copy();
        return DeleteSelection();
    }

    public bool Paste()
    {
        string buffer = GUIUtility.systemCopyBuffer;
        if (string.IsNullOrEmpty(buffer))
            return false;
        ReplaceSelection(buffer);
        return true;
    }

    public void SelectAll()
    {
        cursorIndex = 0;
        selectIndex = length;
        ClearCursorMemory();
    }

    public void SelectNone()
    {
        selectIndex = cursorIndex;
        ClearCursorMemory();
    }

    public void MoveSelectionToDropCursor()
    {
        if (dropCursorIndex == -1)
            return;
        int drop = dropCursorIndex;
        string moved = SelectedText;
        text = text.Insert(drop, moved);
        if (drop < cursorIndex)
        {
            cursorIndex += moved.Length;
            selectIndex += moved.Length;
        }
        DeleteSelection();
        SetBoth(drop);
        ClearCursorMemory();
    }

    public void MoveLeft()
    {
        if (HasSelection)
            CollapseToStart();
        else
            SetBoth(Math.Max(cursorIndex - 1, 0));
        ClearCursorMemory();
    }

    public void MoveRight()
    {
        ClearCursorMemory();
        if (HasSelection)
        {
            CollapseToEnd();
            return;
        }
        cursorIndex += 1;
        ClampIndices();
        selectIndex = cursorIndex;
    }

    public void MoveUp()
    {
        CollapseToEnd();
        RefreshCursorPixelPositions();
        cursorPixelPosition.y -= 1;
        SetBoth(HitIndex(cursorPixelPosition));
        if (cursorIndex <= 0)
            ClearCursorMemory();
    }

    public void MoveDown()
    {
        CollapseToStart();
        RefreshCursorPixelPositions();
        cursorPixelPosition.y += style.lineHeight + 5;
        SetBoth(HitIndex(cursorPixelPosition));
        if (cursorIndex == length)
            ClearCursorMemory();
    }

    public void MoveLineStart()
    {
        SetBoth(LastLineFeedAtOrBefore(Math.Min(cursorIndex, selectIndex) - 1) + 1);
    }

    public void MoveLineEnd()
    {
        SetBoth(LineFeedOrLength(NextLineFeedFrom(Math.Max(cursorIndex, selectIndex))));
    }

    public void MoveVisualLineStart() { SetBoth(VisualLineStart(Math.Min(cursorIndex, selectIndex))); }
    public void MoveVisualLineEnd() { SetBoth(VisualLineEnd(Math.Max(cursorIndex, selectIndex))); }
    public void MoveTextStart() { SetBoth(0); }
    public void MoveTextEnd() { SetBoth(length); }

    public void MoveToNextParagraph()
    {
        cursorIndex = Math.Max(cursorIndex, selectIndex);
        if (cursorIndex < length)
            SetBoth(LineFeedOrLength(NextLineFeedFrom(cursorIndex + 1)));
    }

    public void MoveToPreviousParagraph()
    {
        cursorIndex = Math.Min(cursorIndex, selectIndex);
        SetBoth(cursorIndex > 1 ? LastLineFeedAtOrBefore(cursorIndex - 2) + 1 : 0);
    }

    public void MoveWordLeft()
    {
        cursorIndex = Math.Min(cursorIndex, selectIndex);
        SetBoth(PreviousSeparator(cursorIndex));
    }

    public void MoveWordRight()
    {
        cursorIndex = Math.Max(cursorIndex, selectIndex);
        SetBoth(NextSeparator(cursorIndex));
        ClearCursorMemory();
    }

    public void MoveToNextWordEnd()
    {
        ClearCursorMemory();
        if (HasSelection)
            MoveRight();
        else
            SetBoth(NextWordEnd(cursorIndex));
    }

    public void MoveToPreviousWordStart()
    {
        ClearCursorMemory();
        if (HasSelection)
            MoveLeft();
        else
            SetBoth(PreviousWordStart(cursorIndex));
    }

    public void PlaceCursorAt(Vector2 p)
    {
        selectIndex = HitIndex(p + scrollOffset);
        Event e = Event.current;
        if (e == null || !e.shift)
            cursorIndex = selectIndex;
        ClampIndices();
    }

    public void PlaceDropCursorAt(Vector2 p)
    {
        dropCursorIndex = HitIndex(p + scrollOffset);
        ClampIndices();
    }

    public void SelectLeft()
    {
        if (justSelectedWord && cursorIndex > selectIndex)
            Swap();
        justSelectedWord = false;
        cursorIndex = Math.Max(cursorIndex - 1, 0);
    }

    public void SelectRight()
    {
        if (justSelectedWord && cursorIndex < selectIndex)
            Swap();
        justSelectedWord = false;
        cursorIndex = Math.Min(cursorIndex + 1, length);
    }

    void Swap()
    {
        int caret = cursorIndex;
        cursorIndex = selectIndex;
        selectIndex = caret;
    }

    public void SelectUp()
    {
        RefreshCursorPixelPositions();
        cursorPixelPosition.y -= 1;
        cursorIndex = HitIndex(cursorPixelPosition);
    }

    public void SelectDown()
    {
        RefreshCursorPixelPositions();
        cursorPixelPosition.y += style.lineHeight + 5;
        cursorIndex = HitIndex(cursorPixelPosition);
    }

    public void SelectTextStart() { cursorIndex = 0; }
    public void SelectTextEnd() { cursorIndex = length; }

    public void SelectToVisualLineStart()
    {
        ClearCursorMemory();
        cursorIndex = VisualLineStart(cursorIndex);
    }

    public void SelectToVisualLineEnd()
    {
        ClearCursorMemory();
        cursorIndex = VisualLineEnd(cursorIndex);
    }

    public void ExtendToVisualLineStart()
    {
        ClearCursorMemory();
        if (cursorIndex < selectIndex)
        {
            cursorIndex = VisualLineStart(cursorIndex);
            return;
        }
        int caret = cursorIndex;
        cursorIndex = VisualLineStart(selectIndex);
        selectIndex = caret;
    }

    public void ExtendToVisualLineEnd()
    {
        ClearCursorMemory();
        if (cursorIndex > selectIndex)
        {
            cursorIndex = VisualLineEnd(cursorIndex);
            return;
        }
        int caret = cursorIndex;
        cursorIndex = VisualLineEnd(selectIndex);
        selectIndex = caret;
    }

    public void SelectWordRight()
    {
        ClearCursorMemory();
        int anchor = selectIndex;
        bool before = cursorIndex < anchor;
        selectIndex = cursorIndex;
        MoveWordRight();
        selectIndex = anchor;
        if (before)
            cursorIndex = Math.Min(cursorIndex, anchor);
    }

    public void SelectWordLeft()
    {
        ClearCursorMemory();
        int anchor = selectIndex;
        bool after = cursorIndex > anchor;
        selectIndex = cursorIndex;
        MoveWordLeft();
        selectIndex = anchor;
        if (after)
            cursorIndex = Math.Max(cursorIndex, anchor);
    }

    public void SelectToNextWordEnd()
    {
        ClearCursorMemory();
        cursorIndex = NextWordEnd(cursorIndex);
    }

    public void SelectToPreviousWordStart()
    {
        ClearCursorMemory();
        cursorIndex = PreviousWordStart(cursorIndex);
    }

    public void SelectToNextParagraph()
    {
        ClearCursorMemory();
        bool before = cursorIndex < selectIndex;
        if (cursorIndex >= length)
            return;
        cursorIndex = LineFeedOrLength(NextLineFeedFrom(cursorIndex + 1));
        if (before && cursorIndex > selectIndex)
            cursorIndex = selectIndex;
    }

    public void SelectToPreviousParagraph()
    {
        ClearCursorMemory();
        bool after = cursorIndex > selectIndex;
        if (cursorIndex <= 1)
        {
            SetBoth(0);
            return;
        }
        cursorIndex = LastLineFeedAtOrBefore(cursorIndex - 2) + 1;
        if (after && cursorIndex < selectIndex)
            cursorIndex = selectIndex;
    }

    public void SelectWordAtCursor()
    {
        ClearCursorMemory();
        selectIndex = cursorIndex;
        if (length == 0)
            return;
        cursorIndex = Math.Min(cursorIndex, length - 1);
        selectIndex = Math.Min(selectIndex, length - 1);
        cursorIndex = RunEnd(cursorIndex, 1);
        selectIndex = RunEnd(selectIndex, -1);
        justSelectedWord = true;
    }

    public void SelectParagraphAtCursor()
    {
        ClearCursorMemory();
        if (cursorIndex < length)
        {
            int lineFeed = NextLineFeedFrom(cursorIndex);
            cursorIndex = lineFeed < 0 ? length : lineFeed + 1;
        }
        if (selectIndex != 0)
            selectIndex = LastLineFeedAtOrBefore(selectIndex - 1) + 1;
    }

    public void SetDragByUnits(bool on)
    {
        dragByUnits = on;
        dragStartIndex = cursorIndex;
    }

    public void SetDragUnit(DragUnit unit) { dragUnit = unit; }

    public void ExtendSelectionTo(Vector2 p)
    {
        int hit = HitIndex(p + scrollOffset);
        if (!dragByUnits)
        {
            cursorIndex = hit;
            return;
        }
        if (length == 0)
        {
            SetBoth(0);
            return;
        }
        if (dragUnit == DragUnit.Words)
        {
            if (hit < dragStartIndex)
            {
                cursorIndex = RunEnd(hit, -1);
                selectIndex = RunEnd(dragStartIndex, 1);
            }
            else
            {
                hit = Math.Min(hit, length - 1);
                cursorIndex = RunEnd(hit, 1);
                // A drag anchored at 0 has no character before it: the word starts at 0.
                selectIndex = Math.Max(RunEnd(dragStartIndex - 1, -1), 0);
            }
            return;
        }
        if (hit < dragStartIndex)
        {
            cursorIndex = hit > 1 ? LastLineFeedAtOrBefore(hit - 2) + 1 : 0;
            selectIndex = InitialParagraphEnd();
        }
        else
        {
            int lineFeed = hit < length ? NextLineFeedFrom(hit + 1) : -1;
            cursorIndex = lineFeed < 0 ? length : lineFeed + 1;
            selectIndex = dragStartIndex > 1 ? LastLineFeedAtOrBefore(dragStartIndex - 2) + 1 : 0;
        }
    }

    // The end of the paragraph a paragraph drag started in: its line feed, or the text's end when
    // the paragraph is the last one and has none.
    int InitialParagraphEnd()
    {
        if (dragStartIndex >= length)
            return length;
        int lineFeed = LastLineFeedAtOrBefore(dragStartIndex);
        if (lineFeed >= 0)
            return lineFeed;
        return LineFeedOrLength(NextLineFeedFrom(dragStartIndex));
    }

    public static bool IsWordCharacter(char c) { return char.IsLetter(c) || char.IsDigit(c) || c == '\''; }

    public CharacterKind KindOfCharacter(char c)
    {
        if (char.IsWhiteSpace(c))
            return CharacterKind.Blank;
        return IsWordCharacter(c) ? CharacterKind.WordCharacter : CharacterKind.Punctuation;
    }

    public int NextSeparator(int index)
    {
        string t = text;
        while (index < t.Length && !IsWordCharacter(t[index]))
            ++index;
        while (index < t.Length && IsWordCharacter(t[index]))
            ++index;
        return index;
    }

    public int PreviousSeparator(int index)
    {
        string t = text;
        --index;
        while (index > 0 && !IsWordCharacter(t[index]))
            --index;
        while (index >= 0 && IsWordCharacter(t[index]))
            --index;
        return index + 1;
    }

    public int NextWordEnd(int index)
    {
        string t = text;
        int n = t.Length;
        if (index >= n)
            return n;
        char c = t[index];
        CharacterKind kind = KindOfCharacter(c);
        if (kind != CharacterKind.Blank)
        {
            while (index < n && KindOfCharacter(t[index]) == kind)
                ++index;
        }
        else if (c == '\t' || c == '\n')
        {
            return index + 1;
        }
        if (index >= n)
            return n;
        if (t[index] != ' ')
            return index;
        while (index < n && char.IsWhiteSpace(t[index]))
            ++index;
        return index;
    }

    public int PreviousWordStart(int index)
    {
        if (index <= 0)
            return 0;
        string t = text;
        --index;
        while (index > 0 && t[index] == ' ')
            --index;
        CharacterKind kind = KindOfCharacter(t[index]);
        if (kind != CharacterKind.Blank)
        {
            while (index > 0 && KindOfCharacter(t[index - 1]) == kind)
                --index;
        }
        return index;
    }

    // The end of the run of one character class through index: after it going forward, its first
    // character going back.
    public int RunEnd(int index, int direction)
    {
        string t = text;
        int n = t.Length;
        if (index < 0 || index >= n)
            return index;
        CharacterKind kind = KindOfCharacter(t[index]);
        while (true)
        {
            index += direction;
            if (index < 0)
                return 0;
            if (index >= n)
                return n;
            if (KindOfCharacter(t[index]) != kind)
                break;
        }
        return direction > 0 ? index : index + 1;
    }

    public int VisualLineStart(int index)
    {
        Vector2 p = PixelOf(index);
        p.x = 0;
        return HitIndex(p);
    }

    public int VisualLineEnd(int index)
    {
        Vector2 p = PixelOf(index);
        p.x += 5000;
        return HitIndex(p);
    }

    public void RefreshCursorPixelPositions()
    {
        if (keepCursorPixels)
            return;
        cursorPixelPosition = PixelOf(cursorIndex);
        selectPixelPosition = PixelOf(selectIndex);
    }

    public bool ProcessKeyEvent(Event e)
    {
        BuildKeyMap();
        EventModifiers modifiers = e.modifiers;
        e.modifiers = modifiers & ~EventModifiers.CapsLock;
        TextEditOp op;
        bool bound = keyMap.TryGetValue(e, out op);
        e.modifiers = modifiers;
        if (bound)
            RunOperation(op);
        return bound;
    }

    public bool RunOperation(TextEditOp operation)
    {
        switch (operation)
        {
        case TextEditOp.MoveLeft: MoveLeft(); break;
        case TextEditOp.MoveRight: MoveRight(); break;
        case TextEditOp.MoveUp: MoveUp(); break;
        case TextEditOp.MoveDown: MoveDown(); break;
        case TextEditOp.MoveLineStart: MoveLineStart(); break;
        case TextEditOp.MoveLineEnd: MoveLineEnd(); break;
        case TextEditOp.MoveTextStart: MoveTextStart(); break;
        case TextEditOp.MoveTextEnd: MoveTextEnd(); break;
        case TextEditOp.MoveVisualLineStart: MoveVisualLineStart(); break;
        case TextEditOp.MoveVisualLineEnd: MoveVisualLineEnd(); break;
        case TextEditOp.MoveWordLeft: MoveWordLeft(); break;
        case TextEditOp.MoveWordRight: MoveWordRight(); break;
        case TextEditOp.MoveToNextParagraph: MoveToNextParagraph(); break;
        case TextEditOp.MoveToPreviousParagraph: MoveToPreviousParagraph(); break;
        case TextEditOp.MoveToNextWordEnd: MoveToNextWordEnd(); break;
        case TextEditOp.MoveToPreviousWordStart: MoveToPreviousWordStart(); break;
        case TextEditOp.SelectLeft: SelectLeft(); break;
        case TextEditOp.SelectRight: SelectRight(); break;
        case TextEditOp.SelectUp: SelectUp(); break;
        case TextEditOp.SelectDown: SelectDown(); break;
        case TextEditOp.SelectTextStart: SelectTextStart(); break;
        case TextEditOp.SelectTextEnd: SelectTextEnd(); break;
        case TextEditOp.ExtendToVisualLineStart: ExtendToVisualLineStart(); break;
        case TextEditOp.ExtendToVisualLineEnd: ExtendToVisualLineEnd(); break;
        case TextEditOp.SelectToVisualLineStart: SelectToVisualLineStart(); break;
        case TextEditOp.SelectToVisualLineEnd: SelectToVisualLineEnd(); break;
        case TextEditOp.SelectWordLeft: SelectWordLeft(); break;
        case TextEditOp.SelectWordRight: SelectWordRight(); break;
        case TextEditOp.SelectToPreviousWordStart: SelectToPreviousWordStart(); break;
        case TextEditOp.SelectToNextWordEnd: SelectToNextWordEnd(); break;
        case TextEditOp.SelectToPreviousParagraph: SelectToPreviousParagraph(); break;
        case TextEditOp.SelectToNextParagraph: SelectToNextParagraph(); break;
        case TextEditOp.Delete: return Delete();
        case TextEditOp.Backspace: return Backspace();
        case TextEditOp.DeletePreviousWord: return DeletePreviousWord();
        case TextEditOp.DeleteNextWord: return DeleteNextWord();
        case TextEditOp.DeleteToLineStart: return DeleteToLineStart();
        case TextEditOp.Cut: return Cut();
        case TextEditOp.Copy: Copy(); break;
        case TextEditOp.Paste: return Paste();
        case TextEditOp.SelectAll: SelectAll(); break;
        case TextEditOp.SelectNone: SelectNone(); break;
        default:
            Debug.Log("The text editor has no operation for " + operation);
            break;
        }
        return false;
    }

    static void BindKey(string key, TextEditOp operation) { keyMap[Event.KeyboardEvent(key)] = operation; }

    static void BuildKeyMap()
    {
        if (keyMap != null)
            return;
        keyMap = new Dictionary<Event, TextEditOp>();
        BindKey("left", TextEditOp.MoveLeft);
        BindKey("right", TextEditOp.MoveRight);
        BindKey("up", TextEditOp.MoveUp);
        BindKey("down", TextEditOp.MoveDown);
        BindKey("#left", TextEditOp.SelectLeft);
        BindKey("#right", TextEditOp.SelectRight);
        BindKey("#up", TextEditOp.SelectUp);
        BindKey("#down", TextEditOp.SelectDown);
        BindKey("delete", TextEditOp.Delete);
        BindKey("backspace", TextEditOp.Backspace);
        BindKey("#backspace", TextEditOp.Backspace);
        switch ((int)Application.platform)
        {
        case 0:
        case 1:
        case 3:
        case 4:
            BindDesktopKeys();
            break;
        default:
            BindDeviceKeys();
            break;
        }
    }

    static void BindDesktopKeys()
    {
        BindKey("&left", TextEditOp.MoveVisualLineStart);
        BindKey("&right", TextEditOp.MoveVisualLineEnd);
        BindKey("^left", TextEditOp.MoveVisualLineStart);
        BindKey("^right", TextEditOp.MoveVisualLineEnd);
        BindKey("#home", TextEditOp.SelectTextStart);
        BindKey("#end", TextEditOp.SelectTextEnd);
        BindKey("#^up", TextEditOp.SelectTextStart);
        BindKey("#^down", TextEditOp.SelectTextEnd);
        BindKey("#&left", TextEditOp.ExtendToVisualLineStart);
        BindKey("#&right", TextEditOp.ExtendToVisualLineEnd);
        BindKey("#^left", TextEditOp.ExtendToVisualLineStart);
        BindKey("#^right", TextEditOp.ExtendToVisualLineEnd);
        BindKey("#&up", TextEditOp.SelectToPreviousParagraph);
        BindKey("#&down", TextEditOp.SelectToNextParagraph);
        BindKey("#%up", TextEditOp.SelectToPreviousParagraph);
        BindKey("#%down", TextEditOp.SelectToNextParagraph);
        BindKey("%left", TextEditOp.MoveWordLeft);
        BindKey("%right", TextEditOp.MoveWordRight);
        BindKey("%up", TextEditOp.MoveToPreviousParagraph);
        BindKey("%down", TextEditOp.MoveToNextParagraph);
        BindKey("^up", TextEditOp.MoveTextStart);
        BindKey("^down", TextEditOp.MoveTextEnd);
        BindKey("#%left", TextEditOp.SelectWordLeft);
        BindKey("#%right", TextEditOp.SelectWordRight);
        BindKey("%a", TextEditOp.SelectAll);
        BindKey("%x", TextEditOp.Cut);
        BindKey("%c", TextEditOp.Copy);
        BindKey("%v", TextEditOp.Paste);
        BindKey("^d", TextEditOp.Delete);
        BindKey("^h", TextEditOp.Backspace);
        BindKey("^b", TextEditOp.MoveLeft);
        BindKey("^f", TextEditOp.MoveRight);
        BindKey("^a", TextEditOp.MoveLineStart);
        BindKey("^e", TextEditOp.MoveLineEnd);
        BindKey("&delete", TextEditOp.DeleteNextWord);
        BindKey("&backspace", TextEditOp.DeletePreviousWord);
        BindKey("%backspace", TextEditOp.DeleteToLineStart);
    }

    static void BindDeviceKeys()
    {
        BindKey("&left", TextEditOp.MoveToPreviousWordStart);
        BindKey("&right", TextEditOp.MoveToNextWordEnd);
        BindKey("^left", TextEditOp.MoveWordLeft);
        BindKey("^right", TextEditOp.MoveWordRight);
        BindKey("^up", TextEditOp.MoveToPreviousParagraph);
        BindKey("^down", TextEditOp.MoveToNextParagraph);
        BindKey("&up", TextEditOp.MoveToPreviousParagraph);
        BindKey("&down", TextEditOp.MoveToNextParagraph);
        BindKey("#home", TextEditOp.SelectToVisualLineStart);
        BindKey("#end", TextEditOp.SelectToVisualLineEnd);
        BindKey("#&left", TextEditOp.SelectToPreviousWordStart);
        BindKey("#&right", TextEditOp.SelectToNextWordEnd);
        BindKey("#&up", TextEditOp.SelectToPreviousParagraph);
        BindKey("#&down", TextEditOp.SelectToNextParagraph);
        BindKey("^a", TextEditOp.SelectAll);
        BindKey("%backspace", TextEditOp.DeleteToLineStart);
        BindKey("home", TextEditOp.MoveVisualLineStart);
        BindKey("end", TextEditOp.MoveVisualLineEnd);
        BindKey("^x", TextEditOp.Cut);
        BindKey("#delete", TextEditOp.Cut);
        BindKey("^c", TextEditOp.Copy);
        BindKey("^insert", TextEditOp.Copy);
        BindKey("^v", TextEditOp.Paste);
        BindKey("#insert", TextEditOp.Paste);
        BindKey("^delete", TextEditOp.DeleteNextWord);
        BindKey("^backspace", TextEditOp.DeletePreviousWord);
    }

    public void DrawCursor(string newText)
    {
        string old = content.text;
        int caret = cursorIndex;
        string composition = Input.compositionString;
        if (!string.IsNullOrEmpty(composition))
        {
            content.text = newText.Substring(0, cursorIndex) + composition + newText.Substring(selectIndex);
            caret += composition.Length;
        }
        else
        {
            content.text = newText;
        }
        cursorPixelPosition = style.GetCursorPixelPosition(new Rect(0, 0, position.width, position.height), content,
                                                           caret);
        RectOffset padding = style.padding;
        Rect padded = padding.Remove(position);
        Vector2 size = new Vector2(style.CalcSize(content).x, style.CalcHeight(content, position.width));
        float line = style.lineHeight;
        if (size.x < position.width)
        {
            scrollOffset.x = 0;
        }
        else
        {
            if (cursorPixelPosition.x + 1 > scrollOffset.x + padded.width)
                scrollOffset.x = cursorPixelPosition.x - padded.width;
            if (cursorPixelPosition.x < scrollOffset.x + padding.left)
                scrollOffset.x = cursorPixelPosition.x - padding.left;
        }
        if (size.y < padded.height)
        {
            scrollOffset.y = 0;
        }
        else
        {
            if (cursorPixelPosition.y + line > scrollOffset.y + padded.height + padding.top)
                scrollOffset.y = cursorPixelPosition.y - padded.height - padding.top + line;
            if (cursorPixelPosition.y < scrollOffset.y + padding.top)
                scrollOffset.y = cursorPixelPosition.y - padding.top;
        }
        if (scrollOffset.y > 0 && size.y - scrollOffset.y < padded.height)
            scrollOffset.y = size.y - padded.height - padding.top - padding.bottom;
        if (scrollOffset.y < 0)
            scrollOffset.y = 0;

        Vector2 offset = style.contentOffset;
        style.contentOffset = offset - scrollOffset;
        style.Internal_clipOffset = scrollOffset;
        Input.compositionCursorPos = cursorPixelPosition + new Vector2(position.x, position.y + line) - scrollOffset;
        if (!string.IsNullOrEmpty(composition))
            style.DrawWithTextSelection(position, content, controlID, cursorIndex, cursorIndex + composition.Length,
                                        true);
        else
            style.DrawWithTextSelection(position, content, controlID, cursorIndex, selectIndex);
        if (dropCursorIndex != -1)
            style.DrawCursor(position, content, controlID, dropCursorIndex);
        style.contentOffset = offset;
        style.Internal_clipOffset = Vector2.zero;
        content.text = old;
    }
}
}
