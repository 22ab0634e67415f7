// The compressed stored form: what the packer stores for each channel and for skin, a mesh
// written compressed and read back within its quantisation, and damaged packed vectors left out
// with an error naming the mesh.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "MeshFixture.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// Reads as many values as the vector claims to hold, so it suits vectors fresh from the packer and
// not the damaged ones below.
std::vector<uint32_t> Unpacked(const PackedBitVector& vector)
{
    std::vector<uint32_t> values(vector.m_NumItems);
    vector.UnpackInts(values.data(), vector.m_NumItems);
    return values;
}

// Supplies the tests with a fully populated mesh, a round trip through the stored form, and a way
// to read a channel back as floats whatever its layout.
class CompressedMeshTest : public MeshTest
{
protected:
    static constexpr uint32_t kVertices = 6;

    // Six vertices with every channel, skin over three bones and two sub-meshes.
    Mesh* Fixture()
    {
        Mesh* mesh = NewMesh();
        mesh->SetName("statue");
        std::vector<Vector3f> positions, normals;
        std::vector<Vector4f> tangents;
        std::vector<Vector2f> uv, uv2;
        std::vector<ColorRGBABytes> colors;
        for (uint32_t v = 0; v < kVertices; ++v)
        {
            const float f = float(v);
            // x runs from -1 to 1.5, y from 0 to 2.5 and z from 2 down to -3, so the widest axis
            // spans 5 units; the position tolerance of the round trip is built on that.
            positions.push_back(Vector3f(f * 0.5f - 1.0f, f * f * 0.1f, 2.0f - f));
            // z changes sign from vertex to vertex, so a lost or shifted sign shows up as a large
            // error.
            normals.push_back(Normalize(Vector3f(0.3f * f - 0.8f, 0.5f, v % 2 ? 0.6f : -0.6f)));
            tangents.push_back(Vector4f(0.6f, -0.2f * f / 5.0f, v % 3 ? 0.7f : -0.7f, v % 2 ? 1.0f : -1.0f));
            uv.push_back(Vector2f(f / 5.0f, 1.0f - f / 5.0f));
            // The second set reaches from -5 to 10 over its two components, a span of 15 that also
            // covers the first set's 0 to 1. The uv tolerance is scaled by this number.
            uv2.push_back(Vector2f(f * 2.0f, -f));
            colors.push_back(ColorRGBABytes(uint8_t(10 * v), 200, uint8_t(255 - v), 128));
        }
        // Unit tangent xyz, as packing assumes.
        for (Vector4f& t : tangents)
        {
            // Only xyz is normalised; w stays exactly 1 or -1, so the round trip can compare it
            // for equality.
            const Vector3f xyz = Normalize(Vector3f(t.x, t.y, t.z));
            t = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
        }
        mesh->SetVertices(positions.data(), kVertices);
        mesh->SetNormals(normals.data(), kVertices);
        mesh->SetTangents(tangents.data(), kVertices);
        mesh->SetUv(0, uv.data(), kVertices);
        mesh->SetUv(1, uv2.data(), kVertices);
        mesh->SetColors32(colors.data(), kVertices);
        mesh->SetSubMeshCount(2);
        // The two sub-meshes differ in length and topology: two triangles, then one quad that
        // reuses vertex 1.
        const uint32_t first[] = {0, 1, 2, 2, 3, 0};
        const uint32_t second[] = {3, 4, 5, 1};
        EXPECT_TRUE(mesh->SetIndices(first, 6, 0, kPrimitiveTriangles));
        EXPECT_TRUE(mesh->SetIndices(second, 4, 1, kPrimitiveQuads));
        std::vector<BoneInfluence> skin(kVertices);
        for (uint32_t v = 0; v < kVertices; ++v)
        {
            // Even vertices split their weight in halves, and odd ones put it all on the first
            // bone, so shared and single influences are both covered. The second bone is 2
            // throughout, also where its weight is 0.
            skin[v].weight[0] = v % 2 ? 1.0f : 0.5f;
            skin[v].weight[1] = v % 2 ? 0.0f : 0.5f;
            skin[v].boneIndex[0] = int32_t(v % 3);
            skin[v].boneIndex[1] = 2;
        }
        EXPECT_TRUE(mesh->SetBoneWeights(skin.data(), kVertices));
        const Matrix4x4f poses[] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity};
        mesh->SetBindposes(poses, 3);
        return mesh;
    }

    // Sets the level on the source itself, which keeps it afterwards. The copy also gets its
    // OnLoaded call, since the tests look at the mesh as it stands after loading.
    Mesh* WrittenAndRead(Mesh& source, int level)
    {
        source.SetMeshCompression(level);
        dynamic_array<UInt8> bytes(kMemSerialization);
        WriteObjectToMemory(source, bytes, 0);
        Mesh* copy = NewMesh();
        EXPECT_TRUE(ReadObjectFromMemory(*copy, bytes, 0));
        copy->OnLoaded(kLoadedOnMainThread);
        return copy;
    }

    // Goes through a float copy, so meshes whose channels are stored in different formats or
    // streams can be compared. The channel must be present, and T must match its element; colours
    // are read as one uint32_t for their four bytes.
    template <typename T>
    static std::vector<T> Channel(const Mesh& mesh, int channel)
    {
        MeshVertexData floats;
        floats.CopyAsFloats(mesh.GetVertexData());
        std::vector<T> values(mesh.GetVertexCount());
        for (uint32_t v = 0; v < mesh.GetVertexCount(); ++v)
            values[v] = *reinterpret_cast<const T*>(floats.GetChannelPointer(channel) +
                                                    v * floats.GetChannelStride(channel));
        return values;
    }
};

