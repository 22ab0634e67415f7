using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A camera's screen-space GUI: picks the element under a screen point.
public sealed class GUILayer : Behaviour
{
    public GUIElement HitTest(Vector3 screenPosition)
    {
        return INTERNAL_CALL_HitTest(this, ref screenPosition);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern GUIElement INTERNAL_CALL_HitTest(GUILayer self, ref Vector3 screenPosition);
}
}
