/*
 * Each request passes through DeformSkinnedMesh in two optional stages: blend shapes add their
 * deltas to a temporary copy of the vertices, and bone skinning writes the result to the
 * destination. The bone stage takes a vector kernel when the vertices are tightly packed and
 * otherwise the strided loop, which gives the same attributes at arbitrary offsets. SkinningBatch
 * runs requests as jobs of one group: BeginSkinning, then SkinOnCPU for each request, then
 * EndSkinning. Until EndSkinning has waited, the jobs hold pointers into the batch's pending
 * array, the request allocations and the mapped buffers, so none of these may move or be released
 * earlier.
 */
#include "Runtime/Meshes/SkinnedMeshDeform.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Meshes/Mesh.h"

// The skin arrives as an untyped pointer and is cast straight to the kernels' records, so a size
// mismatch would shift each vertex after the first onto the wrong influence. Only the sizes are
// compared here; the order of the fields must be kept in step by hand.
static_assert(sizeof(BoneInfluence2) == sizeof(BoneWeights2) && sizeof(BoneInfluence) == sizeof(BoneWeights4),
              "the mesh's influence records are the kernels' records");

namespace
{
// The matrices come first in a request's block, so aligning the block aligns them.
constexpr size_t kMatrixAlignment = 64;
constexpr size_t kBlendBufferAlignment = 16;

// Vertex bytes need not be float-aligned in a mapped buffer: go through memcpy.
inline Vector3f LoadVector3(const uint8_t* at)
{
    float v[3];
    std::memcpy(v, at, sizeof(v));
    return Vector3f(v[0], v[1], v[2]);
}

inline void StoreVector3(uint8_t* at, const Vector3f& value)
{
    const float v[3] = {value.x, value.y, value.z};
    std::memcpy(at, v, sizeof(v));
}

inline void AddScaled(uint8_t* at, const Vector3f& delta, float weight)
{
    StoreVector3(at, LoadVector3(at) + delta * weight);
}

// With one bone the influence is a bare index with no weight, so the bone's matrix is taken whole.
// The index is not checked against the bone count, here or in the other overloads.
void BlendMatrix(const Matrix4x4f* bones, const int32_t* influence, Matrix4x4f& out)
{
    out = bones[*influence];
}

// Blends the matrices element by element rather than the transformed points, so each vertex needs
// one matrix for its position, normal and tangent. The weights are used as given: if they add up
// to 0.9, the whole matrix, translation included, is scaled by 0.9.
void BlendMatrix(const Matrix4x4f* bones, const BoneWeights2* influence, Matrix4x4f& out)
{
    const Matrix4x4f& m0 = bones[influence->boneIndex[0]];
    const Matrix4x4f& m1 = bones[influence->boneIndex[1]];
    const float w0 = influence->weight[0];
    const float w1 = influence->weight[1];
    for (int i = 0; i < 16; ++i)
        out.m_Data[i] = m0.m_Data[i] * w0 + m1.m_Data[i] * w1;
}

void BlendMatrix(const Matrix4x4f* bones, const BoneWeights4* influence, Matrix4x4f& out)
{
    const Matrix4x4f& m0 = bones[influence->boneIndex[0]];
    const Matrix4x4f& m1 = bones[influence->boneIndex[1]];
    const Matrix4x4f& m2 = bones[influence->boneIndex[2]];
    const Matrix4x4f& m3 = bones[influence->boneIndex[3]];
    const float* w = influence->weight;
    for (int i = 0; i < 16; ++i)
        out.m_Data[i] = m0.m_Data[i] * w[0] + m1.m_Data[i] * w[1] + m2.m_Data[i] * w[2] + m3.m_Data[i] * w[3];
}

// Works for one influence type and any pair of strides. The attributes are read from the source
// vertex and never back from the destination, which may be a mapped buffer. When both are the same
// address the copy is skipped, and each attribute is still read before it is overwritten.
template <class Influence>
void SkinStrided(const SkinMeshInfo& info, const uint8_t* source, const Influence* influences)
{
    uint8_t* out = static_cast<uint8_t*>(info.outVertices);
    // The smaller stride bounds the copy, so it neither reads past a source vertex nor writes past
    // a destination one. With strides of 40 and 32, 32 bytes are copied.
    const size_t copyBytes = size_t(std::min(info.inStride, info.outStride));
    const bool normals = info.skinNormals;
    // Tangents are only skinned together with normals; alone they keep their values.
    const bool tangents = info.skinNormals && info.skinTangents;
    Matrix4x4f m;
    for (int32_t v = 0; v < info.vertexCount; ++v)
    {
        const uint8_t* in = source + size_t(v) * size_t(info.inStride);
        uint8_t* to = out + size_t(v) * size_t(info.outStride);
        if (in != to)
            std::memmove(to, in, copyBytes);
        BlendMatrix(info.boneMatrices, influences + v, m);
        StoreVector3(to, m.MultiplyPoint3(LoadVector3(in)));
        if (normals)
            StoreVector3(to + info.normalOffset, m.MultiplyVector3(LoadVector3(in + info.normalOffset)));
        // Three floats are written, so a fourth tangent component keeps the value that the
        // whole-vertex copy brought over.
        if (tangents)
            StoreVector3(to + info.tangentOffset, m.MultiplyVector3(LoadVector3(in + info.tangentOffset)));
    }
}

// The vector kernels read and write tight vertices only: position, + normal, + tangent.
bool IsPackedLayout(const SkinMeshInfo& info)
{
    // The accepted strides are 12 bytes for a position, 24 with a normal and 40 with a four-float
    // tangent as well (12 + 12 + 16). Tangents without normals fall through to the strided loop,
    // as no packed kernel covers that pair.
    if (info.inStride != info.outStride)
        return false;
    if (!info.skinNormals)
        return !info.skinTangents && info.inStride == 12;
    if (info.normalOffset != 12)
        return false;
    if (!info.skinTangents)
        return info.inStride == 24;
    return info.tangentOffset == 24 && info.inStride == 40;
}

// Picks among the three kernels by the attributes to skin; the caller must have checked
// IsPackedLayout, since the offsets are not passed on.
template <class Influence>
void SkinPacked(const SkinMeshInfo& info, const uint8_t* source, const Influence* influences,
                void (*p)(const Matrix4x4f*, const float*, const float*, const Influence*, float*),
                void (*pn)(const Matrix4x4f*, const float*, const float*, const Influence*, float*),
                void (*pnt)(const Matrix4x4f*, const float*, const float*, const Influence*, float*))
{
    const float* in = reinterpret_cast<const float*>(source);
    float* out = static_cast<float*>(info.outVertices);
    // The end pointer counts floats, not bytes: 3 vertices of stride 40 give 3 x 10 = 30 floats.
    const float* inEnd = in + size_t(info.vertexCount) * size_t(info.inStride / 4);
    if (!info.skinNormals)
        p(info.boneMatrices, in, inEnd, influences, out);
    else if (!info.skinTangents)
        pn(info.boneMatrices, in, inEnd, influences, out);
    else
        pnt(info.boneMatrices, in, inEnd, influences, out);
}

// bonesPerVertex alone decides what type compactSkin is read as, so the two must be set together.
// A count other than 1, 2 or 4 writes nothing; DeformSkinnedMesh filters those out first through
// CanSkinBones.
void SkinBones(const SkinMeshInfo& info, const uint8_t* source)
{
    const bool packed = IsPackedLayout(info);
    switch (info.bonesPerVertex)
    {
    case 1:
    {
        const int32_t* influences = static_cast<const int32_t*>(info.compactSkin);
        if (packed)
            SkinPacked(info, source, influences, SkinPosition1Bone, SkinPositionNormal1Bone,
                       SkinPositionNormalTangent1Bone);
        else
            SkinStrided(info, source, influences);
        return;
    }
    case 2:
    {
        const BoneWeights2* influences = static_cast<const BoneWeights2*>(info.compactSkin);
        if (packed)
            SkinPacked(info, source, influences, SkinPosition2Bones, SkinPositionNormal2Bones,
                       SkinPositionNormalTangent2Bones);
        else
            SkinStrided(info, source, influences);
        return;
    }
    case 4:
    {
        const BoneWeights4* influences = static_cast<const BoneWeights4*>(info.compactSkin);
        if (packed)
            SkinPacked(info, source, influences, SkinPosition4Bones, SkinPositionNormal4Bones,
                       SkinPositionNormalTangent4Bones);
        else
            SkinStrided(info, source, influences);
        return;
    }
    default:
        break;
    }
}

bool CanSkinBones(const SkinMeshInfo& info)
{
    const int k = info.bonesPerVertex;
    return info.boneCount > 0 && info.boneMatrices && info.compactSkin && (k == 1 || k == 2 || k == 4);
}
} // namespace

