namespace OrvunEngine
{
// The base of the 3D physics shapes; its members come with the physics API.
public class Collider : Component
{
}
}
