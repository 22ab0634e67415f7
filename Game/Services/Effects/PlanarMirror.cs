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
        Renderer surface;
        Camera cam = DrawingCamera(out surface);
        if (cam == null)
            return;
        Guarded(ref renderingMirror, () =>
        {
            if (!RenderReflection(cam, surface, transform.position, transform.up, planeOffset, transform, false))
                return;
            PublishTexture(surface);
            PublishProjection(surface, cam);
        });
    }
}
}