// The pointers are cleared first, so a failed allocation leaves them null: CanSkinBones then
// answers false and ApplyBlendShapes stops after its copy. An earlier block must have been freed
// before, because its pointer is overwritten. Negative counts are taken as 0.
void AllocateSkinBuffers(SkinMeshInfo& info, MemoryLabel label)
{
    info.allocatedBuffer = nullptr;
    info.boneMatrices = nullptr;
    info.blendshapeWeights = nullptr;
    const size_t matrixBytes = size_t(std::max(info.boneCount, 0)) * sizeof(Matrix4x4f);
    const size_t weightBytes = size_t(std::max(info.blendshapeCount, 0)) * sizeof(float);
    if (matrixBytes + weightBytes == 0)
        return;
    uint8_t* memory = static_cast<uint8_t*>(ORVUN_MALLOC_ALIGNED(label, matrixBytes + weightBytes, kMatrixAlignment));
    if (!memory)
        return;
    info.allocatedBuffer = memory;
    if (matrixBytes)
        info.boneMatrices = reinterpret_cast<Matrix4x4f*>(memory);
    // The weights start right after the last matrix: with 2 matrices of 64 bytes and 3 weights,
    // the block is 140 bytes and the weights begin at byte 128.
    if (weightBytes)
        info.blendshapeWeights = reinterpret_cast<float*>(memory + matrixBytes);
}

