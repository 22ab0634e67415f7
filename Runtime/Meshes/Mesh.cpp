#include "Runtime/Meshes/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <zlib.h>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABBMinMax.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Utilities/IdAllocator.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Meshes/MeshCombine.h"
#include "Runtime/Meshes/TriangleStrips.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// Shared by every mesh; an ID is unique among live meshes.
IdAllocator& MeshIDs()
{
    static IdAllocator s_IDs;
    return s_IDs;
}

AABB BoundsOf(const AABBMinMax& box)
{
    return box.IsEmpty() ? AABB() : AABB(box);
}

uint8_t ColorComponentToByte(float x)
{
    return uint8_t(std::trunc(std::min(std::max(x, 0.0f), 1.0f) * 255.0f + 0.5f));
}
} // namespace

Mesh::Mesh(MemoryLabel label) : NamedObject(label), m_SubMeshes(1)
{
}

Mesh::~Mesh()
{
    Mesh::ReleaseMainThreadResources();
    m_Users.Clear();
}

bool Mesh::ReleaseMainThreadResources()
{
    SendMessageToUsers(kOnDidModifyMeshDeleteMessage);
    NotifyIntermediateUsers(kMeshUsersDestroyed);
    m_CollisionCache.Release();
    ReleaseVertexBuffer();
    ReleaseMeshID();
    return true;
}

void Mesh::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    m_CollisionCache.OnLoaded(mode);
    UploadMeshData(!m_IsReadable);
    if (m_MeshID == 0)
        m_MeshID = MeshIDs().Allocate();
}

void Mesh::OnLoadedOnWorkerThread()
{
    m_CollisionCache.CookOnLoadingThread(*this, m_MeshUsageFlags);
}

void Mesh::ReleaseMeshID()
{
    if (m_MeshID != 0)
        MeshIDs().Free(m_MeshID);
    m_MeshID = 0;
}

// Layout

const StreamsLayout& Mesh::GetStreamsLayout() const
{
    return m_Skin.empty() && m_Shapes.channels.empty() ? StreamsLayoutSingle : StreamsLayoutSkinned;
}

const ChannelsLayout& Mesh::GetChannelsLayout() const
{
    return GetChannelsLayoutFor(m_StreamCompression, gGraphicsCaps.hasHalfFloatVertices);
}

uint32_t Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channelMask, const StreamsLayout& streams,
                              const ChannelsLayout& channels)
{
    const uint32_t before = m_VertexData.GetChannelMask();
    bool compatible = vertexCount == m_VertexData.GetVertexCount() && channelMask == before;
    for (int k = 0; compatible && k < kMaxVertexStreams; ++k)
        compatible = (m_VertexData.GetStream(k).channelMask & ~streams.channelMasks[k]) == 0;
    for (int i = 0; compatible && i < kShaderChannelCount; ++i)
    {
        const ChannelInfo& info = m_VertexData.GetChannel(i);
        compatible = info.dimension == 0 ||
                     (info.format == channels.channels[i].format && info.dimension == channels.channels[i].dimension);
    }
    if (compatible)
        return 0;
    m_VertexData.Resize(vertexCount, channelMask, streams, channels);
    // The bytes moved, whether or not a notice follows.
    m_VerticesDirty = true;
    if (!m_Skin.empty() && m_Skin.size() != vertexCount)
    {
        m_Skin.resize(vertexCount);
        // The reduced forms hold an entry per vertex of the old count.
        DropSkinCaches();
    }
    return channelMask & ~before;
}

uint32_t Mesh::ResizeVerticesForLayout(uint32_t vertexCount, uint32_t channelMask)
{
    return ResizeVertices(vertexCount, channelMask, GetStreamsLayout(), GetChannelsLayout());
}

void Mesh::UpdateVertexLayout()
{
    ResizeVerticesForLayout(GetVertexCount(), GetAvailableChannels());
}

