namespace OrvunEngine
{
public class GUIStyle
{
}
}
