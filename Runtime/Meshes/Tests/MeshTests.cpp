// The mesh's defaults, layouts, channel setters, indices and sub-meshes, bounds and normals, and
// what its users are told.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MeshFixture.h"
#include "Runtime/Graphics/GfxCapabilities.h"

namespace
{
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// These texts are matched against the log, so a change of wording in the mesh has to be made here
// as well.
const char kTooLarge[] = "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.";
const char kTooSmall[] = "Mesh.vertices is too small.";

TEST_F(MeshTest, ANewMeshIsEmpty)
{
    Mesh* mesh = NewMesh();
    EXPECT_EQ(0u, mesh->GetVertexCount());
    EXPECT_EQ(0u, mesh->GetAvailableChannels());
    // A new mesh already has one empty sub-mesh, so SetIndices works on sub-mesh 0 without a call
    // to SetSubMeshCount.
    ASSERT_EQ(1u, mesh->GetSubMeshCount());
    EXPECT_EQ(0u, mesh->GetSubMesh(0).indexCount);
    EXPECT_EQ(int(kPrimitiveTriangles), mesh->GetSubMesh(0).topology);
    EXPECT_EQ(Vector3f::zero, mesh->GetBounds().m_Extent);
    EXPECT_TRUE(mesh->GetIsReadable());
    EXPECT_TRUE(mesh->AreVerticesDirty());
    EXPECT_TRUE(mesh->AreIndicesDirty());
    // With no indices stored there is nothing to point to, so the answer is null even though
    // sub-mesh 0 exists.
    EXPECT_EQ(nullptr, mesh->GetSubMeshBuffer16(0));
}

// With 65535 vertices the highest index is 65534, which fits in 16 bits.
TEST_F(MeshTest, TheVertexLimitIs65535)
{
    std::vector<Vector3f> positions(65536);
    Mesh* mesh = NewMesh();
    mesh->SetVertices(positions.data(), 65536);
    EXPECT_EQ(1, m_Log.Count(kTooLarge));
    EXPECT_EQ(0u, mesh->GetVertexCount());
    mesh->SetVertices(positions.data(), 65535);
    EXPECT_EQ(65535u, mesh->GetVertexCount());
    // The count is still one: the accepted call added no second error.
    EXPECT_EQ(1, m_Log.Count(kTooLarge));
}

TEST_F(MeshTest, ShrinkingBelowAnIndexIsRefused)
{
    Mesh* mesh = LineOfVertices(100);
    // Index 60 is what forbids 50 vertices. The call is refused as a whole, so all 100 vertices
    // stay and no triangle points past the end.
    const uint32_t triangle[] = {0, 60, 1};
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    std::vector<Vector3f> fewer(50);
    mesh->SetVertices(fewer.data(), 50);
    EXPECT_EQ(1, m_Log.Count(kTooSmall));
    EXPECT_EQ(100u, mesh->GetVertexCount());
}

TEST_F(MeshTest, BoundsAreRecomputedOnlyForANewCount)
{
    Mesh* mesh = LineOfVertices(10);
    // The vertices run from (0, 0, 0) to (9, 18, -9), and the centre is halfway.
    EXPECT_EQ(Vector3f(4.5f, 9.0f, -4.5f), mesh->GetBounds().m_Center);
    std::vector<Vector3f> moved(11, Vector3f(100, 100, 100));
    // The count stays at 10, so the bounds keep their old value although each vertex has moved. A
    // caller that moves vertices this way has to call RecalculateBounds itself.
    mesh->SetVertices(moved.data(), 10);
    EXPECT_EQ(Vector3f(4.5f, 9.0f, -4.5f), mesh->GetBounds().m_Center);
    // One more vertex changes the count and the bounds follow; all points coincide, so the extent
    // is zero.
    mesh->SetVertices(moved.data(), 11);
    EXPECT_EQ(Vector3f(100, 100, 100), mesh->GetBounds().m_Center);
    EXPECT_EQ(Vector3f::zero, mesh->GetBounds().m_Extent);
}

TEST_F(MeshTest, GrownVerticesTakeTheDefaults)
{
    Mesh* mesh = LineOfVertices(4);
    // Zero in all four components, so the old vertices cannot be confused with the white that new
    // ones receive.
    const std::vector<ColorRGBABytes> black(4, ColorRGBABytes(0, 0, 0, 0));
    const std::vector<Vector2f> uv(4, Vector2f(0.5f, 0.25f));
    mesh->SetColors32(black.data(), 4);
    mesh->SetUv(0, uv.data(), 4);
    mesh->SetUv(1, uv.data(), 4);
    std::vector<Vector3f> positions(6);
    mesh->SetVertices(positions.data(), 6);
    std::vector<ColorRGBABytes> colors(6);
    mesh->GetColors32(colors.data());
    std::vector<Vector2f> uv0(6), uv2(6);
    mesh->GetUv(0, uv0.data());
    mesh->GetUv(1, uv2.data());
    // Vertices 4 and 5 are the added ones. They take opaque white, and their second uv set has the
    // same x as the first.
    for (int v = 4; v < 6; ++v)
    {
        EXPECT_EQ(255, colors[v].r);
        EXPECT_EQ(255, colors[v].a);
        EXPECT_EQ(uv0[v].x, uv2[v].x);
        EXPECT_EQ(0.0f, uv2[v].y);
    }
    // Vertex 3 was there before, so growing must carry its values over unchanged.
    EXPECT_EQ(0, colors[3].r);
    EXPECT_EQ(0.25f, uv2[3].y);
}

TEST_F(MeshTest, FloatColoursAreRoundedIntoBytes)
{
    Mesh* mesh = LineOfVertices(1);
    // One value for each case: -0.2 is clamped to 0, 0.5 * 255 = 127.5 rounds up to 128, and 1.7
    // is clamped to 255.
    const ColorRGBA color(-0.2f, 0.5f, 1.7f, 1.0f);
    mesh->SetColors(&color, 1);
    ColorRGBABytes stored;
    mesh->GetColors32(&stored);
    EXPECT_EQ(0, stored.r);
    EXPECT_EQ(128, stored.g);
    EXPECT_EQ(255, stored.b);
    EXPECT_EQ(255, stored.a);
}

TEST_F(MeshTest, ChannelSettersCheckTheCountAndRemoveOnEmpty)
{
    Mesh* mesh = LineOfVertices(3);
    std::vector<Vector3f> normals(3, Vector3f(0, 1, 0));
    mesh->SetNormals(normals.data(), 2);
    EXPECT_EQ(1, m_Log.Count("Mesh.normals is out of bounds. The supplied array needs to be the same size as the "
                             "Mesh.vertices array."));
    // A refused call must not leave an empty normal channel behind.
    EXPECT_FALSE(mesh->GetAvailableChannels() & Bit(kShaderChannelNormal));
    mesh->SetNormals(normals.data(), 3);
    EXPECT_TRUE(mesh->GetAvailableChannels() & Bit(kShaderChannelNormal));
    // A count of zero is not a mismatch: it removes the channel, and the positions remain.
    mesh->SetNormals(nullptr, 0);
    EXPECT_EQ(Bit(kShaderChannelVertex), mesh->GetAvailableChannels());

    // With this compression setting the normals are not stored, even though the count is right.
    mesh->SetStreamCompression(1);
    mesh->SetNormals(normals.data(), 3);
    EXPECT_EQ(Bit(kShaderChannelVertex), mesh->GetAvailableChannels());
}

TEST_F(MeshTest, IndicesAreCheckedBeforeTheyAreStored)
{
    Mesh* mesh = LineOfVertices(8);
    // Seven is no multiple of three, so it fails as triangles. The same seven are accepted as
    // lines although one is left without a partner.
    const uint32_t seven[] = {0, 1, 2, 3, 4, 5, 6};
    const uint32_t pastTheVertices[] = {0, 1, 8};
    const uint32_t beyond16Bits[] = {0, 1, 70000};
    struct Case
    {
        const char* name;
        const uint32_t* indices;
        uint32_t count;
        uint32_t subMesh;
        int topology;
        const char* message; // null: accepted
    } cases[] = {
        {"seven triangles", seven, 7, 0, kPrimitiveTriangles,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {"seven lines", seven, 7, 0, kPrimitiveLines, nullptr},
        {"no array", nullptr, 3, 0, kPrimitiveTriangles, "failed setting triangles. triangles is NULL"},
        {"sub-mesh", seven, 3, 1, kPrimitiveTriangles, "Failed setting triangles. Submesh index is out of bounds."},
        {"past the vertices", pastTheVertices, 3, 0, kPrimitiveTriangles,
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {"beyond 16 bits", beyond16Bits, 3, 0, kPrimitiveTriangles,
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty log, so its count covers its own message alone.
        m_Log.Clear();
        EXPECT_EQ(c.message == nullptr, mesh->SetIndices(c.indices, c.count, c.subMesh, c.topology));
        if (c.message)
            EXPECT_EQ(1, m_Log.Count(c.message));
        else
            EXPECT_TRUE(m_Log.Entries().empty());
    }
    // One case was accepted, the seven lines. The refused calls after it must have left its
    // indices and topology untouched.
    EXPECT_EQ(7u, mesh->GetSubMesh(0).indexCount);
    EXPECT_EQ(int(kPrimitiveLines), mesh->GetSubMesh(0).topology);
}

TEST_F(MeshTest, TheHighestIndexIsKept)
{
    std::vector<Vector3f> positions(65535);
    Mesh* mesh = NewMesh();
    mesh->SetVertices(positions.data(), 65535);
    const uint32_t triangle[] = {0, 1, 65534};
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    std::vector<int32_t> out;
    mesh->GetSubMeshIndices(0, out);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 65534}), out);
    EXPECT_EQ(0u, mesh->GetSubMesh(0).firstVertex);
    // The vertex range runs from the lowest to the highest index used, here 0 to 65534, so it
    // counts 65535 although the triangle touches three.
    EXPECT_EQ(65535u, mesh->GetSubMesh(0).vertexCount);
}

TEST_F(MeshTest, ResizingASubMeshMovesTheLaterOnes)
{
    Mesh* mesh = LineOfVertices(8);
    mesh->SetSubMeshCount(3);
    const uint32_t six[] = {0, 1, 2, 3, 4, 5};
    const uint32_t other[] = {5, 6, 7};
    ASSERT_TRUE(mesh->SetIndices(six, 6, 0, kPrimitiveTriangles));
    ASSERT_TRUE(mesh->SetIndices(other, 3, 1, kPrimitiveTriangles));
    ASSERT_TRUE(mesh->SetIndices(six, 3, 2, kPrimitiveTriangles));
    // Offsets are in bytes and an index takes two: six indices end at 12, and three more at 18.
    EXPECT_EQ(12u, mesh->GetSubMesh(1).firstByte);
    EXPECT_EQ(18u, mesh->GetSubMesh(2).firstByte);
    // Sub-mesh 0 shrinks from six indices to three, so what follows moves down by 6 bytes and 18
    // remain in all.
    ASSERT_TRUE(mesh->SetIndices(six, 3, 0, kPrimitiveTriangles));
    EXPECT_EQ(6u, mesh->GetSubMesh(1).firstByte);
    EXPECT_EQ(12u, mesh->GetSubMesh(2).firstByte);
    EXPECT_EQ(18u, mesh->GetIndexBufferSize());
    std::vector<int32_t> out;
    // The index data has to move together with the offsets, or sub-mesh 1 would now read other
    // indices.
    mesh->GetSubMeshIndices(1, out);
    EXPECT_EQ((std::vector<int32_t>{5, 6, 7}), out);
    EXPECT_EQ(5u, mesh->GetSubMesh(1).firstVertex);
    EXPECT_EQ(3u, mesh->GetSubMesh(1).vertexCount);
    // Vertices 5 to 7 run from (5, 10, -5) to (7, 14, -7), which puts the centre at (6, 12, -6).
    EXPECT_EQ(Vector3f(6, 12, -6), mesh->GetSubMesh(1).localAABB.m_Center);
}

TEST_F(MeshTest, TrianglesOfEveryTopology)
{
    Mesh* mesh = LineOfVertices(6);
    mesh->SetSubMeshCount(3);
    const uint32_t six[] = {0, 1, 2, 3, 4, 5};
    const uint32_t quad[] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(six, 6, 0, kPrimitiveTriangles));
    ASSERT_TRUE(mesh->SetIndices(quad, 4, 1, kPrimitiveQuads));
    ASSERT_TRUE(mesh->SetIndices(quad, 2, 2, kPrimitiveLines));
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    // The quad 0, 1, 2, 3 is split along its 0-2 diagonal into 0, 1, 2 and 0, 2, 3. The lines add
    // nothing but one error, and the triangles already gathered are kept.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 0, 1, 2, 0, 2, 3}), triangles);
    EXPECT_EQ(1, m_Log.Count("Failed getting triangles. Submesh topology is lines or points."));
    uint32_t corner[3];
    // Triangles are numbered across the sub-meshes: 0 and 1 come from the first, 2 and 3 from the
    // quad. Number 3 is therefore 0, 2, 3, and 4 would fall on the lines.
    ASSERT_TRUE(mesh->GetTriangle(3, corner));
    EXPECT_EQ(0u, corner[0]);
    EXPECT_EQ(3u, corner[2]);
    EXPECT_FALSE(mesh->GetTriangle(4, corner));
    // A quad counts as two triangles and a pair of line indices as one line.
    EXPECT_EQ(2u + 2u + 1u, mesh->GetPrimitiveCount());
}