void Mesh::InitChannelsToDefault(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    for (int channel = kShaderChannelNormal; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask & Bit(channel)) == 0 || !m_VertexData.HasChannel(channel))
            continue;
        const uint32_t stride = m_VertexData.GetChannelStride(channel);
        const uint32_t size = m_VertexData.GetChannel(channel).dimension *
                              GetChannelFormatSize(m_VertexData.GetChannel(channel).format);
        uint8_t* target = m_VertexData.GetChannelPointer(channel) + size_t(firstVertex) * stride;
        const bool copyUv = channel == kShaderChannelTexCoord1 && m_VertexData.HasChannel(kShaderChannelTexCoord0);
        const uint8_t* uv = copyUv ? m_VertexData.GetChannelPointer(kShaderChannelTexCoord0) +
                                         size_t(firstVertex) * m_VertexData.GetChannelStride(kShaderChannelTexCoord0)
                                   : nullptr;
        for (uint32_t v = 0; v < count; ++v, target += stride)
        {
            if (channel == kShaderChannelColor)
                std::memset(target, 0xFF, size);
            else if (uv)
                std::memcpy(target, uv + size_t(v) * m_VertexData.GetChannelStride(kShaderChannelTexCoord0), size);
            else
                std::memset(target, 0, size);
        }
    }
}

// Notices

void Mesh::SendMessageToUsers(const MessageIdentifier& message)
{
    // The mesh goes along only where the message declares it.
    MessageData data = message.parameterClassID == kClassID ? MessageData::FromObject(kClassID, this) : MessageData();
    for (MeshUserNode* node = m_Users.First(); node != nullptr;)
    {
        // Taken first: the user may unlink itself.
        MeshUserNode* next = m_Users.Next(*node);
        Orvun::SendMessageToObject(*node->GetOwner(), message, data);
        node = next;
    }
}

void Mesh::SetChannelsDirty(uint32_t channels, bool indices)
{
    if (channels != 0)
        m_VerticesDirty = true;
    if (indices)
        m_IndicesDirty = true;
    if ((channels & Bit(kShaderChannelVertex)) != 0 || indices)
    {
        m_CollisionCache.MarkDirty();
        m_BonesBounds.clear();
    }
    SendMessageToUsers(kOnDidModifyMeshMessage);
}

void Mesh::SendBoundsChanged()
{
    SendMessageToUsers(kOnDidModifyMeshBoundsMessage);
    NotifyIntermediateUsers(kMeshUsersChanged);
}

void Mesh::NotifyIntermediateUsers(int mode)
{
    // A user may unlink itself when told, so the next node is taken first.
    for (MeshIntermediateUserNode* node = m_IntermediateUsers.First(); node;)
    {
        MeshIntermediateUserNode* next = m_IntermediateUsers.Next(*node);
        if (mode == kMeshUsersDestroyed)
        {
            node->RemoveFromList();
            node->GetOwner()->OnMeshDestroyed();
        }
        else
            node->GetOwner()->OnMeshChanged();
        node = next;
    }
}

// Vertex channels

void Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    if (count > kMaxVertexCount)
    {
        ErrorStringObject("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.",
                          GetInstanceID());
        return;
    }
    if (count < GetVertexCount() && !m_IndexBuffer.empty() && GetMaxIndex() >= count)
    {
        ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                          "referenced by the triangles array.",
                          GetInstanceID());
        return;
    }
    const uint32_t previous = GetVertexCount();
    if (count != previous)
    {
        ResizeVerticesForLayout(count, GetAvailableChannels() | Bit(kShaderChannelVertex));
        const uint32_t others = GetAvailableChannels() & ~Bit(kShaderChannelVertex);
        if (previous != 0 && count > previous && others != 0)
            InitChannelsToDefault(previous, count - previous, others);
    }
    if (count != 0)
        CopyIntoChannel(kShaderChannelVertex, positions);
    SetChannelsDirty(Bit(kShaderChannelVertex), false);
    if (count != previous)
        RecalculateBounds();
}

bool Mesh::PrepareChannel(int channel, const void* source, uint32_t count, const char* name)
{
    if (source == nullptr || count == 0)
    {
        ResizeVerticesForLayout(GetVertexCount(), GetAvailableChannels() & ~Bit(channel));
        SetChannelsDirty(Bit(channel), false);
        return false;
    }
    if (count != GetVertexCount())
    {
        ErrorStringObject(FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as "
                                       "the Mesh.vertices array.",
                                       name)
                              .c_str(),
                          GetInstanceID());
        return false;
    }
    ResizeVerticesForLayout(GetVertexCount(), GetAvailableChannels() | Bit(channel));
    return true;
}

template <typename T>
void Mesh::CopyIntoChannel(int channel, const T* source)
{
    // The setters lay out float channels, so the element is the channel's bytes.
    uint8_t* target = m_VertexData.GetChannelPointer(channel);
    const uint32_t stride = m_VertexData.GetChannelStride(channel);
    for (uint32_t v = 0; v < GetVertexCount(); ++v, target += stride)
        std::memcpy(target, &source[v], sizeof(T));
}

