using System;

namespace OrvunEngine
{
// On OnRenderImage: the image effect turns a high-dynamic-range image into a low-range one.
[AttributeUsage(AttributeTargets.Method)]
public sealed class ImageEffectTransformsToLDR : Attribute
{
}
}