TEST_F(CompressedMeshTest, AWrittenMeshReadsBackWithinItsQuantisation)
{
    struct Level
    {
        int level;
        float position; // a step of the position range per axis, at most
        float uv;
        float direction;
    };
    // The position and uv figures are fractions of the value range, while the direction figure is
    // an absolute error per component. At level 3 the position tolerance is 0.006 x 5 = 0.03, and
    // the uv tolerance is 0.05 x 15 = 0.75.
    const Level levels[] = {{1, 1e-5f, 1e-3f, 0.02f}, {2, 1e-4f, 0.01f, 0.02f}, {3, 0.006f, 0.05f, 0.1f}};
    for (const Level& l : levels)
    {
        SCOPED_TRACE(l.level);
        Mesh* source = Fixture();
        Mesh* copy = WrittenAndRead(*source, l.level);
        EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
        // A fatal check, because the loops below index the copy's channels up to kVertices.
        ASSERT_EQ(kVertices, copy->GetVertexCount());
        EXPECT_EQ(source->GetAvailableChannels(), copy->GetAvailableChannels());
        EXPECT_EQ(l.level, copy->GetMeshCompression());
        const auto positions = Channel<Vector3f>(*source, kShaderChannelVertex);
        const auto normals = Channel<Vector3f>(*source, kShaderChannelNormal);
        const auto tangents = Channel<Vector4f>(*source, kShaderChannelTangent);
        const auto uv = Channel<Vector2f>(*source, kShaderChannelTexCoord0);
        const auto uv2 = Channel<Vector2f>(*source, kShaderChannelTexCoord1);
        const auto colors = Channel<uint32_t>(*source, kShaderChannelColor);
        const auto positionsBack = Channel<Vector3f>(*copy, kShaderChannelVertex);
        const auto normalsBack = Channel<Vector3f>(*copy, kShaderChannelNormal);
        const auto tangentsBack = Channel<Vector4f>(*copy, kShaderChannelTangent);
        const auto uvBack = Channel<Vector2f>(*copy, kShaderChannelTexCoord0);
        const auto uv2Back = Channel<Vector2f>(*copy, kShaderChannelTexCoord1);
        // Position ranges span up to 5 units.
        const float positionStep = 5.0f * l.position;
        for (uint32_t v = 0; v < kVertices; ++v)
        {
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_NEAR(positions[v][c], positionsBack[v][c], positionStep) << "vertex " << v;
                EXPECT_NEAR(normals[v][c], normalsBack[v][c], l.direction) << "vertex " << v;
                EXPECT_NEAR(tangents[v][c], tangentsBack[v][c], l.direction) << "vertex " << v;
            }
            // The tangent's w survives as a packed sign, so it has to come back exactly, unlike
            // xyz.
            EXPECT_EQ(tangents[v].w, tangentsBack[v].w);
            for (int c = 0; c < 2; ++c)
            {
                EXPECT_NEAR(uv[v][c], uvBack[v][c], 15.0f * l.uv) << "vertex " << v;
                EXPECT_NEAR(uv2[v][c], uv2Back[v][c], 15.0f * l.uv) << "vertex " << v;
            }
        }
        // Colours must match to the bit at all three levels.
        EXPECT_EQ(colors, Channel<uint32_t>(*copy, kShaderChannelColor));
        std::vector<int32_t> indices, indicesBack;
        for (uint32_t s = 0; s < 2; ++s)
        {
            source->GetSubMeshIndices(s, indices);
            copy->GetSubMeshIndices(s, indicesBack);
            EXPECT_EQ(indices, indicesBack);
        }
        ASSERT_EQ(kVertices, copy->GetSkin().size());
        for (uint32_t v = 0; v < kVertices; ++v)
            for (int k = 0; k < 2; ++k)
            {
                // Weights are stored in steps of 1/31, so a half comes back as 15/31 or 16/31,
                // about 0.016 off and inside one step.
                EXPECT_NEAR(source->GetSkin()[v].weight[k], copy->GetSkin()[v].weight[k], 1.0f / 31.0f);
                // The bone of a zero weight has no effect on skinning, so its index may change on
                // the way.
                if (source->GetSkin()[v].weight[k] > 0)
                {
                    EXPECT_EQ(source->GetSkin()[v].boneIndex[k], copy->GetSkin()[v].boneIndex[k]);
                }
            }
        EXPECT_EQ(3u, copy->GetBindposes().size());
        // Skinned, so laid out in two streams again once loaded.
        EXPECT_NE(0u, copy->GetVertexData().GetStream(1).channelMask);
    }
}

