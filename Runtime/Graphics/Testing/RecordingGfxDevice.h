/*
 * Sorts what a test can ask about into two kinds of state: logs that grow, such as call names,
 * clears, grabs and uploads, and current values, such as the matrices, viewport and scissor, which
 * a later set overwrites. State sets tie into the call log, since their records hold its length at
 * that moment. The dynamic vertex buffer is a member of the device with its own logs, and it reads
 * the matrices through the pointer given to SetDevice. The log getters return references to the
 * live vectors, so copy what must outlast a clear or further recording.
 */
#pragma once
// A graphics device that draws nothing and records what it is asked, with buffers and a GPU
// program of the same kind, so that the tests of every module that draws can check the calls.
// State objects come from the same caches a real device uses.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Graphics/GfxStateCache.h"
#include "Runtime/Graphics/GfxThreadableDevice.h"

// A program made from "!!GLES" text; keeps the text after the prefix.
class RecordingGpuProgram : public GpuProgramGL
{
public:
    explicit RecordingGpuProgram(const std::string& source);
};

// Keeps the vertex data as a BufferedVBO does; draws are recorded.
class RecordingVBO : public BufferedVBO
{
public:
    // The indices are held by value, so a record outlives the array the caller drew from.
    struct Draw
    {
        std::vector<uint16_t> indices;
        GfxPrimitiveType topology;
        uint32_t firstVertex;
        // DrawCustomIndexed is handed this value, while DrawVBO has no such argument.
        uint32_t vertexEnd;
        uint32_t vertexCount;
    };

    void DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexEnd,
                           uint32_t vertexCount) override;
    // Only counts the call. The stored indices stay, so a draw made afterwards still finds them,
    // in line with IsVertexBufferLost answering false.
    void ForgetBuffers() override { ++m_ForgetCount; }
    void UpdateVertexData(const VertexData& data) override { BufferAllVertexData(data); }
    // Replaces the old indices entirely with a copy, so the caller may free its array afterwards.
    // The count is in elements, not bytes, because it is added to the pointer: a count of 6 leaves
    // 6 entries, and a count of 0 leaves the vector empty.
    void UpdateIndexData(const IndexData& data) override { m_Indices.assign(data.indices, data.indices + data.count); }
    // Draws from the indices stored by UpdateIndexData, so that call must come first. The start is
    // given in bytes while the stored elements are 16 bits wide: byte 12 is element 6.
    void DrawVBO(const VertexChannelBindings& bindings, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override;
    bool IsVertexBufferLost() const override { return false; }

    const std::vector<Draw>& GetDraws() const { return m_Draws; }
    int GetForgetCount() const { return m_ForgetCount; }

private:
    std::vector<Draw> m_Draws;
    std::vector<uint16_t> m_Indices;
    int m_ForgetCount = 0;
};

// Chunks live in memory of its own; each draw keeps a copy of what the chunk held.
class RecordingDynamicVBO : public DynamicVBO
{
public:
    // The sizes here are upper limits. The counts really filled are told later, through
    // ReleaseChunk.
    struct ChunkRequest
    {
        uint32_t channelMask;
        uint32_t maxVertices;
        uint32_t maxIndices;
        DynamicVBORenderMode mode;
    };
    struct Draw
    {
        // Raw bytes without a stride or channel mask, so the layout has to be known from the
        // request. Requests and draws are separate lists, and the same position in both belongs
        // together only while each chunk asked for is drawn exactly once.
        std::vector<uint8_t> vertexBytes;
        std::vector<uint16_t> indices;
        uint32_t vertexCount;
        DynamicVBORenderMode mode;
        // The device's matrices at the draw.
        Matrix4x4f world, view, projection;
    };

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, DynamicVBORenderMode mode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t vertexCount, uint32_t indexCount) override;
    // Takes no counts, so it depends on those left by ReleaseChunk. The order is GetChunk, fill,
    // ReleaseChunk, DrawChunk.
    void DrawChunk(const VertexChannelBindings& bindings) override;

    // The next GetChunk answers false, as a dynamic buffer with no room does.
    void RefuseNextChunk() { m_RefuseNext = true; }
    const std::vector<ChunkRequest>& GetRequests() const { return m_Requests; }
    const std::vector<Draw>& GetDraws() const { return m_Draws; }
    // Empties the two logs and nothing else. The chunk memory, the released counts and a pending
    // refusal stay, so it can be called between a release and its draw. References to single
    // requests or draws taken earlier are dangling after it.
    void ForgetDraws()
    {
        m_Requests.clear();
        m_Draws.clear();
    }

    // The device whose matrices each draw records.
    void SetDevice(const GfxDevice* device) { m_Device = device; }

