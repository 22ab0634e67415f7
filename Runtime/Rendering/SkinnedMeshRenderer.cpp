#include "Runtime/Rendering/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABBMinMax.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IAnimation.h"
#include "Runtime/Objects/IPhysics.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/RendererAnimationBindings.h"

namespace
{
constexpr uint32_t kSkinnedStreamChannels = 0x23; // position, normal, tangent

List<SkinnedMeshRenderer> s_VisibleSkins;

SkinnedMeshRenderer* AsSkinned(Object* object)
{
    return static_cast<SkinnedMeshRenderer*>(object);
}

void OnBecameVisibleMessage(Object* receiver, int, MessageData&)
{
    AsSkinned(receiver)->OnBecameVisibleHandler();
}

void OnBecameInvisibleMessage(Object* receiver, int, MessageData&)
{
    AsSkinned(receiver)->OnBecameInvisibleHandler();
}

void OnMeshDeleteMessage(Object* receiver, int, MessageData&)
{
    AsSkinned(receiver)->OnMeshDeleted();
}

void OnMeshMessage(Object* receiver, int, MessageData&)
{
    AsSkinned(receiver)->OnMeshChanged();
}

bool IsFloat3InStream0(const MeshVertexData& data, int channel)
{
    const ChannelInfo& info = data.GetChannel(channel);
    return info.dimension >= 3 && info.stream == 0 && info.format == kChannelFormatFloat;
}

// Bones reach up to 31 matrices on the stack, more on the heap.
class BoneMatrices
{
public:
    explicit BoneMatrices(int count)
        : m_Heap(count > kStackBones ? new Matrix4x4f[size_t(count)] : nullptr), m_Data(m_Heap ? m_Heap : m_Stack)
    {
    }
    ~BoneMatrices() { delete[] m_Heap; }
    BoneMatrices(const BoneMatrices&) = delete;
    BoneMatrices& operator=(const BoneMatrices&) = delete;
    Matrix4x4f* Get() { return m_Data; }

private:
    static constexpr int kStackBones = 31;
    Matrix4x4f m_Stack[kStackBones];
    Matrix4x4f* m_Heap;
    Matrix4x4f* m_Data;
};

// The animation module's matrix jobs of one frame, as one group waited for before any skinning.
void RunSkinMatrixJobs(std::vector<SkinMatrixJobInput>& jobs)
{
    IAnimation* animation = GetAnimationInterface();
    const SkinMatrixJobFunction job = animation ? animation->GetSkinMatrixJob() : nullptr;
    if (!job || jobs.empty())
        return;
    JobScheduler* scheduler = GetJobScheduler();
    const int group = scheduler ? scheduler->BeginGroup(int(jobs.size())) : -1;
    for (SkinMatrixJobInput& input : jobs)
        if (group < 0 || !scheduler->SubmitJob(group, job, &input, nullptr))
            job(&input);
    if (group >= 0)
        scheduler->WaitForGroup(group);
}
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label) : Super(label, kRendererSkinnedMesh)
{
    m_MeshNode.SetOwner(this);
    m_VisibleNode.SetOwner(this);
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    WaitForClothWriters();
    if (m_VertexBuffer)
    {
        if (GfxDevice* device = CurrentGfxDevice())
            device->DeleteVBO(m_VertexBuffer);
        else
            delete m_VertexBuffer;
    }
    m_MeshNode.RemoveFromList();
    m_VisibleNode.RemoveFromList();
    UnbindAnimator();
}

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnBecameVisibleMessage, &OnBecameVisibleMessage, 0);
    RegisterMessageCallback(kClassID, kOnBecameInvisibleMessage, &OnBecameInvisibleMessage, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDeleteMessage, &OnMeshDeleteMessage, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshMessage, &OnMeshMessage, 0);
    // Old files: read by nothing since, kept so their fields land where they belong.
    RegisterFieldNameConversion("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterFieldNameConversion("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    RegisterBlendshapePropertyBinding();
}

void SkinnedMeshRenderer::CleanupClass()
{
    UnregisterBlendshapePropertyBinding();
}