template <typename T>
void Mesh::CopyOutOfChannel(int channel, T* out) const
{
    const uint8_t* source = m_VertexData.GetChannelPointer(channel);
    if (source == nullptr)
        return;
    const uint32_t stride = m_VertexData.GetChannelStride(channel);
    for (uint32_t v = 0; v < GetVertexCount(); ++v, source += stride)
        std::memcpy(&out[v], source, sizeof(T));
}

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    if (!PrepareChannel(kShaderChannelNormal, normals, count, "normals"))
        return;
    CopyIntoChannel(kShaderChannelNormal, normals);
    SetChannelsDirty(Bit(kShaderChannelNormal), false);
}

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    if (!PrepareChannel(kShaderChannelTangent, tangents, count, "tangents"))
        return;
    CopyIntoChannel(kShaderChannelTangent, tangents);
    SetChannelsDirty(Bit(kShaderChannelTangent), false);
}

void Mesh::SetUv(int set, const Vector2f* uv, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    const int channel = set == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1;
    if (!PrepareChannel(channel, uv, count, set == 0 ? "uv" : "uv2"))
        return;
    CopyIntoChannel(channel, uv);
    SetChannelsDirty(Bit(channel), false);
}

void Mesh::SetColors32(const ColorRGBABytes* colors, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    if (!PrepareChannel(kShaderChannelColor, colors, count, "colors"))
        return;
    CopyIntoChannel(kShaderChannelColor, colors);
    SetChannelsDirty(Bit(kShaderChannelColor), false);
}

void Mesh::SetColors(const ColorRGBA* colors, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    if (!PrepareChannel(kShaderChannelColor, colors, count, "colors"))
        return;
    std::vector<ColorRGBABytes> bytes(count);
    for (uint32_t v = 0; v < count; ++v)
        bytes[v] = ColorRGBABytes(ColorComponentToByte(colors[v].r), ColorComponentToByte(colors[v].g),
                                  ColorComponentToByte(colors[v].b), ColorComponentToByte(colors[v].a));
    CopyIntoChannel(kShaderChannelColor, bytes.data());
    SetChannelsDirty(Bit(kShaderChannelColor), false);
}

void Mesh::GetVertices(Vector3f* out) const
{
    CopyOutOfChannel(kShaderChannelVertex, out);
}

void Mesh::GetNormals(Vector3f* out) const
{
    CopyOutOfChannel(kShaderChannelNormal, out);
}

void Mesh::GetTangents(Vector4f* out) const
{
    CopyOutOfChannel(kShaderChannelTangent, out);
}

void Mesh::GetUv(int set, Vector2f* out) const
{
    CopyOutOfChannel(set == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1, out);
}

void Mesh::GetColors32(ColorRGBABytes* out) const
{
    CopyOutOfChannel(kShaderChannelColor, out);
}

void Mesh::GetColors(ColorRGBA* out) const
{
    std::vector<ColorRGBABytes> bytes(GetVertexCount());
    CopyOutOfChannel(kShaderChannelColor, bytes.data());
    if (!m_VertexData.HasChannel(kShaderChannelColor))
        return;
    for (size_t v = 0; v < bytes.size(); ++v)
        out[v] = ColorRGBA(bytes[v].r / 255.0f, bytes[v].g / 255.0f, bytes[v].b / 255.0f, bytes[v].a / 255.0f);
}

// Indices and sub-meshes

const uint16_t* Mesh::GetSubMeshBuffer16(uint32_t index) const
{
    if (index >= m_SubMeshes.size() || m_SubMeshes[index].firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[index].firstByte);
}

uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t total = 0;
    for (const SubMesh& s : m_SubMeshes)
    {
        const uint32_t n = s.indexCount;
        switch (s.topology)
        {
        case kPrimitiveTriangles: total += n / 3; break;
        case kPrimitiveTriangleStrip: total += n >= 2 ? n - 2 : 0; break;
        case kPrimitiveQuads: total += (n / 4) * 2; break;
        case kPrimitiveLines: total += n / 2; break;
        case kPrimitiveLineStrip: total += n >= 1 ? n - 1 : 0; break;
        case kPrimitivePoints: total += n; break;
        default: break;
        }
    }
    return total;
}

