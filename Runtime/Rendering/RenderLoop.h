#pragma once
// A camera's render loop: every visible node and material slot becomes one record, the records are
// split at the last opaque queue into an opaque and a transparent list, and the loop of the
// rendering path draws each list in its queue range. Also the sort keys the loops apply to their
// records and pass entries. Main thread only, inside one camera render.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Serialize/SerializeTypes.h"
#include "Runtime/Core/Utilities/SlotTable.h"
#include "Runtime/Graphics/RenderBatcher.h"

class Camera;
class RenderTexture;
class Shader;
struct CullResults;
struct VisibleNode;
namespace Orvun
{
class Material;
}

// The last queue drawn with the opaque list.
constexpr int kLastOpaqueQueue = 2500;
constexpr int kTransparentQueueStart = kLastOpaqueQueue + 1;
constexpr int kQueueRangeEnd = 5000;

struct RenderObjectData
{
    Orvun::Material* material = nullptr;
    SInt16 queue = 0;
    SInt16 subset = 0;
    // -1: the loop chooses; otherwise fixed by a replacement shader.
    SInt16 subshader = -1;
    SInt16 materialSlot = 0;
    UInt16 lightmapIndex = 255;
    int staticBatchIndex = 0;
    // Larger is nearer the camera.
    float sortDistance = 0.0f;
    float viewDepth = 0.0f;
    const VisibleNode* node = nullptr;
    Shader* shader = nullptr;
    // Low 16 bits the sorting layer value, high 16 bits the sorting order.
    UInt32 sortingKey = 0;
};
typedef std::vector<RenderObjectData> RenderObjectList;

// One drawn shader pass of a record, as the forward and vertex-lit loops sort them. Pass word:
// bits 0-7 the pass index; the forward loop's first-pass bit is bit 24, the vertex-lit loop's 16.
struct RenderPassEntry
{
    int recordIndex = 0;
    UInt32 passWord = 0;
};

class RenderLoop;

// The drawing of one list by a rendering path's loop, and the steps between the two lists: each
// entry is filled by the module that builds that loop; an empty one draws nothing.
// opaque: the list is the opaque one (0 up to the transparent queues).
typedef void (*RenderLoopDrawList)(RenderLoop& loop, RenderObjectList& list, bool opaque);

#define ORVUN_RENDER_LOOP_SERVICES_SLOTS(SLOT)          \
    SLOT(Rendering, RenderLoopDrawList, prePass)        \
    SLOT(Rendering, RenderLoopDrawList, forward)        \
    SLOT(Rendering, RenderLoopDrawList, vertexLit)      \
    SLOT(Skybox, void (*)(Camera& camera), renderSkybox)    \
    /* The batch drawer of particle system renderers, which live above the loops. */ \
    SLOT(Particles, RenderBatcher::BatchDrawFunction, drawParticleBatch) \
    /* The camera's GUI layer draws the screen-space GUI elements after the camera's picture. */ \
    SLOT(GUI, void (*)(Camera& camera), renderGUILayer)

struct RenderLoopServices
{
    typedef RenderLoopDrawList DrawList;
    ORVUN_RENDER_LOOP_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};
RenderLoopServices& GetRenderLoopServices();
// The batch drawers of the scene's mesh, sprite and particle renderers.
RenderBatcher::BatchDrawers GetSceneBatchDrawers();

class RenderLoop
{
public:
    static constexpr int kMaxReleasedTextures = 8;

    explicit RenderLoop(Camera& camera) : m_Camera(camera) {}
    ~RenderLoop();
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    // renderingPath: 0 vertex lit, 1 forward, 2 deferred lighting. False when an image filter's
    // script destroyed the camera, and this loop with it.
    bool DoRenderLoop(int renderingPath, CullResults& cullResults, bool skipRenderables);
    void Prepare(bool skipRenderables, bool hasReplacementShader);
    // The camera's image filters after the opaque queues or at the end, into the final target
    // (null: the screen). False when a filter's script destroyed the camera.
    bool RunImageFilters(RenderTexture* finalTarget, bool afterOpaque);
    // Returns the registered temporary textures and the image filters' intermediates to the pool.
    void Cleanup();
    // Registers a temporary texture to go back to the pool at clean-up; one past the list's room
    // goes back at once instead of being lost.
    void ReleaseAtCleanup(RenderTexture* texture);

