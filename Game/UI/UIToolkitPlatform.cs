using OrvunEngine;

// What the toolkit asks of the platform, read in one place so tests can reach the branches of
// other platforms and of editing.
internal static class UIToolkitPlatform
{
    internal static int platformCode = (int)Application.platform;
    internal static bool isPlaying = Application.isPlaying;
    static int shaderLevel = -1;

    // Read when first asked: only the platforms that shift by half a pixel need it.
    internal static int graphicsShaderLevel
    {
        get
        {
            if (shaderLevel < 0)
                shaderLevel = SystemInfo.graphicsShaderLevel;
            return shaderLevel;
        }
        set { shaderLevel = value; }
    }
}
