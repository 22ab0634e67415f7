using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
public class GUI
{
    public delegate void WindowFunction(int id);

    internal static float scrollStep = 10;
    internal static int repeatScrollerId;
    internal static int keyboardFieldId = -1;
    static GUISkin s_Skin;
    static GUISkin s_BlankSkin;
    // One control-ID hint per control family: the string hashes of fixed names, the same all run.
    internal static readonly int boxHint = "Box".GetHashCode();
    internal static readonly int repeatButtonHint = "repeatButton".GetHashCode();
    internal static readonly int toggleHint = "Toggle".GetHashCode();
    internal static readonly int buttonGridHint = "ButtonGrid".GetHashCode();
    internal static readonly int sliderHint = "Slider".GetHashCode();
    internal static readonly int groupHint = "BeginGroup".GetHashCode();
    internal static readonly int scrollViewHint = "scrollView".GetHashCode();
    internal static DateTime nextRepeatTime = LocalClock.Now;
    internal static int trackClickSide;

    public static Color color
    {
        get { Color value; INTERNAL_get_color(out value); return value; }
        set { INTERNAL_set_color(ref value); }
    }

    public static Color backgroundColor
    {
        get { Color value; INTERNAL_get_backgroundColor(out value); return value; }
        set { INTERNAL_set_backgroundColor(ref value); }
    }

    public static Color contentColor
    {
        get { Color value; INTERNAL_get_contentColor(out value); return value; }
        set { INTERNAL_set_contentColor(ref value); }
    }

    public static string tooltip
    {
        get { return Internal_GetTooltip() ?? ""; }
        set { Internal_SetTooltip(value); }
    }

    internal static string mouseTooltip { get { return Internal_GetMouseTooltip(); } }

    // Null gives the default skin. The skin set becomes current, so names find its styles.
    public static GUISkin skin
    {
        get
        {
            GUIUtility.RequireGUIPass();
            return s_Skin;
        }
        set
        {
            GUIUtility.RequireGUIPass();
            if (!value)
                value = GUIUtility.GetDefaultSkin();
            // Without the built-in skin, which its resource manager reports once, the controls
            // take empty styles: they keep working and draw no backgrounds.
            if (!value)
                value = BlankSkin();
            s_Skin = value;
            if (value)
                value.MakeActiveSkin();
        }
    }

    static GUISkin BlankSkin()
    {
        if (!s_BlankSkin)
        {
            s_BlankSkin = ScriptableObject.CreateInstance<GUISkin>();
            s_BlankSkin.hideFlags = HideFlags.HideAndDontSave;
        }
        return s_BlankSkin;
    }

    public static Matrix4x4 matrix { get { return GUIClip.GetMatrix(); } set { GUIClip.SetMatrix(value); } }

    public static void Label(Rect position, string text) { Label(position, GUIContent.TempContent(text), s_Skin.label); }
    public static void Label(Rect position, Texture image) { Label(position, GUIContent.TempContent(image), s_Skin.label); }
    public static void Label(Rect position, GUIContent content) { Label(position, content, s_Skin.label); }
    public static void Label(Rect position, string text, GUIStyle style) { Label(position, GUIContent.TempContent(text), style); }
    public static void Label(Rect position, Texture image, GUIStyle style) { Label(position, GUIContent.TempContent(image), style); }

    // Drawn on repaint only; takes no control ID.
    public static void Label(Rect position, GUIContent content, GUIStyle style)
    {
        INTERNAL_CALL_DoLabel(ref position, content, style.nativePointer);
    }

    public static void Box(Rect position, string text) { Box(position, GUIContent.TempContent(text), s_Skin.box); }
    public static void Box(Rect position, Texture image) { Box(position, GUIContent.TempContent(image), s_Skin.box); }
    public static void Box(Rect position, GUIContent content) { Box(position, content, s_Skin.box); }
    public static void Box(Rect position, string text, GUIStyle style) { Box(position, GUIContent.TempContent(text), style); }
    public static void Box(Rect position, Texture image, GUIStyle style) { Box(position, GUIContent.TempContent(image), style); }

    // Never reacts to input.
    public static void Box(Rect position, GUIContent content, GUIStyle style)
    {
        GUIUtility.RequireGUIPass();
        int id = GUIUtility.GetControlID(boxHint, FocusType.Passive);
        if (Event.current.type == EventType.Repaint)
            style.Draw(position, content, id);
    }

    public static bool Button(Rect position, string text) { return Button(position, GUIContent.TempContent(text), s_Skin.button); }
    public static bool Button(Rect position, Texture image) { return Button(position, GUIContent.TempContent(image), s_Skin.button); }
    public static bool Button(Rect position, GUIContent content) { return Button(position, content, s_Skin.button); }
    public static bool Button(Rect position, string text, GUIStyle style) { return Button(position, GUIContent.TempContent(text), style); }
    public static bool Button(Rect position, Texture image, GUIStyle style) { return Button(position, GUIContent.TempContent(image), style); }

    // True once, on the release inside that ends a press inside.
    public static bool Button(Rect position, GUIContent content, GUIStyle style)
    {
        return INTERNAL_CALL_DoButton(ref position, content, style.nativePointer);
    }

