#pragma once
// The abstract graphics device every renderer, the GUI, the texture code and the shader runtime
// draw through. One instance exists, reached through CurrentGfxDevice. The base keeps what every
// device shares (built-in shader parameter values, texture identifiers, statistics, batching and
// immediate shapes); a back end derives from it and implements the rest against its API.
//
// Callers follow: BeginFrame (when not inside a frame) -> IsValidState / HandleInvalidState ->
// per draw: state setters, programs, textures, then the buffer's draw, which calls
// BeforeDrawCall -> EndFrame -> PresentFrame. State objects are created once and set many times.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GfxDeviceStats.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Graphics/VertexChannelBindings.h"

class ImageView;
class MeshBatchSource;
class RenderTexture;
class ShaderPropertySource;
class SpriteBatchSource;
namespace ShaderLab
{
class SubProgram;
class TexEnv;
struct TextureStage;
}

// One entry of a renderer's material property block, as the block stores it: rows x cols x count
// value words from valueOffset (a texture entry's one word is its texture ID).
struct MaterialPropertyEntry
{
    int32_t nameID;
    uint8_t rows;
    uint8_t cols;
    uint8_t textureDimension; // 0 unless a texture
    uint8_t reserved;
    int32_t count;
    int32_t valueOffset;
};
static_assert(sizeof(MaterialPropertyEntry) == 16, "property block entries are 16 bytes");

enum ImmediateShapeKind
{
    kImmediateShapeCube = 0,
    kImmediateShapeSphere = 1,
};

class GfxDevice
{
public:
    // The static batching index buffer holds this many 16-bit indices.
    static constexpr uint32_t kStaticBatchIndexCapacity = 49152;

    GfxDevice();
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // Forget every cached API state so that the next setter re-applies it.
    virtual void InvalidateState() = 0;
    virtual void SetMaxBufferedFrames(int frames) { m_MaxBufferedFrames = frames; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }

    virtual void Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil) = 0;
    virtual void SetFlipProjection(bool flip) = 0;
    virtual bool GetFlipProjection() const = 0;

    // Equal descriptors (byte for byte) give the same device-owned object.
    virtual const DeviceBlendState* CreateBlendState(const BlendStateDesc& state) = 0;
    virtual const DeviceDepthState* CreateDepthState(const DepthStateDesc& state) = 0;
    virtual const DeviceStencilState* CreateStencilState(const StencilStateDesc& state) = 0;
    virtual const DeviceRasterState* CreateRasterState(const RasterStateDesc& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() const = 0;
    // The scripts' request to revert backfacing.
    virtual void SetUserFrontFaceFlip(bool flip) = 0;
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;

    // SetWorldMatrix, then SetNormalModeAndFlip with (type & 3, (type >> 2) & 1).
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    // Setting the view makes the world matrix the identity.
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual void GetWorldViewMatrix(Matrix4x4f& outMatrix) = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    // The projection in the form the device uses.
    virtual const Matrix4x4f& GetDeviceFormProjection() = 0;
    // orvun_Scale := (0, 0, 0, scale); batching and image effects pass 1.
    virtual void SetScaleVector(float scale);
    virtual void SetNormalModeAndFlip(NormalizationMode mode, bool backface) = 0;

    // Fixed-function state.
    virtual void SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial) = 0;
    virtual void SetMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse,
                             const ColorRGBA& specular, const ColorRGBA& emissive, float shininess) = 0;
    virtual void SetColor(const ColorRGBA& color) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual GfxRectInt GetViewport() const = 0;
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual GfxRectInt GetScissorRect() const = 0;

    // Null when the device cannot combine this many texture stages.
    virtual TextureCombinersHandle CreateTextureCombiners(int count, const ShaderLab::TextureStage* const* stages,
                                                          const ShaderPropertySource* properties,
                                                          bool hasVertexColorOrLighting, bool usesAddSpecular) = 0;
    // Frees the set and nulls the handle.
    virtual void DeleteTextureCombiners(TextureCombinersHandle& combiners) = 0;
    virtual void SetTextureCombiners(TextureCombinersHandle combiners, const ShaderPropertySource* properties) = 0;

    virtual void SetTexture(ShaderType stage, int unit, int samplerUnit, TextureID texture,
                            TextureDimension dimension, float mipBias) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
                                  TextureWrapMode wrap, int anisoLevel, bool hasMipMap) = 0;
    virtual void SetTextureTransform(int unit, TextureDimension dimension, TexGenMode texGen, bool identity,
                                     const Matrix4x4f& matrix) = 0;
    virtual void SetTextureName(TextureID texture, const char* name) = 0;

    // Turns a program string into a program the device runs, or null with the reason printed or
    // added to the output record.
    virtual GpuProgram* CreateGpuProgram(const std::string& source, ProgramOutputRecord& output);
    virtual void SetShadersMainThread(GpuProgram* programs[kShaderTypeCount],
                                      const ShaderPropertySource* properties) = 0;
    virtual bool IsShaderActive(ShaderType stage) const = 0;
    virtual void DestroySubProgram(ShaderLab::SubProgram* subProgram) = 0;

    virtual void DisableLights(int startLight) = 0;
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const ColorRGBA& ambient) = 0;
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // The back end adds each buffer it creates to its VBO list and removes it on delete.
    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    virtual DynamicVBO& GetDynamicVBO() = 0;

    // Static batching: index ranges of meshes that share one vertex buffer, drawn at once.
    bool BeginStaticBatching(const VertexChannelBindings& bindings, GfxPrimitiveType topology);
    // indices + firstByte is the mesh's first index. Answers the batch's object count.
    uint32_t StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices, uint32_t firstByte,
                             uint32_t indexCount);
    void EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, int transformType);

    // Dynamic batching: vertices transformed to world space on the CPU into one dynamic chunk.
    // False when the dynamic buffer gives no chunk; the caller then draws its objects one by one.
    bool BeginDynamicBatching(const VertexChannelBindings& bindings, uint32_t channelMask, uint32_t maxVertices,
                              uint32_t maxIndices, GfxPrimitiveType topology);
    uint32_t DynamicBatchMesh(const Matrix4x4f& matrix, const MeshBatchSource& vertices, uint32_t firstVertex,
                              uint32_t vertexCount, const uint16_t* indices, uint32_t firstByte,
                              uint32_t indexCount);
    // A null matrix is the identity.
    uint32_t DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteBatchSource& sprite, ColorRGBABytes color);
    void EndDynamicBatching(int transformType);
    void AddBatchingStats(uint32_t triangles, uint32_t vertices, uint32_t drawCalls);

    // Render surfaces and targets.
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height,
                                                         TextureDimension dimension, uint32_t createFlags,
                                                         RenderTextureFormat format, int samples) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                         uint32_t createFlags, DepthBufferFormat depthFormat,
                                                         int samples) = 0;
    // Destroys the surface and nulls the handle.
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                                  int mipLevel, int cubeFace) = 0;
    virtual void SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colorSurfaces,
                                           RenderSurfaceHandle depthSurface, int mipLevel, int cubeFace,
                                           uint32_t flags);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    // Called after a camera set up and cleared its target.
    virtual void TargetPreparedHook() {}
    // Called for each surface of a render texture whose contents will be restored.
    virtual void MarkRestoreExpected(RenderSurfaceHandle) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() const { return m_BackBufferColor; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() const { return m_BackBufferDepth; }
    virtual void SetBackBufferColorSurface(RenderSurfaceHandle surface) { m_BackBufferColor = surface; }
    virtual void SetBackBufferDepthSurface(RenderSurfaceHandle surface) { m_BackBufferDepth = surface; }
    // The shell's own colour (a GL texture or renderbuffer) and depth renderbuffer as render
    // surfaces, filled into the record given or, with none, a new one. Filling the back buffer's
    // records makes the bound framebuffer the back buffer's. The shell keeps its GL objects:
    // DestroyRenderSurface frees a new record and deletes none of them. Null on a device that
    // draws into no buffers of the shell's.
    virtual RenderSurfaceHandle CreateBackbufferColorSurface(RenderSurfaceHandle, uint32_t, uint32_t, int, int, bool)
    {
        return nullptr;
    }
    virtual RenderSurfaceHandle CreateBackbufferDepthSurface(RenderSurfaceHandle, uint32_t, int, int, bool)
    {
        return nullptr;
    }
    // Both sizes at most the largest render texture the hardware takes.
    virtual bool IsRenderTargetConfigValid(uint32_t width, uint32_t height, RenderTextureFormat colorFormat,
                                           DepthBufferFormat depthFormat) const;
    // Sets `flags` and keeps only the flags in keepMask besides.
    virtual void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepMask) = 0;

    // Texture identifiers are never reused; the first is 11. Safe from any thread.
    virtual TextureID CreateTextureID();
    // The counter CreateTextureID draws from, for textures made before any device exists.
    static TextureID NextTextureID();
    virtual void FreeTextureID(TextureID) {}
    // The key under which the device stores a texture.
    virtual TextureID ResolveTextureID(TextureID texture) const { return texture; }
    // Makes a texture ID refer to a texture created outside the engine.
    virtual void RegisterNativeTexture(TextureID texture, uint32_t nativeName);

    virtual void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int width,
                                 int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                 int skipMipLevels, TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int mipLevel, int x, int y,
                                        int width, int height, TextureFormat format,
                                        TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize, int size,
                                   TextureFormat format, int mipCount, uint32_t uploadFlags,
                                   TextureColorSpace colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, int width, int height, int depth,
                                 TextureFormat format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;

    // False: the player loop presents a pending frame and resets the statistics at its start.
    virtual bool SkipsLoopFrameReset() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    bool IsInsideFrame() const { return m_InsideFrame; }
    virtual bool IsValidState() = 0;
    // Tries to recover; true when rendering may go on.
    virtual bool HandleInvalidState() { return true; }
    // Waits until the GPU is idle.
    virtual void FinishRendering() = 0;

    // Stored with a mesh or sprite after a dynamic batch and released when it changes.
    virtual uintptr_t GetBatchCacheHandle() { return 0; }
    // Queried before CPU skinning and dynamic batching and passed to the jobs.
    virtual uint32_t GetBatchCacheToken() { return 0; }
    virtual void ReleaseBatchCacheHandle(uintptr_t) {}

    // Draws whose vertices the shader makes up; no OpenGL ES 2.0 device can, so they do nothing.
    virtual void DrawWithoutGeometry(GfxPrimitiveType, int, int) {}
    virtual void DrawWithoutGeometryIndirect(GfxPrimitiveType, ComputeBufferID, int) {}
    // Targets compute and fragment programs write at random; none on OpenGL ES 2.0.
    virtual void SetRandomWriteTargetTexture(int, TextureID) {}
    virtual void SetRandomWriteTargetBuffer(int, ComputeBufferID) {}
    virtual void ClearRandomWriteTargets() {}

    // A cube or a sphere-like solid around a centre, through immediate mode.
    virtual void ImmediateShape(float x, float y, float z, float size, int shape);
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordEveryUnit(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(GfxImmediateMode mode) = 0;
    // Draws what was collected since ImmediateBegin.
    virtual void ImmediateEnd() = 0;

    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageView& image, int left, int bottom, int width, int height, int destX,
                               int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                       int height) = 0;
    // Makes programs and built-in parameters current right before a draw.
    virtual void BeforeDrawCall(bool immediateMode) = 0;

    virtual bool TexGenReadsPosition(int unit) const = 0;
    virtual bool TexGenReadsNormal(int unit) const = 0;
    virtual bool AnyTexGenReadsPosition() const = 0;
    virtual bool AnyTexGenReadsNormal() const = 0;

    // The renderer's block for the next draw, copied; the device applies it on top of a user
    // program's values and empties it after the draw.
    void SetMaterialProperties(const MaterialPropertyEntry* entries, size_t entryCount, const float* values,
                               size_t valueCount);
    const std::vector<MaterialPropertyEntry>& GetMaterialPropertyEntries() const { return m_PropertyEntries; }

    // Statistics of the current frame and the saved copy of them.
    virtual void ResetFrameStats() { m_Stats.ResetCounters(); }
    virtual void BeginStatsTiming();
    virtual void EndStatsTiming();
    virtual void SaveStats();
    virtual void RestoreStats();
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }

    // Drops and rebuilds the device's GPU objects after the context was replaced.
    virtual void RecreateResources() = 0;
    // Every listed buffer forgets its GPU buffers, in list order.
    void NotifyVBOs() { m_VBOList.NotifyAll(); }

    virtual RenderTextureFormat GetDefaultRTFormat() const { return 0; }
    virtual RenderTextureFormat GetDefaultHDRRTFormat() const { return 2; }
    virtual uintptr_t GetNativeTexturePointer(TextureID) const { return 0; }
    // The native texture a texture ID maps to, 0 when none.
    virtual uint32_t GetNativeTextureID(TextureID texture) const;
    virtual void InsertPluginEvent(int) {}
    // Compute buffer identifiers start at 1. Safe from any thread.
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID) {}

    // Values of the built-in shader parameters, written by the device, the render loop and the
    // shader runtime, kept between frames.
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    // Where the program last set for a stage reads the per-draw built-ins.
    const BuiltinShaderParamIndices& GetBuiltinParamIndices(ShaderType stage) const
    {
        return *m_BuiltinParamIndices[stage];
    }

    const GfxFogParams& GetFogParams() const { return m_FogParams; }
    bool IsThreadable() const { return m_Threadable; }
    int GetRenderer() const { return m_Renderer; }
    // Scripts' projection matrices are given unchanged when true.
    bool UsesOpenGLConventions() const { return m_UsesOpenGLConventions; }
    // Render textures report an offset of half a texel when true.
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    // Render textures are drawn the right way up, so their projection and texel height never flip.
    bool HasNoVerticalFlip() const { return m_NoVerticalFlip; }
    DepthBufferFormat GetCurrentDepthFormat() const { return m_CurrentDepthFormat; }
    // The render texture bound as target, null for the back buffer; kept for the texture code.
    RenderTexture* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    void SetActiveRenderTexture(RenderTexture* texture) { m_ActiveRenderTexture = texture; }