template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", kMetaFlagScriptField);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", kMetaFlagScriptField);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kMetaFlagHidden);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f::zero, Vector3f::zero);
}

void SkinnedMeshRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    UpdateCachedMesh();
    UpdateVisibleListMembership();
    MarkTransformStale();
    m_BlendShapeWeights.resize(size_t(m_ChannelCount), 0.0f);
}

void SkinnedMeshRenderer::OnDeactivating(int mode)
{
    WaitForClothWriters();
    Super::OnDeactivating(mode);
    m_VisibleNode.RemoveFromList();
    UnbindAnimator();
}

void SkinnedMeshRenderer::MarkTransformStale()
{
    SetBoundsDirty();
    SetTransformDirty();
}

Mesh* SkinnedMeshRenderer::GetMesh()
{
    return dynamic_cast<Mesh*>(m_Mesh.Resolve());
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = MeshReference(mesh ? mesh->GetInstanceID() : 0);
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = GetMesh();
    if (mesh != m_CachedMesh)
    {
        m_SourceMeshDirty = true;
        m_CachedMesh = mesh;
        MarkTransformStale();
        m_MeshNode.RemoveFromList();
        if (mesh)
            mesh->AddUser(m_MeshNode);
    }
    m_ChannelCount = mesh ? int(mesh->GetBlendShapes().channels.size()) : 0;
    UnbindAnimator();
}

void SkinnedMeshRenderer::OnMeshDeleted()
{
    WaitForClothWriters();
    m_CachedMesh = nullptr;
    m_ChannelCount = 0;
    m_MeshNode.RemoveFromList();
}

void SkinnedMeshRenderer::SetBones(const std::vector<TransformReference>& bones)
{
    m_Bones = bones;
    if (!m_Bones.empty())
        UnbindAnimator();
}

// Animator binding.

Orvun::Component* SkinnedMeshRenderer::GetBoundAnimator() const
{
    return m_BoundAnimatorID ? dynamic_cast<Orvun::Component*>(Object::IDToPointer(m_BoundAnimatorID)) : nullptr;
}

void SkinnedMeshRenderer::OnAnimatorEvent(void* user, Object*, int eventType)
{
    // The animator released what the indices point into, or goes.
    if (eventType == kAnimatorClearEvent || eventType == kWillDestroyEvent)
        static_cast<SkinnedMeshRenderer*>(user)->UnbindAnimator();
}

void SkinnedMeshRenderer::UnbindAnimator()
{
    if (Orvun::Component* animator = GetBoundAnimator())
        animator->RemoveEvent(&SkinnedMeshRenderer::OnAnimatorEvent, this);
    m_BoundAnimatorID = 0;
    m_BoneMappingFailed = false;
    std::vector<uint16_t>().swap(m_SkeletonIndices);
}

void SkinnedMeshRenderer::BindAnimator()
{
    UnbindAnimator();
    Mesh* mesh = m_CachedMesh;
    IAnimation* animation = GetAnimationInterface();
    // Without the animation module there is no skeleton to bind to, and nothing to say about it.
    if (!mesh || !animation)
        return;
    const std::vector<uint32_t>& hashes = mesh->GetBoneNameHashes();
    if (mesh->GetBindposes().size() != hashes.size())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return;
    }
    Orvun::Component* animator = nullptr;
    Orvun::GameObject* own = GetGameObject();
    for (Transform* node = own ? own->GetTransform() : nullptr; node && !animator; node = node->GetParent())
        if (Orvun::GameObject* gameObject = node->GetGameObject())
            animator = gameObject->GetComponent(ClassID::Animator);
    if (!animator)
        return;
    m_BoundAnimatorID = animator->GetInstanceID();
    m_SkeletonIndices.resize(hashes.size());
    const bool mapped =
        animation->MapBonesToSkeleton(*animator, hashes.data(), int(hashes.size()), m_SkeletonIndices.data());
    if (!mapped)
    {
        // A failed mapping was reported once; it is not tried again until the animator or the mesh
        // changes.
        std::vector<uint16_t>().swap(m_SkeletonIndices);
        m_BoneMappingFailed = true;
    }
    // Mapping may rebind the animator, which clears its listeners' bindings: listen only after.
    animator->AddEvent(&SkinnedMeshRenderer::OnAnimatorEvent, this);
}

