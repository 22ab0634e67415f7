namespace OrvunEngine
{
// A force applied to a rigid body every physics step; its members come with the physics API.
public class ConstantForce : Behaviour
{
}
}
