using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Draws the particles of the legacy emitter beside it: the render mode, how far stretched particles
// reach, the largest share of the view a particle may take and the texture-sheet animation.
public class ParticleRenderer : Renderer
{
    public ParticleRenderer()
    {
    }

    public extern ParticleRenderMode particleRenderMode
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

    public extern int uvAnimationXTile
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern int uvAnimationYTile
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float uvAnimationCycles
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern Rect[] uvTiles
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Another name of uvAnimationXTile.
    public int uvAnimationColumns
    {
        get { return uvAnimationXTile; }
        set { uvAnimationXTile = value; }
    }

    // Another name of maxParticleSize.
    public float maxScreenSize
    {
        get { return maxParticleSize; }
        set { maxParticleSize = value; }
    }

    // Curves this renderer does not have: always null, and setting them does nothing.
    public AnimationCurve widthCurve
    {
        get { return null; }
        set { }
    }

    public AnimationCurve heightCurve
    {
        get { return null; }
        set { }
    }

    public AnimationCurve rotationCurve
    {
        get { return null; }
        set { }
    }
}
}
