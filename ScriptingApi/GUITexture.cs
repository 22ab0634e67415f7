namespace OrvunEngine
{
// A screen-space texture element; its members come with the GUI API.
public class GUITexture : GUIElement
{
}
}
