namespace OrvunEngine
{
public class ScriptableObject : Object
{
}
}
