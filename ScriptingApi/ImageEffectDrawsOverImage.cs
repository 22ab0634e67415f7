using System;

namespace OrvunEngine
{
// On OnRenderImage: the image effect only draws over the image (adds light to it, say), so the
// destination it is handed already shows the source. A camera whose effects all draw over the image
// draws straight to the screen, and its effects read a copy of it.
[AttributeUsage(AttributeTargets.Method)]
public sealed class ImageEffectDrawsOverImage : Attribute
{
}
}
