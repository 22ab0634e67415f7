using OrvunEngine;

namespace StaticBatchBench
{
// A scene of tiles, each its own mesh of the given size, batched from a script as a level's start
// does.
public static class Tiles
{
    static GameObject s_Root;
    static Mesh[] s_Meshes;

    static Mesh Strip(int vertexCount, float x)
    {
        Mesh mesh = new Mesh();
        Vector3[] vertices = new Vector3[vertexCount];
        Vector3[] normals = new Vector3[vertexCount];
        Vector2[] uv = new Vector2[vertexCount];
        for (int i = 0; i < vertexCount; ++i)
        {
            vertices[i] = new Vector3(x + (i / 2) * 0.01f, 0, i % 2);
            normals[i] = Vector3.up;
            uv[i] = new Vector2(i * 0.005f, i % 2);
        }
        int[] triangles = new int[(vertexCount - 2) * 3];
        for (int i = 0; i < vertexCount - 2; ++i)
        {
            triangles[i * 3] = i;
            triangles[i * 3 + 1] = i + 1;
            triangles[i * 3 + 2] = i + 2;
        }
        mesh.vertices = vertices;
        mesh.normals = normals;
        mesh.uv = uv;
        mesh.triangles = triangles;
        return mesh;
    }

    public static void MakeMeshes(int count, int vertexCount)
    {
        s_Meshes = new Mesh[count];
        for (int i = 0; i < count; ++i)
            s_Meshes[i] = Strip(vertexCount, i);
    }

    // The meshes' instance IDs, for the native baseline to combine the same records.
    public static int MeshID(int index) { return s_Meshes[index].GetInstanceIdentifier(); }

    public static void MakeScene()
    {
        Material material = new Material("Shader \"Bench/Plain\" { SubShader { Pass { Color (1,1,1,1) } } }");
        s_Root = new GameObject("Tiles");
        for (int i = 0; i < s_Meshes.Length; ++i)
        {
            GameObject tile = new GameObject("tile");
            tile.transform.parent = s_Root.transform;
            tile.transform.localPosition = new Vector3(0, 0, i * 0.5f);
            ((MeshFilter)tile.AddComponent(typeof(MeshFilter))).sharedMesh = s_Meshes[i];
            ((Renderer)tile.AddComponent(typeof(MeshRenderer))).sharedMaterial = material;
        }
    }

    // The number of combined meshes made.
    public static int Combine()
    {
        StaticBatchingUtility.Combine(s_Root);
        return s_Root.transform.GetChild(s_Meshes.Length - 1).GetComponent<MeshFilter>().sharedMesh == s_Meshes[s_Meshes.Length - 1] ? 0 : 1;
    }

    // The scene and its combined meshes go; the tiles' own meshes stay for the next scene.
    public static void DestroyScene()
    {
        for (int i = 0; i < s_Root.transform.childCount; ++i)
        {
            Mesh drawn = s_Root.transform.GetChild(i).GetComponent<MeshFilter>().sharedMesh;
            if (drawn != s_Meshes[i])
                Object.DestroyImmediate(drawn);
        }
        Object.DestroyImmediate(s_Root);
    }
}
}
