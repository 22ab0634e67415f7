using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Read-only facts about the device and its graphics capabilities; texts are never null.
public sealed class SystemInfo
{
    // The system's name and version.
    public static extern string operatingSystem { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    // The processor architecture, or "UNKNOWN".
    public static extern string processorType { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern int processorCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    // Physical memory in MiB.
    public static extern int systemMemorySize { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    // Video memory in MiB.
    public static extern int graphicsMemorySize { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern string graphicsDeviceName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern string graphicsDeviceVendor { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern int graphicsDeviceID { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern int graphicsDeviceVendorID { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern string graphicsDeviceVersion { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern int graphicsShaderLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    // Not known on any device: -1.
    public static extern int graphicsPixelFillrate { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern bool supportsShadows { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern bool supportsRenderTextures { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern bool supportsRenderToCubemap { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern bool supportsImageEffects { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern bool supports3DTextures { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern bool supportsComputeShaders { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern bool supportsInstancing { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    // 0 without render textures.
    public static extern int supportedRenderTargetCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    // 1 with a stencil buffer, else 0.
    public static extern int supportsStencil { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern bool supportsVertexPrograms { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    // False without render textures and for a format outside the render texture formats.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool SupportsRenderTextureFormat(int format);

    // 0 none, 1 restricted, 2 full.
    public static extern int npotSupport { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern string deviceUniqueIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern string deviceName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern string deviceModel { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern bool supportsAccelerometer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern bool supportsGyroscope { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern bool supportsLocationService { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern bool supportsVibration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    // Always 1, a handheld device.
    public static extern int deviceType { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern int maxTextureSize { [MethodImpl(MethodImplOptions.InternalCall)] get; }
}
}
