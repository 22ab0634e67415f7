namespace OrvunEngine
{
// Where a particle system's particles live: moving with its transform, or left in the world.
public enum ParticleSystemSimulationSpace
{
    Local = 0,
    World = 1,
}
}
