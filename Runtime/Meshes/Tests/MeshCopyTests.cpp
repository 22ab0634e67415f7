// Copies of a mesh: placed by a matrix for combining and text, and a mesh of its owner's own for
// scripts that edit a filter's mesh.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MeshFixture.h"
#include "Runtime/Objects/ClassRegistry.h"

namespace
{
// Turns a channel number into its place in a stream's channel mask, so that masks can be compared
// as a union of channels.
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// The source has skin and several channels with distinct values, so a channel that is dropped or
// read from the wrong vertex shows up in the copy.
class MeshCopyTest : public MeshTest
{
protected:
    // A triangle with normals, tangents, uv and colours, and skin.
    Mesh* Source()
    {
        Mesh* mesh = NewMesh();
        mesh->SetName("tile");
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        // The third normal is zero, which has no direction to normalise; dividing by its length
        // would give NaN.
        const Vector3f normals[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, 0}};
        // The first w is -1 and the others 1, so a copy that resets or transforms the sign is
        // noticed.
        const Vector4f tangents[] = {{1, 0, 0, -1}, {0, 1, 0, 1}, {0, 1, 0, 1}};
        const Vector2f uv[] = {{0, 0}, {1, 0}, {0, 1}};
        const ColorRGBABytes colors[] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
        mesh->SetVertices(positions, 3);
        mesh->SetNormals(normals, 3);
        mesh->SetTangents(tangents, 3);
        mesh->SetUv(0, uv, 3);
        mesh->SetColors32(colors, 3);
        const uint32_t triangle[] = {0, 1, 2};
        EXPECT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
        std::vector<BoneInfluence> skin(3);
        // Only the last vertex gets a weight, on bone 4, which makes 4 the highest bone index of
        // the mesh.
        skin[2].weight[0] = 1;
        skin[2].boneIndex[0] = 4;
        EXPECT_TRUE(mesh->SetBoneWeights(skin.data(), 3));
        return mesh;
    }

    MeshUserProbe* NewOwner()
    {
        // The cast is unchecked, so the class id passed below must be the one of MeshUserProbe.
        auto* owner = static_cast<MeshUserProbe*>(
            CreateObjectFromClassId(MeshUserProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The name matters: a mesh taken over by this owner is expected to be called the same.
        owner->SetName("Filter");
        return owner;
    }

    // Reads through pointer and stride, so it works for any stream layout. The channel must be
    // present and T must match how it is stored; neither is checked.
    template <typename T>
    static T At(const Mesh& mesh, int channel, uint32_t vertex)
    {
        const MeshVertexData& data = mesh.GetVertexData();
        return *reinterpret_cast<const T*>(data.GetChannelPointer(channel) + vertex * data.GetChannelStride(channel));
    }
};

TEST_F(MeshCopyTest, CopyTransformedPlacesPositionsAndTurnsDirections)
{
    Mesh* source = Source();
    // Scale x by 2, then move by (10, 0, 0).
    Matrix4x4f matrix = Matrix4x4f::identity;
    // The matrix is stored by columns: element 0 scales x and element 12 is the x of the
    // translation.
    matrix.m_Data[0] = 2.0f;
    matrix.m_Data[12] = 10.0f;
    // The target starts with 7 vertices, so the count of 3 below shows that its old contents are
    // replaced and not added to.
    Mesh* target = LineOfVertices(7);
    // Attached before the copy, so that it is there to receive the message about the change.
    MeshUserProbe* user = NewUser(*target);
    target->CopyTransformed(*source, matrix);

    ASSERT_EQ(3u, target->GetVertexCount());
    EXPECT_EQ(source->GetAvailableChannels(), target->GetAvailableChannels());
    // Vertex 1 is (1, 0, 0): scaled to 2, then moved by 10 to 12. Scaling after the move would
    // give 22.
    EXPECT_EQ(Vector3f(12, 0, 0), At<Vector3f>(*target, kShaderChannelVertex, 1));
    EXPECT_EQ(Vector3f(10, 1, 0), At<Vector3f>(*target, kShaderChannelVertex, 2));
    // The inverse transpose halves x; every direction comes back unit length, a zero one stays zero.
    EXPECT_EQ(Vector3f(0, 0, 1), At<Vector3f>(*target, kShaderChannelNormal, 0));
    // (1, 0, 0) is halved to (0.5, 0, 0) and then brought back to unit length.
    EXPECT_EQ(Vector3f(1, 0, 0), At<Vector3f>(*target, kShaderChannelNormal, 1));
    EXPECT_EQ(Vector3f(0, 0, 0), At<Vector3f>(*target, kShaderChannelNormal, 2));
    const Vector4f tangent = At<Vector4f>(*target, kShaderChannelTangent, 0);
    // The direction is turned and normalised like a normal, while w is carried over as it was.
    EXPECT_EQ(Vector4f(1, 0, 0, -1), tangent);
    EXPECT_EQ(Vector2f(1, 0), At<Vector2f>(*target, kShaderChannelTexCoord0, 1));
    EXPECT_EQ(9, At<ColorRGBABytes>(*target, kShaderChannelColor, 2).r);
    // Bounds are copied as they were, not placed.
    EXPECT_EQ(source->GetBounds().m_Center, target->GetBounds().m_Center);
    std::vector<int32_t> indices;
    target->GetSubMeshIndices(0, indices);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), indices);
    ASSERT_EQ(3u, target->GetSkin().size());
    // The highest bone index has to follow the copied skin, here bone 4 of vertex 2.
    EXPECT_EQ(4, target->GetMaxBoneIndex());
    EXPECT_TRUE(target->GetBindposes().empty());
    // Skinned: positions apart from colour and uv.
    EXPECT_EQ(Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0), target->GetVertexData().GetStream(1).channelMask);
    EXPECT_TRUE(target->AreVerticesDirty());
    EXPECT_TRUE(target->AreIndicesDirty());
    // Exactly one message, though vertices, indices and skin have all been replaced.
    EXPECT_EQ(std::vector<std::string>{"OnDidModifyMesh"}, user->m_Messages);
}

