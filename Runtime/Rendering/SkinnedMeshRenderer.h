#pragma once
// Draws a mesh whose vertices follow bone transforms and blend-shape weights. Every frame the
// visible skinned renderers are deformed on the CPU as one batch of jobs, straight into each
// renderer's own dynamic vertex buffer, which keeps the last pose between frames. Main thread.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshDeform.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/Renderer.h"

class VBO;
struct SkinMatrixJobInput;

// Skin request flags.
enum SkinFlags
{
    kSkinLeaveBufferAlone = 1,   // baking: no buffer is created or refilled
    kSkinIntoCPUCopy = 2,        // into the renderer's own copy instead of its buffer
    kSkinRootTranslationOnly = 4,// the root inverse is minus the root's position only
    kSkinForRendering = 8,       // device skinning may be used
};

class SkinnedMeshRenderer : public Renderer
{
public:
    typedef Renderer Super;
    static constexpr int kClassID = ClassID::SkinnedMeshRenderer;

    explicit SkinnedMeshRenderer(MemoryLabel label);
    ~SkinnedMeshRenderer() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void Reset() override;
    void OnDeactivating(int mode) override;
    void RefreshWorldData() override;
    void UpdateSceneRegistration() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    int GetMeshID() const override { return m_CachedMesh ? m_CachedMesh->GetMeshID() : 0; }
    DECLARE_OBJECT_SERIALIZE(SkinnedMeshRenderer)

    static void InitializeClass();
    static void CleanupClass();

    Mesh* GetMesh();
    void SetMesh(Mesh* mesh);
    const std::vector<TransformReference>& GetBones() const { return m_Bones; }
    void SetBones(const std::vector<TransformReference>& bones);
    TransformReference GetRootBone() const { return m_RootBone; }
    void SetRootBone(TransformReference root) { m_RootBone = root; }
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    AABB GetSkinnedLocalAABB();
    void SetSkinnedLocalAABB(const AABB& box);
    const AABB& GetStoredAABB() const { return m_AABB; }
    bool IsAABBDirty() const { return m_DirtyAABB; }
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    // Writes the pose the renderer draws into another mesh, relative to the renderer's own
    // transform without scale.
    void BakeMesh(Mesh& destination);
    Transform* GetActualRootBone() const;
    VBO* GetSkinnedBuffer() const { return m_VertexBuffer; }
    bool IsInSkinningList() const { return m_VisibleNode.IsInList(); }
    // Bones per vertex: m_Quality, or the quality level's "blendWeights" when 0.
    int GetBonesPerVertex() const;

    // Skinning groups: a renderer with a cloth link skins in the cloth pass while the world plays,
    // every other one in the rendering pass.
    enum SkinGroup
    {
        kClothSkinGroup = 0,
        kRenderingSkinGroup = 1,
    };
    // Skins every visible renderer of the rendering group, as one batch; the player loop's step.
    static void UpdateAllSkinnedMeshes();
    // Skins the visible renderers of the group as one batch and, with a list, adds them to it. The
    // cloth group skins into world space in each renderer's own copy and hands it to its cloth.
    static void UpdateAllSkinnedMeshes(int group, std::vector<SkinnedMeshRenderer*>* skinned);
    // The cloth pass's copies, as the cloth wrote them back, into the renderers' buffers.
    static void UploadSkinnedClothCopies(const std::vector<SkinnedMeshRenderer*>& renderers);
    // The cloth link: set and cleared by the skinned cloth on this game object.
    void SetCloth(Orvun::Component* cloth);
    Orvun::Component* GetCloth() const;
    // Linked while the world plays: skinned into world space by the cloth pass and drawn with the
    // root bone's world rotation only, the space the cloth writes back into.
    bool SkinsForCloth() const;
    const std::vector<uint8_t>& GetClothCopy() const { return m_ClothCopy; }
    bool SkinForRendering(uint32_t channelMask);
    // Fills one request; false when the renderer cannot be skinned now. With a job input, bones
    // from an animator's skeleton pose are left to the animation module's matrix job, which the
    // input then describes.
    bool PrepareSkin(uint32_t channelMask, int flags, SkinMeshInfo& info, SkinMatrixJobInput* jobInput = nullptr);
    bool CalculateSkinMatrices(const Matrix4x4f& rootInverse, Matrix4x4f* out, int boneCount);
    bool GetBoneWorldMatrices(Matrix4x4f* out, int boneCount);
    // A renderer without bone transforms takes its bones from the nearest animator on its game
    // object or above, through the animation module; the link lasts until a new mesh or bone list.
    void BindAnimator();
    void UnbindAnimator();
    static void OnAnimatorEvent(void* user, Object* sender, int eventType);
    // The bound animator, or null.
    Orvun::Component* GetBoundAnimator() const;
    const std::vector<uint16_t>& GetSkeletonIndices() const { return m_SkeletonIndices; }

    // Message handlers.
    void OnBecameVisibleHandler();
    void OnBecameInvisibleHandler();
    void OnMeshDeleted();
    void OnMeshChanged()
    {
        m_SourceMeshDirty = true;
        m_BoneMappingFailed = false;
    }

private:
    void UpdateCachedMesh();
    void UpdateVisibleListMembership();
    void MarkTransformStale();
    bool PrepareVBO(bool boneSkinning, bool blendShapes, int flags);
    void SkinMesh(SkinMeshInfo& info, SkinningBatch& batch, int flags);
    bool CalculateBoneBasedBounds(const Matrix4x4f* boneMatrices, int boneCount, AABBMinMax& out);
    bool CalculateRootLocalAABB(AABBMinMax& out);
    int BlendShapeCount() const;
    void SendVerticesToCloth(const SkinMeshInfo& info);
    // A cloth job may be writing this renderer's copy.
    void WaitForClothWriters() const;
    // The bound animator when the bones come from its skeleton (binding it first); else null.
    Orvun::Component* AnimatorForBones();

    MeshReference m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    std::vector<TransformReference> m_Bones;
    // Per bone, its node in the bound animator's skeleton.
    std::vector<uint16_t> m_SkeletonIndices;
    // By instance ID: the animator may go away without telling the renderer.
    int m_BoundAnimatorID = 0;
    // The bound animator's skeleton lacks one of the mesh's bones.
    bool m_BoneMappingFailed = false;
    TransformReference m_RootBone;
    int m_ChannelCount = 0;
    std::vector<float> m_BlendShapeWeights;
    AABB m_AABB;
    int m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_DirtyAABB = true;
    bool m_SkinVisible = false;
    VBO* m_VertexBuffer = nullptr;
    uint32_t m_ChannelsUsed = 0;
    bool m_SourceMeshDirty = false;
    bool m_BecameVisible = false;
    // By instance ID, like the animator.
    int m_ClothID = 0;
    std::vector<uint8_t> m_ClothCopy;
    MeshUserNode m_MeshNode;
    ListNode<SkinnedMeshRenderer> m_VisibleNode;
};
