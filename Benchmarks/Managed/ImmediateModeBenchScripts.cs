using OrvunEngine;

namespace ImmediateModeBench
{
// The same quads drawn from a script two ways: vertex by vertex in immediate mode, and as one mesh.
// A hundred rows of a hundred quads tile the whole target.
public static class Quads
{
    const string kWhite = "Shader \"Bench/White\" { SubShader { Pass { Cull Off ZTest Always ZWrite Off Color (1,1,1,1) } } }";

    static Material s_Material;
    static Mesh s_Mesh;
    static Vector3[] s_Corners;

    public static void Prepare(int count)
    {
        s_Material = new Material(kWhite);
        s_Corners = new Vector3[count * 4];
        int[] indices = new int[count * 6];
        for (int i = 0; i < count; ++i)
        {
            float x = (i % 100) * 0.02f - 1.0f;
            float y = (i / 100 % 100) * 0.02f - 1.0f;
            s_Corners[i * 4] = new Vector3(x, y, 0);
            s_Corners[i * 4 + 1] = new Vector3(x + 0.02f, y, 0);
            s_Corners[i * 4 + 2] = new Vector3(x + 0.02f, y + 0.02f, 0);
            s_Corners[i * 4 + 3] = new Vector3(x, y + 0.02f, 0);
            int[] quad = { 0, 1, 2, 0, 2, 3 };
            for (int k = 0; k < 6; ++k)
                indices[i * 6 + k] = i * 4 + quad[k];
        }
        s_Mesh = new Mesh();
        s_Mesh.vertices = s_Corners;
        s_Mesh.triangles = indices;
        GL.modelview = Matrix4x4.identity;
        GL.LoadProjectionMatrix(Matrix4x4.identity);
    }

    public static void Clear() { GL.Clear(true, true, new Color(0, 0, 0, 1)); }

    public static void Immediate()
    {
        s_Material.SetPass(0);
        GL.Begin(GL.QUADS);
        for (int i = 0; i < s_Corners.Length; ++i)
        {
            Vector3 corner = s_Corners[i];
            GL.Vertex3(corner.x, corner.y, corner.z);
        }
        GL.End();
    }

    public static void AsMesh()
    {
        s_Material.SetPass(0);
        Graphics.DrawMeshNow(s_Mesh, Matrix4x4.identity);
    }
}
}
