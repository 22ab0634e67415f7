// The mesh's device buffer: a lazy mirror of its vertices and indices.

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"

namespace
{
// Turns a channel number into its mask bit, so 2 gives 4. The number has to be below 32.
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}
} // namespace

// Brings the device copy up to date only when something is stale or a channel is asked for that
// was not uploaded before. The result can be null, for instance for a mesh without indices that
// never had a buffer.
VBO* Mesh::GetVertexBuffer(uint32_t wantedChannels)
{
    if (wantedChannels == 0)
        wantedChannels = Bit(kShaderChannelVertex);
    if (m_VertexBuffer != nullptr)
    {
        // A replaced context loses the device copies.
        if (m_VertexBuffer->IsVertexBufferLost())
            m_VerticesDirty = true;
        if (m_VertexBuffer->IsIndexBufferLost())
            m_IndicesDirty = true;
    }
    // With channels 0b0011 uploaded and 0b0101 wanted, the test leaves 0b0100, and that one new
    // channel is enough to refill the vertices.
    if ((wantedChannels & ~m_UploadedChannels) != 0 || m_VerticesDirty || m_IndicesDirty)
        UpdateVertexBuffer(wantedChannels);
    return m_VertexBuffer;
}

void Mesh::UpdateVertexBuffer(uint32_t wantedChannels)
{
    if (m_IndexBuffer.empty())
    {
        ReleaseVertexBuffer();
        return;
    }
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    if (m_VertexBuffer == nullptr)
        m_VertexBuffer = device->CreateVBO();
    // Earlier requests stay in the set, so two users that want different channels do not make the
    // buffer refill in turn. A requested channel that the mesh lacks is recorded as well and does
    // not trigger another upload.
    const uint32_t channels = wantedChannels | m_UploadedChannels;
    if (m_VerticesDirty || (wantedChannels & ~m_UploadedChannels) != 0)
    {
        // The stream mode is set before the data is handed over, and the index path below keeps
        // the same order.
        if (m_Dynamic)
            m_VertexBuffer->SetVertexStreamMode(0, kStreamModeDynamic);
        m_VertexBuffer->UpdateVertexData(FillVertexBufferData(channels));
    }
    if (m_IndicesDirty)
    {
        if (m_Dynamic)
            m_VertexBuffer->SetIndicesDynamic(true);
        m_VertexBuffer->UpdateIndexData(GetIndexData());
    }
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    m_UploadedChannels = channels;
}

// Fills a buffer that belongs to the caller and leaves the mesh's own dirty flags and uploaded set
// alone. Returns false, with the buffer untouched, when there are no indices. Asking for colors
// can still add a color channel to the mesh.
bool Mesh::CopyToVertexBuffer(uint32_t wantedChannels, VBO& buffer)
{
    if (m_IndexBuffer.empty())
        return false;
    buffer.UpdateVertexData(FillVertexBufferData(wantedChannels));
    buffer.UpdateIndexData(GetIndexData());
    return true;
}

// The result points into m_IndexBuffer without copying, so it is valid only until that vector
// changes. The count is in indices: 12 bytes give 6.
IndexData Mesh::GetIndexData() const
{
    IndexData indices;
    indices.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    indices.count = uint32_t(m_IndexBuffer.size() / 2);
    return indices;
}

void Mesh::ReleaseVertexBuffer()
{
    if (m_VertexBuffer == nullptr)
        return;
    // The device that made the buffer disposes of it; without a current device the object is
    // deleted directly.
    if (GfxDevice* device = CurrentGfxDevice())
        device->DeleteVBO(m_VertexBuffer);
    else
        delete m_VertexBuffer;
    m_VertexBuffer = nullptr;
    m_UploadedChannels = 0;
}

// The resize moves the existing channels into a layout with color but gives the new channel no
// values, so the defaults have to be written after it. A mesh without vertices is left as it is.
void Mesh::EnsureColorChannel()
{
    if (m_VertexData.HasChannel(kShaderChannelColor) || GetVertexCount() == 0)
        return;
    ResizeVerticesForLayout(GetVertexCount(), GetAvailableChannels() | Bit(kShaderChannelColor));
    InitChannelsToDefault(0, GetVertexCount(), Bit(kShaderChannelColor));
}