uint32_t Mesh::GetMaxIndex() const
{
    uint32_t highest = 0;
    for (size_t i = 0; i + 1 < m_IndexBuffer.size(); i += 2)
    {
        uint16_t index;
        std::memcpy(&index, m_IndexBuffer.data() + i, sizeof(index));
        highest = std::max<uint32_t>(highest, index);
    }
    return highest;
}

void Mesh::SetSubMeshCount(uint32_t count)
{
    const uint32_t current = GetSubMeshCount();
    if (count == current)
        return;
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
        return;
    }
    if (count < current)
    {
        m_IndexBuffer.resize(std::min<size_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize(count);
        return;
    }
    SubMesh appended;
    appended.firstByte = uint32_t(m_IndexBuffer.size());
    m_SubMeshes.resize(count, appended);
    RecalculateBounds();
}

void Mesh::ResizeSubMeshIndices(uint32_t subMesh, uint32_t count)
{
    SubMesh& target = m_SubMeshes[subMesh];
    const size_t begin = target.firstByte;
    const size_t oldEnd = begin + size_t(target.indexCount) * 2;
    const size_t newEnd = begin + size_t(count) * 2;
    if (newEnd > oldEnd)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + oldEnd, newEnd - oldEnd, 0);
    else
        m_IndexBuffer.erase(m_IndexBuffer.begin() + newEnd, m_IndexBuffer.begin() + oldEnd);
    target.indexCount = count;
    for (size_t k = subMesh + 1; k < m_SubMeshes.size(); ++k)
        m_SubMeshes[k].firstByte = m_SubMeshes[k - 1].firstByte + 2 * m_SubMeshes[k - 1].indexCount;
}

bool Mesh::SetIndicesComplex(const void* indices, uint32_t count, uint32_t subMesh, int topology, int options)
{
    if (indices == nullptr && count > 0)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                          GetInstanceID());
        return false;
    }
    const bool narrow = (options & kIndicesAre16Bit) != 0;
    auto indexAt = [&](uint32_t i) -> uint32_t {
        return narrow ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
    };
    for (uint32_t i = 0; i < count; ++i)
    {
        if (indexAt(i) >= GetVertexCount())
        {
            ErrorStringObject("Failed setting triangles. Some indices are referencing out of bounds vertices.",
                              GetInstanceID());
            return false;
        }
    }
    ResizeSubMeshIndices(subMesh, count);
    SubMesh& target = m_SubMeshes[subMesh];
    target.topology = topology;
    uint16_t* out = reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + target.firstByte);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = uint16_t(indexAt(i));
    if ((options & kIndicesWholeMeshRange) != 0)
    {
        m_SubMeshes[0].firstVertex = 0;
        m_SubMeshes[0].vertexCount = GetVertexCount();
        m_SubMeshes[0].localAABB = m_LocalAABB;
    }
    else
    {
        UpdateSubMeshVertexRange(subMesh);
        RecalculateSubMeshBounds(subMesh);
        SendBoundsChanged();
    }
    if ((options & kIndicesMarkCollisionDirty) != 0)
        m_CollisionCache.MarkDirty();
    SetChannelsDirty(0, true);
    return true;
}

bool Mesh::SetIndices(const uint32_t* indices, uint32_t count, uint32_t subMesh, int topology)
{
    return SetIndicesComplex(indices, count, subMesh, topology, kIndicesMarkCollisionDirty);
}

void Mesh::UpdateSubMeshVertexRange(uint32_t subMesh)
{
    SubMesh& target = m_SubMeshes[subMesh];
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    if (target.indexCount == 0 || indices == nullptr)
    {
        target.firstVertex = 0;
        target.vertexCount = 0;
        return;
    }
    const auto range = std::minmax_element(indices, indices + target.indexCount);
    target.firstVertex = *range.first;
    target.vertexCount = uint32_t(*range.second) - *range.first + 1;
}

void Mesh::AppendSubMeshTriangles(uint32_t subMesh, std::vector<int32_t>& triangles) const
{
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SubMesh& s = m_SubMeshes[subMesh];
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    const uint32_t count = indices ? s.indexCount : 0;
    switch (s.topology)
    {
    case kPrimitiveTriangles: triangles.insert(triangles.end(), indices, indices + count); break;
    case kPrimitiveQuads:
        for (uint32_t q = 0; q + 4 <= count; q += 4)
        {
            const uint16_t* d = indices + q;
            triangles.insert(triangles.end(), {d[0], d[1], d[2], d[0], d[2], d[3]});
        }
        break;
    case kPrimitiveTriangleStrip: AppendStripAsTriangles(indices, count, triangles); break;
    default:
        ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
        break;
    }
}

