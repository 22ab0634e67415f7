namespace OrvunEngine
{
// A body of the 2D physics simulation; its members come with the 2D physics API.
public class Rigidbody2D : Component
{
}
}
