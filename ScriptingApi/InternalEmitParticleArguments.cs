namespace OrvunEngine
{
// What ParticleEmitter.Emit hands the native emitter for one particle.
struct InternalEmitParticleArguments
{
    public Vector3 pos;
    public Vector3 velocity;
    public float size;
    public float energy;
    public Color color;
    public float rotation;
    public float angularVelocity;
}
}
