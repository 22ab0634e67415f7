namespace OrvunEngine
{
// A screen-space text element; its members come with the GUI API.
public class GUIText : GUIElement
{
}
}
