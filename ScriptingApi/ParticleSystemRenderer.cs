using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Draws a particle system's particles: how, how far a particle stretches with speed, the largest
// share of the view a particle may take, and the mesh of the mesh mode.
public class ParticleSystemRenderer : Renderer
{
    public ParticleSystemRenderer()
    {
    }

    public extern ParticleSystemRenderMode renderMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float lengthScale
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float velocityScale
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float cameraVelocityScale
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float maxParticleSize
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern Mesh mesh
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
