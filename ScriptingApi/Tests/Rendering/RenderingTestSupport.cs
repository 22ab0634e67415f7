using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using OrvunEngine;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// The rendering host's back buffer (16 x 16, cleared to opaque black), its binding tables and its
// shader state.
public static class RenderingNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ReadPixel(int x, int y);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Mesh HalfUvMesh();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void ForbidScreenRead();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void AnisoLimits(out int minimum, out int maximum);
    // The shader name map Shader.Find searches, the global shader state and the current pass.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RegisterShader(Shader shader, string name);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static long GlobalKeywordMask();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Shader CurrentPassShader();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Texture MakeTexture();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int GlobalTexGenMode(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int GlobalTextureMatrixName(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float GlobalFloat(int name);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float GlobalVectorComponent(int name, int component);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void UseLinearLighting(bool linear);
    // The one-frame draws queued for a camera (null: for every camera).
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int QueuedDraws(Camera camera);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void ClearQueuedDraws(Camera camera);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void LastQueuedDraw(Camera camera, int property, out int layer, out int subMesh,
                                             out int material, out Vector3 position, out float value);
    // The red of the device's vertex light at an index: 0 when that light is off.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float VertexLightRed(int index);
    // The skybox's and the projector's own material setters, taking any engine object.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetSkyboxMaterialToAny(Skybox self, Object value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void SetProjectorMaterialToAny(Projector self, Object value);
    // A LOD group's stored level height, the instance ID of a level's renderer (-1 past them), and
    // the forced-level mask of its manager record (-1 without one).
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float LODHeight(LODGroup group, int level);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int LODRenderer(LODGroup group, int level, int index);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ForcedLODMask(LODGroup group);
    // The instance ID a wrapper holds.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int InstanceID(Object target);
    // Procedural materials of the kit's "tile" package with one raw output: a generated red tile
    // (readable or not), and one of stored inputs only ("flag" 0.5, "choice" 2.7 over the items 0
    // "zero", 2 "two", 5 "five", a ranged "gloss" 0.25, "tint"), or of none.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static ProceduralMaterial MakeTileMaterial(bool readable);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static ProceduralMaterial MakeChoiceMaterial(bool withInputs);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void SetProceduralFlag(ProceduralMaterial material, int flag, bool on);
    // The procedural bindings' table, in registration order.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] ProceduralRegisteredNames();
    // The flare manager's entry of a lens flare; false while it has none.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool FlareEntry(LensFlare flare, out float brightness, out float fadeSpeed, out Color color,
                                         out int flareID);
    // A line renderer's stored colours (rgba words, red in the low byte), position count and widths.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void LineState(LineRenderer line, out int startColor, out int endColor, out int positions,
                                        out float startWidth, out float endWidth);
    // A line renderer's point (the origin past its points), and a renderer's own visible flag.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void LinePoint(LineRenderer line, int index, out Vector3 point);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool Shown(Renderer renderer);
    // The vertex and index counts of a sprite's mesh.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void SpriteMesh(Sprite sprite, out int vertices, out int indices);
    // Whether the renderer's bounds wait to be refreshed (it was marked dirty since they last were).
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool BoundsDirty(Renderer renderer);
    // Four probes with coefficient sets of 1, 2, 3 and 4, and no cells.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static LightProbes MakeLightProbes();
    // A saved player preference; -1 when it is missing.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int IntPreference(string key);
    // The scene's occlusion data becomes a tome of that many portals, portal i standing for
    // portals[i] (null: for none); the portals named take their indices.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void UseOcclusionData(int portalCount, OcclusionPortal[] portals);
    // The screen's pending resolution request (width -1: none) and full-screen request (-1: none, else
    // 0 or 1), taken as the player loop takes them between frames.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void TakeScreenRequests(out Resolution resolution, out int fullScreen);
    // The orientation asked of the shell.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int RequestedOrientation();
    // A compute shader with one constant buffer "Globals" ("scale" at 0, "offset" at 4) and one kernel
    // "Main" binding it, the texture "Source" and the buffer "Points"; its constant bytes as a float,
    // and the texture and buffer IDs its kernel holds.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static ComputeShader MakeComputeShader();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float ComputeFloat(ComputeShader shader, int offset);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ComputeTexture(ComputeShader shader);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ComputeBufferSlot(ComputeShader shader);
    // A portal's open bit in the occlusion data; false outside it.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool PortalOpen(int index);
}

public static class Rendering
{
    public static string[] Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }

    // A private internal call of an engine class, by name; what it raises comes out unwrapped.
    public static object Call(Type type, string name, object target, params object[] arguments)
    {
        MethodInfo method = type.GetMethod(name, BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static |
                                                     BindingFlags.Instance);
        try
        {
            return method.Invoke(target, arguments);
        }
        catch (TargetInvocationException thrown)
        {
            throw thrown.InnerException;
        }
    }

    public static T[] Filled<T>(int count, T value)
    {
        T[] values = new T[count];
        for (int i = 0; i < count; ++i)
            values[i] = value;
        return values;
    }

    // Opaque RGBA as the back buffer's word: red in the low byte.
    public const int Black = unchecked((int)0xFF000000);
    public const int Red = unchecked((int)0xFF0000FF);
    public const int Green = unchecked((int)0xFF00FF00);
    public const int Blue = unchecked((int)0xFFFF0000);
    public static readonly Color BlackColor = new Color(0, 0, 0, 1);
}
}
