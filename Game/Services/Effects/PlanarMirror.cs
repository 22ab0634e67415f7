using OrvunEngine;

namespace OrvunGame.Effects
{
// A flat mirror or shiny floor: the plane through the object along its up direction, reflected for
// every camera that draws it, with the texture projection its surface shader samples through.
public class PlanarMirror : PlaneReflection
{
    // Set while any planar mirror renders its reflection: a mirror seen by a reflection camera is not
    // reflected again.
    public static bool renderingMirror;

    void OnWillRenderObject()
    {
        Renderer surface = ReflectingRenderer();
        Camera cam = surface != null ? Camera.current : null;
        if (cam == null || renderingMirror)
            return;
        renderingMirror = true;
        try
        {
            if (!RenderReflection(cam, transform.position, transform.up, planeOffset, transform, false))
                return;
            PublishTexture(surface);
            PublishProjection(surface, cam);
        }
        finally
        {
            renderingMirror = false;
        }
    }
}
}
