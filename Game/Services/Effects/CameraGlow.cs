using OrvunEngine;

namespace OrvunGame.Effects
{
// A soft glow over a camera's image: the image shrunk to a quarter, blurred in cone-shaped four-tap
// passes that ping-pong between two temporaries, and added over the sharp image, which the
// destination already shows (so the camera draws straight to the screen and the glow reads a copy).
public class CameraGlow : MonoBehaviour
{
    public const string CompositeShaderResource = "shaders/glowcomposite";
    public const string ConeBlurShaderResource = "shaders/glowconeblur";
    public const string DownsampleShaderResource = "shaders/glowdownsample";
    public const string MissingShrinkShaderText = "CameraGlow: no downsample shader is set, so the glow is off; set shrinkShader.";
    public const int MaxPassCount = 30;

    public Shader shrinkShader;
    public Material shrinkMaterial;
    public float strength = 1.5f;
    public int passCount = 3;
    public float spreadStep = 0.7f;
    public Color tint = new Color(1f, 1f, 1f, 0f);
    // Where on the image the glow is added, in its 0..1 coordinates: a stage whose edges the game's
    // own panels cover adds it only between them.
    public Rect glowArea = new Rect(0f, 0f, 1f, 1f);

    static Material addMaterial;
    static Material coneMaterial;

    public static Material AddMaterial()
    {
        return Held(ref addMaterial, CompositeShaderResource);
    }

    public static Material ConeMaterial()
    {
        return Held(ref coneMaterial, ConeBlurShaderResource);
    }

    public Material ShrinkMaterial()
    {
        if (shrinkMaterial == null)
        {
            shrinkMaterial = new Material(shrinkShader);
            shrinkMaterial.hideFlags = BlitUtil.EffectHideFlags;
        }
        return shrinkMaterial;
    }

    static Material Held(ref Material held, string shaderResource)
    {
        if (held == null)
            held = BlitUtil.EffectMaterial(shaderResource);
        return held;
    }

    void Start()
    {
        if (!SystemInfo.supportsImageEffects)
        {
            enabled = false;
            return;
        }
        if (shrinkShader == null)
        {
            Debug.LogWarning(MissingShrinkShaderText);
            enabled = false;
            return;
        }
        if (!ConeMaterial().shader.isSupported)
            enabled = false;
        if (!AddMaterial().shader.isSupported)
            enabled = false;
        if (!ShrinkMaterial().shader.isSupported)
            enabled = false;
    }

    // The shaders are assets of the built-in resources: only the materials go.
    void OnDisable()
    {
        if (addMaterial != null)
            DestroyImmediate(addMaterial);
        if (coneMaterial != null)
            DestroyImmediate(coneMaterial);
        if (shrinkMaterial != null)
            DestroyImmediate(shrinkMaterial);
    }

    // The clamped settings, kept.
    public void ClampSettings()
    {
        strength = Mathf.Clamp(strength, 0f, 10f);
        passCount = Mathf.Clamp(passCount, 0, MaxPassCount);
        spreadStep = Mathf.Clamp(spreadStep, 0.5f, 1f);
    }

    // A quarter of the source; a source under 4 pixels still gets a 1 x 1 buffer.
    public static int QuarterOf(int size)
    {
        return Mathf.Max(size / 4, 1);
    }

    // The blur's weight: 0.25 averages the taps, a strength above 1 brightens them.
    public float BlurAlpha()
    {
        return 0.25f + Mathf.ClampToUnitRange((strength - 1f) / 4f);
    }

