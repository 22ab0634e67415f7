using OrvunEngine;

namespace BenchSupport
{
// What the toolkit's benchmarks draw with: a material of white over the given shader, and an
// orthographic eye looking at a square target of that many pixels, its origin at the corner.
public static class BenchTarget
{
    public static Material WhiteMaterial(string shaderText, string name)
    {
        Material material = new Material(shaderText);
        material.name = name;
        Texture2D white = new Texture2D(2, 2, TextureFormat.ARGB32, false);
        white.SetPixels32(new Color32[] { Color.white, Color.white, Color.white, Color.white });
        white.Apply();
        material.mainTexture = white;
        return material;
    }

    public static Camera Eye(int size)
    {
        Camera eye = new GameObject("Eye").AddComponent<Camera>();
        eye.orthographic = true;
        eye.orthographicSize = size * 0.5f;
        eye.transform.position = new Vector3(size * 0.5f, size * 0.5f, -10f);
        eye.clearFlags = CameraClearFlags.SolidColor;
        eye.targetTexture = new RenderTexture(size, size, 16);
        return eye;
    }
}
}