// Both arrays lie inside the one block, so their pointers are cleared together with it.
void FreeSkinBuffers(SkinMeshInfo& info, MemoryLabel label)
{
    ORVUN_FREE(label, info.allocatedBuffer);
    info.allocatedBuffer = nullptr;
    info.boneMatrices = nullptr;
    info.blendshapeWeights = nullptr;
}

void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, float weight,
                          const SkinMeshInfo& info, uint8_t* destination)
{
    // Written as a negated comparison so that a not-a-number weight is skipped too. Negative
    // weights are skipped as well, which the interpolation in ApplyBlendShapes relies on.
    if (!(weight > kBlendShapeEpsilon))
        return;
    weight = std::min(weight, 1.0f);
    const bool normals = info.skinNormals && frame.hasNormals;
    const bool tangents = normals && info.skinTangents && frame.hasTangents;
    const size_t first = frame.firstVertex;
    // A frame that runs past the stored deltas is cut short, and one that starts past them gives
    // an empty loop.
    const size_t end = std::min(first + size_t(frame.vertexCount), data.vertices.size());
    for (size_t i = first; i < end; ++i)
    {
        const BlendShapeVertex& delta = data.vertices[i];
        // The index comes from mesh data, and one outside the request's vertices would write
        // beyond the destination.
        if (delta.index >= uint32_t(info.vertexCount))
            continue;
        // The destination is a copy of the source vertices, so it is walked by the input stride
        // and not by outStride.
        uint8_t* vertex = destination + size_t(delta.index) * size_t(info.inStride);
        AddScaled(vertex, delta.vertex, weight);
        if (normals)
            AddScaled(vertex + info.normalOffset, delta.normal, weight);
        if (tangents)
            AddScaled(vertex + info.tangentOffset, delta.tangent, weight);
    }
}

