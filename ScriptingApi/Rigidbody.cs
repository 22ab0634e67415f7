namespace OrvunEngine
{
// A body of the 3D physics simulation; its members come with the physics API.
public class Rigidbody : Component
{
}
}