TEST_F(MeshTest, PrimitiveCountsByTopology)
{
    Mesh* mesh = LineOfVertices(8);
    const uint32_t seven[] = {0, 1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(mesh->SetIndices(seven, 7, 0, kPrimitiveQuads));
    // Seven indices hold one whole quad, counted as two triangles; the three left over are
    // ignored.
    EXPECT_EQ(2u, mesh->GetPrimitiveCount());
    // Topology 9 is stored without complaint, but its indices count as no primitives.
    ASSERT_TRUE(mesh->SetIndices(seven, 7, 0, 9));
    EXPECT_EQ(0u, mesh->GetPrimitiveCount());
    EXPECT_EQ(nullptr, mesh->GetSubMeshBuffer16(1));
}

TEST_F(MeshTest, SubMeshCountZeroAndClear)
{
    Mesh* mesh = LineOfVertices(3);
    const uint32_t triangle[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    // Zero sub-meshes is allowed and drops the indices too.
    mesh->SetSubMeshCount(0);
    EXPECT_EQ(0u, mesh->GetSubMeshCount());
    EXPECT_EQ(0u, mesh->GetIndexBufferSize());
    // Clear brings back the single empty sub-mesh. With true the position channel stays in the
    // layout with no vertices in it; with false, as below, no channel remains.
    mesh->Clear(true);
    EXPECT_EQ(1u, mesh->GetSubMeshCount());
    EXPECT_EQ(0u, mesh->GetVertexCount());
    EXPECT_EQ(Bit(kShaderChannelVertex), mesh->GetAvailableChannels());
    Mesh* other = LineOfVertices(3);
    other->Clear(false);
    EXPECT_EQ(0u, other->GetAvailableChannels());
}

TEST_F(MeshTest, NormalsAreAreaWeightedFaceNormals)
{
    Mesh* mesh = NewMesh();
    // No triangle uses the last vertex. Its summed normal has no length, and it must come out as
    // zero rather than as the result of a division by zero.
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    mesh->SetVertices(positions, 4);
    const uint32_t triangle[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), so winding order decides
    // which side the normal faces.
    mesh->RecalculateNormals();
    ASSERT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));
    const uint8_t* normals = mesh->GetVertexData().GetChannelPointer(kShaderChannelNormal);
    const uint32_t stride = mesh->GetVertexData().GetChannelStride(kShaderChannelNormal);
    for (int v = 0; v < 4; ++v)
    {
        Vector3f n;
        // The normals may be interleaved with other channels, so the step is the stride and not
        // the size of a vector.
        std::memcpy(&n, normals + v * stride, sizeof(n));
        EXPECT_EQ(v < 3 ? Vector3f(0, 0, 1) : Vector3f::zero, n) << "vertex " << v;
    }
}