void ApplyBlendShapes(const SkinMeshInfo& info, uint8_t* destination)
{
    std::memcpy(destination, info.inVertices, size_t(info.inStride) * size_t(info.vertexCount));
    const BlendShapeData* data = info.blendshapes;
    if (!data || !info.blendshapeWeights)
        return;
    // Weights and channels are paired by index, so the shorter list sets the limit.
    const size_t channelCount = std::min(size_t(std::max(info.blendshapeCount, 0)), data->channels.size());
    for (size_t c = 0; c < channelCount; ++c)
    {
        const float w = info.blendshapeWeights[c];
        if (!(w > kBlendShapeEpsilon))
            continue;
        const MeshBlendShapeChannel& channel = data->channels[c];
        const size_t first = size_t(std::max(channel.frameIndex, 0));
        const size_t count = size_t(std::max(channel.frameCount, 0));
        // The frames and their full weights are parallel arrays, and the channel's range must lie
        // inside both. A channel that fails this is left out while the others still apply.
        if (count == 0 || first + count > data->shapes.size() || first + count > data->fullWeights.size())
            continue;
        const MeshBlendShape* frames = &data->shapes[first];
        const float* full = &data->fullWeights[first];
        // Below the first frame the shape fades in from the undeformed mesh: with a first full
        // weight of 50, a weight of 25 applies half of that frame. A single frame also lands here
        // when its weight is exceeded; 150 over 100 gives 1.5, which ApplyBlendShapeFrame clamps
        // to 1.
        if (count == 1 || w < full[0])
        {
            ApplyBlendShapeFrame(frames[0], *data, w / full[0], info, destination);
            continue;
        }
        // A weight past the last frame interpolates on the last pair; the frame weights then
        // clamp to the last frame alone.
        size_t k = 0;
        // Finds the pair of frames around the weight, stopping at the last pair so that k + 1
        // stays in range. With full weights 30, 60, 100 and a weight of 80, k moves to 1; then t =
        // (80 - 60) / 40 = 0.5, and frames 1 and 2 each apply by half.
        while (k + 2 < count && full[k + 1] < w)
            ++k;
        const float span = full[k + 1] - full[k];
        // Two frames of equal weight would divide by zero, so the later one is taken whole. For
        // full weights 60 and 100 a weight of 120 gives t = 1.5: the first share, -0.5, is skipped
        // and the second is clamped to 1.
        const float t = span > 0.0f ? (w - full[k]) / span : 1.0f;
        ApplyBlendShapeFrame(frames[k], *data, 1.0f - t, info, destination);
        ApplyBlendShapeFrame(frames[k + 1], *data, t, info, destination);
    }
}

// Takes the strided loop even for packed vertices. It does not test the matrices or the skin
// pointer, so the caller must supply both.
void SkinVerticesStrided(const SkinMeshInfo& info, const uint8_t* source)
{
    switch (info.bonesPerVertex)
    {
    case 1:
        SkinStrided(info, source, static_cast<const int32_t*>(info.compactSkin));
        break;
    case 2:
        SkinStrided(info, source, static_cast<const BoneWeights2*>(info.compactSkin));
        break;
    case 4:
        SkinStrided(info, source, static_cast<const BoneWeights4*>(info.compactSkin));
        break;
    default:
        break;
    }
}

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    // Nothing is written for an empty or incomplete request.
    if (info.vertexCount <= 0 || info.inStride <= 0 || !info.inVertices || !info.outVertices)
        return;
    const size_t bytes = size_t(info.inStride) * size_t(info.vertexCount);
    const bool blend = info.blendshapeCount > 0 && info.blendshapes;
    const bool bones = CanSkinBones(info);
    if (!blend && !bones)
    {
        // Also a request of a bone count no kernel serves: the destination still gets the pose.
        std::memcpy(info.outVertices, info.inVertices, bytes);
        return;
    }
    const uint8_t* source = static_cast<const uint8_t*>(info.inVertices);
    uint8_t* blended = nullptr;
    if (blend)
    {
        // The deltas go to a buffer of their own because the input vertices are read-only, and the
        // bone stage needs the blended vertices as its source.
        blended = static_cast<uint8_t*>(ORVUN_MALLOC_ALIGNED(kMemSkinning, bytes, kBlendBufferAlignment));
        if (!blended)
            return;
        ApplyBlendShapes(info, blended);
        if (!bones)
        {
            std::memcpy(info.outVertices, blended, bytes);
            ORVUN_FREE(kMemSkinning, blended);
            return;
        }
        source = blended;
    }
    SkinBones(info, source);
    ORVUN_FREE(kMemSkinning, blended);
}