void Mesh::GetTriangles(std::vector<int32_t>& triangles) const
{
    triangles.clear();
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        AppendSubMeshTriangles(s, triangles);
}

void Mesh::GetSubMeshTriangles(uint32_t subMesh, std::vector<int32_t>& triangles) const
{
    triangles.clear();
    AppendSubMeshTriangles(subMesh, triangles);
}

void Mesh::GetSubMeshIndices(uint32_t subMesh, std::vector<int32_t>& indices) const
{
    indices.clear();
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const uint16_t* source = GetSubMeshBuffer16(subMesh);
    if (source != nullptr)
        indices.assign(source, source + m_SubMeshes[subMesh].indexCount);
}

bool Mesh::GetTriangle(uint32_t triangle, uint32_t out[3]) const
{
    std::vector<int32_t> triangles;
    GetTriangles(triangles);
    if (triangles.size() < size_t(triangle) * 3 + 3)
        return false;
    for (int i = 0; i < 3; ++i)
        out[i] = uint32_t(triangles[size_t(triangle) * 3 + i]);
    return true;
}

// Bounds and normals

void Mesh::RecalculateBounds()
{
    AABBMinMax box;
    const uint8_t* positions = m_VertexData.GetChannelPointer(kShaderChannelVertex);
    const uint32_t stride = m_VertexData.GetChannelStride(kShaderChannelVertex);
    for (uint32_t v = 0; positions && v < GetVertexCount(); ++v)
    {
        Vector3f p;
        std::memcpy(&p, positions + size_t(v) * stride, sizeof(p));
        box.Encapsulate(p);
    }
    for (const BlendShapeVertex& delta : m_Shapes.vertices)
    {
        if (!positions || delta.index >= GetVertexCount())
            continue;
        Vector3f p;
        std::memcpy(&p, positions + size_t(delta.index) * stride, sizeof(p));
        box.Encapsulate(p + delta.vertex);
    }
    m_LocalAABB = BoundsOf(box);
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubMeshBounds(s);
    SendBoundsChanged();
}

void Mesh::RecalculateSubMeshBounds(uint32_t subMesh)
{
    SubMesh& target = m_SubMeshes[subMesh];
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    const uint8_t* positions = m_VertexData.GetChannelPointer(kShaderChannelVertex);
    const uint32_t stride = m_VertexData.GetChannelStride(kShaderChannelVertex);
    AABBMinMax box;
    for (uint32_t i = 0; indices && positions && i < target.indexCount; ++i)
    {
        if (indices[i] >= GetVertexCount())
            continue;
        Vector3f p;
        std::memcpy(&p, positions + size_t(indices[i]) * stride, sizeof(p));
        box.Encapsulate(p);
    }
    target.localAABB = BoundsOf(box);
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    SendBoundsChanged();
}

void Mesh::RecalculateNormals()
{
    if (m_StreamCompression != 0)
        return;
    const uint32_t count = GetVertexCount();
    if (count != 0)
    {
        ResizeVerticesForLayout(count, GetAvailableChannels() | Bit(kShaderChannelNormal));
        std::vector<int32_t> triangles;
        GetTriangles(triangles);
        std::vector<Vector3f> positions(count);
        GetVertices(positions.data());
        std::vector<Vector3f> normals(count);
        RecalculateNormalsKernel(positions.data(), count, triangles.data(), triangles.size(), normals.data());
        CopyIntoChannel(kShaderChannelNormal, normals.data());
    }
    SetChannelsDirty(Bit(kShaderChannelNormal), false);
}

// Skin

bool Mesh::SetBoneWeights(const BoneInfluence* influences, uint32_t count)
{
    DropSkinCaches();
    if (count != 0 && count != GetVertexCount())
    {
        ErrorStringObject("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                          "Mesh.vertices array.",
                          GetInstanceID());
        return false;
    }
    if (count == 0)
        m_Skin.clear();
    else
    {
        m_Skin.assign(influences, influences + count);
        SetChannelsDirty(0, false);
    }
    UpdateVertexLayout();
    return true;
}

uint32_t HashBlendShapeChannelName(const char* name, size_t length)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(name), uInt(length)));
}

int GetBlendShapeChannelIndexByHash(const BlendShapeData& data, uint32_t hash)
{
    for (size_t i = 0; i < data.channels.size(); ++i)
        if (data.channels[i].nameHash == hash)
            return int(i);
    return -1;
}

