using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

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

    [Test]
    public void CamerasAndSettingsTakeAnyNumber()
    {
        Camera camera = (Camera)new GameObject("hostile").AddComponent(typeof(Camera));
        RenderTexture target = new RenderTexture(8, 8, 16);
        float[] floats = { float.NaN, float.PositiveInfinity, float.NegativeInfinity, float.MaxValue, -float.MaxValue,
                           0, -1e-30f, 1e30f };
        foreach (float f in floats)
        {
            Vector3 point = new Vector3(f, f, f);
            Refused("field of view", delegate { camera.fieldOfView = f; });
            Refused("aspect", delegate { camera.aspect = f; });
            Refused("clip planes", delegate { camera.nearClipPlane = f; camera.farClipPlane = f; });
            Refused("rect", delegate { camera.rect = new Rect(f, f, f, f); });
            Refused("pixel rect", delegate { camera.pixelRect = new Rect(f, f, f, f); });
            Refused("depth", delegate { camera.depth = f; });
            Refused("conversions", delegate {
                camera.WorldToScreenPoint(point);
                camera.ScreenToWorldPoint(point);
                camera.ViewportToWorldPoint(point);
                camera.WorldToViewportPoint(point);
                camera.ScreenPointToRay(point);
                camera.ViewportPointToRay(point);
                camera.ScreenToViewportPoint(point);
                camera.ViewportToScreenPoint(point);
            });
            Refused("cull distances", delegate { camera.layerCullDistances = Rendering.Filled(32, f); });
            Refused("frustum", delegate { GeometryUtility.CalculateFrustumPlanes(camera); });
            Refused("planes", delegate {
                GeometryUtility.TestPlanesAABB(Rendering.Filled(40, new Plane(point, f)), new Bounds(point, point));
            });
            Refused("shadow distance", delegate { QualitySettings.shadowDistance = f; });
            Refused("lod bias", delegate { QualitySettings.lodBias = f; });
            Refused("probe", delegate {
                RenderingNatives.MakeLightProbes().GetInterpolatedLightProbe(point, null, new float[27]);
            });
            Refused("orthographic", delegate { camera.orthographic = true; camera.orthographicSize = f; camera.Render(); });
            camera.orthographic = false;
            camera.targetTexture = target;
            Refused("render", delegate { camera.Render(); });
            camera.targetTexture = null;
            camera.ResetAspect();
            camera.rect = new Rect(0, 0, 1, 1);
        }
        int[] ints = { -1, int.MinValue, int.MaxValue, 1 << 20 };
        foreach (int n in ints)
        {
            Refused("cubemap faces", delegate { camera.RenderToCubemap(target, n); });
            Refused("clear flags", delegate { camera.clearFlags = (CameraClearFlags)n; camera.Render(); });
            Refused("rendering path", delegate { camera.renderingPath = (RenderingPath)n; camera.Render(); });
            Refused("culling mask", delegate { camera.cullingMask = n; });
            Refused("quality level", delegate { QualitySettings.SetQualityLevel(n); QualitySettings.IncreaseLevel(); QualitySettings.DecreaseLevel(); });
            Refused("quality values", delegate {
                QualitySettings.pixelLightCount = n;
                QualitySettings.shadowCascades = n;
                QualitySettings.shadowProjection = (ShadowProjection)n;
                QualitySettings.masterTextureLimit = n;
                QualitySettings.maximumLODLevel = n;
                QualitySettings.maxQueuedFrames = n;
                QualitySettings.anisotropicFiltering = (AnisotropicFiltering)n;
            });
            Refused("orientation", delegate { Screen.orientation = (ScreenOrientation)n; });
            Refused("lightmaps mode", delegate { LightmapSettings.lightmapsMode = (LightmapsMode)n; });
        }
        Screen.orientation = ScreenOrientation.Portrait;
        QualitySettings.SetQualityLevel(2);
        Assert.AreEqual(2, QualitySettings.GetQualityLevel(), "the levels still answer");
        Assert.AreEqual(16, Screen.width, "the screen kept its size");
        camera.fieldOfView = 60;
        camera.nearClipPlane = 0.3f;
        camera.farClipPlane = 100;
        camera.depth = 0;
        Assert.AreEqual(32, camera.layerCullDistances.Length, "the camera kept its distances");
        Vector3 centre = camera.WorldToViewportPoint(camera.transform.position + camera.transform.forward * 5);
        Assert.IsTrue(Mathf.Abs(centre.x - 0.5f) < 1e-4f && Mathf.Abs(centre.y - 0.5f) < 1e-4f,
                      "the camera still projects: " + centre);
        Object.DestroyImmediate(camera.gameObject);
        Object.DestroyImmediate(target);
    }
}
}
