#pragma once
// The graphics device on OpenGL ES 2.0. It shadows the GL state it sets (DeviceStateGLES20) and
// calls GL only when a value changes; every GL call goes through gGL.

#include <memory>
#include <vector>

#include "Runtime/Graphics/GLES20/DeviceStateGLES20.h"
#include "Runtime/Graphics/GLES20/FixedFunctionStateGLES20.h"
#include "Runtime/Graphics/GfxStateCache.h"
#include "Runtime/Graphics/GfxThreadableDevice.h"

struct GLES20PlatformInfo;
class FixedFunctionProgramCacheGLES20;
class DynamicGLES2VBO;
class RenderSurfacesGLES20;
class UniformValueCache;
class GlslGpuProgramGLES20;

// The translated GL values kept with each state object.
struct DeviceDepthStateGLES20 : DeviceDepthState
{
    GLenum depthFunc;
};
struct DeviceStencilStateGLES20 : DeviceStencilState
{
    GLenum stencilFuncFront, stencilFailOpFront, stencilZFailOpFront, stencilPassOpFront;
    GLenum stencilFuncBack, stencilFailOpBack, stencilZFailOpBack, stencilPassOpBack;
};

class GfxDeviceGLES20 : public GfxThreadableDevice
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    // The device lives in the device's memory, 16-byte aligned.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil) override;
    void SetFlipProjection(bool) override {}
    bool GetFlipProjection() const override { return false; }

    const DeviceBlendState* CreateBlendState(const BlendStateDesc& state) override;
    const DeviceDepthState* CreateDepthState(const DepthStateDesc& state) override;
    const DeviceStencilState* CreateStencilState(const StencilStateDesc& state) override;
    const DeviceRasterState* CreateRasterState(const RasterStateDesc& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() const override { return false; }
    void SetUserFrontFaceFlip(bool flip) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& outMatrix) override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_WorldMatrix; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_ProjectionMatrix; }
    const Matrix4x4f& GetDeviceFormProjection() override { return GetProjectionMatrix(); }
    void SetNormalModeAndFlip(NormalizationMode mode, bool backface) override;

    void SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse, const ColorRGBA& specular,
                     const ColorRGBA& emissive, float shininess) override;
    void SetColor(const ColorRGBA& color) override;
    void SetViewport(int x, int y, int width, int height) override;
    GfxRectInt GetViewport() const override { return m_State.viewport; }
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_State.scissor == 1; }
    GfxRectInt GetScissorRect() const override { return m_State.scissorRect; }

    TextureCombinersHandle CreateTextureCombiners(int count, const ShaderLab::TextureStage* const* stages,
                                                  const ShaderPropertySource* properties,
                                                  bool hasVertexColorOrLighting, bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle combiners, const ShaderPropertySource* properties) override;
    void SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* textures,
                                       const Vector4f* colors) override;

    void SetTexture(ShaderType stage, int unit, int samplerUnit, TextureID texture, TextureDimension dimension,
                    float mipBias) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
                          TextureWrapMode wrap, int anisoLevel, bool hasMipMap) override;
    // The texture bound on unit 0 with unit 0 active, for the calls that change a texture through
    // the active unit's binding (uploads, parameters, copies, mipmaps): SetTexture skips a texture
    // unit 0 already holds without making unit 0 active, and those calls would change whatever
    // another unit holds.
    void BindTextureForChange(TextureID texture, TextureDimension dimension);
    void SetTextureTransform(int unit, TextureDimension dimension, TexGenMode texGen, bool identity,
                             const Matrix4x4f& matrix) override;
    void SetTextureName(TextureID, const char*) override {}

    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(ShaderLab::SubProgram* subProgram) override;
    void SetShadersThreadable(GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParameters* params[kShaderTypeCount],
                              const uint8_t* paramsBuffer[kShaderTypeCount]) override;
    void CreateShaderParameters(ShaderLab::SubProgram* program, FogMode fogMode) override;

    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const ColorRGBA& ambient) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;

    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, TextureDimension dimension,
                                                 uint32_t createFlags, RenderTextureFormat format,
                                                 int samples) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, uint32_t createFlags,
                                                 DepthBufferFormat depthFormat, int samples) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                          int mipLevel, int cubeFace) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}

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
    uintptr_t GetNativeTexturePointer(TextureID texture) const override;

    bool SkipsLoopFrameReset() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override { return true; }
    void FinishRendering() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordEveryUnit(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxImmediateMode mode) override;
    void ImmediateEnd() override;

    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageView& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall(bool immediateMode) override;

    bool TexGenReadsPosition(int unit) const override;
    bool TexGenReadsNormal(int unit) const override;
    bool AnyTexGenReadsPosition() const override;
    bool AnyTexGenReadsNormal() const override;

    void RecreateResources() override;

    DynamicGLES2VBO& GetDynamicGLES2VBO();
    RenderSurfacesGLES20& GetRenderSurfaces() { return *m_Surfaces; }
    // The bound framebuffer, with an RGBA8 colour and a packed depth-stencil renderbuffer, becomes
    // the back buffer.
    void UseBoundFramebufferAsBackBuffer(GLuint colorRenderbuffer, GLuint depthStencilRenderbuffer, int width,
                                         int height);
    RenderSurfaceHandle CreateBackbufferColorSurface(RenderSurfaceHandle previous, uint32_t texture,
                                                     uint32_t renderbuffer, int width, int height,
                                                     bool fullColor) override;
    RenderSurfaceHandle CreateBackbufferDepthSurface(RenderSurfaceHandle previous, uint32_t renderbuffer, int width,
                                                     int height, bool depth24) override;
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    // What the buffer object about to draw tells the fixed-function key.
    void SetDrawPrimitiveType(GfxPrimitiveType type) { m_DrawPrimitive = type; }
    void SetDrawColorFormatFlag(bool fromColorChannel) { m_DrawColorFromChannel = fromColorChannel; }
    // The key of the generated program the next fixed-function draw uses.
    FixedFunctionStateGLES20 MakeFixedFunctionState() const;

    // The GL name of a texture ID, created on first need.
    GLuint GetOrCreateGLTextureName(TextureID texture);
    // glUseProgram only when the program differs from the current one.
    void UseGLProgram(GLuint program);
    // The platform layer switched the depth test off behind the device's back.
    void DisableDepthTestForPlatform();

    const DeviceStateGLES20& GetState() const { return m_State; }
    FixedFunctionProgramCacheGLES20& GetFixedFunctionPrograms() { return *m_FixedFunctionPrograms; }
    // The GLSL program the last SetShadersThreadable made active, or null.
    GlslGpuProgramGLES20* GetActiveProgram() const { return m_ActiveProgram; }

