namespace OrvunEngine
{
// A spring's strength, its damping and the position it pulls towards (degrees for a hinge).
public struct JointSpring
{
    public float spring;
    public float damper;
    public float targetPosition;
}
}