void Mesh::SetBlendShapes(const BlendShapeData& shapes)
{
    DropSkinCaches();
    m_Shapes = shapes;
    for (MeshBlendShapeChannel& channel : m_Shapes.channels)
        channel.nameHash = HashBlendShapeChannelName(channel.name.data(), channel.name.size());
    SetChannelsDirty(0, false);
    UpdateVertexLayout();
}

void Mesh::SetBindposes(const Matrix4x4f* poses, uint32_t count)
{
    m_BindPose.assign(poses, poses + count);
    // Bone boxes are in bind space: the same count of other poses would keep the old ones.
    m_BonesBounds.clear();
}

void Mesh::SetBoneNameHashes(const std::vector<uint32_t>& hashes, uint32_t rootBoneNameHash)
{
    m_BoneNameHashes = hashes;
    m_RootBoneNameHash = rootBoneNameHash;
}

void Mesh::Clear(bool keepVertexLayout)
{
    const uint32_t before = GetAvailableChannels();
    m_SubMeshes.assign(1, SubMesh());
    m_IndexBuffer.clear();
    m_Shapes = BlendShapeData();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
            ResizeVerticesForLayout(0, before);
        else
        {
            MeshVertexData empty;
            MeshVertexData::Swap(m_VertexData, empty);
        }
    }
    m_Skin.clear();
    DropSkinCaches();
    SetChannelsDirty(before, true);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    const uint32_t n = source.GetVertexCount();
    const uint32_t channels = source.GetAvailableChannels();
    MeshVertexData floats;
    floats.CopyAsFloats(source.m_VertexData);
    Matrix3x3f normalMatrix;
    normalMatrix.FromMatrix4x4(matrix);
    normalMatrix.InvertTranspose();
    auto direction = [&](const Vector3f& v) {
        const Vector3f turned = normalMatrix.MultiplyVector3(v);
        const float length = Magnitude(turned);
        return length > 0.00001f ? turned / length : Vector3f(0, 0, 0);
    };
    for (uint32_t v = 0; v < n; ++v)
    {
        Vector3f& position = *reinterpret_cast<Vector3f*>(floats.GetChannelPointer(kShaderChannelVertex) +
                                                          size_t(v) * floats.GetChannelStride(kShaderChannelVertex));
        position = matrix.MultiplyPoint3(position);
        if (floats.HasChannel(kShaderChannelNormal))
        {
            Vector3f& normal = *reinterpret_cast<Vector3f*>(floats.GetChannelPointer(kShaderChannelNormal) +
                                                            size_t(v) * floats.GetChannelStride(kShaderChannelNormal));
            normal = direction(normal);
        }
        if (floats.HasChannel(kShaderChannelTangent))
        {
            Vector3f& tangent = *reinterpret_cast<Vector3f*>(floats.GetChannelPointer(kShaderChannelTangent) +
                                                             size_t(v) * floats.GetChannelStride(kShaderChannelTangent));
            tangent = direction(tangent);
        }
    }
    // The skin first: it decides the stream layout.
    m_Skin = source.m_Skin;
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    ResizeVerticesForLayout(n, channels);
    MeshVertexData::CopyChannels(n, channels, floats, m_VertexData);
    m_LocalAABB = source.m_LocalAABB;
    SetChannelsDirty(channels, true);
    DropSkinCaches();
}

Mesh* Mesh::InstantiateForOwner(Mesh* current, Object& owner)
{
    if (current != nullptr && current->m_OwnerInstanceID == owner.GetInstanceID())
        return current;
    if (!IsWorldPlaying())
        ErrorStringObject("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. "
                          "Please use MeshFilter.sharedMesh instead.",
                          owner.GetInstanceID());
    if (current != nullptr && current->GetVertexCount() != 0)
    {
        Mesh* copy =
            static_cast<Mesh*>(CreateObjectFromClassId(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        CopySerialized(*current, *copy);
        copy->SetName((std::string(current->GetName()) + " Instance").c_str());
        copy->m_OwnerInstanceID = owner.GetInstanceID();
        return copy;
    }
    // An empty shared mesh is taken over in place.
    Mesh* mesh = current;
    if (mesh == nullptr)
        mesh = static_cast<Mesh*>(CreateObjectFromClassId(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->SetName(owner.GetName());
    mesh->m_OwnerInstanceID = owner.GetInstanceID();
    mesh->OnLoaded(kLoadModeCreatedByCode);
    return mesh;
}
