namespace OrvunEngine
{
// The scene's navigation mesh as triangles: three indices and one layer per triangle.
public struct NavMeshTriangulation
{
    public Vector3[] vertices;
    public int[] indices;
    public int[] layers;
}
}
