// The stored form: a written mesh reads back the same, and damaged bytes load a mesh that is
// safe to edit and draw, with an error naming it.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "MeshFixture.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

dynamic_array<UInt8> StoredForm(Mesh& mesh)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(mesh, bytes, 0);
    return bytes;
}

// memcpy allows any offset, aligned or not. The word is in the machine's own byte order, and the
// expected values in these tests assume little-endian. The caller keeps offset + 4 within the
// array.
uint32_t ReadWord(const dynamic_array<UInt8>& bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

void WriteWord(dynamic_array<UInt8>& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

class MeshStoredFormTest : public MeshTest
{
protected:
    // Three vertices (position, colour, uv) and one triangle, no name, skin or shapes.
    Mesh* Triangle()
    {
        Mesh* mesh = NewMesh();
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
        const ColorRGBABytes colors[] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
        const Vector2f uv[] = {{0, 0}, {1, 0}, {0, 1}};
        mesh->SetVertices(positions, 3);
        mesh->SetColors32(colors, 3);
        mesh->SetUv(0, uv, 3);
        const uint32_t triangle[] = {0, 1, 2};
        EXPECT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
        return mesh;
    }

    // Returns the mesh whether or not the bytes were sound; tests look at the log and the mesh to
    // learn what was accepted.
    Mesh* ReadBack(const dynamic_array<UInt8>& bytes)
    {
        Mesh* mesh = NewMesh();
        ReadObjectFromMemory(*mesh, bytes, 0);
        return mesh;
    }

    // Field offsets in Triangle()'s stored form: name, one sub-mesh, empty shapes, bind poses and
    // hashes, flags, six index bytes, no skin, then the vertex data.
    static constexpr size_t kIndexCount = 12;
    static constexpr size_t kTopology = 16;
    // Indices are stored in 16 bits, so the word here holds the first two: 0 in the low half and 1
    // in the high half, read as 0x00010000.
    static constexpr size_t kFirstIndex = 92;
    static constexpr size_t kVertexCount = 108;
    static constexpr size_t kChannel0 = 116; // stream, offset, format, dimension
    // The stream records are 12 bytes apart, so adding 12 gives the next stream's mask.
    static constexpr size_t kStream0Mask = 144;
    // Holds 72 for the triangle: three vertices of 24 bytes.
    static constexpr size_t kDataSize = 192;
};

TEST_F(MeshStoredFormTest, AWrittenMeshReadsBackTheSame)
{
    Mesh* source = Triangle();
    source->SetName("tri");
    std::vector<BoneInfluence> skin(3);
    skin[1].weight[0] = 1;
    skin[1].boneIndex[0] = 2;
    ASSERT_TRUE(source->SetBoneWeights(skin.data(), 3));
    const Matrix4x4f pose = Matrix4x4f::identity;
    source->SetBindposes(&pose, 1);

    Mesh* copy = ReadBack(StoredForm(*source));
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    EXPECT_STREQ("tri", copy->GetName());
    ASSERT_EQ(3u, copy->GetVertexCount());
    EXPECT_EQ(source->GetAvailableChannels(), copy->GetAvailableChannels());
    EXPECT_EQ(source->GetVertexData().GetDataSize(), copy->GetVertexData().GetDataSize());
    // Compares the whole vertex block, including any gap between streams, so the layout has to
    // match as well as the values.
    EXPECT_EQ(0, std::memcmp(source->GetVertexData().GetData(), copy->GetVertexData().GetData(),
                             source->GetVertexData().GetDataSize()));
    // The skin puts positions in stream 0 and moves colour and uv to stream 1; the split must
    // survive storing.
    EXPECT_EQ(Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0), copy->GetVertexData().GetStream(1).channelMask);
    std::vector<int32_t> indices;
    copy->GetSubMeshIndices(0, indices);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), indices);
    EXPECT_EQ(3u, copy->GetSubMesh(0).vertexCount);
    EXPECT_EQ(source->GetBounds().m_Center, copy->GetBounds().m_Center);
    EXPECT_EQ(source->GetBounds().m_Extent, copy->GetBounds().m_Extent);
    ASSERT_EQ(3u, copy->GetSkin().size());
    EXPECT_EQ(2, copy->GetSkin()[1].boneIndex[0]);
    ASSERT_EQ(1u, copy->GetBindposes().size());
}

