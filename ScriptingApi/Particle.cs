namespace OrvunEngine
{
public struct Particle
{
}
}
