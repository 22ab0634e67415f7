// The mesh's stored form: one transfer routine for writing, reading, remapping and the type tree,
// and the checks that make a read mesh safe to edit, draw and upload.

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ObjectSerialize.h"

// The order of these calls is the order of the stored fields, for writing and reading alike, so
// moving, adding or dropping one changes the stored form.
template <>
struct SerializeTraits<ChannelInfo>
{
    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction>
    static void Transfer(ChannelInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.stream, "stream", kMetaFlagHidden);
        transfer.Transfer(data.offset, "offset", kMetaFlagHidden);
        transfer.Transfer(data.format, "format", kMetaFlagHidden);
        transfer.Transfer(data.dimension, "dimension", kMetaFlagHidden);
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = false;
    static constexpr size_t kMinimumStoredSize = 4;
};

// A read keeps only channelMask from these records. ApplyStoredLayout passes the masks to
// ComputeLayout, which works out offset and stride again and resets the other fields.
template <>
struct SerializeTraits<StreamInfo>
{
    static const char* GetTypeString() { return "StreamInfo"; }
    template <class TransferFunction>
    static void Transfer(StreamInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.channelMask, "channelMask", kMetaFlagHidden);
        transfer.Transfer(data.offset, "offset", kMetaFlagHidden);
        transfer.Transfer(data.stride, "stride", kMetaFlagHidden);
        transfer.Transfer(data.dividerOp, "dividerOp", kMetaFlagHidden);
        transfer.Transfer(data.frequency, "frequency", kMetaFlagHidden);
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = false;
    static constexpr size_t kMinimumStoredSize = 12;
};


// firstByte counts bytes into the index buffer, not indices: a sub-mesh that starts at the seventh
// 16-bit index stores 12. Mesh::CheckLoadedData tests the range after a read.
template <class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(firstByte);
    TRANSFER(indexCount);
    TRANSFER(topology);
    TRANSFER(firstVertex);
    TRANSFER(vertexCount);
    TRANSFER(localAABB);
}

// The elements are stored one by one under their own names, weights before indices, so no array
// length goes into the record.
template <class TransferFunction>
void BoneInfluence::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(weight[0], "weight[0]");
    transfer.Transfer(weight[1], "weight[1]");
    transfer.Transfer(weight[2], "weight[2]");
    transfer.Transfer(weight[3], "weight[3]");
    transfer.Transfer(boneIndex[0], "boneIndex[0]");
    transfer.Transfer(boneIndex[1], "boneIndex[1]");
    transfer.Transfer(boneIndex[2], "boneIndex[2]");
    transfer.Transfer(boneIndex[3], "boneIndex[3]");
}

template <class TransferFunction>
void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    TRANSFER(vertex);
    TRANSFER(normal);
    TRANSFER(tangent);
    TRANSFER(index);
}

// firstVertex and vertexCount select a run in BlendShapeData::vertices; the shape holds no deltas
// itself. The alignment after the two flags lets the next record start on an aligned position.
template <class TransferFunction>
void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    TRANSFER(firstVertex);
    TRANSFER(vertexCount);
    TRANSFER(hasNormals);
    TRANSFER(hasTangents);
    transfer.Align();
}

// frameIndex and frameCount select a run in BlendShapeData::shapes: 4 and 3 mean shapes 4, 5 and
// 6. The name can have any length, hence the alignment before the numbers.
template <class TransferFunction>
void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    transfer.Align();
    TRANSFER(nameHash);
    TRANSFER(frameIndex);
    TRANSFER(frameCount);
}

// fullWeights runs parallel to shapes, one weight for each entry. CheckLoadedData drops the whole
// set when the two lengths differ.
template <class TransferFunction>
void BlendShapeData::Transfer(TransferFunction& transfer)
{
    TRANSFER(vertices);
    TRANSFER(shapes);
    TRANSFER(channels);
    TRANSFER(fullWeights);
}