protected:
    GpuProgram* CreateGLESProgram(const std::string& source, ProgramOutputRecord& output) override;

private:
    struct ImmediateVertexGLES20
    {
        Vector3f position;
        Vector3f normal;
        uint32_t color = 0; // red in the low byte
        Vector3f texCoords[kGLES20TextureUnitCount];
    };
    static_assert(sizeof(ImmediateVertexGLES20) == 124, "immediate vertices are drawn with a 124-byte stride");

    void ApplyFrontFace();
    void SetAlphaTest(int function, float alphaRef);
    void UpdateTexGenMasks(int unit);
    Matrix4x4f GetTextureMatrix(int unit, const Matrix4x4f& worldView) const;
    void ApplyMaterialProperties(UniformValueCache& cache);
    bool ActiveTargetHasColor() const;
    bool ActiveTargetIsMultisampled() const;
    // The framebuffers used for resolves and grabs, made on first use.
    GLuint GetHelperFramebuffer(int index);

    DeviceStateGLES20 m_State;

    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix; // as set; the built-in value is the device form
    Matrix4x4f m_WorldViewMatrix;
    uint32_t m_MatrixDirty = 0; // bit 0 world, bit 1 view, bit 2 projection

    GfxStateCache<BlendStateDesc, DeviceBlendState> m_BlendStates;
    GfxStateCache<DepthStateDesc, DeviceDepthStateGLES20> m_DepthStates;
    GfxStateCache<StencilStateDesc, DeviceStencilStateGLES20> m_StencilStates;
    GfxStateCache<RasterStateDesc, DeviceRasterState> m_RasterStates;

    GfxImmediateMode m_ImmediateMode = kImmediateTriangles;
    ImmediateVertexGLES20 m_ImmediateCurrent;
    std::vector<ImmediateVertexGLES20> m_ImmediateVertices;

    GlslGpuProgramGLES20* m_ActiveProgram = nullptr;
    const GpuProgramParameters* m_ActiveParameters = nullptr;
    std::vector<uint8_t> m_ActiveParameterBuffer;

    std::unique_ptr<FixedFunctionProgramCacheGLES20> m_FixedFunctionPrograms;
    std::unique_ptr<DynamicGLES2VBO> m_DynamicVBO;
    std::unique_ptr<RenderSurfacesGLES20> m_Surfaces;
    GLuint m_HelperFramebuffers[2] = {}; // draw, read
    GfxPrimitiveType m_DrawPrimitive = kPrimitiveTriangles;
    bool m_DrawColorFromChannel = false;
};

// The platform layer's present, which the device's PresentFrame calls; set before the device is
// made. Without one, presenting reports that it is unavailable.
void SetGLES20PlatformPresent(void (*present)());
// The platform layer's answer whether the back buffer is multisampled; without one it is not.
void SetGLES20BackBufferMultisampled(bool (*multisampled)());

// Fills gGraphicsCaps from the current OpenGL ES 2.0 context and makes the device. The platform
// layer calls it once its context is current.
GfxDeviceGLES20* CreateGLES20Device(const GLES20PlatformInfo& platform);