namespace
{
std::atomic<int> s_GroupsBegun{0};

// userData points at the info inside the batch's pending array, so that entry must stay at its
// address until the group has been waited for.
int32_t DeformJob(void* userData)
{
    DeformSkinnedMesh(*static_cast<SkinMeshInfo*>(userData));
    return 0;
}
} // namespace

// count is the most requests the batch will take. The array is allocated at its full size at once
// and never grown, because submitted jobs keep pointers to its entries. A previous batch must have
// been ended, as its array pointer is overwritten.
void SkinningBatch::BeginSkinning(int count)
{
    m_Count = 0;
    m_Capacity = std::max(count, 0);
    m_Pending = m_Capacity ? static_cast<Pending*>(ORVUN_MALLOC(kMemSkinning, sizeof(Pending) * size_t(m_Capacity)))
                           : nullptr;
    // A group of -1 means that there is none, and SkinOnCPU then deforms on the calling thread.
    m_Group = -1;
    if (JobScheduler* scheduler = GetJobScheduler(); scheduler && m_Capacity)
        m_Group = scheduler->BeginGroup(m_Capacity);
    // Counts calls of BeginSkinning, including those that open no group because the count is 0 or
    // there is no scheduler.
    s_GroupsBegun.fetch_add(1, std::memory_order_relaxed);
}

// The request's allocation is taken over on every path, also when the answer is false. The caller
// must therefore not free it or use its matrices and weights afterwards, even though its own copy
// of the info still holds the pointers.
bool SkinningBatch::SkinOnCPU(const SkinMeshInfo& info, VBO* buffer)
{
    SkinMeshInfo copy = info;
    if (m_Count >= m_Capacity || !m_Pending)
    {
        FreeSkinBuffers(copy, kMemSkinning);
        return false;
    }
    if (buffer)
    {
        VertexStreamData stream;
        if (!buffer->MapVertexStream(stream, 0))
        {
            FreeSkinBuffers(copy, kMemSkinning);
            return false;
        }
        copy.outVertices = stream.buffer;
    }
    // An entry is claimed only once the mapping has succeeded, so EndSkinning unmaps exactly the
    // buffers that were mapped here.
    Pending& pending = m_Pending[m_Count++];
    pending.info = copy;
    pending.buffer = buffer;
    JobScheduler* scheduler = GetJobScheduler();
    // Without a scheduler or a group, or when the job is refused, the work is done at once; the
    // answer is true either way.
    if (!scheduler || m_Group < 0 || !scheduler->SubmitJob(m_Group, &DeformJob, &pending.info, nullptr))
        DeformSkinnedMesh(pending.info);
    return true;
}

// The wait must come first: running jobs still read the requests' allocations and write to the
// mapped streams. The fields are then reset, so the same object can begin another batch.
void SkinningBatch::EndSkinning()
{
    if (m_Group >= 0)
        if (JobScheduler* scheduler = GetJobScheduler())
            scheduler->WaitForGroup(m_Group);
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Pending[i].buffer)
            m_Pending[i].buffer->UnmapVertexStream(0);
        FreeSkinBuffers(m_Pending[i].info, kMemSkinning);
    }
    ORVUN_FREE(kMemSkinning, m_Pending);
    m_Pending = nullptr;
    m_Capacity = m_Count = 0;
    m_Group = -1;
}

int SkinningBatch::GetGroupsBegun()
{
    return s_GroupsBegun.load(std::memory_order_relaxed);
}