// Returns null on success, or a phrase that CheckLoadedData puts into its report. After a problem
// the object is empty, so its count, layout and block still agree with one another.
template <class TransferFunction>
const char* MeshVertexData::Transfer(TransferFunction& transfer)
{
    // The fixed arrays travel as vectors, so a read can deliver another number of entries.
    // ApplyStoredLayout gets the lengths and copies nothing from an array of the wrong length.
    std::vector<ChannelInfo> channels(m_Channels, m_Channels + kShaderChannelCount);
    std::vector<StreamInfo> streams(m_Streams, m_Streams + kMaxVertexStreams);
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kMetaFlagHidden);
    transfer.Transfer(m_VertexCount, "m_VertexCount", kMetaFlagHidden);
    transfer.Transfer(channels, "m_Channels", kMetaFlagHidden);
    transfer.Transfer(streams, "m_Streams", kMetaFlagHidden);
    UInt32 byteCount = m_Data ? m_DataSize : 0;
    transfer.TransferTypeless(&byteCount, "m_DataSize", kMetaFlagHidden);
    if (!transfer.IsReading())
    {
        transfer.TransferTypelessData(byteCount, m_Data);
        return nullptr;
    }
    // The count and channel mask just read must survive this call, because ApplyStoredLayout
    // starts from them. Deallocate frees the block and leaves those fields alone.
    Deallocate();
    const char* problem = ApplyStoredLayout(channels.data(), channels.size(), streams.data(), streams.size());
    if (problem == nullptr && byteCount < m_DataSize)
        problem = "fewer vertex bytes than the layout needs";
    if (problem != nullptr)
    {
        // The byte block is transferred on this path too, since further mesh fields follow it in
        // the same stream.
        transfer.TransferTypelessData(byteCount, nullptr);
        MeshVertexData empty;
        Swap(*this, empty);
        return problem;
    }
    // Bytes past the layout's end are read and not used.
    const size_t size = std::max<size_t>(byteCount, m_DataSize) + 16;
    // The alignment of 32 and the 16 spare bytes match the constants in MeshVertexData.cpp, where
    // Resize may later reallocate this block. With a layout of 104 bytes and 110 stored bytes, 126
    // are allocated.
    m_Data = static_cast<uint8_t*>(AllocateWithLabel(size, kMemVertexData, 32, __FILE__, __LINE__));
    transfer.TransferTypelessData(byteCount, m_Data);
    return nullptr;
}

// The same fields are transferred in the same order whether the mesh is packed or plain; only the
// objects behind them differ. m_MeshCompression has to come before the arrays, because on a read
// its stored value decides where they go.
template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    transfer.Transfer(m_SubMeshes, "m_SubMeshes", kMetaFlagHidden);
    transfer.Transfer(m_Shapes, "m_Shapes", kMetaFlagHidden);
    transfer.Transfer(m_BindPose, "m_BindPose", kMetaFlagHidden);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kMetaFlagHidden);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kMetaFlagHidden);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", kMetaFlagHidden);
    transfer.Transfer(m_StreamCompression, "m_StreamCompression", kMetaFlagHidden);
    transfer.Transfer(m_IsReadable, "m_IsReadable", kMetaFlagHidden);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", kMetaFlagHidden);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", kMetaFlagHidden);
    transfer.Align();
    // A compressed mesh keeps its arrays in the packed form only; the plain fields hold
    // placeholders, read into temporaries and thrown away. A level without bit sizes would pack
    // every vertex into 0 bits, so it is stored plain.
    const bool plain = m_MeshCompression < CompressedMesh::kFinestLevel ||
                       m_MeshCompression > CompressedMesh::kCoarsestLevel ||
                       (transfer.GetOptions() & kInMemoryCopyTransfer) != 0;
    std::vector<uint8_t> indexPlaceholder;
    std::vector<BoneInfluence> skinPlaceholder;
    MeshVertexData vertexPlaceholder;
    // Both operands are lvalues of one type, so the transfer works on the chosen vector itself and
    // not on a copy. When writing a packed mesh, the empty placeholder is stored.
    transfer.Transfer(plain ? m_IndexBuffer : indexPlaceholder, "m_IndexBuffer", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(plain ? m_Skin : skinPlaceholder, "m_Skin", kMetaFlagHidden);
    const char* vertexProblem = (plain ? m_VertexData : vertexPlaceholder).Transfer(transfer);
    transfer.Align();
    CompressedMesh compressed;
    if (!plain && transfer.IsWriting())
        compressed.Compress(*this, m_MeshCompression);
    transfer.Transfer(compressed, "m_CompressedMesh", kMetaFlagHidden);
    transfer.Transfer(m_LocalAABB, "m_LocalAABB", kMetaFlagHidden);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMetaFlagHidden);
    if (!transfer.IsReading())
        return;
    // Decompress fills the mesh's own arrays from the packed form. Whatever the placeholder's
    // vertex data reported says nothing about these arrays, so it is cleared before the checks.
    if (!plain)
    {
        compressed.Decompress(*this);
        vertexProblem = nullptr;
    }
    CheckLoadedData(vertexProblem);
}