TEST_F(MeshTest, NormalsOfALinesOnlyMeshStayZero)
{
    Mesh* mesh = LineOfVertices(2);
    const uint32_t line[] = {0, 1};
    ASSERT_TRUE(mesh->SetIndices(line, 2, 0, kPrimitiveLines));
    // The channel is created even though no triangle contributes, so reading the pointer below is
    // valid.
    mesh->RecalculateNormals();
    EXPECT_EQ(1, m_Log.Count("Failed getting triangles. Submesh topology is lines or points."));
    Vector3f n;
    std::memcpy(&n, mesh->GetVertexData().GetChannelPointer(kShaderChannelNormal), sizeof(n));
    EXPECT_EQ(Vector3f::zero, n);
}

TEST_F(MeshTest, SkinAndCompressionChooseTheLayout)
{
    // The capability is global, so it is saved here and put back at the end for other tests. The
    // checks in the loop that changes it are EXPECTs, so a failed one does not leave before that.
    const bool savedHalf = gGraphicsCaps.hasHalfFloatVertices;
    Mesh* mesh = LineOfVertices(3);
    std::vector<Vector3f> normals(3, Vector3f(0, 1, 0));
    std::vector<Vector2f> uv(3);
    mesh->SetNormals(normals.data(), 3);
    mesh->SetUv(0, uv.data(), 3);
    EXPECT_EQ(0u, mesh->GetVertexData().GetStream(1).channelMask);

    std::vector<BoneInfluence> skin(3);
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 3));
    // A skin splits the layout: positions and normals share stream 0 and the uv moves to stream 1.
    // Removing the skin below joins them again.
    EXPECT_EQ(Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal), mesh->GetVertexData().GetStream(0).channelMask);
    EXPECT_EQ(Bit(kShaderChannelTexCoord0), mesh->GetVertexData().GetStream(1).channelMask);
    EXPECT_FALSE(mesh->SetBoneWeights(skin.data(), 2));
    EXPECT_EQ(1, m_Log.Count("Mesh.boneWeights is out of bounds."));
    ASSERT_TRUE(mesh->SetBoneWeights(nullptr, 0));
    EXPECT_EQ(0u, mesh->GetVertexData().GetStream(1).channelMask);

    for (bool half : {true, false})
    {
        SCOPED_TRACE(half ? "half floats" : "no half floats");
        gGraphicsCaps.hasHalfFloatVertices = half;
        mesh->SetStreamCompression(2);
        mesh->UpdateVertexLayout();
        // With half floats the normal and the uv take 4 bytes each, giving a stride of 20; without
        // them they keep 12 and 8, giving 32.
        EXPECT_EQ(half ? 12u + 4 + 4 : 12u + 12 + 8, mesh->GetVertexData().GetStream(0).stride);
        // Returns to the uncompressed layout, so the second pass does not start from what the
        // first one left.
        mesh->SetStreamCompression(0);
        mesh->UpdateVertexLayout();
    }
    gGraphicsCaps.hasHalfFloatVertices = savedHalf;
}

