namespace OrvunEngine
{
// A control's text, image and tooltip, read natively by these field names.
public class GUIContent
{
    internal string m_Text = "";
    internal Texture m_Image;
    internal string m_Tooltip = "";
}
}
