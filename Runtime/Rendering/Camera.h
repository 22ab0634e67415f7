#pragma once
// The scene component that looks at the scene: the view settings stored with the scene, the cached
// view, projection and view-projection matrices, the render target, the per-layer cull distances
// and the camera's own one-frame draws. While enabled on an active game object it is listed by the
// camera registry. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/BitField.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/ShaderReference.h"

struct CullResults;
class Cubemap;
namespace Orvun
{
class Material;
}
class RenderLoop;
class RenderTexture;
class Transform;

// One colour or depth buffer of a target: its surface and the render texture it belongs to (null for
// the screen's).
struct CameraRenderBuffer
{
    RenderSurfaceHandle surface = nullptr;
    RenderTexture* texture = nullptr;
};

struct RectInt
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectInt& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
};

enum RenderingPath
{
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
};

enum TransparencySortMode
{
    kTransparencySortDefault = 0,
    kTransparencySortPerspective = 1,
    kTransparencySortOrthographic = 2,
};

// Bits of a camera render.
enum CameraRenderFlags
{
    // The post-render hooks run even when the camera is disabled.
    kRenderFlagScriptDriven = 1,
    kRenderFlagSetTargetAndViewport = 2,
    kRenderFlagPrepareImageFilters = 4,
    kRenderFlagDontRestore = 8,
    kRenderFlagSecondIntermediate = 16,
    // No OnPreRender, OnPostRender, flares, OnRenderObject nor GUI layer.
    kRenderFlagReplacementShader = 32,
};

enum CameraClearFlags
{
    kClearSkybox = 1,
    kClearSolidColor = 2,
    kClearDepthOnly = 3,
    kClearNothing = 4,
};

class Camera : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::Camera;
    static constexpr int kMaxColorSurfaces = 4;

    explicit Camera(MemoryLabel label);
    ~Camera() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    uint32_t GetSupportedMessageMask() const override { return kSupportsTransformChanged; }
    DECLARE_OBJECT_SERIALIZE(Camera)
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    static void InitializeClass();

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void ResetProjectionMatrix();
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCameraMatrix; }
    // The camera's projection with other clip distances, the cache untouched.
    Matrix4x4f CalculateProjectionMatrix(float nearPlane, float farPlane) const;
    // The near and far distances an explicit projection implies, else the stored ones.
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    // Marks the view and view-projection dirty, as a transform change does.
    void OnTransformChanged();

    // View settings.
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float fov);
    float GetNear() const { return m_NearClip; }
    void SetNear(float nearPlane);
    float GetFar() const { return m_FarClip; }
    void SetFar(float farPlane);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    bool IsImplicitAspect() const { return m_ImplicitAspect; }
    float GetDepth() const { return m_Depth; }
    // Re-joins the registry so that the camera's place in the depth order follows.
    void SetDepth(float depth);
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    int GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(int flags) { m_ClearFlags = flags; }
    const ColorRGBA& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBA& color) { m_BackGroundColor = color; }
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    bool GetHDR() const { return m_HDR; }
    // HDR is asked for, the device has its HDR render-texture format, and anti-aliasing is off or
    // the path is deferred lighting.
    bool GetUsesHDR() const;
    // The rendering path asked for (the player setting for -1) with the device's fallbacks:
    // deferred lighting to forward, forward to vertex lit.
    int CalculateRenderingPath() const;
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetUseOcclusionCulling() const { return m_OcclusionCulling; }
    void SetUseOcclusionCulling(bool use) { m_OcclusionCulling = use; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }

    // Viewport.
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    // The pixel rectangle in the target; with zeroOrigin the window rect's origin is left out.
    Rectf GetScreenViewportRect(bool zeroOrigin = true) const;
    void SetScreenViewportRect(const Rectf& pixels);

    // Targets.
    PPtr<RenderTexture> GetTargetTextureReference() const { return m_TargetTexture; }
    // Null when the reference does not resolve.
    RenderTexture* GetTargetTexture() const { return m_TargetTexture; }
    // The texture's colour and depth surfaces become the targets; null gives the back buffer's.
    void SetTargetTexture(RenderTexture* texture);
    // 1-4 colour buffers; mixing the screen with textures or sizes is refused with an error and
    // the previous targets stay.
    void SetTargetBuffers(const CameraRenderBuffer* colorBuffers, int colorCount, const CameraRenderBuffer& depthBuffer);
    int GetTargetColorSurfaceCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetColorSurface(int index) const { return m_TargetColorBuffer[index]; }
    RenderSurfaceHandle GetTargetDepthSurface() const { return m_TargetDepthBuffer; }
    // The texture of the target buffers while it holds every one of them; null otherwise.
    RenderTexture* GetTargetBuffersTexture() const;

    void SetReplacementShader(ShaderReference shader, const std::string& tag);
    ShaderReference GetReplacementShader() const { return m_ReplacementShader; }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }

    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    ImageFilters& GetImageFilters() { return m_ImageFilters; }

    // Takes the other camera's place (local scale, world position and rotation, layer) and its
    // settings; its HDR switch, one-frame draws and render state stay the camera's own.
    void CopyFrom(const Camera& other);

    // Culling.
    // Viewport, clip distances and field of view or size leave something to see.
    bool IsValidToRender() const;
    // The registry's cull: lights and shadows, plus occlusion when the camera uses it.
    void Cull(CullResults& results);
    void CustomCull(uint32_t cullFlags, CullResults& results, ShaderReference replacement = ShaderReference(),
                    const std::string& tag = std::string());
    void CalculateCullingParameters(CullResults& results, uint32_t cullFlags) const;

    // Rendering.
    void Render(CullResults& results, uint32_t renderFlags);
    // A script's render: culls and renders now, leaving the current camera, target, viewport and
    // matrices as they were unless asked not to.
    void StandaloneRender(uint32_t renderFlags, ShaderReference replacement = ShaderReference(),
                          const std::string& tag = std::string());
    void StandaloneCull(ShaderReference replacement, const std::string& tag, CullResults& results);
    // Target, viewport, matrices and the built-in shader values of this camera.
    void SetupRender(uint32_t renderFlags = 0);
    // Clears the render rectangle as the clear flags say; colourOnly keeps depth and stencil.
    void Clear(bool colorOnly = false);
    // The game object's enabled Skybox's material, else the render settings' one; null without.
    Orvun::Material* GetSkyboxMaterial() const;
    // Draws that skybox when the camera clears to its skybox.
    void RenderSkybox();
    // The lens flares, when the game object has an enabled FlareLayer.
    void RenderFlaresOfLayer();
    // Renders the faces of the mask (bit i face i) into a cube render texture, or through a
    // temporary texture into a cube map's pixels; false when the target or the device cannot.
    bool RenderToCubemap(RenderTexture* target, int faceMask);
    bool RenderToCubemap(Cubemap* target, int faceMask);
    bool NeedsIntermediateTexture() const;
    bool CanRenderToBackBuffer(bool intermediateNeeded) const;
    // Where this render draws: null for the back buffer.
    // The depth and depth-normals textures its depth texture mode asks for, drawn with the
    // replacement shaders before the scene; null when not drawn this render.
    void RenderDepthTextures(const CullResults& results);
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    bool GetUsesHDRNow() const { return m_UsesHDRNow; }
    RenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // Space conversions; screen space is in pixels from the bottom left of the target, viewport
    // space 0-1 across the pixel rectangle, and z the distance in front of the camera.
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* canProject = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Ray ScreenPointToRay(const Vector2f& point) const;
    Ray ViewportPointToRay(const Vector2f& point) const;
    Vector3f ViewportToCameraPoint(const Vector3f& point) const;
    float GetFarPlaneWorldWidth() const;

    Vector3f GetPosition() const;
    Transform* GetTransformComponent() const;