private:
    // Borrowed, not owned, and null until SetDevice. The device must live as long as chunks are
    // drawn from this buffer.
    const GfxDevice* m_Device = nullptr;
    std::vector<ChunkRequest> m_Requests;
    std::vector<Draw> m_Draws;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    uint32_t m_VertexStride = 0;
    uint32_t m_ReleasedVertices = 0;
    uint32_t m_ReleasedIndices = 0;
    bool m_Lent = false;
    bool m_RefuseNext = false;
};

// Surfaces and the dynamic buffer are members, so handles and references to them end with the
// device. A test must not keep them longer.
class RecordingGfxDevice : public GfxThreadableDevice
{
public:
    // A render surface handed out, with what it was made from; the handle points at it.
    struct Surface
    {
        bool color;
        TextureID texture;
        int width;
        int height;
        // CreateRenderDepthSurface is given no dimension, so for a depth surface this is not
        // something the caller chose.
        int dimension;
        uint32_t createFlags;
        // Check color before reading this: the same number means one thing as a
        // RenderTextureFormat and another as a DepthBufferFormat.
        int format; // colour or depth format
        int samples;
        // A flag on the record, so that a destroyed surface can still be examined and told from
        // the live ones.
        bool destroyed = false;
        std::vector<uint32_t> setFlags;
    };
    struct Grab
    {
        RenderSurfaceHandle color;
        RenderSurfaceHandle depth;
        int x, y, width, height;
    };

    // What ImmediateBegin to ImmediateEnd collected.
    struct ImmediateDraw
    {
        GfxImmediateMode mode;
        // The three vectors run in parallel: entry i of each belongs to vertex i. One normal set
        // before three vertices therefore appears three times in normals. Colours have no vector
        // here, so they cannot be checked through this record.
        std::vector<Vector3f> vertices;
        std::vector<Vector3f> normals; // the current normal of each vertex
        std::vector<Vector3f> texCoords; // the current every-unit texture coordinate of each vertex
    };

    // One UploadTexture2D with a copy of the mip chain it was given.
    struct TextureUpload
    {
        TextureID texture;
        int dimension;
        int width;
        int height;
        TextureFormat format;
        int mipCount;
        uint32_t uploadFlags;
        int skipMipLevels;
        int colorSpace;
        // Owned by the record, so it stays readable once the uploader frees its memory. A whole
        // chain for a 4x4 image at 4 bytes a pixel with 3 levels takes 64 + 16 + 4 = 84 bytes.
        std::vector<uint8_t> data;
    };
    struct TextureParams
    {
        TextureID texture;
        int dimension;
        int filter;
        int wrap;
        int anisoLevel;
        bool hasMipMap;
    };

    explicit RecordingGfxDevice(int renderer = kGfxRendererOpenGLES20Mobile);

    const std::vector<TextureUpload>& GetTextureUploads() const { return m_TextureUploads; }
    const std::vector<TextureParams>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<TextureID>& GetDeletedTextures() const { return m_DeletedTextures; }
    // Null for a handle this device did not make.
    const Surface* FindSurface(RenderSurfaceHandle handle) const;
    // Useful as a leak check when read before and after some work: two surfaces made and one
    // destroyed leave it one higher.
    size_t GetLiveSurfaceCount() const;
    const std::vector<Grab>& GetGrabs() const { return m_Grabs; }
    // Surface creation answers null while set, as a device out of memory does.
    void RefuseSurfaces(bool refuse) { m_RefuseSurfaces = refuse; }
    void ClearTextureRecords();
    // Runs inside every UploadTexture2D, after it was recorded.
    void SetUploadHook(std::function<void()> hook) { m_UploadHook = std::move(hook); }
    // Runs whenever a pass makes its programs current, after it was recorded.
    void SetProgramsHook(std::function<void()> hook) { m_ProgramsHook = std::move(hook); }