// At levels 0, 4 and 255 the vertex data must return byte for byte, and the level itself must
// survive too. The sizes are asserted before memcmp, so the comparison stays inside both blocks.
TEST_F(CompressedMeshTest, LevelsWithoutBitSizesAreStoredPlain)
{
    CompressedMesh packed;
    EXPECT_TRUE(packed.IsEmpty());
    for (int level : {0, 4, 255})
    {
        SCOPED_TRACE(level);
        Mesh* source = Fixture();
        Mesh* copy = WrittenAndRead(*source, level);
        EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
        ASSERT_EQ(source->GetVertexData().GetDataSize(), copy->GetVertexData().GetDataSize());
        EXPECT_EQ(0, std::memcmp(source->GetVertexData().GetData(), copy->GetVertexData().GetData(),
                                 source->GetVertexData().GetDataSize()));
        EXPECT_EQ(level, copy->GetMeshCompression());
    }
}

// The compression level affects the written form only: CopySerialized has to reproduce the vertex
// bytes exactly even at level 3, where a written mesh loses precision.
TEST_F(CompressedMeshTest, AnInMemoryCopyOfACompressedMeshStaysExact)
{
    Mesh* source = Fixture();
    source->SetMeshCompression(3);
    Mesh* copy = NewMesh();
    CopySerialized(*source, *copy);
    ASSERT_EQ(source->GetVertexData().GetDataSize(), copy->GetVertexData().GetDataSize());
    EXPECT_EQ(0, std::memcmp(source->GetVertexData().GetData(), copy->GetVertexData().GetData(),
                             source->GetVertexData().GetDataSize()));
}

TEST_F(CompressedMeshTest, WeightsAreStoredInStepsThatAddUpTo31)
{
    // One vertex's influence, the packed weights and bone indices expected for it, and the four
    // weights expected after unpacking.
    struct Case
    {
        BoneInfluence influence;
        std::vector<uint32_t> weights;
        std::vector<uint32_t> bones;
        float restored[4];
    };
    // Storing stops once the steps reach 31, so a full first weight needs one entry and one bone.
    // Four quarters store 7, 7, 7 (0.25 x 31 = 7.75, cut down); the fourth weight is not stored
    // but restored as the remainder, 31 - 21 = 10, while its bone index is. In the 0.6 and 0.4
    // case the zero between them still takes an entry, and the last weight gets 31 - 18 = 13.
    const Case cases[] = {
        {{{1, 0, 0, 0}, {4, 0, 0, 0}}, {31}, {4}, {1, 0, 0, 0}},
        {{{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}}, {15, 16}, {1, 2}, {15 / 31.0f, 16 / 31.0f, 0, 0}},
        {{{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 5}}, {7, 7, 7}, {1, 2, 3, 5}, {7 / 31.0f, 7 / 31.0f, 7 / 31.0f, 10 / 31.0f}},
        {{{0.6f, 0, 0.4f, 0}, {1, 2, 3, 0}}, {18, 0, 13}, {1, 2, 3}, {18 / 31.0f, 0, 13 / 31.0f, 0}},
        // Damaged weights: not-a-number counts as 0, anything above 1 as 1.
        {{{std::nanf(""), 1, 0, 0}, {1, 2, 0, 0}}, {0, 31}, {1, 2}, {0, 1, 0, 0}},
        {{{5, 0, 0, 0}, {3, 0, 0, 0}}, {31}, {3}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = LineOfVertices(1);
        ASSERT_TRUE(mesh->SetBoneWeights(&c.influence, 1));
        CompressedMesh packed;
        packed.Compress(*mesh, 1);
        EXPECT_EQ(c.weights, Unpacked(packed.m_Weights));
        EXPECT_EQ(c.bones, Unpacked(packed.m_BoneIndices));
        Mesh* back = NewMesh();
        packed.Decompress(*back);
        ASSERT_EQ(1u, back->GetSkin().size());
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(c.restored[k], back->GetSkin()[0].weight[k]) << k;
            // Bone indices are compared only where the restored weight is positive, as the packed
            // form may leave out the rest.
            if (c.restored[k] > 0)
            {
                EXPECT_EQ(c.influence.boneIndex[k], back->GetSkin()[0].boneIndex[k]) << k;
            }
        }
    }
}

