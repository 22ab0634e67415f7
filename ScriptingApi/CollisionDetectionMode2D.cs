namespace OrvunEngine
{
// Continuous detection treats the 2D body as a bullet.
public enum CollisionDetectionMode2D
{
    Discrete = 0,
    Continuous = 1,
}
}