    Camera& GetCamera() const { return m_Camera; }
    CullResults* GetCullResults() const { return m_CullResults; }
    const Matrix4x4f& GetViewMatrix() const { return m_ViewMatrix; }
    const Vector3f& GetCameraPosition() const { return m_CameraPosition; }
    const Rectf& GetRenderRectangle() const { return m_RenderRectangle; }
    bool GetOrthographicSorting() const { return m_OrthographicSorting; }
    bool GetSkipRenderables() const { return m_SkipRenderables; }
    bool GetHasReplacementShader() const { return m_HasReplacementShader; }
    int GetQueueStart() const { return m_QueueStart; }
    int GetQueueEnd() const { return m_QueueEnd; }
    const RenderObjectList& GetOpaqueRecords() const { return m_Opaque; }
    const RenderObjectList& GetTransparentRecords() const { return m_Transparent; }
    int GetReleasedTextureCount() const { return m_ReleasedCount; }
    // The deferred path's normals buffer and depth-normals texture, kept from the opaque list's
    // pre-pass for the transparent list's depth textures; released with the loop's textures.
    void SetPrePassBuffers(RenderTexture* normals, RenderTexture* depthNormals)
    {
        m_PrePassNormals = normals;
        m_PrePassDepthNormals = depthNormals;
    }
    RenderTexture* GetPrePassNormals() const { return m_PrePassNormals; }
    RenderTexture* GetPrePassDepthNormals() const { return m_PrePassDepthNormals; }

private:
    void AddRecords(const VisibleNode& node, Shader* replacement, int replacementTag, bool replacementTagSet);
    // Scripts that ran since the culling (OnPreRender, image filters) may have removed renderers
    // from the scene: their visible nodes lose them, and are not drawn.
    void ForgetRemovedRenderers(CullResults& cullResults);
    // After the after-opaque filters' scripts: records whose renderer, material or shader they
    // destroyed (or changed) go.
    void DropRecordsOfDestroyedObjects(RenderObjectList& records, CullResults& cullResults);

    Camera& m_Camera;
    CullResults* m_CullResults = nullptr;
    Matrix4x4f m_ViewMatrix;
    Rectf m_RenderRectangle;
    Vector3f m_CameraPosition;
    bool m_OrthographicSorting = false;
    bool m_SkipRenderables = false;
    bool m_HasReplacementShader = false;
    int m_QueueStart = 0;
    int m_QueueEnd = 0;
    RenderObjectList m_Opaque;
    RenderObjectList m_Transparent;
    RenderTexture* m_ReleasedTextures[kMaxReleasedTextures] = {};
    int m_ReleasedCount = 0;
    RenderTexture* m_PrePassNormals = nullptr;
    RenderTexture* m_PrePassDepthNormals = nullptr;
};

// The loops' orders, over one list of records: true when a is drawn before b.
struct ForwardOpaqueOrder
{
    const RenderObjectData* records;
    bool operator()(const RenderPassEntry& a, const RenderPassEntry& b) const;
};
struct ForwardTransparentOrder
{
    const RenderObjectData* records;
    bool operator()(const RenderPassEntry& a, const RenderPassEntry& b) const;
};
struct VertexLitOpaqueOrder
{
    const RenderObjectData* records;
    bool operator()(const RenderPassEntry& a, const RenderPassEntry& b) const;
};
struct VertexLitTransparentOrder
{
    const RenderObjectData* records;
    bool operator()(const RenderPassEntry& a, const RenderPassEntry& b) const;
};
// A loop's pass entries into the order of its opaque or transparent comparator above.
void SortForwardPasses(std::vector<RenderPassEntry>& passes, const RenderObjectData* records, bool opaque);
void SortVertexLitPasses(std::vector<RenderPassEntry>& passes, const RenderObjectData* records, bool opaque);
// The light pre-pass sorts the records themselves.
bool PrePassRecordOrder(const RenderObjectData& a, const RenderObjectData& b);