Orvun::Component* SkinnedMeshRenderer::AnimatorForBones()
{
    // Bind poses edited on the same mesh change the bone count under an existing binding, whose
    // index array must not be read past: a binding of another count is made again.
    const size_t boneCount = m_CachedMesh ? m_CachedMesh->GetBindposes().size() : 0;
    if (m_BoneMappingFailed && GetBoundAnimator())
        return nullptr;
    if (m_SkeletonIndices.size() != boneCount || !GetBoundAnimator())
        BindAnimator();
    return !m_SkeletonIndices.empty() && m_SkeletonIndices.size() == boneCount ? GetBoundAnimator() : nullptr;
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    Orvun::GameObject* gameObject = GetGameObject();
    SetPendingUpdate(gameObject && gameObject->IsActive());
    SetDirty();
}

AABB SkinnedMeshRenderer::GetSkinnedLocalAABB()
{
    if (IsTransformDirty() || IsBoundsDirty())
        RefreshWorldData();
    return m_UpdateWhenOffscreen ? GetLocalAABB() : m_AABB;
}

void SkinnedMeshRenderer::SetSkinnedLocalAABB(const AABB& box)
{
    m_AABB = box;
    m_DirtyAABB = false;
    MarkTransformStale();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    if (index < 0 || index >= m_ChannelCount || size_t(index) >= m_BlendShapeWeights.size())
        return 0.0f;
    return m_BlendShapeWeights[size_t(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
    if (index < 0 || index >= m_ChannelCount)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Array index (%d) is out of bounds (size=%d)", index,
                      int(m_BlendShapeWeights.size()));
        ErrorStringObject(message, GetInstanceID());
        return;
    }
    if (size_t(index) >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize(size_t(m_ChannelCount), 0.0f);
    m_BlendShapeWeights[size_t(index)] = weight;
}

Transform* SkinnedMeshRenderer::GetActualRootBone() const
{
    if (Transform* root = dynamic_cast<Transform*>(m_RootBone.Resolve()))
        return root;
    return GetTransformForRendering();
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    if (m_Quality != 0)
        return m_Quality;
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality && quality->GetQualitySettingsCount() > 0 ? quality->GetCurrentQualitySetting().blendWeights : 4;
}

// Visible list membership.

void SkinnedMeshRenderer::UpdateVisibleListMembership()
{
    Orvun::GameObject* gameObject = GetGameObject();
    const bool member = m_SkinVisible && GetEnabled() && gameObject && gameObject->IsActive();
    if (member == m_VisibleNode.IsInList())
        return;
    if (member)
        s_VisibleSkins.PushBack(m_VisibleNode);
    else
        m_VisibleNode.RemoveFromList();
}

void SkinnedMeshRenderer::OnBecameVisibleHandler()
{
    m_SkinVisible = true;
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        MarkTransformStale();
    UpdateVisibleListMembership();
    m_BecameVisible = true;
}

void SkinnedMeshRenderer::OnBecameInvisibleHandler()
{
    m_SkinVisible = false;
    UpdateVisibleListMembership();
}

void SkinnedMeshRenderer::UpdateSceneRegistration()
{
    Orvun::GameObject* gameObject = GetGameObject();
    if (GetEnabled() && gameObject && gameObject->IsActive() &&
        (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        // Bounds follow the bones every frame.
        SetPendingUpdate(true);
        MarkTransformStale();
    }
    UpdateVisibleListMembership();
    Super::UpdateSceneRegistration();
}

// Bones and bounds.

bool SkinnedMeshRenderer::GetBoneWorldMatrices(Matrix4x4f* out, int boneCount)
{
    if (boneCount <= 0)
        return false;
    if (m_Bones.empty() && m_CachedMesh && !m_CachedMesh->GetBindposes().empty())
    {
        Orvun::Component* animator = AnimatorForBones();
        IAnimation* animation = GetAnimationInterface();
        return animator && animation && int(m_SkeletonIndices.size()) >= boneCount &&
               animation->GetSkeletonNodeWorldMatrices(*animator, m_SkeletonIndices.data(), boneCount, out);
    }
    if (int(m_Bones.size()) < boneCount)
        return false;
    bool any = false;
    for (int i = 0; i < boneCount; ++i)
    {
        Transform* bone = dynamic_cast<Transform*>(m_Bones[size_t(i)].Resolve());
        if (bone)
        {
            out[i] = bone->GetLocalToWorldMatrix();
            any = true;
        }
        else
            out[i].SetIdentity();
    }
    return any;
}

bool SkinnedMeshRenderer::CalculateSkinMatrices(const Matrix4x4f& rootInverse, Matrix4x4f* out, int boneCount)
{
    if (!m_CachedMesh || int(m_CachedMesh->GetBindposes().size()) < boneCount)
        return false;
    BoneMatrices world(boneCount);
    if (!GetBoneWorldMatrices(world.Get(), boneCount))
        return false;
    MultiplyMatrixArrayWithBase(rootInverse, world.Get(), m_CachedMesh->GetBindposes().data(), out, boneCount);
    return true;
}

bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* boneMatrices, int boneCount, AABBMinMax& out)
{
    out = AABBMinMax();
    if (!m_CachedMesh || m_CachedMesh->GetMaxBoneIndex() >= boneCount)
        return false;
    const std::vector<AABBMinMax>& boxes = m_CachedMesh->GetCachedBonesBounds();
    if (int(boxes.size()) < boneCount)
        return false;
    for (int i = 0; i < boneCount; ++i)
    {
        if (boxes[size_t(i)].IsEmpty())
            continue;
        AABB moved;
        TransformAABB(AABB(boxes[size_t(i)]), boneMatrices[i], moved);
        out.Encapsulate(moved.GetMin());
        out.Encapsulate(moved.GetMax());
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateRootLocalAABB(AABBMinMax& out)
{
    const int boneCount = m_CachedMesh ? int(m_CachedMesh->GetBindposes().size()) : 0;
    Transform* root = GetActualRootBone();
    if (!root || boneCount == 0)
        return false;
    BoneMatrices bones(boneCount);
    if (!GetBoneWorldMatrices(bones.Get(), boneCount))
        return false;
    const Matrix4x4f rootInverse = root->GetWorldToLocalMatrixNoScale();
    for (int i = 0; i < boneCount; ++i)
    {
        Matrix4x4f local;
        MultiplyMatrices4x4(rootInverse, bones.Get()[i], local);
        bones.Get()[i] = local;
    }
    return CalculateBoneBasedBounds(bones.Get(), boneCount, out);
}

void SkinnedMeshRenderer::RefreshWorldData()
{
    Transform* root = GetActualRootBone();
    if (!root)
        return;
    Vector3f position;
    Quaternionf rotation;
    root->GetPositionAndRotation(position, rotation);
    Matrix4x4f full;
    const int rootType = root->CalculateLocalToWorldMatrix(full);
    const bool boneDriven = !m_CachedMesh || !m_CachedMesh->GetSkin().empty();
    int type;
    int boundsType;
    if (boneDriven || (rootType & (kUniformScaleTransform | kNonUniformScaleTransform | kOddNegativeScaleTransform)) == 0)
    {
        Matrix4x4f world;
        world.SetTR(SkinsForCloth() ? Vector3f::zero : position, rotation);
        type = rootType & kOddNegativeScaleTransform;
        boundsType = rootType;
        SetWorldMatrix(world, type, 1.0f);
    }
    else
    {
        // A blend-shape-only mesh takes its root's scale in the matrix.
        SetWorldMatrix(full);
        type = GetTransformType();
        boundsType = type;
    }
    if (GetBonesPerVertex() != 1)
        type |= kNonUniformScaleTransform;
    SetWorldMatrix(GetWorldMatrix(), type, GetInverseScale());

    if (m_UpdateWhenOffscreen && boneDriven && m_CachedMesh)
    {
        const int boneCount = int(m_CachedMesh->GetBindposes().size());
        BoneMatrices bones(std::max(boneCount, 1));
        AABBMinMax box;
        if (boneCount > 0 && GetBoneWorldMatrices(bones.Get(), boneCount) &&
            CalculateBoneBasedBounds(bones.Get(), boneCount, box) && !box.IsEmpty())
        {
            const AABB world(box);
            SetWorldAABB(world);
            AABB local;
            InverseTransformAABBByPositionRotation(world, position, rotation, local);
            SetLocalAABB(local);
            ClearDirtyFlags();
            return;
        }
    }
    if (m_DirtyAABB)
    {
        AABBMinMax box;
        if (!boneDriven)
        {
            m_AABB = m_CachedMesh ? m_CachedMesh->GetBounds() : AABB(Vector3f::zero, Vector3f::zero);
            m_DirtyAABB = false;
        }
        else if (CalculateRootLocalAABB(box) && !box.IsEmpty())
        {
            m_AABB = AABB(box);
            m_DirtyAABB = false;
        }
        else
            m_AABB = AABB(Vector3f::zero, Vector3f::zero);
    }
    AABB world;
    AABB local;
    if (boundsType == 0)
    {
        local = m_AABB;
        TransformAABBByPositionRotation(m_AABB, position, rotation, world);
    }
    else
    {
        TransformAABB(m_AABB, full, world);
        Matrix4x4f inverseRoot;
        inverseRoot.SetTRInverse(position, rotation);
        Matrix4x4f rootLocal;
        MultiplyMatrices4x4(inverseRoot, full, rootLocal);
        TransformAABB(m_AABB, rootLocal, local);
    }
    SetWorldAABB(world);
    SetLocalAABB(local);
    ClearDirtyFlags();
}

// Skinning.

int SkinnedMeshRenderer::BlendShapeCount() const
{
    const size_t n = std::min(m_BlendShapeWeights.size(), size_t(std::max(m_ChannelCount, 0)));
    int count = 0;
    for (size_t i = 0; i < n; ++i)
        if (m_BlendShapeWeights[i] > kBlendShapeEpsilon)
            count = int(i) + 1;
    return count;
}

bool SkinnedMeshRenderer::PrepareVBO(bool boneSkinning, bool blendShapes, int flags)
{
    if (!boneSkinning && !blendShapes)
        return false;
    if (flags & kSkinLeaveBufferAlone)
        return true;
    bool created = false;
    if (!m_VertexBuffer)
    {
        GfxDevice* device = CurrentGfxDevice();
        m_VertexBuffer = device ? device->CreateVBO() : nullptr;
        if (!m_VertexBuffer)
            return false;
        m_VertexBuffer->SetVertexStreamMode(0, kStreamModeDynamic);
        created = true;
    }
    if (!created && !m_SourceMeshDirty && !m_VertexBuffer->IsVertexBufferLost())
        return true;
    if (!m_CachedMesh->CopyToVertexBuffer(m_ChannelsUsed, *m_VertexBuffer))
        return false;
    m_SourceMeshDirty = false;
    return true;
}

bool SkinnedMeshRenderer::PrepareSkin(uint32_t, int flags, SkinMeshInfo& info, SkinMatrixJobInput* jobInput)
{
    m_BecameVisible = false;
    Mesh* mesh = m_CachedMesh;
    if (!mesh || mesh->GetSubMeshCount() == 0)
        return false;
    const int blendCount = BlendShapeCount();
    const int boneCount = int(mesh->GetBindposes().size());
    const bool hasChannels = !mesh->GetBlendShapes().channels.empty();
    bool bones = false;
    bool blends = false;
    if (boneCount == 0)
        blends = hasChannels;
    else if (mesh->GetMaxBoneIndex() >= boneCount)
    {
        ErrorStringObject("Bone influences do not match bones.", GetInstanceID());
        return false;
    }
    else if (!mesh->GetSkin().empty())
    {
        bones = true;
        blends = blendCount > 0;
    }
    else
        blends = hasChannels;

    const MeshVertexData& vertices = mesh->GetVertexData();
    const uint32_t vertexCount = mesh->GetVertexCount();
    if (!IsFloat3InStream0(vertices, kShaderChannelVertex) || vertexCount == 0 ||
        (bones && mesh->GetSkin().size() < vertexCount))
        return false;
    m_ChannelsUsed = mesh->GetAvailableChannels();
    if (!PrepareVBO(bones, blends, flags))
        return false;

    info = SkinMeshInfo();
    info.boneCount = bones ? boneCount : 0;
    info.blendshapeCount = blends ? blendCount : 0;
    info.vertexCount = int32_t(vertexCount);
    AllocateSkinBuffers(info, kMemSkinning);
    if (bones)
    {
        info.bonesPerVertex = GetBonesPerVertex();
        // Null for a count no kernel serves: the request then copies the bind pose.
        info.compactSkin = mesh->GetSkinInfluences(info.bonesPerVertex);
        Transform* root = GetActualRootBone();
        Matrix4x4f rootInverse;
        if (!root || SkinsForCloth())
            rootInverse.SetIdentity();
        else if (flags & kSkinRootTranslationOnly)
            rootInverse.SetTranslate(-root->GetPosition());
        else
            rootInverse = root->GetWorldToLocalMatrixNoScale();
        // A pose is left to the module's matrix job only when there is one to run it; otherwise
        // the matrices would stay unwritten.
        const SkeletonPose* pose = nullptr;
        if (jobInput && m_Bones.empty() && info.boneMatrices)
        {
            Orvun::Component* animator = AnimatorForBones();
            if (!animator)
            {
                FreeSkinBuffers(info, kMemSkinning);
                return false;
            }
            IAnimation* animation = GetAnimationInterface();
            if (animation->GetSkinMatrixJob())
                pose = animation->SkeletonPoseOf(*animator);
        }
        if (pose)
        {
            jobInput->skeletonPose = pose;
            jobInput->skeletonIndices = m_SkeletonIndices.data();
            jobInput->rootInverse = rootInverse;
            jobInput->boneCount = boneCount;
            jobInput->bindPoses = mesh->GetBindposes().data();
            jobInput->output = info.boneMatrices;
        }
        else if (!info.boneMatrices || !CalculateSkinMatrices(rootInverse, info.boneMatrices, boneCount))
        {
            FreeSkinBuffers(info, kMemSkinning);
            return false;
        }
    }
    if (info.blendshapeCount > 0)
    {
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + info.blendshapeCount,
                  info.blendshapeWeights);
        info.blendshapes = &mesh->GetBlendShapes();
    }
    const StreamInfo& stream = vertices.GetStream(0);
    info.inVertices = vertices.GetData() + stream.offset;
    info.inStride = info.outStride = stream.stride;
    if (stream.channelMask & ~kSkinnedStreamChannels)
    {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "Skinned mesh stream should contain only positions, normals and tangents. channelMask was %lx",
                      static_cast<unsigned long>(stream.channelMask));
        ErrorStringObject(message, GetInstanceID());
    }
    info.skinNormals = IsFloat3InStream0(vertices, kShaderChannelNormal);
    info.skinTangents = IsFloat3InStream0(vertices, kShaderChannelTangent);
    info.normalOffset = vertices.GetChannel(kShaderChannelNormal).offset;
    info.tangentOffset = vertices.GetChannel(kShaderChannelTangent).offset;
    return true;
}

void SkinnedMeshRenderer::SkinMesh(SkinMeshInfo& info, SkinningBatch& batch, int flags)
{
    batch.SkinOnCPU(info, (flags & kSkinIntoCPUCopy) ? nullptr : m_VertexBuffer);
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes() { UpdateAllSkinnedMeshes(kRenderingSkinGroup, nullptr); }

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int group, std::vector<SkinnedMeshRenderer*>* skinned)
{
    const bool cloth = group == kClothSkinGroup;
    std::vector<SkinnedMeshRenderer*> prepared;
    std::vector<SkinMeshInfo> infos;
    std::vector<SkinMatrixJobInput> matrixJobs;
    for (ListNode<SkinnedMeshRenderer>* node = s_VisibleSkins.First(); node; node = s_VisibleSkins.Next(*node))
    {
        SkinnedMeshRenderer* renderer = node->GetOwner();
        if (renderer->SkinsForCloth() != cloth)
            continue;
        SkinMeshInfo info;
        SkinMatrixJobInput job;
        if (renderer->PrepareSkin(renderer->m_ChannelsUsed, cloth ? kSkinIntoCPUCopy : kSkinForRendering, info, &job))
        {
            if (cloth)
            {
                renderer->m_ClothCopy.resize(size_t(info.outStride) * size_t(info.vertexCount));
                info.outVertices = renderer->m_ClothCopy.data();
            }
            prepared.push_back(renderer);
            infos.push_back(info);
            if (job.skeletonPose)
                matrixJobs.push_back(job);
        }
    }
    if (prepared.empty())
        return;
    RunSkinMatrixJobs(matrixJobs);
    SkinningBatch batch;
    batch.BeginSkinning(int(prepared.size()));
    for (size_t i = 0; i < prepared.size(); ++i)
        prepared[i]->SkinMesh(infos[i], batch, cloth ? kSkinIntoCPUCopy : kSkinForRendering);
    batch.EndSkinning();
    if (!cloth)
        return;
    for (size_t i = 0; i < prepared.size(); ++i)
        prepared[i]->SendVerticesToCloth(infos[i]);
    if (skinned)
        skinned->insert(skinned->end(), prepared.begin(), prepared.end());
}

void SkinnedMeshRenderer::SendVerticesToCloth(const SkinMeshInfo& info)
{
    IPhysics* physics = GetPhysicsInterface();
    Orvun::Component* cloth = GetCloth();
    if (!physics || !cloth || m_ClothCopy.empty())
        return;
    uint8_t* vertices = m_ClothCopy.data();
    physics->TakeSkinnedClothVertices(*cloth, vertices, info.skinNormals ? vertices + info.normalOffset : nullptr,
                                      info.skinTangents ? vertices + info.tangentOffset : nullptr, info.outStride);
}

void SkinnedMeshRenderer::UploadSkinnedClothCopies(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        VertexStreamData stream;
        const std::vector<uint8_t>& copy = renderer->m_ClothCopy;
        if (!renderer->SkinsForCloth() || copy.empty() || !renderer->m_VertexBuffer ||
            !renderer->m_VertexBuffer->MapVertexStream(stream, 0))
            continue;
        std::memcpy(stream.buffer, copy.data(), std::min(copy.size(), size_t(stream.stride) * stream.vertexCount));
        renderer->m_VertexBuffer->UnmapVertexStream(0);
    }
}