TEST_F(MeshCopyTest, AnOwnersMeshIsItsOwnCopy)
{
    Mesh* shared = Source();
    MeshUserProbe* owner = NewOwner();
    Mesh* own = Mesh::InstantiateForOwner(shared, *owner);
    ASSERT_NE(shared, own);
    // A copy is named after its source with a suffix, unlike an empty mesh, which takes the
    // owner's name.
    EXPECT_STREQ("tile Instance", own->GetName());
    EXPECT_EQ(owner->GetInstanceID(), own->GetOwnerInstanceID());
    // The shared mesh must stay without an owner, or other users would lose it to the first one
    // that asks.
    EXPECT_EQ(0, shared->GetOwnerInstanceID());
    ASSERT_EQ(3u, own->GetVertexCount());
    // Compares the whole vertex block, so the copy must keep the source's layout and not just its
    // values.
    EXPECT_EQ(0, std::memcmp(shared->GetVertexData().GetData(), own->GetVertexData().GetData(),
                             shared->GetVertexData().GetDataSize()));
    EXPECT_EQ(3u, own->GetSkin().size());
    EXPECT_NE(0, own->GetMeshID());
    // A copy needs an id of its own; with the source's id the two could not be told apart.
    EXPECT_NE(shared->GetMeshID(), own->GetMeshID());
    // Asked again, the owner keeps the mesh it has.
    EXPECT_EQ(own, Mesh::InstantiateForOwner(own, *owner));
}

TEST_F(MeshCopyTest, AnEmptyOrMissingMeshIsTakenOverForTheOwner)
{
    MeshUserProbe* owner = NewOwner();
    Mesh* empty = NewMesh();
    empty->SetName("blank");
    // With no vertices there is nothing to protect from edits, so the same mesh is handed back and
    // only its name and owner change.
    EXPECT_EQ(empty, Mesh::InstantiateForOwner(empty, *owner));
    EXPECT_STREQ("Filter", empty->GetName());
    EXPECT_EQ(owner->GetInstanceID(), empty->GetOwnerInstanceID());
    EXPECT_NE(0, empty->GetMeshID());

    Mesh* created = Mesh::InstantiateForOwner(nullptr, *owner);
    ASSERT_NE(nullptr, created);
    // The owner already has the empty mesh from above, yet null makes a new one and does not look
    // up the earlier mesh.
    EXPECT_NE(empty, created);
    EXPECT_STREQ("Filter", created->GetName());
    EXPECT_EQ(owner->GetInstanceID(), created->GetOwnerInstanceID());
    EXPECT_EQ(0u, created->GetVertexCount());
    // Passing null is an ordinary request here and must not log anything.
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}
} // namespace