    // Each ReadbackImage's rectangle (left, bottom, width, height, destination x, y). The read
    // fills destination row j of the rectangle with bytes of value 1 + the source row's index.
    const std::vector<std::array<int, 6>>& GetReadbacks() const { return m_Readbacks; }

    struct ClearCall
    {
        uint32_t flags;
        ColorRGBA color;
        float depth;
        int stencil;
        // The scissor is copied into the record because the device's own values change with later
        // calls. While this is false the rectangle did not limit the clear.
        bool scissored;
        GfxRectInt scissor;
    };
    const std::vector<ClearCall>& GetClears() const { return m_Clears; }

    // Each Set...State of a kind: the state's description, the stencil reference (0 for the other
    // kinds) and where it fell among the calls (the size of GetCalls before it).
    template <class Desc>
    struct StateSet
    {
        // A copy of the description, so the record does not depend on the state object it came
        // from.
        Desc desc;
        int reference;
        size_t callIndex;
    };
    using StencilSet = StateSet<StencilStateDesc>;
    const std::vector<StencilSet>& GetStencilSets() const { return m_StencilSets; }
    const std::vector<StateSet<BlendStateDesc>>& GetBlendSets() const { return m_BlendSets; }
    // Raster states have no such list, so their descriptions cannot be read back this way.
    const std::vector<StateSet<DepthStateDesc>>& GetDepthSets() const { return m_DepthSets; }

    // The operations called, by name, in order.
    const std::vector<std::string>& GetCalls() const { return m_Calls; }
    // A misspelt name gives zero just as an operation that was not called does, so a check that
    // expects zero proves nothing unless the name is spelt exactly as recorded.
    int CountCalls(const std::string& name) const;
    // Empties only the names. State sets recorded earlier keep their callIndex, which then refers
    // to the old log: a set stored with index 7 has nothing to do with entry 7 of the new one.
    void ClearCalls() { m_Calls.clear(); }
    // Everything recorded so far goes, as a long run that checks nothing of it needs.
    void ForgetRecords();

    // The last ambient, the fixed-function lights as last set, and the first light DisableLights
    // turned off.
    const ColorRGBA& GetAmbient() const { return m_Ambient; }
    const std::map<int, GfxVertexLight>& GetVertexLights() const { return m_VertexLights; }
    // After DisableLights(2) this is 2: lights 0 and 1 are on, and those from 2 upwards are off.
    // Read the light map together with it.
    int GetEnabledLightCount() const { return m_EnabledLightCount; }

