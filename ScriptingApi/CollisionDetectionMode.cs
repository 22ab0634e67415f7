namespace OrvunEngine
{
// Whether a body's collisions are found at the step's end only or along its motion.
public enum CollisionDetectionMode
{
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
}
}
