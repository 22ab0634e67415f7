using System;

namespace OrvunEngine
{
// On OnRenderImage: the image effect runs after the opaque geometry, before transparent geometry.
[AttributeUsage(AttributeTargets.Method)]
public sealed class ImageEffectOpaque : Attribute
{
}
}