void SkinnedMeshRenderer::SetCloth(Orvun::Component* cloth)
{
    const int id = cloth ? cloth->GetInstanceID() : 0;
    if (id == m_ClothID)
        return;
    // The copy stays: a cloth re-created inside the cloth pass unlinks and links again while the
    // pass hands that copy over. The next pass of either group skins in the new space.
    m_ClothID = id;
    MarkTransformStale();
}

void SkinnedMeshRenderer::WaitForClothWriters() const
{
    if (m_ClothID == 0)
        return;
    if (IPhysics* physics = GetPhysicsInterface())
        physics->WaitForClothJobs();
}

Orvun::Component* SkinnedMeshRenderer::GetCloth() const
{
    return m_ClothID ? dynamic_cast<Orvun::Component*>(Object::IDToPointer(m_ClothID)) : nullptr;
}

// A cloth gone without unlinking (destroyed with its game object) links nothing.
bool SkinnedMeshRenderer::SkinsForCloth() const { return m_ClothID != 0 && IsWorldPlaying() && GetCloth(); }

bool SkinnedMeshRenderer::SkinForRendering(uint32_t channelMask)
{
    SkinningBatch batch;
    batch.BeginSkinning(1);
    SkinMeshInfo info;
    const bool prepared = PrepareSkin(channelMask, kSkinForRendering, info);
    if (prepared)
        SkinMesh(info, batch, kSkinForRendering);
    batch.EndSkinning();
    return prepared;
}