TEST_F(MeshStoredFormTest, TheGapBetweenVertexStreamsIsStoredAsZeros)
{
    // Skinned, the positions take a stream of their own: three of them end off a 16-byte boundary.
    Mesh* source = Triangle();
    std::vector<BoneInfluence> skin(3);
    ASSERT_TRUE(source->SetBoneWeights(skin.data(), 3));
    Mesh* copy = ReadBack(StoredForm(*source));
    const MeshVertexData& data = copy->GetVertexData();
    const StreamInfo& first = data.GetStream(0);
    // Three positions of 12 bytes end at 36, while the next 16-byte boundary is 48.
    const uint32_t end = first.offset + data.GetVertexCount() * first.stride;
    const uint32_t next = data.GetStream(1).offset;
    // Without a gap the comparison below would have nothing to check, and next - end is unsigned,
    // so it must not go below zero.
    ASSERT_LT(end, next);
    EXPECT_EQ(std::vector<uint8_t>(next - end, 0), std::vector<uint8_t>(data.GetData() + end, data.GetData() + next));
}

TEST_F(MeshStoredFormTest, StreamsWithoutMasksTakeTheDefaultLayout)
{
    dynamic_array<UInt8> bytes = StoredForm(*Triangle());
    // Makes sure the offset still points at the mask before it is overwritten. The other streams
    // are unused here, so clearing this one leaves no stream with a mask.
    ASSERT_EQ(Bit(kShaderChannelVertex) | Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0),
              ReadWord(bytes, kStream0Mask));
    WriteWord(bytes, kStream0Mask, 0);
    Mesh* mesh = ReadBack(bytes);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    // The default layout puts everything in one stream: 12 bytes of position, 4 of colour and 8 of
    // uv.
    EXPECT_EQ(24u, mesh->GetVertexData().GetStream(0).stride);
    EXPECT_EQ(3u, mesh->GetVertexCount());
}

TEST_F(MeshStoredFormTest, DamagedFieldsAreDroppedWithAnError)
{
    struct Case
    {
        const char* name;
        size_t offset;
        uint32_t expected; // what the offset holds before the damage
        uint32_t damage;
        // Damage to indices or sub-meshes leaves the three vertices in place; damage to the vertex
        // layout or its data drops them all.
        bool keepsVertices;
        const char* message;
    } cases[] = {
        {"sub-mesh past its indices", kIndexCount, 3, 1000, true, "sub-mesh 0 reaches past its indices or vertices"},
        {"index past the vertices", kFirstIndex, 0x00010000, 0x00010009, true,
         "sub-mesh 0 reaches past its indices or vertices"},
        {"unknown topology", kTopology, 0, 37, true, "sub-mesh 0 has no known topology"},
        {"too many vertices", kVertexCount, 3, 70000, false, "more than 65535 vertices"},
        {"unknown format", kChannel0, 0x03000000, 0x03070000, false, "unknown format or dimension"},
        {"too wide", kChannel0, 0x03000000, 0xFF000000, false, "unknown format or dimension"},
        {"shared channel", kStream0Mask + 12, 0, Bit(kShaderChannelVertex), false, "one another stream holds"},
        {"unknown channel", kStream0Mask, 13, 13 | 64, false, "unknown channel"},
        {"short data", kDataSize, 3 * 24, 8, false, "fewer vertex bytes than the layout needs"},
    };
    // The damage words change single fields. 0x00010009 turns the first index into 9 and leaves
    // the second at 1; 0x03070000 sets the format byte to 7 and 0xFF000000 the dimension to 255;
    // 13 | 64 adds bit 6 to the three channels present.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<UInt8> bytes = StoredForm(*Triangle());
        // If the stored form changes, this fails first, so a moved field is not mistaken for a
        // reader that misses the damage.
        ASSERT_EQ(c.expected, ReadWord(bytes, c.offset));
        WriteWord(bytes, c.offset, c.damage);
        m_Log.Clear();
        Mesh* mesh = ReadBack(bytes);
        // Each kind of damage is reported exactly once, neither passed over nor repeated.
        EXPECT_EQ(1, m_Log.Count(c.message)) << m_Log.AllText();
        EXPECT_EQ(c.keepsVertices ? 3u : 0u, mesh->GetVertexCount());
        // Whatever was read stays safe to use.
        std::vector<int32_t> triangles;
        // The results of these calls are not checked; they have to run to the end on whatever the
        // reader kept.
        mesh->GetTriangles(triangles);
        mesh->RecalculateBounds();
        mesh->RecalculateNormals();
        const Vector3f one[] = {{1, 1, 1}};
        mesh->SetVertices(one, 1);
    }
}