    [ImageEffectDrawsOverImage]
    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        ClampSettings();
        // Only the part of the image the glow is added over is shrunk and blurred.
        Rect covered = BufferArea(source.width, source.height);
        int width = Mathf.RoundAsInt(covered.width * QuarterOf(source.width));
        int height = Mathf.RoundAsInt(covered.height * QuarterOf(source.height));
        RenderTexture buffer = RenderTexture.GetTemporary(width, height, 0);
        RenderTexture buffer2 = RenderTexture.GetTemporary(width, height, 0);
        DownsampleQuarter(source, buffer);
        ConeMaterial().color = new Color(1f, 1f, 1f, BlurAlpha());
        bool pingPong = true;
        for (int i = 0; i < passCount; ++i)
        {
            if (pingPong)
                ConeBlurPass(buffer, buffer2, i);
            else
                ConeBlurPass(buffer2, buffer, i);
            pingPong = !pingPong;
        }
        // The blurred light hardly changes from one texel to the next, and the software rasteriser
        // spends most of the add pass filtering: the buffer is added point-sampled.
        RenderTexture glowing = pingPong ? buffer : buffer2;
        glowing.filterMode = FilterMode.Point;
        AddGlow(glowing, destination);
        glowing.filterMode = FilterMode.Bilinear;
        RenderTexture.ReleaseTemporary(buffer);
        RenderTexture.ReleaseTemporary(buffer2);
    }

    // glowArea grown to whole texels of the quarter-size grid of a width x height image, in the
    // image's 0..1 coordinates: the part of the image the glow's buffers hold, at least one texel.
    public Rect BufferArea(int width, int height)
    {
        int across = QuarterOf(width), up = QuarterOf(height);
        int left = Mathf.Clamp(Mathf.FloorAsInt(glowArea.minX * across), 0, across - 1);
        int right = Mathf.Clamp(Mathf.CeilingAsInt(glowArea.maxX * across), left + 1, across);
        int bottom = Mathf.Clamp(Mathf.FloorAsInt(glowArea.minY * up), 0, up - 1);
        int top = Mathf.Clamp(Mathf.CeilingAsInt(glowArea.maxY * up), bottom + 1, up);
        return new Rect((float)left / across, (float)bottom / up, (float)(right - left) / across, (float)(top - bottom) / up);
    }

    public void ConeBlurPass(RenderTexture source, RenderTexture dest, int iteration)
    {
        float off = 0.5f + iteration * spreadStep;
        Graphics.BlitMultiTap(source, dest, ConeMaterial(), new Vector2(-off, -off), new Vector2(-off, off),
                              new Vector2(off, off), new Vector2(off, -off));
    }

    // The part of the source the buffers cover (BufferArea) shrunk into the whole of dest.
    public void DownsampleQuarter(RenderTexture source, RenderTexture dest)
    {
        Material material = ShrinkMaterial();
        material.color = new Color(tint.r, tint.g, tint.b, tint.a / 4f);
        material.mainTexture = source;
        DrawRect(material, dest, new Rect(0f, 0f, 1f, 1f), BufferArea(source.width, source.height),
                 source.texelSize.y < 0f);
    }

    // The blurred buffer, which covers BufferArea of dest (null: the screen), added over glowArea of
    // dest, each texel where it came from.
    public void AddGlow(RenderTexture source, RenderTexture dest)
    {
        Material material = AddMaterial();
        material.color = new Color(1f, 1f, 1f, Mathf.ClampToUnitRange(strength));
        material.mainTexture = source;
        Rect covered = dest != null ? BufferArea(dest.width, dest.height) : BufferArea(Screen.width, Screen.height);
        Rect texels = new Rect((glowArea.minX - covered.minX) / covered.width, (glowArea.minY - covered.minY) / covered.height,
                               glowArea.width / covered.width, glowArea.height / covered.height);
        DrawRect(material, dest, glowArea, texels, false);
    }

    static void DrawRect(Material material, RenderTexture dest, Rect place, Rect texels, bool invertY)
    {
        RenderTexture.active = dest;
        GL.PushMatrix();
        GL.LoadOrtho();
        for (int pass = 0; pass < material.passCount; ++pass)
        {
            material.SetPass(pass);
            BlitUtil.EmitRect(place, texels, invertY);
        }
        GL.PopMatrix();
    }
}
}