    public static bool RepeatButton(Rect position, string text)
    {
        return DoRepeatButton(position, GUIContent.TempContent(text), s_Skin.button, FocusType.Plain);
    }
    public static bool RepeatButton(Rect position, Texture image)
    {
        return DoRepeatButton(position, GUIContent.TempContent(image), s_Skin.button, FocusType.Plain);
    }
    public static bool RepeatButton(Rect position, GUIContent content)
    {
        return DoRepeatButton(position, content, s_Skin.button, FocusType.Plain);
    }
    public static bool RepeatButton(Rect position, string text, GUIStyle style)
    {
        return DoRepeatButton(position, GUIContent.TempContent(text), style, FocusType.Plain);
    }
    public static bool RepeatButton(Rect position, Texture image, GUIStyle style)
    {
        return DoRepeatButton(position, GUIContent.TempContent(image), style, FocusType.Plain);
    }
    public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style)
    {
        return DoRepeatButton(position, content, style, FocusType.Plain);
    }

    // True on every repaint while held with the mouse inside, and on the release inside.
    internal static bool DoRepeatButton(Rect position, GUIContent content, GUIStyle style, FocusType focusType)
    {
        GUIUtility.RequireGUIPass();
        int id = GUIUtility.GetControlID(repeatButtonHint, focusType, position);
        Event e = Event.current;
        switch (e.GetTypeForControl(id))
        {
        case EventType.MouseDown:
            if (position.Contains(e.mousePosition))
            {
                GUIUtility.hotControl = id;
                e.Use();
            }
            return false;
        case EventType.MouseUp:
            if (GUIUtility.hotControl != id)
                return false;
            GUIUtility.hotControl = 0;
            e.Use();
            return position.Contains(e.mousePosition);
        case EventType.Repaint:
            style.Draw(position, content, id);
            return id == GUIUtility.hotControl && position.Contains(e.mousePosition);
        default:
            return false;
        }
    }

    // TextField(Rect, string, int, GUIStyle) edits several lines and the two TextArea forms with a
    // length and a style one line: scripts written against these overloads rely on it.
    public static string TextField(Rect position, string text) { return TextFieldCore(position, text, false, -1, skin.textField); }
    public static string TextField(Rect position, string text, int maxLength)
    {
        return TextFieldCore(position, text, false, maxLength, skin.textField);
    }
    public static string TextField(Rect position, string text, GUIStyle style) { return TextFieldCore(position, text, false, -1, style); }
    public static string TextField(Rect position, string text, int maxLength, GUIStyle style)
    {
        return TextFieldCore(position, text, true, maxLength, style);
    }
    public static string TextArea(Rect position, string text) { return TextFieldCore(position, text, true, -1, skin.textArea); }
    public static string TextArea(Rect position, string text, int maxLength)
    {
        return TextFieldCore(position, text, true, maxLength, skin.textArea);
    }
    public static string TextArea(Rect position, string text, GUIStyle style) { return TextFieldCore(position, text, true, -1, style); }
    public static string TextArea(Rect position, string text, int maxLength, GUIStyle style)
    {
        return TextFieldCore(position, text, false, maxLength, style);
    }
    public static string TextArea(Rect position, GUIContent content, int maxLength, GUIStyle style)
    {
        GUIContent both = GUIContent.TempContent(content.text, content.image);
        return EditContent(position, both, false, maxLength, style);
    }

    static string TextFieldCore(Rect position, string text, bool multiline, int maxLength, GUIStyle style)
    {
        return EditContent(position, GUIContent.TempContent(text), multiline, maxLength, style);
    }

    static string EditContent(Rect position, GUIContent content, bool multiline, int maxLength, GUIStyle style)
    {
        int id = GUIUtility.GetControlID(FocusType.Keyboard, position);
        DoTextField(position, id, content, multiline, maxLength, style, null, '\0');
        return content.text;
    }

    public static string PasswordField(Rect position, string password, char maskChar)
    {
        return PasswordField(position, password, maskChar, -1, skin.textField);
    }
    public static string PasswordField(Rect position, string password, char maskChar, int maxLength)
    {
        return PasswordField(position, password, maskChar, maxLength, skin.textField);
    }
    public static string PasswordField(Rect position, string password, char maskChar, GUIStyle style)
    {
        return PasswordField(position, password, maskChar, -1, style);
    }

    // The password changes only when the on-screen keyboard reports done.
    public static string PasswordField(Rect position, string password, char maskChar, int maxLength, GUIStyle style)
    {
        password = password ?? "";
        EventType type = Event.current.type;
        bool masked = type == EventType.Repaint || type == EventType.MouseDown;
        GUIContent content = GUIContent.TempContent(masked ? MaskedText(password, maskChar) : password);
        bool wasChanged = changed;
        changed = false;
        int id = GUIUtility.GetControlID(FocusType.Keyboard);
        DoTextField(position, id, content, false, maxLength, style, password, maskChar);
        string result = changed ? content.text : password;
        changed = changed || wasChanged;
        return result;
    }

    // What a password field shows: one mask character per character of the password.
    internal static string MaskedText(string password, char maskChar)
    {
        return new string(maskChar, (password ?? "").Length);
    }

    static string CutToLength(string text, int maxLength)
    {
        if (maxLength >= 0 && text != null && text.Length > maxLength)
            return text.Substring(0, maxLength);
        return text;
    }

    // Edited with the device's on-screen keyboard: a press opens it, repaints take its text.
    internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength,
                                     GUIStyle style, string secureText, char maskChar)
    {
        content.text = CutToLength(content.text, maxLength);
        GUIUtility.RequireGUIPass();
        TextEditor editor = (TextEditor)GUIUtility.GetControlState(typeof(TextEditor), id);
        editor.content.text = content.text;
        editor.SaveUndoState();
        editor.position = position;
        editor.style = style;
        editor.multiline = multiline;
        editor.controlID = id;
        editor.ClampIndices();
        Event e = Event.current;
        switch (e.type)
        {
        case EventType.MouseDown:
            if (!position.Contains(e.mousePosition))
                break;
            GUIUtility.hotControl = id;
            if (keyboardFieldId != -1 && keyboardFieldId != id)
            {
                TextEditor previous = GUIUtility.FindControlState(typeof(TextEditor), keyboardFieldId) as TextEditor;
                if (previous != null)
                    previous.onScreenKeyboard = null;
            }
            keyboardFieldId = id;
            if (GUIUtility.keyboardControl != id)
                GUIUtility.keyboardControl = id;
            editor.onScreenKeyboard = TouchScreenKeyboard.Open(secureText ?? content.text, KeyboardType.Default, true,
                                                               multiline, secureText != null);
            e.Use();
            break;
        case EventType.Repaint:
            if (editor.onScreenKeyboard != null)
            {
                content.text = CutToLength(editor.onScreenKeyboard.text, maxLength);
                if (editor.onScreenKeyboard.done)
                {
                    editor.onScreenKeyboard = null;
                    changed = true;
                }
            }
            string shown = content.text;
            if (secureText != null)
                content.text = new string(maskChar, shown.Length);
            style.Draw(position, content, id, false);
            content.text = shown;
            break;
        }
    }

    public static bool Toggle(Rect position, bool value, string text)
    {
        return Toggle(position, value, GUIContent.TempContent(text), s_Skin.toggle);
    }
    public static bool Toggle(Rect position, bool value, Texture image)
    {
        return Toggle(position, value, GUIContent.TempContent(image), s_Skin.toggle);
    }
    public static bool Toggle(Rect position, bool value, GUIContent content) { return Toggle(position, value, content, s_Skin.toggle); }
    public static bool Toggle(Rect position, bool value, string text, GUIStyle style)
    {
        return Toggle(position, value, GUIContent.TempContent(text), style);
    }
    public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style)
    {
        return Toggle(position, value, GUIContent.TempContent(image), style);
    }

    public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
    {
        return DoToggle(position, GUIUtility.GetControlID(toggleHint, FocusType.Plain, position), value, content,
                        style.nativePointer);
    }

    internal static bool DoToggle(Rect position, int id, bool value, GUIContent content, IntPtr style)
    {
        return INTERNAL_CALL_DoToggle(ref position, id, value, content, style);
    }

    public static int Toolbar(Rect position, int selected, string[] texts)
    {
        return Toolbar(position, selected, GUIContent.TempContent(texts), s_Skin.button);
    }
    public static int Toolbar(Rect position, int selected, Texture[] images)
    {
        return Toolbar(position, selected, GUIContent.TempContent(images), s_Skin.button);
    }
    public static int Toolbar(Rect position, int selected, GUIContent[] contents)
    {
        return Toolbar(position, selected, contents, s_Skin.button);
    }
    public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style)
    {
        return Toolbar(position, selected, GUIContent.TempContent(texts), style);
    }
    public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style)
    {
        return Toolbar(position, selected, GUIContent.TempContent(images), style);
    }

    // One row of buttons; the first, middle and last cells take the style's variants when the skin
    // has them.
    public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
    {
        GUIStyle first, middle, last;
        FindStyles(ref style, out first, out middle, out last, "left", "mid", "right");
        return DoCellGrid(position, selected, contents, contents.Length, style, first, middle, last);
    }

    public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount)
    {
        return DoButtonGrid(position, selected, GUIContent.TempContent(texts), xCount, null);
    }
    public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount)
    {
        return DoButtonGrid(position, selected, GUIContent.TempContent(images), xCount, null);
    }
    public static int SelectionGrid(Rect position, int selected, GUIContent[] content, int xCount)
    {
        return DoButtonGrid(position, selected, content, xCount, null);
    }
    public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style)
    {
        return DoButtonGrid(position, selected, GUIContent.TempContent(texts), xCount, style);
    }
    public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount, GUIStyle style)
    {
        return DoButtonGrid(position, selected, GUIContent.TempContent(images), xCount, style);
    }
    public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
    {
        return DoButtonGrid(position, selected, contents, xCount, style);
    }

    static int DoButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
    {
        if (style == null)
            style = s_Skin.button;
        return DoCellGrid(position, selected, contents, xCount, style, style, style, style);
    }

    // A missing variant falls back to the middle style, a missing middle to the style itself.
    internal static void FindStyles(ref GUIStyle style, out GUIStyle first, out GUIStyle middle, out GUIStyle last,
                                    string firstSuffix, string middleSuffix, string lastSuffix)
    {
        if (style == null)
            style = s_Skin.button;
        string name = style.name;
        middle = s_Skin.FindStyle(name + middleSuffix) ?? style;
        first = s_Skin.FindStyle(name + firstSuffix) ?? middle;
        last = s_Skin.FindStyle(name + lastSuffix) ?? middle;
    }

    internal static int TotalHorizontalSpacing(int xCount, GUIStyle style, GUIStyle first, GUIStyle middle,
                                               GUIStyle last)
    {
        if (xCount < 2)
            return 0;
        if (xCount == 2)
            return Mathf.Max(first.margin.right, last.margin.left);
        int inner = Mathf.Max(middle.margin.left, middle.margin.right);
        return Mathf.Max(first.margin.right, middle.margin.left) + Mathf.Max(middle.margin.right, last.margin.left) +
               inner * (xCount - 3);
    }

    static int DoCellGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style,
                          GUIStyle first, GUIStyle middle, GUIStyle last)
    {
        GUIUtility.RequireGUIPass();
        int count = contents.Length;
        if (count == 0)
            return selected;
        if (xCount <= 0)
        {
            Debug.LogWarning("A selection grid needs at least one column (xCount " + xCount + "): nothing is drawn.");
            return selected;
        }
        int id = GUIUtility.GetControlID(buttonGridHint, FocusType.Plain, position);
        int rows = count / xCount + (count % xCount != 0 ? 1 : 0);
        float hSpacing = TotalHorizontalSpacing(xCount, style, first, middle, last);
        float vSpacing = Mathf.Max(style.margin.top, style.margin.bottom) * (rows - 1);
        float cellWidth = (position.width - hSpacing) / xCount;
        float cellHeight = (position.height - vSpacing) / rows;
        if (style.fixedWidth != 0)
            cellWidth = style.fixedWidth;
        if (style.fixedHeight != 0)
            cellHeight = style.fixedHeight;
        Event e = Event.current;
        switch (e.GetTypeForControl(id))
        {
        case EventType.MouseDown:
            if (position.Contains(e.mousePosition) &&
                CellAtMouse(CellRects(position, count, xCount, cellWidth, cellHeight, style, first, middle, last, false),
                            e.mousePosition, true) != -1)
            {
                GUIUtility.hotControl = id;
                e.Use();
            }
            return selected;
        case EventType.MouseDrag:
            if (GUIUtility.hotControl == id)
                e.Use();
            return selected;
        case EventType.MouseUp:
            if (GUIUtility.hotControl != id)
                return selected;
            GUIUtility.hotControl = 0;
            e.Use();
            changed = true;
            return CellAtMouse(CellRects(position, count, xCount, cellWidth, cellHeight, style, first, middle, last,
                                         false),
                               e.mousePosition, true);
        case EventType.Repaint:
            PaintCells(position, selected, contents, xCount, cellWidth, cellHeight, id, style, first, middle, last);
            return selected;
        default:
            return selected;
        }
    }

    // The selected cell is drawn last, over its neighbours.
    static void PaintCells(Rect position, int selected, GUIContent[] contents, int xCount, float cellWidth,
                           float cellHeight, int id, GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
    {
        Event e = Event.current;
        int count = contents.Length;
        GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
        position = new Rect(0, 0, position.width, position.height);
        Rect[] rects = CellRects(position, count, xCount, cellWidth, cellHeight, style, first, middle, last, false);
        bool pressed = GUIUtility.hotControl == id;
        int hover = CellAtMouse(rects, e.mousePosition, pressed);
        if (position.Contains(e.mousePosition))
            GUIUtility.mouseUsed = true;
        bool hoverAllowed = (enabled || pressed) && (pressed || GUIUtility.hotControl == 0);
        GUIStyle selectedStyle = null;
        for (int i = 0; i < count; ++i)
        {
            GUIStyle cellStyle = count == 1 ? style : i == count - 1 ? last : i == 0 ? first : middle;
            if (i == selected)
            {
                selectedStyle = cellStyle;
                continue;
            }
            cellStyle.Draw(rects[i], contents[i], i == hover && hoverAllowed, pressed && enabled, false, false);
        }
        if (selected >= 0 && selected < count)
            selectedStyle.Draw(rects[selected], contents[selected], selected == hover && hoverAllowed, pressed, true,
                               false);
        if (hover >= 0)
            tooltip = contents[hover].tooltip;
        GUIClip.Pop();
    }

    internal static Rect[] CellRects(Rect position, int count, int xCount, float cellWidth, float cellHeight,
                                     GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last, bool addBorders)
    {
        Rect[] rects = new Rect[count];
        float x = position.x, y = position.y;
        int column = 0;
        GUIStyle current = count > 1 ? first : style;
        for (int i = 0; i < count; ++i)
        {
            Rect r = new Rect(x, y, cellWidth, cellHeight);
            if (addBorders)
                r = current.margin.Add(r);
            float left = Mathf.Round(r.x);
            r.width = Mathf.Round(r.x + r.width) - left;
            r.x = left;
            rects[i] = r;
            GUIStyle next = i == count - 2 ? last : middle;
            x += cellWidth + Mathf.Max(current.margin.right, next.margin.left);
            current = next;
            if (++column >= xCount)
            {
                column = 0;
                y += cellHeight + Mathf.Max(style.margin.top, style.margin.bottom);
                x = position.x;
            }
        }
        return rects;
    }

    // The cell under the mouse; with findNearest, else the nearest within √10⁷ pixels (the first of
    // equal distances); -1 when none.
    internal static int CellAtMouse(Rect[] rects, Vector2 mouse, bool findNearest)
    {
        for (int i = 0; i < rects.Length; ++i)
            if (rects[i].Contains(mouse))
                return i;
        if (!findNearest)
            return -1;
        int nearest = -1;
        float best = 10000000f;
        for (int i = 0; i < rects.Length; ++i)
        {
            Rect r = rects[i];
            Vector2 clamped = new Vector2(Mathf.Clamp(mouse.x, r.x, r.x + r.width), Mathf.Clamp(mouse.y, r.y, r.y + r.height));
            float distance = (mouse - clamped).squaredMagnitude;
            if (distance < best)
            {
                best = distance;
                nearest = i;
            }
        }
        return nearest;
    }

    public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
    {
        return HorizontalSlider(position, value, leftValue, rightValue, skin.horizontalSlider, skin.horizontalSliderThumb);
    }

    public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle slider,
                                         GUIStyle thumb)
    {
        return Slider(position, value, 0, leftValue, rightValue, slider, thumb, true,
                      GUIUtility.GetControlID(sliderHint, FocusType.Plain, position));
    }

    public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
    {
        return VerticalSlider(position, value, topValue, bottomValue, skin.verticalSlider, skin.verticalSliderThumb);
    }

    public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle slider,
                                       GUIStyle thumb)
    {
        return Slider(position, value, 0, topValue, bottomValue, slider, thumb, false,
                      GUIUtility.GetControlID(sliderHint, FocusType.Plain, position));
    }

    public static float Slider(Rect position, float value, float size, float start, float end, GUIStyle slider,
                               GUIStyle thumb, bool horizontal, int id)
    {
        GUIUtility.RequireGUIPass();
        return new SliderHandler(position, value, size, start, end, slider, thumb, horizontal, id).Handle();
    }

    public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
    {
        GUISkin current = skin;
        return DoScrollbar(position, value, size, leftValue, rightValue, current.horizontalScrollbar,
                           current.horizontalScrollbarThumb, current.horizontalScrollbarLeftButton,
                           current.horizontalScrollbarRightButton, true);
    }

    // The thumb and arrows are the skin's styles named by the track style's name and a suffix.
    public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                            GUIStyle style)
    {
        GUISkin current = skin;
        return DoScrollbar(position, value, size, leftValue, rightValue, style, current.GetStyle(style.name + "thumb"),
                           current.GetStyle(style.name + "leftbutton"), current.GetStyle(style.name + "rightbutton"),
                           true);
    }

    public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
    {
        GUISkin current = skin;
        return DoScrollbar(position, value, size, topValue, bottomValue, current.verticalScrollbar,
                           current.verticalScrollbarThumb, current.verticalScrollbarUpButton,
                           current.verticalScrollbarDownButton, false);
    }

    public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                          GUIStyle style)
    {
        GUISkin current = skin;
        return DoScrollbar(position, value, size, topValue, bottomValue, style, current.GetStyle(style.name + "thumb"),
                           current.GetStyle(style.name + "upbutton"), current.GetStyle(style.name + "downbutton"),
                           false);
    }

    // A slider track between two arrow buttons; for a vertical bar the "left" button is the up arrow.
    internal static float DoScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                      GUIStyle slider, GUIStyle thumb, GUIStyle leftButton, GUIStyle rightButton,
                                      bool horizontal)
    {
        GUIUtility.RequireGUIPass();
        int id = GUIUtility.GetControlID(sliderHint, FocusType.Passive, position);
        Rect track, decrease, increase;
        if (horizontal)
        {
            track = new Rect(position.x + leftButton.fixedWidth, position.y,
                             position.width - leftButton.fixedWidth - rightButton.fixedWidth, position.height);
            decrease = new Rect(position.x, position.y, leftButton.fixedWidth, position.height);
            increase = new Rect(position.x + position.width - rightButton.fixedWidth, position.y, rightButton.fixedWidth,
                                position.height);
        }
        else
        {
            track = new Rect(position.x, position.y + leftButton.fixedHeight, position.width,
                             position.height - leftButton.fixedHeight - rightButton.fixedHeight);
            decrease = new Rect(position.x, position.y, position.width, leftButton.fixedHeight);
            increase = new Rect(position.x, position.y + position.height - rightButton.fixedHeight, position.width,
                                rightButton.fixedHeight);
        }
        value = Slider(track, value, size, leftValue, rightValue, slider, thumb, horizontal, id);
        bool wasMouseUp = Event.current.type == EventType.MouseUp;
        float step = scrollStep * (leftValue < rightValue ? 1 : -1);
        if (ScrollbarArrowButton(id, decrease, leftButton))
            value -= step;
        if (ScrollbarArrowButton(id, increase, rightButton))
            value += step;
        if (wasMouseUp && Event.current.type == EventType.Used)
            repeatScrollerId = 0;
        return leftValue < rightValue ? Mathf.Clamp(value, leftValue, rightValue - size)
                                      : Mathf.Clamp(value, rightValue, leftValue - size);
    }

    // True on the press, again 250 ms later, then at most every 30 ms while held.
    static bool ScrollbarArrowButton(int scrollerId, Rect rect, GUIStyle style)
    {
        if (!DoRepeatButton(rect, GUIContent.none, style, FocusType.Passive))
            return false;
        bool firstPress = repeatScrollerId != scrollerId;
        repeatScrollerId = scrollerId;
        bool step;
        DateTime now = LocalClock.Now;
        if (firstPress)
        {
            step = true;
            nextRepeatTime = now.AddMilliseconds(250);
        }
        else
        {
            step = now >= nextRepeatTime;
            if (step)
                nextRepeatTime = now.AddMilliseconds(30);
        }
        if (Event.current.type == EventType.Repaint)
            InternalRepaintEditorWindow();
        return step;
    }

    public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
    public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.TempContent(text), GUIStyle.none); }
    public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, GUIContent.TempContent(image), GUIStyle.none); }
    public static void BeginGroup(Rect position, GUIContent content) { BeginGroup(position, content, GUIStyle.none); }
    public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
    public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.TempContent(text), style); }
    public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, GUIContent.TempContent(image), style); }

    // Controls inside are placed from the group's top-left corner and clipped to it.
    public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
    {
        GUIUtility.RequireGUIPass();
        int id = GUIUtility.GetControlID(groupHint, FocusType.Passive);
        if (content != GUIContent.none || style != GUIStyle.none)
        {
            Event e = Event.current;
            if (e.type == EventType.Repaint)
                style.Draw(position, content, id);
            else if (position.Contains(e.mousePosition))
                GUIUtility.mouseUsed = true;
        }
        GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
    }

    public static void EndGroup()
    {
        GUIClip.Pop();
    }

    // A scroll view's place, view and scroll offset between events, kept per control ID.
    internal class ScrollViewState
    {
        public Rect position;
        public Rect visibleRect;
        public Rect viewRect;
        public Vector2 scrollPosition;
        public bool apply;

        public void ScrollTo(Rect position) { ScrollStepTowards(position, float.PositiveInfinity); }

        public bool ScrollStepTowards(Rect position, float maxDelta)
        {
            Vector2 v = ScrollNeeded(position);
            if (v.squaredMagnitude < 0.0001f)
                return false;
            if (maxDelta == 0)
                return true;
            if (v.magnitude > maxDelta)
                v = v.normalized * maxDelta;
            scrollPosition += v;
            apply = true;
            return true;
        }

        public Vector2 ScrollNeeded(Rect position)
        {
            Rect r = new Rect(visibleRect.x + scrollPosition.x, visibleRect.y + scrollPosition.y, visibleRect.width,
                              visibleRect.height);
            if (position.width > r.width)
            {
                position.x += (position.width - r.width) * 0.5f;
                position.width = r.width;
            }
            if (position.height > r.height)
            {
                position.y += (position.height - r.height) * 0.5f;
                position.height = r.height;
            }
            Vector2 v = Vector2.zero;
            if (position.right > r.right)
                v.x = position.right - r.right;
            else if (position.x < r.x)
                v.x = -(r.x - position.x);
            if (position.bottom > r.bottom)
                v.y = position.bottom - r.bottom;
            else if (position.y < r.y)
                v.y = -(r.y - position.y);
            v.x = Mathf.Clamp(v.x, viewRect.x - scrollPosition.x, viewRect.right - visibleRect.width - scrollPosition.x);
            v.y = Mathf.Clamp(v.y, viewRect.y - scrollPosition.y, viewRect.bottom - visibleRect.height - scrollPosition.y);
            return v;
        }
    }

    static readonly Stack<ScrollViewState> scrollViewStates = new Stack<ScrollViewState>();

    public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
    {
        GUISkin current = skin;
        return BeginScrollView(position, scrollPosition, viewRect, false, false, current.horizontalScrollbar,
                               current.verticalScrollbar, current.scrollView);
    }

    public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                          bool alwaysShowHorizontal, bool alwaysShowVertical)
    {
        GUISkin current = skin;
        return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                               current.horizontalScrollbar, current.verticalScrollbar, current.scrollView);
    }

    public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                          GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
    {
        return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar,
                               verticalScrollbar, skin.scrollView);
    }

    // No background of its own: none is drawn.
    public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                          bool alwaysShowHorizontal, bool alwaysShowVertical,
                                          GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
    {
        return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                               horizontalScrollbar, verticalScrollbar, GUIStyle.none);
    }

    // Every event takes the same seven control IDs (the view's and the bars'), so they stay stable
    // between layout and the other events.
    public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                          bool alwaysShowHorizontal, bool alwaysShowVertical,
                                          GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                          GUIStyle background)
    {
        GUIUtility.RequireGUIPass();
        int id = GUIUtility.GetControlID(scrollViewHint, FocusType.Passive);
        ScrollViewState state = (ScrollViewState)GUIUtility.GetControlState(typeof(ScrollViewState), id);
        if (state.apply)
        {
            scrollPosition = state.scrollPosition;
            state.apply = false;
        }
        state.position = position;
        state.scrollPosition = scrollPosition;
        state.viewRect = viewRect;
        state.visibleRect = new Rect(viewRect.x, viewRect.y, position.width, position.height);
        scrollViewStates.Push(state);
        Rect clip = position;
        EventType type = Event.current.type;
        if (type == EventType.Layout)
        {
            DiscardBarIDs();
            DiscardBarIDs();
        }
        else if (type != EventType.Used)
        {
            bool needHorizontal = alwaysShowHorizontal, needVertical = alwaysShowVertical;
            if (needHorizontal || viewRect.width > clip.width)
                needHorizontal = NarrowForHorizontalBar(state, ref clip, horizontalScrollbar, position);
            if (needVertical || viewRect.height > clip.height)
            {
                needVertical = true;
                float room = verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                state.visibleRect.width = position.width - room;
                clip.width -= room;
                if (!needHorizontal && viewRect.width > clip.width)
                    needHorizontal = NarrowForHorizontalBar(state, ref clip, horizontalScrollbar, position);
            }
            if (type == EventType.Repaint && background != GUIStyle.none)
                background.Draw(position, position.Contains(Event.current.mousePosition), false,
                                needHorizontal && needVertical, false);
            if (needHorizontal && horizontalScrollbar != GUIStyle.none)
                scrollPosition.x = HorizontalScrollbar(
                    new Rect(position.x, position.bottom - horizontalScrollbar.fixedHeight, clip.width,
                             horizontalScrollbar.fixedHeight),
                    scrollPosition.x, clip.width, 0, viewRect.width, horizontalScrollbar);
            else
            {
                DiscardBarIDs();
                scrollPosition.x = horizontalScrollbar != GUIStyle.none
                                       ? 0
                                       : Mathf.Clamp(scrollPosition.x, 0, Mathf.Max(viewRect.width - position.width, 0));
            }
            if (needVertical && verticalScrollbar != GUIStyle.none)
                scrollPosition.y = VerticalScrollbar(
                    new Rect(clip.right + verticalScrollbar.margin.left, clip.y, verticalScrollbar.fixedWidth,
                             clip.height),
                    scrollPosition.y, clip.height, 0, viewRect.height, verticalScrollbar);
            else
            {
                DiscardBarIDs();
                scrollPosition.y = verticalScrollbar != GUIStyle.none
                                       ? 0
                                       : Mathf.Clamp(scrollPosition.y, 0, Mathf.Max(viewRect.height - position.height, 0));
            }
        }
        GUIClip.Push(clip, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x), Mathf.Round(-scrollPosition.y - viewRect.y)),
                     Vector2.zero, false);
        return scrollPosition;
    }

    static bool NarrowForHorizontalBar(ScrollViewState state, ref Rect clip, GUIStyle bar, Rect position)
    {
        float room = bar.fixedHeight + bar.margin.top;
        state.visibleRect.height = position.height - room;
        clip.height -= room;
        return true;
    }

    // The IDs a hidden or unmeasured bar would have taken.
    static void DiscardBarIDs()
    {
        GUIUtility.GetControlID(sliderHint, FocusType.Passive);
        GUIUtility.GetControlID(repeatButtonHint, FocusType.Passive);
        GUIUtility.GetControlID(repeatButtonHint, FocusType.Passive);
    }

    public static void EndScrollView() { EndScrollView(true); }

    // A wheel over the view scrolls it by 20 pixels a step, seen at its next begin.
    public static void EndScrollView(bool handleScrollWheel)
    {
        ScrollViewState state = scrollViewStates.Peek();
        GUIUtility.RequireGUIPass();
        GUIClip.Pop();
        scrollViewStates.Pop();
        Event e = Event.current;
        if (!handleScrollWheel || e.type != EventType.ScrollWheel || !state.position.Contains(e.mousePosition))
            return;
        state.scrollPosition.x = Mathf.Clamp(state.scrollPosition.x + e.delta.x * 20, 0,
                                             state.viewRect.width - state.visibleRect.width);
        state.scrollPosition.y = Mathf.Clamp(state.scrollPosition.y + e.delta.y * 20, 0,
                                             state.viewRect.height - state.visibleRect.height);
        state.apply = true;
        e.Use();
    }

    public static void ScrollTo(Rect position)
    {
        ScrollViewState top = TopScrollView();
        if (top != null)
            top.ScrollTo(position);
    }

    public static bool ScrollStepTowards(Rect position, float maxDelta)
    {
        ScrollViewState top = TopScrollView();
        return top != null && top.ScrollStepTowards(position, maxDelta);
    }

    internal static ScrollViewState TopScrollView() { return scrollViewStates.Count != 0 ? scrollViewStates.Peek() : null; }

    public static void DrawTexture(Rect position, Texture image) { DrawTexture(position, image, ScaleMode.StretchToFill, true, 0); }
    public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode)
    {
        DrawTexture(position, image, scaleMode, true, 0);
    }
    public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend)
    {
        DrawTexture(position, image, scaleMode, alphaBlend, 0);
    }

    // On repaint only; an aspect of 0 is the image's own.
    public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
    {
        if (Event.current.type != EventType.Repaint)
            return;
        if (image == null)
        {
            Debug.LogWarning("GUI.DrawTexture was given no texture: nothing is drawn.");
            return;
        }
        if (imageAspect == 0)
            imageAspect = (float)image.width / image.height;
        Rect screen, source;
        if (!ScaledTextureRects(position, scaleMode, imageAspect, out screen, out source))
            return;
        Graphics.DrawTexture(screen, image, source, 0, 0, 0, 0, color, alphaBlend ? blendMaterial : blitMaterial);
    }

    // False, leaving both untouched, for a mode that is none of the three.
    internal static bool ScaledTextureRects(Rect position, ScaleMode scaleMode, float imageAspect, out Rect screenRect,
                                            out Rect sourceRect)
    {
        float screenAspect = position.width / position.height;
        switch (scaleMode)
        {
        case ScaleMode.StretchToFill:
            screenRect = position;
            sourceRect = new Rect(0, 0, 1, 1);
            return true;
        case ScaleMode.ScaleAndCrop:
            screenRect = position;
            if (imageAspect < screenAspect)
            {
                float stretch = imageAspect / screenAspect;
                sourceRect = new Rect(0, (1 - stretch) * 0.5f, 1, stretch);
            }
            else
            {
                float stretch = screenAspect / imageAspect;
                sourceRect = new Rect(0.5f - stretch * 0.5f, 0, stretch, 1);
            }
            return true;
        case ScaleMode.ScaleToFit:
            sourceRect = new Rect(0, 0, 1, 1);
            if (imageAspect < screenAspect)
            {
                float stretch = imageAspect / screenAspect;
                screenRect = new Rect(position.x + position.width * (1 - stretch) * 0.5f, position.y,
                                      stretch * position.width, position.height);
            }
            else
            {
                float stretch = screenAspect / imageAspect;
                screenRect = new Rect(position.x, position.y + position.height * (1 - stretch) * 0.5f,
                                      position.width, stretch * position.height);
            }
            return true;
        default:
            screenRect = default(Rect);
            sourceRect = default(Rect);
            return false;
        }
    }

    internal static void DrawTextureRegion(Rect position, Texture image, Rect sourceRect)
    {
        DrawTextureRegion(position, image, sourceRect, true);
    }

    internal static void DrawTextureRegion(Rect position, Texture image, Rect sourceRect, bool alphaBlend)
    {
        if (Event.current.type != EventType.Repaint)
            return;
        Graphics.DrawTexture(position, image, sourceRect, 0, 0, 0, 0, color, alphaBlend ? blendMaterial : blitMaterial);
    }

    // Looked up by name when scripting starts: the native window pass runs each window's function
    // through it.
    // The window's skin is the GUI's while its function runs; its laid-out controls use the window's
    // own layout cache, sized to the window when the rectangle is forced.
    internal static void CallWindowDelegate(WindowFunction func, int id, GUISkin skin, int forceRect, float width,
                                            float height, GUIStyle style)
    {
        GUILayoutUtility.SelectCache(id, true);
        if (Event.current.type == EventType.Layout)
            GUILayoutUtility.BeginWindowLayout(id, style,
                                               forceRect != 0
                                                   ? new LayoutOption[] { GUILayout.Width(width), GUILayout.Height(height) }
                                                   : null);
        GUISkin saved = s_Skin;
        skin = skin ? skin : GUIUtility.GetDefaultSkin();
        s_Skin = skin;
        if (skin)
            skin.MakeActiveSkin();
        try
        {
            if (func != null)
                func(id);
            if (Event.current.type == EventType.Layout)
                GUILayoutUtility.Layout();
        }
        finally
        {
            s_Skin = saved;
            if (saved)
                saved.MakeActiveSkin();
        }
    }

    public static Rect Window(int id, Rect clientRect, WindowFunction func, string text)
    {
        return DoWindow(id, clientRect, func, GUIContent.TempContent(text), s_Skin.window, s_Skin, true);
    }
    public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image)
    {
        return DoWindow(id, clientRect, func, GUIContent.TempContent(image), s_Skin.window, s_Skin, true);
    }
    public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content)
    {
        return DoWindow(id, clientRect, func, content, s_Skin.window, s_Skin, true);
    }
    public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
    {
        return DoWindow(id, clientRect, func, GUIContent.TempContent(text), style, s_Skin, true);
    }
    public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
    {
        return DoWindow(id, clientRect, func, GUIContent.TempContent(image), style, s_Skin, true);
    }
    public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style)
    {
        return DoWindow(id, clientRect, func, title, style, s_Skin, true);
    }

    public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, string text)
    {
        return DoModalWindow(id, clientRect, func, GUIContent.TempContent(text), s_Skin.window, s_Skin);
    }
    public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, Texture image)
    {
        return DoModalWindow(id, clientRect, func, GUIContent.TempContent(image), s_Skin.window, s_Skin);
    }
    public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content)
    {
        return DoModalWindow(id, clientRect, func, content, s_Skin.window, s_Skin);
    }
    public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
    {
        return DoModalWindow(id, clientRect, func, GUIContent.TempContent(text), style, s_Skin);
    }
    public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
    {
        return DoModalWindow(id, clientRect, func, GUIContent.TempContent(image), style, s_Skin);
    }
    public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style)
    {
        return DoModalWindow(id, clientRect, func, content, style, s_Skin);
    }

    static Rect DoWindow(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style, GUISkin skin,
                         bool forceRectOnLayout)
    {
        return INTERNAL_CALL_DoWindow(id, ref clientRect, func, title, style, skin, forceRectOnLayout);
    }

    static Rect DoModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style,
                              GUISkin skin)
    {
        return INTERNAL_CALL_DoModalWindow(id, ref clientRect, func, content, style, skin);
    }

    // The part of the current window, in its own coordinates, by which it is dragged.
    public static void DragWindow(Rect position) { INTERNAL_CALL_DragWindow(ref position); }

    public static void DragWindow() { DragWindow(new Rect(0, 0, 10000, 10000)); }


    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_color(out Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_color(ref Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_backgroundColor(out Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_backgroundColor(ref Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_contentColor(out Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_contentColor(ref Color value);
    public static extern bool changed
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public static extern bool enabled
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetTooltip();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTooltip(string value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetMouseTooltip();
    public static extern int depth
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_DoLabel(ref Rect position, GUIContent content, IntPtr style);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool INTERNAL_CALL_DoButton(ref Rect position, GUIContent content, IntPtr style);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool INTERNAL_CALL_DoToggle(ref Rect position, int id, bool value, GUIContent content, IntPtr style);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void InitializeGUIClipTexture();
    internal static extern Material blendMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    internal static extern Material blitMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetNextControlName(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetNameOfFocusedControl();
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void FocusControl(string name);
    internal static extern bool usePageScrollbars { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void InternalRepaintEditorWindow();
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Rect INTERNAL_CALL_DoWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent title,
                                              GUIStyle style, GUISkin skin, bool forceRectOnLayout);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Rect INTERNAL_CALL_DoModalWindow(int id, ref Rect clientRect, WindowFunction func,
                                                   GUIContent content, GUIStyle style, GUISkin skin);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_DragWindow(ref Rect position);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void BringWindowToFront(int windowID);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void BringWindowToBack(int windowID);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void FocusWindow(int windowID);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UnfocusWindow();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_BeginWindows();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_EndWindows();
}
}