void SkinnedMeshRenderer::Render(int subsetIndex, const VertexChannelBindings& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (!mesh)
        return;
    if (mesh->GetSkin().empty() && mesh->GetBlendShapes().channels.empty())
    {
        ErrorStringObject("SkinnedMeshRenderer requires a mesh with skinning or blendshape information.",
                          GetInstanceID());
        return;
    }
    if ((m_BecameVisible || m_SourceMeshDirty || !m_VertexBuffer || m_VertexBuffer->IsVertexBufferLost()) &&
        !SkinForRendering(channels.GetSourceMask()))
        return;
    GfxDevice* device = CurrentGfxDevice();
    if (!device || !m_VertexBuffer || mesh->GetSubMeshCount() == 0)
        return;
    ApplyCustomProperties(*device);
    const int last = int(mesh->GetSubMeshCount()) - 1;
    const SubMesh& subMesh = mesh->GetSubMesh(uint32_t(std::clamp(subsetIndex, 0, last)));
    m_VertexBuffer->DrawVBO(channels, subMesh.firstByte, subMesh.indexCount, GfxPrimitiveType(subMesh.topology),
                            subMesh.firstVertex, subMesh.vertexCount);
}

void SkinnedMeshRenderer::BakeMesh(Mesh& destination)
{
    Mesh* source = m_CachedMesh;
    if (!source || &destination == source)
        return;
    const TransformReference savedRoot = m_RootBone;
    m_RootBone = TransformReference();
    SkinMeshInfo info;
    const bool prepared = PrepareSkin(source->GetAvailableChannels(), kSkinLeaveBufferAlone, info);
    m_RootBone = savedRoot;
    if (!prepared)
        return;
    const size_t stride = size_t(info.inStride);
    const uint32_t count = uint32_t(info.vertexCount);
    std::vector<uint8_t> posed(stride * count);
    info.outVertices = posed.data();
    DeformSkinnedMesh(info);
    FreeSkinBuffers(info, kMemSkinning);

    destination.Clear(false);
    std::vector<Vector3f> positions(count);
    std::vector<Vector3f> normals(info.skinNormals ? count : 0);
    std::vector<Vector4f> tangents(info.skinTangents ? count : 0);
    for (uint32_t v = 0; v < count; ++v)
    {
        const uint8_t* vertex = posed.data() + v * stride;
        std::memcpy(&positions[v], vertex, sizeof(Vector3f));
        if (info.skinNormals)
            std::memcpy(&normals[v], vertex + info.normalOffset, sizeof(Vector3f));
        if (info.skinTangents)
            std::memcpy(&tangents[v], vertex + info.tangentOffset, sizeof(Vector4f));
    }
    destination.SetVertices(positions.data(), count);
    if (info.skinNormals)
        destination.SetNormals(normals.data(), count);
    if (info.skinTangents)
        destination.SetTangents(tangents.data(), count);
    // The channels outside the skinned stream are copied as they are.
    const uint32_t available = source->GetAvailableChannels();
    for (int set = 0; set < 2; ++set)
    {
        if (!(available & (1u << (kShaderChannelTexCoord0 + set))))
            continue;
        std::vector<Vector2f> uv(count);
        source->GetUv(set, uv.data());
        destination.SetUv(set, uv.data(), count);
    }
    if (available & (1u << kShaderChannelColor))
    {
        std::vector<ColorRGBABytes> colors(count);
        source->GetColors32(colors.data());
        destination.SetColors32(colors.data(), count);
    }
    std::vector<int32_t> indices;
    destination.SetSubMeshCount(source->GetSubMeshCount());
    for (uint32_t i = 0; i < source->GetSubMeshCount(); ++i)
    {
        source->GetSubMeshIndices(i, indices);
        const std::vector<uint32_t> unsignedIndices(indices.begin(), indices.end());
        destination.SetIndices(unsignedIndices.data(), uint32_t(unsignedIndices.size()), i,
                               source->GetSubMesh(i).topology);
    }
    destination.RecalculateBounds();
}
