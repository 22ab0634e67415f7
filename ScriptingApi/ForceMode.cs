namespace OrvunEngine
{
// How a force or torque is applied: over the step or at once, divided by the mass or as given.
public enum ForceMode
{
    Force = 0,
    Acceleration = 5,
    Impulse = 1,
    VelocityChange = 2,
}
}
