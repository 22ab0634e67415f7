using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Arguments no script should pass: each call is refused (logged or raised), never followed out of
// the data it names.
public class HostileArgumentTests
{
    static void Refused(string what, Action call)
    {
        try
        {
            Rendering.Logged(call);
        }
        catch (OrvunException)
        {
        }
        catch (ArgumentException)
        {
        }
    }

    [Test]
    public void HugeAndNegativeNumbersStayInsideTheirData()
    {
        Texture2D texture = new Texture2D(4, 4, TextureFormat.ARGB32, true);
        Cubemap cubemap = new Cubemap(4, TextureFormat.ARGB32, false);
        Texture3D volume = new Texture3D(2, 2, 2, TextureFormat.ARGB32, false);
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[3];
        int[] extremes = { -1, int.MinValue, int.MaxValue, 1 << 20 };
        foreach (int n in extremes)
        {
            Refused("GetPixels", delegate { texture.GetPixels(n, n, n, n, 0); });
            Refused("GetPixels size", delegate { texture.GetPixels(0, 0, n, 4, 0); });
            Refused("GetPixels level", delegate { texture.GetPixels(0, 0, 1, 1, n); });
            Refused("SetPixels", delegate { texture.SetPixels(n, n, 2, 2, new Color[1], 0); });
            Refused("SetPixels block", delegate { texture.SetPixels(0, 0, n, n, new Color[4], 0); });
            Refused("SetPixels32 level", delegate { texture.SetPixels32(new Color32[16], n); });
            Refused("GetPixel", delegate { texture.GetPixel(n, n); });
            Refused("SetPixel", delegate { Rendering.Call(typeof(Texture2D), "INTERNAL_CALL_SetPixel", null, texture, n, n, Color.red); });
            Refused("ReadPixels", delegate {
                Rendering.Call(typeof(Texture2D), "INTERNAL_CALL_ReadPixels", null, texture, new Rect(n, n, n, n), n, n, false);
            });
            Refused("Resize", delegate { texture.Resize(n, n, TextureFormat.ARGB32, false); });
            Refused("cube face", delegate { cubemap.GetPixels((CubemapFace)n, 0); });
            Refused("cube level", delegate { cubemap.SetPixels(new Color[16], CubemapFace.PositiveX, n); });
            Refused("cube pixel", delegate { cubemap.GetPixel((CubemapFace)n, n, n); });
            Refused("volume level", delegate { volume.GetPixels(n); });
            Refused("volume write", delegate { volume.SetPixels(new Color[3], n); });
            Refused("new texture", delegate { new Texture2D(n, n, TextureFormat.ARGB32, false); });
            Refused("new cubemap", delegate { new Cubemap(n, TextureFormat.ARGB32, true); });
            Refused("new volume", delegate { new Texture3D(n, n, n, TextureFormat.ARGB32, false); });
            Refused("temporary", delegate { RenderTexture.GetTemporary(n, n, n, (RenderTextureFormat)n, RenderTextureReadWrite.Default, n); });
            Refused("triangles", delegate { mesh.GetTriangles(n); });
            Refused("set triangles", delegate { mesh.SetTriangles(new int[] { 0, 1, n }, 0); });
            Refused("set indices", delegate { mesh.SetIndices(new int[] { n, n }, (MeshTopology)n, n); });
            Refused("strip", delegate { mesh.SetTriangleStrip(new int[] { n, 0, 1, n }, n); });
            Refused("get strip", delegate { mesh.GetTriangleStrip(n); });
            Refused("sub-meshes", delegate { mesh.subMeshCount = n == int.MaxValue ? 1 << 16 : n; });
            Refused("blend shape", delegate { mesh.GetBlendShapeName(n); });
            Refused("texcoord", delegate { GL.MultiTexCoord3(n, 0, 0, 0); });
            Refused("procedural", delegate { Graphics.DrawProcedural((MeshTopology)n, n, n); });
        }
        Assert.AreEqual(3, mesh.vertexCount, "the mesh kept its vertices");
        Assert.AreEqual(16, texture.GetPixels32(0).Length, "the texture kept its size");
    }
}
}
