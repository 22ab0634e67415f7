using OrvunEngine;

namespace OrvunGame.Effects
{
// The drawing primitives the camera effects share: a copy through one of six blend-mode materials,
// a full-screen quad, a grid of quads and a rotated distortion pass. The six materials live for
// the whole run.
public static class BlitUtil
{
    // The game's built-in shaders of the blend modes, by mode.
    public static readonly string[] ModeShaderResources = {
        "shaders/blitmode0", "shaders/blitmode1", "shaders/blitmode2",
        "shaders/blitmode3", "shaders/blitmode4", "shaders/blitmode5",
    };
    // The global texture the blend-mode shaders sample.
    public const string SourceTextureProperty = "_BlitSource";
    public const string RotationProperty = "_RotationMatrix";
    public const string CenterRadiusProperty = "_CenterRadius";
    public const string AngleProperty = "_Angle";
    // Kept out of scenes and saves, as the effects' own objects are.
    public const HideFlags EffectHideFlags = (HideFlags)13;
    const float kQuadDepth = 0.1f;

    static readonly Material[] modeMaterials = new Material[ModeShaderResources.Length];

    public static Material ModeMaterial(BlitBlendMode mode)
    {
        Material held = modeMaterials[(int)mode];
        if (held != null)
            return held;
        for (int i = 0; i < modeMaterials.Length; ++i)
            modeMaterials[i] = EffectMaterial(ModeShaderResources[i]);
        return modeMaterials[(int)mode];
    }

    // A kept material of one of the game's built-in effect shaders.
    public static Material EffectMaterial(string shaderResource)
    {
        Shader shader = Resources.Load(shaderResource, typeof(Shader)) as Shader;
        Material material = new Material(shader);
        material.hideFlags = EffectHideFlags;
        shader.hideFlags = EffectHideFlags;
        return material;
    }

    public static void CopyWithMode(RenderTexture source, RenderTexture dest, BlitBlendMode mode)
    {
        RenderTexture.active = dest;
        source.SetGlobalShaderProperty(SourceTextureProperty);
        bool invertY = source.texelSize.y < 0f;
        GL.PushMatrix();
        GL.LoadOrtho();
        Material material = ModeMaterial(mode);
        for (int pass = 0; pass < material.passCount; ++pass)
        {
            material.SetPass(pass);
            EmitQuad(invertY);
        }
        GL.PopMatrix();
    }

    public static void Copy(RenderTexture source, RenderTexture dest)
    {
        CopyWithMode(source, dest, BlitBlendMode.Copy);
    }

    public static void CopyThroughMaterial(Material material, RenderTexture source, RenderTexture dest)
    {
        Graphics.Blit(source, dest, material);
    }

    // angle in degrees; center and radius in the source's 0..1 coordinates.
    public static void DistortPass(Material material, RenderTexture source, RenderTexture dest, float angle,
                                   Vector2 center, Vector2 radius)
    {
        if (source.texelSize.y < 0f)
        {
            center.y = 1f - center.y;
            angle = -angle;
        }
        Matrix4x4 rotation = Matrix4x4.TRS(Vector3.zero, Quaternion.FromEulerDegrees(0f, 0f, angle), Vector3.one);
        material.SetMatrix(RotationProperty, rotation);
        material.SetVector(CenterRadiusProperty, new Vector4(center.x, center.y, radius.x, radius.y));
        material.SetFloat(AngleProperty, angle * 0.0174532924f);
        Graphics.Blit(source, dest, material);
    }

    public static void EmitQuad(bool invertY)
    {
        Rect whole = new Rect(0f, 0f, 1f, 1f);
        EmitRect(whole, whole, invertY);
    }

    public static void EmitGrid(int xSize, int ySize)
    {
        GL.Begin(GL.QUADS);
        for (int y = 0; y < ySize; ++y)
        {
            float y0 = (float)y / ySize;
            float y1 = (float)(y + 1) / ySize;
            for (int x = 0; x < xSize; ++x)
            {
                float x0 = (float)x / xSize;
                float x1 = (float)(x + 1) / xSize;
                Corner(x0, y0);
                Corner(x1, y0);
                Corner(x1, y1);
                Corner(x0, y1);
            }
        }
        GL.End();
    }

    // One quad over place in the unit square, sampling texels of the source (its v turned round for a
    // flipped source).
    public static void EmitRect(Rect place, Rect texels, bool invertY)
    {
        float vBottom = invertY ? 1f - texels.minY : texels.minY;
        float vTop = invertY ? 1f - texels.maxY : texels.maxY;
        GL.Begin(GL.QUADS);
        Corner(place.minX, place.minY, texels.minX, vBottom);
        Corner(place.maxX, place.minY, texels.maxX, vBottom);
        Corner(place.maxX, place.maxY, texels.maxX, vTop);
        Corner(place.minX, place.maxY, texels.minX, vTop);
        GL.End();
    }

    static void Corner(float x, float y)
    {
        Corner(x, y, x, y);
    }

    static void Corner(float x, float y, float u, float v)
    {
        GL.TexCoord2(u, v);
        GL.Vertex3(x, y, kQuadDepth);
    }
}
}
