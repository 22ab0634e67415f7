using OrvunEngine;

namespace OrvunGame.Effects
{
// A reflective surface whose plane is either the object's up plane or, with normalFromUpAxis off,
// turned to face the camera that draws it. Only the reflection texture reaches its materials.
public class MirrorSurface : PlaneReflection
{
    // Its own guard: a mirror surface still reflects inside a planar mirror's reflection.
    public static bool renderingMirror;

    public bool normalFromUpAxis = true;

    void OnWillRenderObject()
    {
        Renderer surface;
        Camera cam = DrawingCamera(out surface);
        if (cam == null)
            return;
        Guarded(ref renderingMirror, () =>
        {
            Vector3 pos = transform.position;
            Vector3 normal = normalFromUpAxis ? transform.up : Vector3.Normalize(pos - cam.transform.position);
            if (RenderReflection(cam, surface, pos, normal, planeOffset, transform, true))
                PublishTexture(surface);
        });
    }
}
}
