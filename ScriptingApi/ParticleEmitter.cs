namespace OrvunEngine
{
// The base of the legacy particle emitters; its members come with the particles API.
public class ParticleEmitter : Component
{
}
}