void Mesh::ReportDamage(const char* what) const
{
    ErrorStringObject(FormatString("Mesh '%s' is damaged: %s", GetName(), what).c_str(), GetInstanceID());
}

// The vertices are settled first because the later tests compare against GetVertexCount. If they
// are dropped, the count is 0, so a remaining skin, shape deltas and sub-meshes with indices fail
// their tests and go too. Each part is repaired on its own, and the mesh stays usable with what is
// left.
void Mesh::CheckLoadedData(const char* vertexProblem)
{
    if (vertexProblem != nullptr)
    {
        ReportDamage(FormatString("%s; it is loaded without vertices", vertexProblem).c_str());
        MeshVertexData empty;
        MeshVertexData::Swap(m_VertexData, empty);
    }
    if (!m_Skin.empty() && m_Skin.size() != GetVertexCount())
    {
        ReportDamage(FormatString("%u bone influences for %u vertices; the skin is dropped", unsigned(m_Skin.size()),
                                  GetVertexCount())
                         .c_str());
        m_Skin.clear();
    }
    // The sums are taken in 64 bits: a firstVertex of 4294967295 and a vertexCount of 2 would wrap
    // to 1 in 32 bits and pass.
    bool shapesFit = m_Shapes.fullWeights.size() == m_Shapes.shapes.size();
    for (const MeshBlendShape& shape : m_Shapes.shapes)
        shapesFit = shapesFit && uint64_t(shape.firstVertex) + shape.vertexCount <= m_Shapes.vertices.size();
    for (const BlendShapeVertex& vertex : m_Shapes.vertices)
        shapesFit = shapesFit && vertex.index < GetVertexCount();
    // Frame numbers are signed, so negative values are refused before the sum is compared with the
    // number of shapes.
    for (const MeshBlendShapeChannel& channel : m_Shapes.channels)
        shapesFit = shapesFit && channel.frameIndex >= 0 && channel.frameCount >= 0 &&
                    int64_t(channel.frameIndex) + channel.frameCount <= int64_t(m_Shapes.shapes.size());
    if (!shapesFit)
    {
        ReportDamage("its blend shapes point outside their arrays; they are dropped");
        m_Shapes = BlendShapeData();
    }
    // Odd byte counts cannot hold whole indices.
    m_IndexBuffer.resize(m_IndexBuffer.size() & ~size_t(1));
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
    {
        SubMesh& subMesh = m_SubMeshes[s];
        // With firstByte 6 and 3 indices the end is 12, which fits a buffer of 12 bytes. An odd
        // firstByte is refused because the bytes are read below as 16-bit values.
        const uint64_t end = uint64_t(subMesh.firstByte) + 2ull * subMesh.indexCount;
        bool fits = subMesh.firstByte % 2 == 0 && end <= m_IndexBuffer.size();
        const uint16_t* indices = fits ? reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + subMesh.firstByte)
                                       : nullptr;
        // The loop condition tests fits first, so the null pointer of a range that failed is not
        // read, and the scan stops at the first index past the vertices.
        for (uint32_t i = 0; fits && i < subMesh.indexCount; ++i)
            fits = indices[i] < GetVertexCount();
        const bool knownTopology = subMesh.topology >= 0 && subMesh.topology < kPrimitiveTypeCount;
        if (fits && knownTopology)
            continue;
        ReportDamage(FormatString("sub-mesh %u %s; it is emptied", s,
                                  knownTopology ? "reaches past its indices or vertices" : "has no known topology")
                         .c_str());
        // The emptied sub-mesh keeps a start that is even and within the buffer. In a buffer of 12
        // bytes, 15 becomes 12 and 7 becomes 6.
        const uint32_t firstByte = std::min<uint32_t>(subMesh.firstByte, uint32_t(m_IndexBuffer.size())) & ~1u;
        subMesh = SubMesh();
        subMesh.firstByte = firstByte;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Mesh)
