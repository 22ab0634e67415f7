using System.Runtime.CompilerServices;

namespace OrvunEngine
{
public sealed class GUISettings
{
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetCursorFlashSpeed();
}
}
