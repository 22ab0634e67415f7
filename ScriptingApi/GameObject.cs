namespace OrvunEngine
{
// The managed face of a game object; components reach it through Component.gameObject.
public sealed class GameObject : Object
{
}
}
