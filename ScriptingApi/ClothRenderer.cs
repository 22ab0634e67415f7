using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Draws its game object's interactive cloth; while pauseWhenNotVisible holds, an unseen cloth
// rests.
public class ClothRenderer : Renderer
{
    public ClothRenderer()
    {
    }

    public extern bool pauseWhenNotVisible
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
