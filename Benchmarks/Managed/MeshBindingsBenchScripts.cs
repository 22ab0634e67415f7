using OrvunEngine;

namespace MeshBindingsBench
{
// One mesh rebuilt from script arrays, as a script deforming geometry every frame does.
public static class Rebuild
{
    static Mesh s_Mesh;
    static Vector3[] s_Vertices;
    static Vector2[] s_Uv;
    static Color32[] s_Colors;
    static int[] s_Triangles;

    public static void Prepare(int vertexCount)
    {
        s_Mesh = new Mesh();
        s_Vertices = new Vector3[vertexCount];
        s_Uv = new Vector2[vertexCount];
        s_Colors = new Color32[vertexCount];
        s_Triangles = new int[(vertexCount - 2) * 3];
        for (int i = 0; i < vertexCount; ++i)
        {
            s_Vertices[i] = new Vector3(i, i * 0.5f, 0);
            s_Uv[i] = new Vector2(i * 0.001f, 0.5f);
            s_Colors[i] = new Color32((byte)i, 0, 0, 255);
        }
        for (int i = 0; i < vertexCount - 2; ++i)
        {
            s_Triangles[i * 3] = i;
            s_Triangles[i * 3 + 1] = i + 1;
            s_Triangles[i * 3 + 2] = i + 2;
        }
    }

    // The rebuilds' vertex counts added up.
    public static int Run(int loops)
    {
        int total = 0;
        for (int i = 0; i < loops; ++i)
        {
            s_Mesh.vertices = s_Vertices;
            s_Mesh.uv = s_Uv;
            s_Mesh.colors32 = s_Colors;
            s_Mesh.triangles = s_Triangles;
            total += s_Mesh.vertexCount;
        }
        return total;
    }
}
}