protected:
    // Shared state back to its start; a back end may call it again after its own construction.
    void ResetCommonState();
    // Makes "!!GLES" program text (after the prefix) into a program of this device.
    virtual GpuProgram* CreateGLESProgram(const std::string& source, ProgramOutputRecord& output) = 0;
    // Null goes back to the default table, in which every built-in is absent.
    void SetBuiltinParamIndices(ShaderType stage, const BuiltinShaderParamIndices* indices);
    VBOList& GetVBOList() { return m_VBOList; }
    const std::vector<float>& GetMaterialPropertyValues() const { return m_PropertyValues; }
    void ClearMaterialProperties();

    GfxFogParams m_FogParams;
    bool m_InsideFrame = false;
    bool m_Threadable = false; // set by GfxThreadableDevice, never reset
    int m_Renderer = 0;
    bool m_UsesOpenGLConventions = false;
    bool m_UsesHalfTexelOffset = false;
    bool m_NoVerticalFlip = false;
    DepthBufferFormat m_CurrentDepthFormat = kDepthFormatNone;

private:
    struct StaticBatch
    {
        // Meshes that did not fit the index buffer; drawn on their own at the end.
        struct Unbatched
        {
            const uint16_t* indices;
            uint32_t indexCount;
            uint32_t firstVertex;
            uint32_t vertexCount;
        };

        uint16_t* indexBuffer = nullptr;
        VertexChannelBindings bindings;
        uint32_t indexCount = 0;
        uint32_t vertexCount = 0;
        uint32_t objectCount = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        uint32_t firstVertex = 0xFFFFFFFFu;
        uint32_t vertexEnd = 0;
        bool active = false;
        std::vector<Unbatched> unbatched;
    };

    struct DynamicBatch
    {
        VertexChannelBindings bindings;
        uint32_t channelMask = 0;
        uint32_t maxVertices = 0;
        uint32_t indexCapacity = 0;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        uint32_t objectCount = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        uint32_t vertexStride = 0;
        uint8_t* vertexWrite = nullptr;
        uint16_t* indices = nullptr; // start of the chunk's index memory
        bool active = false;
    };

    void DestroyCommonState();
    bool ReserveDynamicBatchRoom(uint32_t vertexCount, uint32_t indexCount);
    void FinishBatchStats(uint32_t objectCount, uint32_t indexCount, uint32_t vertexCount, GfxPrimitiveType topology);

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    RenderTexture* m_ActiveRenderTexture = nullptr;
    const BuiltinShaderParamIndices* m_BuiltinParamIndices[kShaderTypeCount];
    BuiltinShaderParamIndices m_DefaultBuiltinParamIndices;
    int m_MaxBufferedFrames = 1;
    RenderSurfaceHandle m_BackBufferColor = nullptr;
    RenderSurfaceHandle m_BackBufferDepth = nullptr;
    VBOList m_VBOList;
    std::vector<MaterialPropertyEntry> m_PropertyEntries;
    std::vector<float> m_PropertyValues;
    StaticBatch m_StaticBatch;
    DynamicBatch m_DynamicBatch;
};

// Null before a device exists.
GfxDevice* CurrentGfxDevice();
void SetCurrentGfxDevice(GfxDevice* device);
bool IsGfxDeviceCreated();

// Primitives drawn from indexCount indices of a topology.
uint32_t GetPrimitiveCount(uint32_t indexCount, GfxPrimitiveType topology);
