using System;
using System.Collections;
using System.Collections.Generic;

namespace OrvunEngine
{
// The look of the immediate-mode GUI: a font, one style per built-in control kind, custom styles
// found by name and the text-editing settings. The current skin answers style lookups by name
// and gives every style without a font of its own its font.
public sealed class GUISkin : ScriptableObject, IEnumerable
{
    [SerializeField] Font m_Font;
    [SerializeField] GUIStyle m_Box;
    [SerializeField] GUIStyle m_Button;
    [SerializeField] GUIStyle m_Toggle;
    [SerializeField] GUIStyle m_Label;
    [SerializeField] GUIStyle m_TextField;
    [SerializeField] GUIStyle m_TextArea;
    [SerializeField] GUIStyle m_Window;
    [SerializeField] GUIStyle m_HorizontalSlider;
    [SerializeField] GUIStyle m_HorizontalSliderThumb;
    [SerializeField] GUIStyle m_VerticalSlider;
    [SerializeField] GUIStyle m_VerticalSliderThumb;
    [SerializeField] GUIStyle m_HorizontalScrollbar;
    [SerializeField] GUIStyle m_HorizontalScrollbarThumb;
    [SerializeField] GUIStyle m_HorizontalScrollbarLeftButton;
    [SerializeField] GUIStyle m_HorizontalScrollbarRightButton;
    [SerializeField] GUIStyle m_VerticalScrollbar;
    [SerializeField] GUIStyle m_VerticalScrollbarThumb;
    [SerializeField] GUIStyle m_VerticalScrollbarUpButton;
    [SerializeField] GUIStyle m_VerticalScrollbarDownButton;
    [SerializeField] GUIStyle m_ScrollView;
    // Older skins store these under "customStyles"; the engine reads that name as this one.
    [SerializeField] GUIStyle[] m_CustomStyles;
    [SerializeField] GUISettings m_Settings = new GUISettings();

    // Not stored: rebuilt from the fields on every change.
    Dictionary<string, GUIStyle> m_Styles;

    internal delegate void SkinChangedDelegate();
    internal static SkinChangedDelegate CurrentSkinChanged;
    internal static GUISkin current;
    static GUIStyle s_Error;

    public GUISkin()
    {
        m_CustomStyles = new GUIStyle[1];
    }

    internal void OnEnable()
    {
        Refresh();
        foreach (GUIStyle style in m_Styles.Values)
            style.Apply();
    }

    // The style handed out for names no skin has: red text that stretches, so a control still shows.
    internal static GUIStyle error
    {
        get
        {
            if (s_Error == null)
                s_Error = new GUIStyle();
            return s_Error;
        }
    }

    public Font font
    {
        get { return m_Font; }
        set
        {
            m_Font = value;
            if (current == this)
                GUIStyle.SetDefaultFont(m_Font);
            Refresh();
        }
    }

    public GUIStyle box { get { return m_Box; } set { m_Box = value; Refresh(); } }
    public GUIStyle button { get { return m_Button; } set { m_Button = value; Refresh(); } }
    public GUIStyle toggle { get { return m_Toggle; } set { m_Toggle = value; Refresh(); } }
    public GUIStyle label { get { return m_Label; } set { m_Label = value; Refresh(); } }
    public GUIStyle textField { get { return m_TextField; } set { m_TextField = value; Refresh(); } }
    public GUIStyle textArea { get { return m_TextArea; } set { m_TextArea = value; Refresh(); } }
    public GUIStyle window { get { return m_Window; } set { m_Window = value; Refresh(); } }
    public GUIStyle horizontalSlider { get { return m_HorizontalSlider; } set { m_HorizontalSlider = value; Refresh(); } }
    public GUIStyle horizontalSliderThumb
    {
        get { return m_HorizontalSliderThumb; }
        set { m_HorizontalSliderThumb = value; Refresh(); }
    }
    public GUIStyle verticalSlider { get { return m_VerticalSlider; } set { m_VerticalSlider = value; Refresh(); } }
    public GUIStyle verticalSliderThumb
    {
        get { return m_VerticalSliderThumb; }
        set { m_VerticalSliderThumb = value; Refresh(); }
    }
    public GUIStyle horizontalScrollbar
    {
        get { return m_HorizontalScrollbar; }
        set { m_HorizontalScrollbar = value; Refresh(); }
    }
    public GUIStyle horizontalScrollbarThumb
    {
        get { return m_HorizontalScrollbarThumb; }
        set { m_HorizontalScrollbarThumb = value; Refresh(); }
    }
    public GUIStyle horizontalScrollbarLeftButton
    {
        get { return m_HorizontalScrollbarLeftButton; }
        set { m_HorizontalScrollbarLeftButton = value; Refresh(); }
    }
    public GUIStyle horizontalScrollbarRightButton
    {
        get { return m_HorizontalScrollbarRightButton; }
        set { m_HorizontalScrollbarRightButton = value; Refresh(); }
    }
    public GUIStyle verticalScrollbar
    {
        get { return m_VerticalScrollbar; }
        set { m_VerticalScrollbar = value; Refresh(); }
    }
    public GUIStyle verticalScrollbarThumb
    {
        get { return m_VerticalScrollbarThumb; }
        set { m_VerticalScrollbarThumb = value; Refresh(); }
    }
    public GUIStyle verticalScrollbarUpButton
    {
        get { return m_VerticalScrollbarUpButton; }
        set { m_VerticalScrollbarUpButton = value; Refresh(); }
    }
    public GUIStyle verticalScrollbarDownButton
    {
        get { return m_VerticalScrollbarDownButton; }
        set { m_VerticalScrollbarDownButton = value; Refresh(); }
    }
    public GUIStyle scrollView { get { return m_ScrollView; } set { m_ScrollView = value; Refresh(); } }
    public GUIStyle[] customStyles { get { return m_CustomStyles; } set { m_CustomStyles = value; Refresh(); } }
    public GUISettings settings { get { return m_Settings; } }