// The description points at the mesh's own vertex bytes and covers all its channels, whatever is
// wanted; the mask matters only for color. That channel is added first because adding it can move
// the block and change the layout.
VertexData Mesh::FillVertexBufferData(uint32_t wantedChannels)
{
    if ((wantedChannels & Bit(kShaderChannelColor)) != 0)
        EnsureColorChannel();
    VertexData data = m_VertexData.GetBufferDescription();
    ChannelInfo& uv = data.channels[kShaderChannelTexCoord0];
    ChannelInfo& uv2 = data.channels[kShaderChannelTexCoord1];
    if (uv2.dimension == 0 && uv.dimension != 0)
    {
        // The second texture coordinate becomes an alias of the first: same stream, offset, format
        // and dimension, with no extra bytes. Only the local description changes, so the mesh
        // itself still has no such channel.
        uv2 = uv;
        data.streams[uv.stream].channelMask |= Bit(kShaderChannelTexCoord1);
    }
    return data;
}

// The layout is updated before the upload, so the device receives its final form. A skinned mesh
// is not uploaded here.
void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    DropSkinCaches();
    UpdateVertexLayout();
    if (m_Skin.empty())
        UpdateVertexBuffer(GetAvailableChannels());
}

// -1 marks the value as not computed yet, and an empty skin gives 0. One negative index raises the
// result to the largest int, and the maximum keeps it there: 3, -1, 5 ends at that value. Indices
// with a weight of 0 count too.
int Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex == -1)
    {
        m_MaxBoneIndex = 0;
        // A negative index (scripts set influences) is as unusable as one past the bones.
        for (const BoneInfluence& influence : m_Skin)
            for (int32_t bone : influence.boneIndex)
                m_MaxBoneIndex = bone < 0 ? std::numeric_limits<int>::max() : std::max(m_MaxBoneIndex, int(bone));
    }
    return m_MaxBoneIndex;
}

// Has to run after a change to the skin, because the getters reuse a cache that is not empty
// without comparing it to m_Skin.
void Mesh::DropSkinCaches()
{
    m_MaxBoneIndex = -1;
    m_TwoBoneSkin.clear();
    m_OneBoneSkin.clear();
    m_BonesBounds.clear();
}

// The element type behind the pointer depends on kind: full influences, two-bone influences or
// bare bone indices. The pointer lasts until the skin or its caches change, and it is null without
// a skin or for an unknown kind.
const void* Mesh::GetSkinInfluences(int kind)
{
    if (m_Skin.empty())
        return nullptr;
    switch (kind)
    {
    case kFourBones: return m_Skin.data();
    case kTwoBones:
        if (m_TwoBoneSkin.empty())
        {
            m_TwoBoneSkin.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
            {
                const BoneInfluence& influence = m_Skin[v];
                BoneInfluence2& two = m_TwoBoneSkin[v];
                // The two kept weights are scaled to add up to 1. Weights 0.5, 0.3, 0.1 and 0.1
                // have a sum of 0.8 here and give 0.625 and 0.375.
                const float sum = influence.weight[0] + influence.weight[1];
                // A vertex whose two strongest weights are 0 follows its first bone alone.
                two.weight[0] = sum != 0.0f ? influence.weight[0] / sum : 1.0f;
                two.weight[1] = sum != 0.0f ? influence.weight[1] / sum : 0.0f;
                two.boneIndex[0] = influence.boneIndex[0];
                two.boneIndex[1] = influence.boneIndex[1];
            }
        }
        return m_TwoBoneSkin.data();
    case kOneBone:
        if (m_OneBoneSkin.empty())
        {
            m_OneBoneSkin.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
                m_OneBoneSkin[v] = m_Skin[v].boneIndex[0];
        }
        return m_OneBoneSkin.data();
    default: return nullptr;
    }
}