private:
    void ReleaseDepthTextures();
    // One of the depth textures into its slot and global property: false when none was drawn.
    bool RenderDepthTexture(const CullResults& results, RenderTexture*& slot, const char* shaderName, int format,
                            const ColorRGBA& clearColor, const char* globalName);
    void MarkProjectionDirty();
    void MarkViewDirty();
    bool HasExplicitAxisAlignedProjection() const;
    void CheckHDRSupport() const;
    void RejoinRegistry();
    void RejoinAfterTargetChange(bool wasOffscreen);
    bool TargetBuffersAreLive() const;
    // False when a receiver of the render's messages destroyed the camera.
    bool DoRender(CullResults& results, uint32_t renderFlags);
    void SetupBuiltinShaderValues();
    // copyInto: each face drawn into drawTarget is read back into that face of the cube map.
    bool RenderCubeFaces(RenderTexture* drawTarget, int faceMask, Cubemap* copyInto);

    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    PPtr<RenderTexture> m_TargetTexture;
    RenderSurfaceHandle m_TargetColorBuffer[kMaxColorSurfaces] = {};
    int m_TargetColorBufferCount = 1;
    RenderSurfaceHandle m_TargetDepthBuffer = nullptr;
    // Whose surfaces the target buffers are (none: the screen's), so that a surface is only
    // followed while its texture still holds it.
    PPtr<RenderTexture> m_TargetColorBufferTextures[kMaxColorSurfaces];
    PPtr<RenderTexture> m_TargetDepthBufferTexture;
    PPtr<RenderTexture> m_TargetBuffersOriginatedFrom;
    ShaderReference m_ReplacementShader;
    std::string m_ReplacementTag;
    IntermediateRenderers m_IntermediateRenderers;
    ImageFilters m_ImageFilters;
    std::unique_ptr<RenderLoop> m_RenderLoop;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;

    UInt32 m_ClearFlags = kClearSkybox;
    ColorRGBA m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    BitField m_CullingMask;
    uint32_t m_EventMask = ~0u;
    float m_Depth = 0.0f;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize = 5.0f;
    float m_FieldOfView = 60.0f;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    int m_RenderingPath = -1;
    float m_LayerCullDistances[32] = {};
    float m_Aspect = 1.0f;
    int m_TargetCubeFace = -1;
    int m_DepthTextureMode = 0;
    int m_TransparencySortMode = kTransparencySortDefault;
    mutable bool m_DirtyWorldToCameraMatrix = true;
    mutable bool m_DirtyProjectionMatrix = true;
    mutable bool m_DirtyWorldToClipMatrix = true;
    bool m_ImplicitWorldToCameraMatrix = true;
    bool m_ImplicitProjectionMatrix = true;
    bool m_ImplicitAspect = true;
    bool m_Orthographic = false;
    bool m_OcclusionCulling = true;
    bool m_LayerCullSpherical = false;
    bool m_ClearStencilAfterLightingPass = false;
    bool m_HDR = false;
    bool m_UsesHDRNow = false;
    bool m_IsRendering = false;
};

// The quality level's anti-aliasing samples; 0 without quality settings.
int CurrentAntiAliasing();
// RectfToRectInt: x, y rounded; width and height so that the far edges round the same way.
RectInt RectfToRectInt(const Rectf& rect);
// Six normalized frustum planes of a world-to-clip matrix: left, right, bottom, top, near, far.
void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane planes[6]);
Plane ExtractProjectionNearPlane(const Matrix4x4f& worldToClip);
// The camera's pixel rectangle with zero origin; without a camera the registry's window size.
Rectf GetCameraScreenRect(const Camera* camera);
