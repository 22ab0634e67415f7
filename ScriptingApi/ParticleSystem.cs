namespace OrvunEngine
{
// A module-based particle system; its members come with the particles API.
public class ParticleSystem : Component
{
}
}