namespace
{
// Corners below this many bytes stay on the stack.
constexpr size_t kStackScratchBytes = 2000;

// Extends each influencing bone's box by the given points of every vertex, in that bone's space.
// Bone indices outside the bind poses influence nothing.
void ExtendBoneBounds(const std::vector<Matrix4x4f>& bindPoses, const std::vector<BoneInfluence>& skin,
                      uint32_t vertexCount, const Vector3f* const* points, int pointCount,
                      std::vector<AABBMinMax>& boxes)
{
    for (size_t v = 0; v < std::min<size_t>(skin.size(), vertexCount); ++v)
        for (int k = 0; k < 4; ++k)
        {
            const int32_t bone = skin[v].boneIndex[k];
            // Written as a negated comparison, the test also skips a weight that is NaN. The sign
            // is checked before the cast, which would turn -1 into a huge index.
            if (!(skin[v].weight[k] > 0.0f) || bone < 0 || size_t(bone) >= bindPoses.size())
                continue;
            for (int p = 0; p < pointCount; ++p)
                boxes[bone].Encapsulate(bindPoses[bone].MultiplyPoint3(points[p][v]));
        }
}
} // namespace

// The caller sizes boxes to the number of bind poses, since they are indexed by bone, and supplies
// vertexCount positions. Boxes are only extended, so a bone without influence keeps the box it
// came with.
void ComputeBoneBounds(const std::vector<Matrix4x4f>& bindPoses, const Vector3f* positions,
                       const std::vector<BoneInfluence>& skin, uint32_t vertexCount, const BlendShapeData& shapes,
                       std::vector<AABBMinMax>& boxes)
{
    if (shapes.vertices.empty())
    {
        const Vector3f* points[] = {positions};
        ExtendBoneBounds(bindPoses, skin, vertexCount, points, 1, boxes);
        return;
    }
    // Each vertex spans the positions its shape deltas reach: a low and a high corner.
    const size_t bytes = size_t(vertexCount) * sizeof(Vector3f) + 15;
    // Each row is 2000 bytes, a multiple of 16, so the second row is aligned like the first. With
    // a 12-byte Vector3f, 165 vertices need 1995 bytes and stay here, while 166 need 2007 and go
    // to the heap.
    alignas(16) uint8_t stackScratch[2][kStackScratchBytes];
    std::vector<Vector3f> heapLow;
    std::vector<Vector3f> heapHigh;
    Vector3f* low = reinterpret_cast<Vector3f*>(stackScratch[0]);
    Vector3f* high = reinterpret_cast<Vector3f*>(stackScratch[1]);
    if (bytes >= kStackScratchBytes)
    {
        heapLow.resize(vertexCount);
        heapHigh.resize(vertexCount);
        low = heapLow.data();
        high = heapHigh.data();
    }
    // Both corners start at the unshaped position, so a vertex without deltas ends with two equal
    // corners.
    std::copy(positions, positions + vertexCount, low);
    std::copy(positions, positions + vertexCount, high);
    for (const BlendShapeVertex& shaped : shapes.vertices)
    {
        // The index is used to write into the corner arrays, so one past the vertices must be
        // skipped.
        if (shaped.index >= vertexCount)
            continue;
        // Each delta starts from the unshaped position. For x = 1 and deltas of -0.5 and 2, low
        // ends at 0.5 and high at 3.
        const Vector3f reached = positions[shaped.index] + shaped.vertex;
        low[shaped.index] = Min(low[shaped.index], reached);
        high[shaped.index] = Max(high[shaped.index], reached);
    }
    const Vector3f* points[] = {low, high};
    ExtendBoneBounds(bindPoses, skin, vertexCount, points, 2, boxes);
}

// The cache counts as valid when it has one box for each bind pose. Changes that keep that number,
// such as new weights, therefore need DropSkinCaches first. Without bind poses the sizes match at
// 0 and the empty vector is returned.
const std::vector<AABBMinMax>& Mesh::GetCachedBonesBounds()
{
    if (m_BonesBounds.size() == m_BindPose.size())
        return m_BonesBounds;
    m_BonesBounds.assign(m_BindPose.size(), AABBMinMax());
    std::vector<Vector3f> positions(GetVertexCount());
    GetVertices(positions.data());
    ComputeBoneBounds(m_BindPose, positions.data(), m_Skin, GetVertexCount(), m_Shapes, m_BonesBounds);
    return m_BonesBounds;
}
