namespace OrvunEngine
{
// The base of the 3D physics joints; its members come with the physics API.
public class Joint : Component
{
}
}