// A sign is packed as 1 for a positive value and 0 otherwise. The normals need one each, for z.
// The tangents need two each: z of 0 with w of -1 gives 0, 0, and z of 0.8 with w of 1 gives 1, 1.
TEST_F(CompressedMeshTest, NormalAndTangentSignsArePackedPerVertex)
{
    Mesh* mesh = LineOfVertices(2);
    const Vector3f normals[] = {{0, 0, 1}, {0, 0.6f, -0.8f}};
    const Vector4f tangents[] = {{1, 0, 0, -1}, {0, 0.6f, 0.8f, 1}};
    mesh->SetNormals(normals, 2);
    mesh->SetTangents(tangents, 2);
    CompressedMesh packed;
    packed.Compress(*mesh, 2);
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), Unpacked(packed.m_NormalSigns));
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 1, 1}), Unpacked(packed.m_TangentSigns));
    EXPECT_EQ(8, packed.m_Normals.m_BitSize);
    // 16 bits divide the range into 65535 steps of about 0.000015 each, well within the level 2
    // tolerance of 0.0001 used in the round trip.
    EXPECT_EQ(16, packed.m_Vertices.m_BitSize);
}

// The second set cannot be packed without the first, so the uv vector must stay empty and the loss
// must be logged.
TEST_F(CompressedMeshTest, ASecondUvSetAloneIsDroppedWithAnError)
{
    Mesh* mesh = LineOfVertices(3);
    const Vector2f uv2[] = {{0, 0}, {1, 0}, {0, 1}};
    mesh->SetUv(1, uv2, 3);
    CompressedMesh packed;
    packed.Compress(*mesh, 1);
    EXPECT_TRUE(m_Log.Contains("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 "
                               "channel. UVs will be dropped."));
    EXPECT_EQ(0u, packed.m_UV.m_NumItems);
}

