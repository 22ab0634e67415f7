namespace OrvunEngine
{
// A joint turning about one axis; its members come with the physics API.
public class HingeJoint : Joint
{
}
}
