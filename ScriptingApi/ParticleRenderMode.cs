namespace OrvunEngine
{
// How a legacy particle renderer draws: camera-facing, stretched along the velocity, sorted far to
// near, or lying in the world's horizontal or vertical plane.
public enum ParticleRenderMode
{
    Billboard = 0,
    StretchForward = 1,
    SortedBillboard = 2,
    Stretch = 3,
    HorizontalBillboard = 4,
    VerticalBillboard = 5,
}
}
