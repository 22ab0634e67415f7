namespace OrvunEngine
{
// What a control shows: a text, an image and a tooltip. The engine reads the three fields by these
// names when it draws or measures.
public class GUIContent
{
    internal string m_Text = "";
    internal Texture m_Image;
    internal string m_Tooltip = "";

    public static readonly GUIContent none = new GUIContent("");

    // Shared by the immediate-mode calls so that wrapping a string allocates nothing; cleared at
    // the end of every GUI pass.
    static readonly GUIContent s_Text = new GUIContent();
    static readonly GUIContent s_Image = new GUIContent();
    static readonly GUIContent s_TextImage = new GUIContent();

    public GUIContent() {}
    public GUIContent(string text) { m_Text = text; }
    public GUIContent(Texture image) { m_Image = image; }
    public GUIContent(string text, Texture image) { m_Text = text; m_Image = image; }
    public GUIContent(string text, string tooltip) { m_Text = text; m_Tooltip = tooltip; }
    public GUIContent(Texture image, string tooltip) { m_Image = image; m_Tooltip = tooltip; }
    public GUIContent(string text, Texture image, string tooltip)
    {
        m_Text = text;
        m_Image = image;
        m_Tooltip = tooltip;
    }

    public GUIContent(GUIContent src)
    {
        m_Text = src.m_Text;
        m_Image = src.m_Image;
        m_Tooltip = src.m_Tooltip;
    }

    public string text { get { return m_Text; } set { m_Text = value; } }
    public Texture image { get { return m_Image; } set { m_Image = value; } }
    public string tooltip { get { return m_Tooltip; } set { m_Tooltip = value; } }

    // The control-ID hint of a content.
    internal int hash
    {
        get { return string.IsNullOrEmpty(m_Text) ? 0 : m_Text.GetHashCode() * 37; }
    }

    internal static GUIContent TempContent(string t)
    {
        s_Text.m_Text = t;
        return s_Text;
    }

    internal static GUIContent TempContent(Texture i)
    {
        s_Image.m_Image = i;
        return s_Image;
    }

    internal static GUIContent TempContent(string t, Texture i)
    {
        s_TextImage.m_Text = t;
        s_TextImage.m_Image = i;
        return s_TextImage;
    }

    internal static GUIContent[] TempContent(string[] texts)
    {
        GUIContent[] contents = new GUIContent[texts.Length];
        for (int k = 0; k < texts.Length; ++k)
            contents[k] = new GUIContent(texts[k]);
        return contents;
    }

    internal static GUIContent[] TempContent(Texture[] images)
    {
        GUIContent[] contents = new GUIContent[images.Length];
        for (int k = 0; k < images.Length; ++k)
            contents[k] = new GUIContent(images[k]);
        return contents;
    }

    internal static void ClearTemporaryContents()
    {
        s_Text.m_Text = null;
        s_Image.m_Image = null;
        s_TextImage.m_Text = null;
        s_TextImage.m_Image = null;
    }
}
}
