namespace OrvunEngine
{
// The managed face of a game object's transform; components reach it through Component.transform.
public class Transform : Component
{
}
}
