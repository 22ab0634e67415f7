namespace OrvunEngine
{
// How a particle system renderer draws its particles; stored as given.
public enum ParticleSystemRenderMode
{
    Billboard = 0,
    Stretch = 1,
    HorizontalBillboard = 2,
    VerticalBillboard = 3,
    Mesh = 4,
}
}
