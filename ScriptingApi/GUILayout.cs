namespace OrvunEngine
{
// The immediate-mode controls without rectangles: each asks the automatic layout for a rectangle
// sized from its content and style, then runs the plain GUI control there.
public class GUILayout
{
    // What sliders and scroll bars are measured by: their styles' fixed sizes decide the rest.
    const string kHorizontalMeasure = "mmmm";
    const string kVerticalSliderMeasure = "\n\n\n";
    const string kVerticalScrollbarMeasure = "\n\n\n\n";
    const string kHorizontalBarSuffix = "HorizontalScrollbar";
    const string kVerticalBarSuffix = "VerticalScrollbar";
    const int kFlexibleSpaceWeight = 10000;

    // Wraps a script's window function: sets up the window's layout group around it.
    sealed class LayoutWindow
    {
        readonly GUI.WindowFunction function;
        readonly Rect screenRect;
        readonly LayoutOption[] options;
        readonly GUIStyle style;

        internal LayoutWindow(GUI.WindowFunction function, Rect screenRect, GUIContent content, LayoutOption[] options,
                              GUIStyle style)
        {
            this.function = function;
            this.screenRect = screenRect;
            this.options = options;
            this.style = style;
        }

        internal void DoWindow(int windowID)
        {
            LayoutGroup group = GUILayoutUtility.current.topGroup;
            if (Event.current.type == EventType.Layout)
            {
                group.originAtZero = true;
                group.rect = screenRect;
                if (options != null)
                    group.ApplyOptions(options);
                group.isWindow = true;
                group.windowID = windowID;
                // Last, so the style's stretch weights replace those the options set.
                group.style = style;
            }
            else
                group.ResetCursor();
            function(windowID);
        }
    }

    public static void Label(Texture image, params LayoutOption[] options) { DoLabel(GUIContent.TempContent(image), GUI.skin.label, options); }
    public static void Label(string text, params LayoutOption[] options) { DoLabel(GUIContent.TempContent(text), GUI.skin.label, options); }
    public static void Label(GUIContent content, params LayoutOption[] options) { DoLabel(content, GUI.skin.label, options); }
    public static void Label(Texture image, GUIStyle style, params LayoutOption[] options) { DoLabel(GUIContent.TempContent(image), style, options); }
    public static void Label(string text, GUIStyle style, params LayoutOption[] options) { DoLabel(GUIContent.TempContent(text), style, options); }
    public static void Label(GUIContent content, GUIStyle style, params LayoutOption[] options) { DoLabel(content, style, options); }

    static void DoLabel(GUIContent content, GUIStyle style, LayoutOption[] options)
    {
        GUI.Label(GUILayoutUtility.GetRect(content, style, options), content, style);
    }

    public static void Box(Texture image, params LayoutOption[] options) { DoBox(GUIContent.TempContent(image), GUI.skin.box, options); }
    public static void Box(string text, params LayoutOption[] options) { DoBox(GUIContent.TempContent(text), GUI.skin.box, options); }
    public static void Box(GUIContent content, params LayoutOption[] options) { DoBox(content, GUI.skin.box, options); }
    public static void Box(Texture image, GUIStyle style, params LayoutOption[] options) { DoBox(GUIContent.TempContent(image), style, options); }
    public static void Box(string text, GUIStyle style, params LayoutOption[] options) { DoBox(GUIContent.TempContent(text), style, options); }
    public static void Box(GUIContent content, GUIStyle style, params LayoutOption[] options) { DoBox(content, style, options); }

    static void DoBox(GUIContent content, GUIStyle style, LayoutOption[] options)
    {
        GUI.Box(GUILayoutUtility.GetRect(content, style, options), content, style);
    }

    public static bool Button(Texture image, params LayoutOption[] options) { return DoButton(GUIContent.TempContent(image), GUI.skin.button, options); }
    public static bool Button(string text, params LayoutOption[] options) { return DoButton(GUIContent.TempContent(text), GUI.skin.button, options); }
    public static bool Button(GUIContent content, params LayoutOption[] options) { return DoButton(content, GUI.skin.button, options); }
    public static bool Button(Texture image, GUIStyle style, params LayoutOption[] options) { return DoButton(GUIContent.TempContent(image), style, options); }
    public static bool Button(string text, GUIStyle style, params LayoutOption[] options) { return DoButton(GUIContent.TempContent(text), style, options); }
    public static bool Button(GUIContent content, GUIStyle style, params LayoutOption[] options) { return DoButton(content, style, options); }

    static bool DoButton(GUIContent content, GUIStyle style, LayoutOption[] options)
    {
        return GUI.Button(GUILayoutUtility.GetRect(content, style, options), content, style);
    }

    public static bool RepeatButton(Texture image, params LayoutOption[] options) { return DoRepeatButton(GUIContent.TempContent(image), GUI.skin.button, options); }
    public static bool RepeatButton(string text, params LayoutOption[] options) { return DoRepeatButton(GUIContent.TempContent(text), GUI.skin.button, options); }
    public static bool RepeatButton(GUIContent content, params LayoutOption[] options) { return DoRepeatButton(content, GUI.skin.button, options); }
    public static bool RepeatButton(Texture image, GUIStyle style, params LayoutOption[] options) { return DoRepeatButton(GUIContent.TempContent(image), style, options); }
    public static bool RepeatButton(string text, GUIStyle style, params LayoutOption[] options) { return DoRepeatButton(GUIContent.TempContent(text), style, options); }
    public static bool RepeatButton(GUIContent content, GUIStyle style, params LayoutOption[] options) { return DoRepeatButton(content, style, options); }

    static bool DoRepeatButton(GUIContent content, GUIStyle style, LayoutOption[] options)
    {
        return GUI.RepeatButton(GUILayoutUtility.GetRect(content, style, options), content, style);
    }

    // The (text, maxLength, style) form edits several lines, like the plain control's; scripts
    // written against these overloads rely on it.
    public static string TextField(string text, params LayoutOption[] options) { return DoTextField(text, -1, false, GUI.skin.textField, options); }
    public static string TextField(string text, int maxLength, params LayoutOption[] options) { return DoTextField(text, maxLength, false, GUI.skin.textField, options); }
    public static string TextField(string text, GUIStyle style, params LayoutOption[] options) { return DoTextField(text, -1, false, style, options); }
    public static string TextField(string text, int maxLength, GUIStyle style, params LayoutOption[] options) { return DoTextField(text, maxLength, true, style, options); }

    public static string TextArea(string text, params LayoutOption[] options) { return DoTextField(text, -1, true, GUI.skin.textArea, options); }
    public static string TextArea(string text, int maxLength, params LayoutOption[] options) { return DoTextField(text, maxLength, true, GUI.skin.textArea, options); }
    public static string TextArea(string text, GUIStyle style, params LayoutOption[] options) { return DoTextField(text, -1, true, style, options); }
    public static string TextArea(string text, int maxLength, GUIStyle style, params LayoutOption[] options) { return DoTextField(text, maxLength, true, style, options); }

    // A focused field makes room for the text being composed but edits only the committed text.
    static string DoTextField(string text, int maxLength, bool multiline, GUIStyle style, LayoutOption[] options)
    {
        int id = GUIUtility.GetControlID(0, FocusType.Keyboard);
        bool focused = GUIUtility.keyboardControl == id;
        GUIContent content = GUIContent.TempContent(focused ? text + Input.compositionString : text);
        Rect rect = GUILayoutUtility.GetRect(content, style, options);
        if (focused)
            content = GUIContent.TempContent(text);
        GUI.DoTextField(rect, id, content, multiline, maxLength, style, null, '\0');
        return content.text;
    }

    public static string PasswordField(string password, char maskChar, params LayoutOption[] options)
    {
        return DoPasswordField(password, maskChar, -1, GUI.skin.textField, options);
    }
    public static string PasswordField(string password, char maskChar, int maxLength, params LayoutOption[] options)
    {
        return DoPasswordField(password, maskChar, maxLength, GUI.skin.textField, options);
    }
    public static string PasswordField(string password, char maskChar, GUIStyle style, params LayoutOption[] options)
    {
        return DoPasswordField(password, maskChar, -1, style, options);
    }
    public static string PasswordField(string password, char maskChar, int maxLength, GUIStyle style,
                                       params LayoutOption[] options)
    {
        return DoPasswordField(password, maskChar, maxLength, style, options);
    }

    // Measured with the skin's text-field style whatever style draws it.
    static string DoPasswordField(string password, char maskChar, int maxLength, GUIStyle style, LayoutOption[] options)
    {
        GUIContent measured = GUIContent.TempContent(GUI.MaskedText(password, maskChar));
        Rect rect = GUILayoutUtility.GetRect(measured, GUI.skin.textField, options);
        return GUI.PasswordField(rect, password, maskChar, maxLength, style);
    }

    public static bool Toggle(bool value, Texture image, params LayoutOption[] options) { return DoToggle(value, GUIContent.TempContent(image), GUI.skin.toggle, options); }
    public static bool Toggle(bool value, string text, params LayoutOption[] options) { return DoToggle(value, GUIContent.TempContent(text), GUI.skin.toggle, options); }
    public static bool Toggle(bool value, GUIContent content, params LayoutOption[] options) { return DoToggle(value, content, GUI.skin.toggle, options); }
    public static bool Toggle(bool value, Texture image, GUIStyle style, params LayoutOption[] options) { return DoToggle(value, GUIContent.TempContent(image), style, options); }
    public static bool Toggle(bool value, string text, GUIStyle style, params LayoutOption[] options) { return DoToggle(value, GUIContent.TempContent(text), style, options); }
    public static bool Toggle(bool value, GUIContent content, GUIStyle style, params LayoutOption[] options) { return DoToggle(value, content, style, options); }

    static bool DoToggle(bool value, GUIContent content, GUIStyle style, LayoutOption[] options)
    {
        return GUI.Toggle(GUILayoutUtility.GetRect(content, style, options), value, content, style);
    }

    public static int Toolbar(int selected, string[] texts, params LayoutOption[] options) { return Toolbar(selected, GUIContent.TempContent(texts), GUI.skin.button, options); }
    public static int Toolbar(int selected, Texture[] images, params LayoutOption[] options) { return Toolbar(selected, GUIContent.TempContent(images), GUI.skin.button, options); }
    public static int Toolbar(int selected, GUIContent[] contents, params LayoutOption[] options) { return Toolbar(selected, contents, GUI.skin.button, options); }
    public static int Toolbar(int selected, string[] texts, GUIStyle style, params LayoutOption[] options) { return Toolbar(selected, GUIContent.TempContent(texts), style, options); }
    public static int Toolbar(int selected, Texture[] images, GUIStyle style, params LayoutOption[] options) { return Toolbar(selected, GUIContent.TempContent(images), style, options); }

    // As wide as its widest cell times the cells, plus the collapsed margins between them.
    public static int Toolbar(int selected, GUIContent[] contents, GUIStyle style, params LayoutOption[] options)
    {
        GUIStyle first, middle, last;
        GUI.FindStyles(ref style, out first, out middle, out last, "left", "mid", "right");
        int count = contents.Length;
        if (count < 2)
            first = middle = last = style;
        GUIStyle current = first, next = middle, end = last;
        float margins = current.margin.left;
        Vector2 size = Vector2.zero;
        for (int i = 0; i < count; ++i)
        {
            if (i == count - 2)
            {
                current = next;
                next = end;
            }
            if (i == count - 1)
                current = end;
            Vector2 cell = current.CalcSize(contents[i]);
            size.x = Mathf.Max(size.x, cell.x);
            size.y = Mathf.Max(size.y, cell.y);
            margins += i == count - 1 ? current.margin.right : Mathf.Max(current.margin.right, next.margin.left);
        }
        Rect rect = GUILayoutUtility.GetRect(size.x * count + margins, size.y, style, options);
        return GUI.Toolbar(rect, selected, contents, style);
    }

    public static int SelectionGrid(int selected, string[] texts, int xCount, params LayoutOption[] options) { return SelectionGrid(selected, GUIContent.TempContent(texts), xCount, GUI.skin.button, options); }
    public static int SelectionGrid(int selected, Texture[] images, int xCount, params LayoutOption[] options) { return SelectionGrid(selected, GUIContent.TempContent(images), xCount, GUI.skin.button, options); }
    public static int SelectionGrid(int selected, GUIContent[] content, int xCount, params LayoutOption[] options) { return SelectionGrid(selected, content, xCount, GUI.skin.button, options); }
    public static int SelectionGrid(int selected, string[] texts, int xCount, GUIStyle style, params LayoutOption[] options) { return SelectionGrid(selected, GUIContent.TempContent(texts), xCount, style, options); }
    public static int SelectionGrid(int selected, Texture[] images, int xCount, GUIStyle style, params LayoutOption[] options) { return SelectionGrid(selected, GUIContent.TempContent(images), xCount, style, options); }

    public static int SelectionGrid(int selected, GUIContent[] contents, int xCount, GUIStyle style,
                                    params LayoutOption[] options)
    {
        return GUI.SelectionGrid(GridEntry.GetRect(contents, xCount, style, options), selected, contents, xCount, style);
    }

    public static float HorizontalSlider(float value, float leftValue, float rightValue, params LayoutOption[] options)
    {
        return HorizontalSlider(value, leftValue, rightValue, GUI.skin.horizontalSlider, GUI.skin.horizontalSliderThumb,
                                options);
    }

    public static float HorizontalSlider(float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb,
                                         params LayoutOption[] options)
    {
        Rect rect = GUILayoutUtility.GetRect(GUIContent.TempContent(kHorizontalMeasure), slider, options);
        return GUI.HorizontalSlider(rect, value, leftValue, rightValue, slider, thumb);
    }

    public static float VerticalSlider(float value, float topValue, float bottomValue, params LayoutOption[] options)
    {
        return VerticalSlider(value, topValue, bottomValue, GUI.skin.verticalSlider, GUI.skin.verticalSliderThumb, options);
    }

    public static float VerticalSlider(float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb,
                                       params LayoutOption[] options)
    {
        Rect rect = GUILayoutUtility.GetRect(GUIContent.TempContent(kVerticalSliderMeasure), slider, options);
        return GUI.VerticalSlider(rect, value, topValue, bottomValue, slider, thumb);
    }

    public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue,
                                            params LayoutOption[] options)
    {
        return HorizontalScrollbar(value, size, leftValue, rightValue, GUI.skin.horizontalScrollbar, options);
    }

    public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue, GUIStyle style,
                                            params LayoutOption[] options)
    {
        Rect rect = GUILayoutUtility.GetRect(GUIContent.TempContent(kHorizontalMeasure), style, options);
        return GUI.HorizontalScrollbar(rect, value, size, leftValue, rightValue, style);
    }

    public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue,
                                          params LayoutOption[] options)
    {
        return VerticalScrollbar(value, size, topValue, bottomValue, GUI.skin.verticalScrollbar, options);
    }

    public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue, GUIStyle style,
                                          params LayoutOption[] options)
    {
        Rect rect = GUILayoutUtility.GetRect(GUIContent.TempContent(kVerticalScrollbarMeasure), style, options);
        return GUI.VerticalScrollbar(rect, value, size, topValue, bottomValue, style);
    }

    public static void Space(float pixels)
    {
        GUIUtility.RequireGUIPass();
        if (GUILayoutUtility.current.topGroup.isVertical)
            GUILayoutUtility.GetRect(0, pixels, GUILayoutUtility.spaceStyle, Height(pixels));
        else
            GUILayoutUtility.GetRect(pixels, 0, GUILayoutUtility.spaceStyle, Width(pixels));
    }

    // Its weight is so large that it takes almost all the extra room of its group.
    public static void FlexibleSpace()
    {
        GUIUtility.RequireGUIPass();
        LayoutOption option = GUILayoutUtility.current.topGroup.isVertical ? ExpandHeight(true) : ExpandWidth(true);
        option.value = kFlexibleSpaceWeight;
        GUILayoutUtility.GetRect(0, 0, GUILayoutUtility.spaceStyle, option);
    }

    public static void BeginHorizontal(params LayoutOption[] options) { BeginHorizontal(GUIContent.none, GUIStyle.none, options); }
    public static void BeginHorizontal(GUIStyle style, params LayoutOption[] options) { BeginHorizontal(GUIContent.none, style, options); }
    public static void BeginHorizontal(string text, GUIStyle style, params LayoutOption[] options) { BeginHorizontal(GUIContent.TempContent(text), style, options); }
    public static void BeginHorizontal(Texture image, GUIStyle style, params LayoutOption[] options) { BeginHorizontal(GUIContent.TempContent(image), style, options); }

    public static void BeginHorizontal(GUIContent content, GUIStyle style, params LayoutOption[] options)
    {
        LayoutGroup group = GUILayoutUtility.BeginLayoutGroup(style, options, typeof(LayoutGroup));
        group.isVertical = false;
        if (style != GUIStyle.none || content != GUIContent.none)
            GUI.Box(group.rect, content, style);
    }

    public static void EndHorizontal() { GUILayoutUtility.EndLayoutGroup(); }

    public static void BeginVertical(params LayoutOption[] options) { BeginVertical(GUIContent.none, GUIStyle.none, options); }
    public static void BeginVertical(GUIStyle style, params LayoutOption[] options) { BeginVertical(GUIContent.none, style, options); }
    public static void BeginVertical(string text, GUIStyle style, params LayoutOption[] options) { BeginVertical(GUIContent.TempContent(text), style, options); }
    public static void BeginVertical(Texture image, GUIStyle style, params LayoutOption[] options) { BeginVertical(GUIContent.TempContent(image), style, options); }

    // Unlike a row, a column without a style draws nothing, whatever its content.
    public static void BeginVertical(GUIContent content, GUIStyle style, params LayoutOption[] options)
    {
        LayoutGroup group = GUILayoutUtility.BeginLayoutGroup(style, options, typeof(LayoutGroup));
        group.isVertical = true;
        if (style != GUIStyle.none)
            GUI.Box(group.rect, content, style);
    }

    public static void EndVertical() { GUILayoutUtility.EndLayoutGroup(); }

    public static void BeginArea(Rect screenRect) { BeginArea(screenRect, GUIContent.none, GUIStyle.none); }
    public static void BeginArea(Rect screenRect, string text) { BeginArea(screenRect, GUIContent.TempContent(text), GUIStyle.none); }
    public static void BeginArea(Rect screenRect, Texture image) { BeginArea(screenRect, GUIContent.TempContent(image), GUIStyle.none); }
    public static void BeginArea(Rect screenRect, GUIContent content) { BeginArea(screenRect, content, GUIStyle.none); }
    public static void BeginArea(Rect screenRect, GUIStyle style) { BeginArea(screenRect, GUIContent.none, style); }
    public static void BeginArea(Rect screenRect, string text, GUIStyle style) { BeginArea(screenRect, GUIContent.TempContent(text), style); }
    public static void BeginArea(Rect screenRect, Texture image, GUIStyle style) { BeginArea(screenRect, GUIContent.TempContent(image), style); }

    // A column at a fixed screen rectangle, laid out apart from the flow.
    public static void BeginArea(Rect screenRect, GUIContent content, GUIStyle style)
    {
        GUIUtility.RequireGUIPass();
        LayoutGroup group = GUILayoutUtility.BeginLayoutArea(style, typeof(LayoutGroup));
        if (Event.current.type == EventType.Layout)
        {
            group.originAtZero = true;
            group.minWidth = group.maxWidth = screenRect.width;
            group.minHeight = group.maxHeight = screenRect.height;
            group.rect = Rect.FromMinMax(screenRect.x, screenRect.y, group.rect.maxX, group.rect.maxY);
        }
        GUI.BeginGroup(group.rect, content, style);
    }

    public static void EndArea()
    {
        GUIUtility.RequireGUIPass();
        if (Event.current.type == EventType.Used)
            return;
        GUILayoutUtility.EndLayoutGroup();
        GUI.EndGroup();
    }

    public static Vector2 BeginScrollView(Vector2 scrollPosition, params LayoutOption[] options)
    {
        return BeginScrollView(scrollPosition, false, false, GUI.skin.horizontalScrollbar, GUI.skin.verticalScrollbar,
                               GUI.skin.scrollView, options);
    }

    public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                          params LayoutOption[] options)
    {
        return BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, GUI.skin.horizontalScrollbar,
                               GUI.skin.verticalScrollbar, GUI.skin.scrollView, options);
    }

    public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle horizontalScrollbar,
                                          GUIStyle verticalScrollbar, params LayoutOption[] options)
    {
        return BeginScrollView(scrollPosition, false, false, horizontalScrollbar, verticalScrollbar, GUI.skin.scrollView,
                               options);
    }

    public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle style)
    {
        return BeginScrollView(scrollPosition, style, null);
    }

    // The bars are the skin's styles named after the background's style, else the skin's own bars.
    public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle style, params LayoutOption[] options)
    {
        GUISkin skin = GUI.skin;
        string name = style.name;
        GUIStyle vertical = skin.FindStyle(name + kVerticalBarSuffix) ?? skin.verticalScrollbar;
        GUIStyle horizontal = skin.FindStyle(name + kHorizontalBarSuffix) ?? skin.horizontalScrollbar;
        return BeginScrollView(scrollPosition, false, false, horizontal, vertical, style, options);
    }

    public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                          GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                          params LayoutOption[] options)
    {
        return BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar,
                               verticalScrollbar, GUI.skin.scrollView, options);
    }

    public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                          GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background,
                                          params LayoutOption[] options)
    {
        GUIUtility.RequireGUIPass();
        ScrollViewGroup group =
            (ScrollViewGroup)GUILayoutUtility.BeginLayoutGroup(background, null, typeof(ScrollViewGroup));
        if (Event.current.type == EventType.Layout)
        {
            group.originAtZero = true;
            group.isVertical = true;
            group.stretchWidth = group.stretchHeight = 1;
            group.verticalBarStyle = verticalScrollbar;
            group.horizontalBarStyle = horizontalScrollbar;
            group.needsVerticalBar = alwaysShowVertical;
            group.needsHorizontalBar = alwaysShowHorizontal;
            group.ApplyOptions(options);
        }
        return GUI.BeginScrollView(group.rect, scrollPosition, new Rect(0, 0, group.clientWidth, group.clientHeight),
                                   alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar,
                                   background);
    }

    public static void EndScrollView() { EndScrollView(true); }

    public static void EndScrollView(bool handleScrollWheel)
    {
        GUILayoutUtility.EndLayoutGroup();
        GUI.EndScrollView(handleScrollWheel);
    }

    public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, Texture image, params LayoutOption[] options)
    {
        return DoWindow(id, screenRect, func, GUIContent.TempContent(image), GUI.skin.window, options);
    }
    public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, params LayoutOption[] options)
    {
        return DoWindow(id, screenRect, func, GUIContent.TempContent(text), GUI.skin.window, options);
    }
    public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, params LayoutOption[] options)
    {
        return DoWindow(id, screenRect, func, content, GUI.skin.window, options);
    }
    public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, Texture image, GUIStyle style,
                              params LayoutOption[] options)
    {
        return DoWindow(id, screenRect, func, GUIContent.TempContent(image), style, options);
    }
    public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, GUIStyle style,
                              params LayoutOption[] options)
    {
        return DoWindow(id, screenRect, func, GUIContent.TempContent(text), style, options);
    }
    public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, GUIStyle style,
                              params LayoutOption[] options)
    {
        return DoWindow(id, screenRect, func, content, style, options);
    }

    // The window's layout follows after its layout event: the window takes the laid-out size.
    static Rect DoWindow(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, GUIStyle style,
                         LayoutOption[] options)
    {
        GUIUtility.RequireGUIPass();
        LayoutWindow window = new LayoutWindow(func, screenRect, content, options, style);
        return GUI.Window(id, screenRect, window.DoWindow, content, style);
    }

    public static LayoutOption Width(float width) { return new LayoutOption(LayoutOption.Kind.FixedWidth, width); }
    public static LayoutOption Height(float height) { return new LayoutOption(LayoutOption.Kind.FixedHeight, height); }
    public static LayoutOption MinWidth(float minWidth) { return new LayoutOption(LayoutOption.Kind.MinWidth, minWidth); }
    public static LayoutOption MaxWidth(float maxWidth) { return new LayoutOption(LayoutOption.Kind.MaxWidth, maxWidth); }
    public static LayoutOption MinHeight(float minHeight) { return new LayoutOption(LayoutOption.Kind.MinHeight, minHeight); }
    public static LayoutOption MaxHeight(float maxHeight) { return new LayoutOption(LayoutOption.Kind.MaxHeight, maxHeight); }
    public static LayoutOption ExpandWidth(bool expand) { return new LayoutOption(LayoutOption.Kind.StretchWidth, expand ? 1 : 0); }
    public static LayoutOption ExpandHeight(bool expand) { return new LayoutOption(LayoutOption.Kind.StretchHeight, expand ? 1 : 0); }
}
}
