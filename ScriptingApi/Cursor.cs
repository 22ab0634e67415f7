using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The cursor image a script asks for; nothing on this device draws it.
public sealed class Cursor
{
    public static void SetCursor(Texture2D texture, CursorMode mode)
    {
        SetCursor(texture, Vector2.zero, mode);
    }

    // A null texture returns to the player settings' default cursor; the hotspot is in texture pixels.
    public static void SetCursor(Texture2D texture, Vector2 hotspot, CursorMode mode)
    {
        INTERNAL_CALL_SetCursor(texture, ref hotspot, mode);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_SetCursor(Texture2D texture, ref Vector2 hotspot, CursorMode mode);
}
}
