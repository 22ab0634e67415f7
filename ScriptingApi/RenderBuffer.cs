using System;

namespace OrvunEngine
{
// A render texture's colour or depth surface, as the render-target calls take it: the texture's
// instance ID (0 for the screen) and the device surface.
public struct RenderBuffer
{
#pragma warning disable 169, 649
    internal int m_RenderTextureInstanceID;
    internal IntPtr m_BufferPtr;
#pragma warning restore 169, 649
}
}
