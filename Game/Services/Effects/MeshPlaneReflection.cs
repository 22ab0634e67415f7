using OrvunEngine;

namespace OrvunGame.Effects
{
// A reflecting floor whose plane may come from its mesh: the first normal as the plane's normal, and
// the first vertex's distance from the object's origin raising or lowering the clip plane.
public class MeshPlaneReflection : PlaneReflection
{
    public static bool renderingMirror;

    public float currentClipOffset;
    public bool useMeshNormal;
    public bool raiseByMeshVertex;
    public bool lowerByMeshVertex;
    public Vector3 meshNormal = Vector3.zero;
    bool warnedNoNormals;

    void OnWillRenderObject()
    {
        Renderer surface;
        Camera cam = DrawingCamera(out surface);
        if (cam == null)
            return;
        MeshFilter filter = GetComponent<MeshFilter>();
        bool normalFromMesh = useMeshNormal && filter != null && TakeMeshNormal(filter.sharedMesh);
        currentClipOffset = ClipOffset(filter);
        Guarded(ref renderingMirror, () =>
        {
            Vector3 normal = normalFromMesh ? meshNormal : transform.up;
            if (!RenderReflection(cam, surface, transform.position, normal, currentClipOffset, cam.transform, false))
                return;
            PublishTexture(surface);
            PublishProjection(surface, cam);
        });
    }

    // A mesh without normals keeps the up direction, with one warning.
    bool TakeMeshNormal(Mesh mesh)
    {
        Vector3[] normals = mesh != null ? mesh.normals : null;
        if (normals == null || normals.Length == 0)
        {
            if (!warnedNoNormals)
                Debug.LogWarning("MeshPlaneReflection on " + name + ": the mesh " + (mesh != null ? mesh.name : "(none)") +
                                 " has no normals; the reflection uses the object's up direction.");
            warnedNoNormals = true;
            return false;
        }
        meshNormal = transform.TransformDirection(normals[0]);
        return true;
    }

    float ClipOffset(MeshFilter filter)
    {
        if (filter == null || !(raiseByMeshVertex || lowerByMeshVertex))
            return planeOffset;
        Vector3 first = transform.TransformPoint(filter.sharedMesh.vertices[0]);
        float distance = Vector3.Distance(transform.position, first);
        return raiseByMeshVertex ? distance + planeOffset : planeOffset - distance;
    }
}
}