    internal void Refresh()
    {
        if (m_CustomStyles == null)
            Debug.Log("The skin '" + name + "' has no custom styles: only its built-in styles can be found by name.");
        RebuildStyleIndex();
    }

    // The built-in styles' slots in index order with their lookup names; a missing style becomes an
    // empty one.
    void RebuildStyleIndex()
    {
        m_Styles = new Dictionary<string, GUIStyle>(StringComparer.OrdinalIgnoreCase);
        Index(ref m_Box, "box");
        Index(ref m_Button, "button");
        Index(ref m_Toggle, "toggle");
        Index(ref m_Label, "label");
        Index(ref m_Window, "window");
        Index(ref m_TextField, "textfield");
        Index(ref m_TextArea, "textarea");
        Index(ref m_HorizontalSlider, "horizontalslider");
        Index(ref m_HorizontalSliderThumb, "horizontalsliderthumb");
        Index(ref m_VerticalSlider, "verticalslider");
        Index(ref m_VerticalSliderThumb, "verticalsliderthumb");
        Index(ref m_HorizontalScrollbar, "horizontalscrollbar");
        Index(ref m_HorizontalScrollbarThumb, "horizontalscrollbarthumb");
        Index(ref m_HorizontalScrollbarLeftButton, "horizontalscrollbarleftbutton");
        Index(ref m_HorizontalScrollbarRightButton, "horizontalscrollbarrightbutton");
        Index(ref m_VerticalScrollbar, "verticalscrollbar");
        Index(ref m_VerticalScrollbarThumb, "verticalscrollbarthumb");
        Index(ref m_VerticalScrollbarUpButton, "verticalscrollbarupbutton");
        Index(ref m_VerticalScrollbarDownButton, "verticalscrollbardownbutton");
        Index(ref m_ScrollView, "scrollview");
        if (m_CustomStyles != null)
            foreach (GUIStyle style in m_CustomStyles)
                if (style != null)
                    Enter(style.name, style);
        error.stretchHeight = true;
        error.normal.textColor = Color.red;
    }

    void Index(ref GUIStyle slot, string lookupName)
    {
        if (slot == null)
            slot = new GUIStyle();
        slot.name = lookupName;
        Enter(lookupName, slot);
    }

    // A second style under a name already taken is left out: the first one found keeps it.
    void Enter(string styleName, GUIStyle style)
    {
        if (!m_Styles.ContainsKey(styleName))
            m_Styles.Add(styleName, style);
    }

    // Never null: a missing name is reported and gives the error style.
    public GUIStyle GetStyle(string styleName)
    {
        GUIStyle style = FindStyle(styleName);
        if (style != null)
            return style;
        Event e = Event.current;
        Debug.LogWarning("Unable to find style '" + styleName + "' in skin '" + name + "' " +
                         (e != null ? e.type.ToString() : "outside any event"));
        return error;
    }

    public GUIStyle FindStyle(string styleName)
    {
        if (this == null)
        {
            Debug.LogError("GUISkin is null or destroyed: no style can be found in it.");
            return null;
        }
        if (m_Styles == null)
            RebuildStyleIndex();
        GUIStyle style;
        return styleName != null && m_Styles.TryGetValue(styleName, out style) ? style : null;
    }

    internal void MakeActiveSkin()
    {
        current = this;
        GUIStyle.SetDefaultFont(m_Font);
        if (CurrentSkinChanged != null)
            CurrentSkinChanged();
    }

    public IEnumerator GetEnumerator()
    {
        if (m_Styles == null)
            RebuildStyleIndex();
        return m_Styles.Values.GetEnumerator();
    }
}
}
