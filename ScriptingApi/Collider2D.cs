namespace OrvunEngine
{
// The base of the 2D physics shapes; its members come with the 2D physics API.
public class Collider2D : Behaviour
{
}
}