TEST_F(MeshStoredFormTest, EveryTruncationLoadsSafely)
{
    Mesh* source = Triangle();
    std::vector<BoneInfluence> skin(3);
    ASSERT_TRUE(source->SetBoneWeights(skin.data(), 3));
    const dynamic_array<UInt8> whole = StoredForm(*source);
    // Loads each proper prefix, from no bytes at all to one byte short of the whole. The skin is
    // there so that cuts can fall inside it too.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        dynamic_array<UInt8> cut(kMemSerialization);
        cut.assign(whole.begin(), whole.begin() + length);
        Mesh* mesh = ReadBack(cut);
        std::vector<int32_t> triangles;
        mesh->GetTriangles(triangles);
        // The cast turns a negative index into a huge value, so one comparison rejects both ends
        // of the range.
        for (int32_t index : triangles)
            ASSERT_LT(uint32_t(index), mesh->GetVertexCount()) << "length " << length;
        // A loaded skin has one entry for each vertex or is gone entirely; a partly read one must
        // not remain.
        ASSERT_TRUE(mesh->GetSkin().empty() || mesh->GetSkin().size() == mesh->GetVertexCount());
        mesh->UpdateVertexLayout();
        mesh->RecalculateNormals();
        // Deleting inside the loop keeps the meshes from piling up and runs destruction on each
        // loaded state.
        DeleteObject(mesh);
    }
}
TEST_F(MeshStoredFormTest, RandomlyDamagedBytesLoadSafely)
{
    Mesh* source = Triangle();
    std::vector<BoneInfluence> skin(3);
    ASSERT_TRUE(source->SetBoneWeights(skin.data(), 3));
    const dynamic_array<UInt8> whole = StoredForm(*source);
    // The seed is fixed and the standard defines this generator's output, so a failing round can
    // be repeated from the number it prints.
    std::mt19937 random(35);
    for (int round = 0; round < 2000; ++round)
    {
        dynamic_array<UInt8> bytes(kMemSerialization);
        bytes.assign(whole.begin(), whole.end());
        // Overwrites one to four bytes: one in round 0, four in round 3, then one again. Fewer may
        // really change, since a position can come up twice or a byte can receive its old value.
        for (int flips = 1 + round % 4; flips > 0; --flips)
            bytes[random() % bytes.size()] = uint8_t(random());
        Mesh* mesh = ReadBack(bytes);
        std::vector<int32_t> indices;
        for (uint32_t s = 0; s < mesh->GetSubMeshCount(); ++s)
        {
            // Reads each sub-mesh directly rather than through GetTriangles, which leaves out
            // sub-meshes of lines or points.
            mesh->GetSubMeshIndices(s, indices);
            for (int32_t index : indices)
                ASSERT_LT(uint32_t(index), mesh->GetVertexCount()) << "round " << round;
        }
        mesh->UpdateVertexLayout();
        mesh->RecalculateBounds();
        // Uses vertex 0 three times, which is valid in any mesh that has a vertex.
        const uint32_t triangle[] = {0, 0, 0};
        // Both counts are checked because index 0 needs a vertex, and 0 - 1 would wrap to the
        // largest unsigned number.
        if (mesh->GetVertexCount() > 0 && mesh->GetSubMeshCount() > 0)
            mesh->SetIndices(triangle, 3, mesh->GetSubMeshCount() - 1, kPrimitiveTriangles);
        DeleteObject(mesh);
    }
}
} // namespace