    const std::vector<ImmediateDraw>& GetImmediateDraws() const { return m_ImmediateDraws; }
    // The same object GetDynamicVBO returns, but with its recording type, so that a test can reach
    // the logs and RefuseNextChunk without a cast.
    RecordingDynamicVBO& GetRecordingDynamicVBO() { return m_DynamicVBO; }
    NormalizationMode GetNormalizationMode() const { return m_NormalizationMode; }
    bool GetBackfaceFlip() const { return m_Backface; }
    void SetTexGenReads(bool position, bool normal);
    // The number of entries in the cache, not of CreateBlendState calls, so a description found
    // there again leaves it unchanged.
    size_t GetBlendStateCount() const { return m_BlendStates.Size(); }

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil) override;
    // Leaves only its name in the log. The topology and counts are dropped, so a test can check
    // that it was called and when, but not with what.
    void DrawWithoutGeometry(GfxPrimitiveType, int, int) override { Record("DrawWithoutGeometry"); }
    void DrawWithoutGeometryIndirect(GfxPrimitiveType, ComputeBufferID, int) override
    {
        Record("DrawWithoutGeometryIndirect");
    }
    // Stores the value without adding to the call log, as SetSRGBWrite, SetWireframe and the
    // inline setters for tests do. Check it through its getter, since CountCalls will not find it.
    void SetFlipProjection(bool flip) override { m_FlipProjection = flip; }
    bool GetFlipProjection() const override { return m_FlipProjection; }
    const DeviceBlendState* CreateBlendState(const BlendStateDesc& state) override;
    const DeviceDepthState* CreateDepthState(const DepthStateDesc& state) override;
    const DeviceStencilState* CreateStencilState(const StencilStateDesc& state) override;
    const DeviceRasterState* CreateRasterState(const RasterStateDesc& state) override;
    // The reference in a blend record is 0, so alphaRef cannot be read from GetBlendSets.
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetUserFrontFaceFlip(bool flip) override;
    void SetWireframe(bool wire) override { m_Wireframe = wire; }
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& outMatrix) override;
    // This and the next two return references to the members, so a matrix held by reference
    // changes with the next set. Copy it to compare before and after.
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    // Hands back the very matrix GetProjectionMatrix gives, with no conversion between them, so a
    // test can expect the two to be equal.
    const Matrix4x4f& GetDeviceFormProjection() override { return m_Projection; }
    void SetNormalModeAndFlip(NormalizationMode mode, bool backface) override;

    void SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse, const ColorRGBA& specular,
                     const ColorRGBA& emissive, float shininess) override;
    void SetColor(const ColorRGBA& color) override;
    void SetViewport(int x, int y, int width, int height) override;
    GfxRectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    // Gives the stored rectangle even while the scissor is disabled, so ask IsScissorEnabled
    // before relying on it.
    GfxRectInt GetScissorRect() const override { return m_Scissor; }

    TextureCombinersHandle CreateTextureCombiners(int count, const ShaderLab::TextureStage* const* stages,
                                                  const ShaderPropertySource* properties,
                                                  bool hasVertexColorOrLighting, bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle combiners, const ShaderPropertySource* properties) override;
    void SetTexture(ShaderType stage, int unit, int samplerUnit, TextureID texture, TextureDimension dimension,
                    float mipBias) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
                          TextureWrapMode wrap, int anisoLevel, bool hasMipMap) override;
    void SetTextureTransform(int unit, TextureDimension dimension, TexGenMode texGen, bool identity,
                             const Matrix4x4f& matrix) override;
    void SetTextureName(TextureID texture, const char* name) override;

    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(ShaderLab::SubProgram* subProgram) override;
    void SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* textures,
                                       const Vector4f* colors) override;
    // Each array needs kShaderTypeCount entries, one for each stage. The bounds written here are
    // not enforced, because array parameters are plain pointers to the compiler, and a shorter
    // array would be read past its end.
    void SetShadersThreadable(GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParameters* params[kShaderTypeCount],
                              const uint8_t* paramsBuffer[kShaderTypeCount]) override;
    void CreateShaderParameters(ShaderLab::SubProgram* program, FogMode fogMode) override;

    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const ColorRGBA& ambient) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    // No member of this class tracks the buffers made, so the caller has to hand each one back to
    // DeleteVBO.
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override { return m_DynamicVBO; }

    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, TextureDimension dimension,
                                                 uint32_t createFlags, RenderTextureFormat format,
                                                 int samples) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, uint32_t createFlags,
                                                 DepthBufferFormat depthFormat, int samples) override;
    // The handle comes by reference, so the caller's variable can be changed here, but other
    // copies of the handle cannot.
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                          int mipLevel, int cubeFace) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepMask) override;

    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int width, int height,
                         TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int mipLevel, int x, int y, int width,
                                int height, TextureFormat format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize, int size, TextureFormat format,
                           int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int width, int height, int depth,
                         TextureFormat format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;

    bool SkipsLoopFrameReset() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return m_ValidState; }
    // A lost device answers false.
    void SetValidState(bool valid) { m_ValidState = valid; }
    void FinishRendering() override;

    // A vertex takes the normal and texture coordinate current at this call, so set them first. A
    // normal set after the vertex applies only from the next one on.
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordEveryUnit(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxImmediateMode mode) override;
    void ImmediateEnd() override;

    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    // The fill makes a shifted or flipped read visible: with bottom 2 and height 3 the destination
    // rows hold the bytes 3, 4 and 5. Counting from 1 keeps source row 0 apart from an image
    // cleared to zero. Source row 255 would need 256, which a byte cannot hold, so keep test
    // images below that height.
    bool ReadbackImage(ImageView& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall(bool immediateMode) override;

    // The unit is ignored: one flag answers for all units and for the Any form below. A case where
    // unit 0 reads positions and unit 1 does not cannot be set up.
    bool TexGenReadsPosition(int) const override { return m_TexGenReadsPosition; }
    bool TexGenReadsNormal(int) const override { return m_TexGenReadsNormal; }
    bool AnyTexGenReadsPosition() const override { return m_TexGenReadsPosition; }
    bool AnyTexGenReadsNormal() const override { return m_TexGenReadsNormal; }

    void RecreateResources() override;

protected:
    GpuProgram* CreateGLESProgram(const std::string& source, ProgramOutputRecord& output) override;

private:
    // The text is copied into a std::string, so the name need not outlive the call. It must not be
    // null, because building a string from a null pointer is undefined.
    void Record(const char* name) { m_Calls.push_back(name); }
    template <class Desc, class State>
    void RecordState(std::vector<StateSet<Desc>>& sets, const State* state, int reference, const char* name)
    {
        // The size must be taken before Record adds the name. With 5 names logged, the set gets
        // index 5 and its own name lands at entry 5; in the other order the index would point one
        // past it. A null state is stored as a default description, so the record looks the same
        // as for a state made from one.
        sets.push_back({state ? state->sourceState : Desc(), reference, m_Calls.size()});
        Record(name);
    }
    RenderSurfaceHandle MakeSurface(const Surface& surface);

    std::vector<std::string> m_Calls;
    std::vector<ClearCall> m_Clears;
    std::vector<StencilSet> m_StencilSets;
    std::vector<StateSet<BlendStateDesc>> m_BlendSets;
    std::vector<StateSet<DepthStateDesc>> m_DepthSets;
    bool m_ValidState = true;
    std::vector<std::array<int, 6>> m_Readbacks;
    ColorRGBA m_Ambient = ColorRGBA(0, 0, 0, 0);
    std::map<int, GfxVertexLight> m_VertexLights;
    int m_EnabledLightCount = 0;
    GfxStateCache<BlendStateDesc, DeviceBlendState> m_BlendStates;
    GfxStateCache<DepthStateDesc, DeviceDepthState> m_DepthStates;
    GfxStateCache<StencilStateDesc, DeviceStencilState> m_StencilStates;
    GfxStateCache<RasterStateDesc, DeviceRasterState> m_RasterStates;
    Matrix4x4f m_World = Matrix4x4f::identity;
    Matrix4x4f m_View = Matrix4x4f::identity;
    Matrix4x4f m_Projection = Matrix4x4f::identity;
    NormalizationMode m_NormalizationMode = kNormalizationDisabled;
    bool m_Backface = false;
    bool m_FlipProjection = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_ScissorEnabled = false;
    bool m_TexGenReadsPosition = false;
    bool m_TexGenReadsNormal = false;
    GfxRectInt m_Viewport = {0, 0, 0, 0};
    GfxRectInt m_Scissor = {0, 0, 0, 0};
    // Only one colour target is remembered, though SetRenderTargets takes a count, so this member
    // cannot tell what the further targets were.
    RenderSurfaceHandle m_ActiveColor = nullptr;
    RenderSurfaceHandle m_ActiveDepth = nullptr;
    // Each surface has its own heap allocation because handles point straight at it. Held by
    // value, the surfaces would move when the vector grows and earlier handles would dangle. The
    // unique_ptr also keeps the device from being copied, which would leave two devices sharing
    // the same handles.
    std::vector<std::unique_ptr<Surface>> m_Surfaces;
    std::vector<Grab> m_Grabs;
    bool m_RefuseSurfaces = false;
    RecordingDynamicVBO m_DynamicVBO;
    std::vector<ImmediateDraw> m_ImmediateDraws;
    std::vector<TextureUpload> m_TextureUploads;
    std::vector<TextureParams> m_TextureParams;
    std::vector<TextureID> m_DeletedTextures;
    // Empty until a test sets it. Calling an empty std::function throws, so test it before the
    // call. A hook that calls back into the device appends to the same logs, which can move their
    // elements, so hold no reference to an entry across the call.
    std::function<void()> m_UploadHook;
    std::function<void()> m_ProgramsHook;
    ImmediateDraw m_Immediate;
    // Kept outside m_Immediate because the value is current state and not part of one draw. A
    // vertex sent before any normal was set gets (0, 0, 0).
    Vector3f m_ImmediateNormal = {0, 0, 0};
    Vector3f m_ImmediateTexCoord = {0, 0, 0};
    // Needed because m_Immediate exists all the time and cannot itself show whether a draw is
    // being collected.
    bool m_ImmediateOpen = false;
};