TEST_F(MeshTest, UsersHearOfChangesAndMayLeave)
{
    Mesh* mesh = LineOfVertices(3);
    MeshUserProbe* first = NewUser(*mesh);
    MeshUserProbe* second = NewUser(*mesh);
    // The first probe leaves during its first message. It hears nothing more, and the mesh must
    // still reach the second probe although the list changed under the walk.
    first->m_UnlinkOnMessage = true;
    const uint32_t triangle[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    EXPECT_EQ((std::vector<std::string>{"OnDidModifyMeshBounds"}), first->m_Messages);
    // One SetIndices call sends two messages, the bounds first and then the mesh itself.
    EXPECT_EQ((std::vector<std::string>{"OnDidModifyMeshBounds", "OnDidModifyMesh"}), second->m_Messages);
    second->m_Messages.clear();
    // The delete message has to go out while the mesh still has its user list; the probes outlive
    // the mesh here.
    DeleteObject(mesh);
    EXPECT_EQ((std::vector<std::string>{"OnDidModifyMeshDelete"}), second->m_Messages);
}

TEST_F(MeshTest, MeshIDsAreUniqueAmongLiveMeshes)
{
    Mesh* a = NewMesh();
    Mesh* b = NewMesh();
    a->OnLoaded(4);
    b->OnLoaded(4);
    EXPECT_NE(0, a->GetMeshID());
    EXPECT_NE(a->GetMeshID(), b->GetMeshID());
    // The ID is read before the deletion, since the pointer is no longer valid afterwards.
    const int32_t freed = a->GetMeshID();
    DeleteObject(a);
    Mesh* c = NewMesh();
    c->OnLoaded(4);
    // The next mesh to load takes the freed ID, so an ID identifies a mesh only while that mesh
    // lives and must not be kept beyond it.
    EXPECT_EQ(freed, c->GetMeshID());
}
} // namespace
