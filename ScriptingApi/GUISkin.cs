namespace OrvunEngine
{
public class GUISkin : ScriptableObject
{
}
}