TEST_F(CompressedMeshTest, DamagedVectorsAreLeftOutWithAnError)
{
    // damage spoils one packed vector; the other fields are what must remain after unpacking: the
    // vertex count, the channels that are lost, whether the skin is kept, and the end of the
    // logged message.
    struct Case
    {
        const char* name;
        std::function<void(CompressedMesh&)> damage;
        uint32_t vertices;
        uint32_t missingChannels;
        bool keepsSkin;
        const char* message;
    };
    const uint32_t all = Bit(kShaderChannelNormal) | Bit(kShaderChannelTangent) | Bit(kShaderChannelColor) |
                         Bit(kShaderChannelTexCoord0) | Bit(kShaderChannelTexCoord1) | Bit(kShaderChannelVertex);
    // Damaged positions cost the whole mesh, since the vertex count comes from them; damage
    // elsewhere costs just the data of that vector. Both uv sets go together because they share
    // one. A bit size of 0 needs no data bytes, so the cases using it check that a huge item count
    // is still refused: 3 x 70000 items would mean 70000 vertices, above the 65535 allowed.
    const Case cases[] = {
        {"positions wider than 32 bits", [](CompressedMesh& m) { m.m_Vertices.m_BitSize = 33; }, 0, all, false,
         "its packed positions are short"},
        {"too many positions", [](CompressedMesh& m) { m.m_Vertices.m_NumItems = 3 * 70000; m.m_Vertices.m_BitSize = 0; },
         0, all, false, "it packs more than 65535 vertices"},
        {"short position bytes", [](CompressedMesh& m) { m.m_Vertices.m_Data.pop_back(); }, 0, all, false,
         "its packed positions are short"},
        {"short normal signs", [](CompressedMesh& m) { m.m_NormalSigns.m_NumItems = 2; }, kVertices,
         Bit(kShaderChannelNormal), true, "its packed normal signs are short"},
        {"short normals", [](CompressedMesh& m) { m.m_Normals.m_NumItems = 5; }, kVertices, Bit(kShaderChannelNormal),
         true, "its packed normals are short"},
        {"short tangent signs", [](CompressedMesh& m) { m.m_TangentSigns.m_NumItems = kVertices; }, kVertices,
         Bit(kShaderChannelTangent), true, "its packed tangent signs are short"},
        {"short uv", [](CompressedMesh& m) { m.m_UV.m_Data.resize(1); }, kVertices,
         Bit(kShaderChannelTexCoord0) | Bit(kShaderChannelTexCoord1), true, "its packed uv are short"},
        {"colours wider than 32 bits", [](CompressedMesh& m) { m.m_Colors.m_BitSize = 200; }, kVertices,
         Bit(kShaderChannelColor), true, "its packed colours are short"},
        {"short weights", [](CompressedMesh& m) { m.m_Weights.m_NumItems = 2; }, kVertices, 0, false,
         "its packed weights or bone indices are short"},
        {"short bone indices", [](CompressedMesh& m) { m.m_BoneIndices.m_NumItems = 3; }, kVertices, 0, false,
         "its packed weights or bone indices are short"},
        {"bind poses wider than 32 bits",
         [](CompressedMesh& m) {
             // Five values are packed first so that the vector is not empty, and only then is its
             // bit size set past 32.
             const float pose[5] = {1, 2, 3, 4, 5};
             m.m_BindPoses.PackFloats(pose, 1, sizeof(float), 5, 8, false);
             m.m_BindPoses.m_BitSize = 40;
         },
         kVertices, 0, true, "its packed bind poses are short"},
        {"unbacked zero-bit indices",
         [](CompressedMesh& m) { m.m_Triangles.m_NumItems = 0xFFFFFFF0u; m.m_Triangles.m_BitSize = 0; }, kVertices, 0,
         true, "its packed indices are short"},
    };
    // The mesh is compressed once, and each case spoils its own copy, so damage does not carry
    // over from one case to the next.
    Mesh* source = Fixture();
    CompressedMesh whole;
    whole.Compress(*source, 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedMesh damaged = whole;
        c.damage(damaged);
        // Cleared for each case, so the count of one below refers to this case's message alone.
        m_Log.Clear();
        Mesh* mesh = NewMesh();
        mesh->SetName("statue");
        damaged.Decompress(*mesh);
        EXPECT_EQ(1, m_Log.Count(std::string("Mesh 'statue' is damaged: ") + c.message)) << m_Log.AllText();
        EXPECT_EQ(c.vertices, mesh->GetVertexCount());
        // For short normals, for example, the mask must be all channels but the normal. With no
        // vertices left, no channel may be reported at all.
        EXPECT_EQ(c.vertices == 0 ? 0u : all & ~c.missingChannels, mesh->GetAvailableChannels());
        EXPECT_EQ(c.keepsSkin, !mesh->GetSkin().empty());
    }
}

TEST_F(CompressedMeshTest, BindPosesComeFromWholeMatricesOfThePackedFloats)
{
    CompressedMesh packed;
    packed.Compress(*Fixture(), 1);
    // 37 floats make two whole matrices of 16 and leave 5 over, which must be ignored.
    std::vector<float> poses(16 * 2 + 5);
    for (size_t i = 0; i < poses.size(); ++i)
        poses[i] = float(i);
    packed.m_BindPoses.PackFloats(poses.data(), 1, sizeof(float), int(poses.size()), 20, false);
    Mesh* mesh = NewMesh();
    packed.Decompress(*mesh);
    ASSERT_EQ(2u, mesh->GetBindposes().size());
    // Each float holds its own index, so element 1 of the second matrix is 16 + 1 = 17. At 20 bits
    // over a range of 36 a step is about 0.00003, far below the tolerance.
    EXPECT_NEAR(17.0f, mesh->GetBindposes()[1].m_Data[1], 1e-3f);
    // Fewer floats than one matrix: no bind poses, and nothing read outside them.
    packed.m_BindPoses.PackFloats(poses.data(), 1, sizeof(float), 5, 20, false);
    // The same mesh is used again, so the empty result also shows that the two earlier bind poses
    // were replaced.
    packed.Decompress(*mesh);
    EXPECT_TRUE(mesh->GetBindposes().empty());
    // Leftover floats do not count as damage, so neither unpacking may log anything.
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}
} // namespace
