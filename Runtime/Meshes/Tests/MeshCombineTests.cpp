/*
 * Combines small hand-built meshes and checks the vertices, indices, skin and log messages that
 * come out. Tests build sources with the fixture's helpers, wrap them through Input and pass them
 * to CombineMeshes, or to CombineMeshVertices and CombineMeshIndices where the two steps are
 * looked at apart. Vertices land in input order, so an expected index or bone number is the
 * source's own plus the counts of the inputs before it. Refusals are checked by the logged message
 * and by a destination that keeps what it had. The last two tests run the stride iterator and the
 * normals kernel without a mesh.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MeshFixture.h"
#include "Runtime/Meshes/MeshCombine.h"

namespace
{
// The two shapes differ in size and channels: the quad has 4 vertices with normals and uvs, the
// triangle 3 vertices with positions alone. A combined vertex count of 3, 4 or 7 therefore tells
// which of them went in.
class MeshCombineTest : public MeshTest
{
protected:
    // A unit quad in the xy plane, counter-clockwise seen from +z, with uvs and normals.
    Mesh* Quad(const char* name = "quad")
    {
        Mesh* mesh = NewMesh();
        mesh->SetName(name);
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        const Vector3f normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh->SetNormals(normals, 4);
        // The uvs equal the x and y of the positions, so an expected coordinate can be worked out
        // from the corner it belongs to.
        const Vector2f uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->SetUv(0, uv, 4);
        // Both triangles share the diagonal from 0 to 2 and wind the same way; Winding gives +1
        // for each of them.
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and so
        // cannot be used in a function that returns a mesh.
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        return mesh;
    }

    // Carries no normals, uvs or colours. The test of missing channels depends on that gap, so
    // giving this shape another channel would change what that test sees.
    Mesh* Triangle(const char* name = "triangle")
    {
        Mesh* mesh = NewMesh();
        mesh->SetName(name);
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 3);
        const uint32_t indices[] = {0, 1, 2};
        EXPECT_TRUE(mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles));
        return mesh;
    }

    // Every vertex bound to bones 0..3 with equal weights, over `poses` identity bind poses.
    void Skin(Mesh& mesh, int poses, int firstBone = 0)
    {
        // The influences are sized from the vertex count, so the positions must be set before a
        // mesh is skinned.
        std::vector<BoneInfluence> skin(mesh.GetVertexCount());
        for (BoneInfluence& influence : skin)
            for (int k = 0; k < 4; ++k)
            {
                // The bones run from firstBone to firstBone + 3 whatever `poses` is. Passing 3
                // poses and first bone 2 gives bones 2 to 5, of which only bone 2 has a bind pose.
                influence.boneIndex[k] = firstBone + k;
                influence.weight[k] = 0.25f;
            }
        // A failure here leaves Skin alone; the calling test carries on with an unskinned mesh.
        ASSERT_TRUE(mesh.SetBoneWeights(skin.data(), uint32_t(skin.size())));
        std::vector<Matrix4x4f> bindPoses(size_t(poses), Matrix4x4f::identity);
        mesh.SetBindposes(bindPoses.data(), uint32_t(poses));
    }

    // Sub mesh, first vertex and lightmap scale and offset keep the defaults of CombineInstance;
    // tests that need others set them on the returned value.
    static CombineInstance Input(Mesh* mesh, const Matrix4x4f& transform = Matrix4x4f::identity)
    {
        CombineInstance input;
        input.mesh = mesh;
        input.transform = transform;
        return input;
    }

    static std::vector<Vector3f> Positions(const Mesh& mesh)
    {
        // GetVertices gets a bare pointer and no length, so the buffer must already hold the
        // mesh's full vertex count.
        std::vector<Vector3f> out(mesh.GetVertexCount());
        mesh.GetVertices(out.data());
        return out;
    }

    static std::vector<Vector2f> Uv(const Mesh& mesh, int set)
    {
        std::vector<Vector2f> out(mesh.GetVertexCount());
        mesh.GetUv(set, out.data());
        return out;
    }
};

// The z of the triangle's normal in the xy plane: positive for counter-clockwise.
float Winding(const std::vector<Vector3f>& p, int32_t a, int32_t b, int32_t c)
{
    // This is the z of the cross product of b - a and c - a. For (0,0), (1,0), (1,1) it is 1 * 1 -
    // 0 * 1 = 1; swapping two corners gives -1.
    return (p[b].x - p[a].x) * (p[c].y - p[a].y) - (p[b].y - p[a].y) * (p[c].x - p[a].x);
}

TEST_F(MeshCombineTest, ADestinationAmongTheInputsIsRefusedAndLeftUnchanged)
{
    Mesh* quad = Quad("self");
    // The destination stands second, so looking at the first input alone would not find it.
    const CombineInstance inputs[] = {Input(Triangle()), Input(quad)};
    EXPECT_FALSE(CombineMeshes(inputs, 2, *quad, true, true));
    EXPECT_EQ(1, m_Log.Count("Cannot combine into a mesh that is also in the CombineInstances input: self"));
    // Still the quad's own 4 vertices and 6 indices: the refusal has to come before anything is
    // written to the destination.
    EXPECT_EQ(4u, quad->GetVertexCount());
    std::vector<int32_t> triangles;
    quad->GetTriangles(triangles);
    EXPECT_EQ(6u, triangles.size());
}

TEST_F(MeshCombineTest, UnreadableDestinationsAndSourcesAreRefused)
{
    Mesh* destination = NewMesh();
    destination->SetName("target");
    Mesh* source = Quad("locked");
    const CombineInstance inputs[] = {Input(source)};
    destination->SetIsReadable(false);
    EXPECT_FALSE(CombineMeshes(inputs, 1, *destination, true, true));
    EXPECT_EQ(1, m_Log.Count("Cannot combine into mesh that does not allow access: target"));
    // The destination must be readable again here, or the call below would be refused for the
    // destination and never show the check on the source.
    destination->SetIsReadable(true);
    source->SetIsReadable(false);
    EXPECT_FALSE(CombineMeshes(inputs, 1, *destination, true, true));
    EXPECT_EQ(1, m_Log.Count("Cannot combine mesh that does not allow access: locked"));
    EXPECT_EQ(0u, destination->GetVertexCount());
}

TEST_F(MeshCombineTest, AMirroredQuadKeepsFacingTheSameSideAsAPlainOne)
{
    Matrix4x4f mirror;
    // A negative scale on one axis turns the winding round. Without a reversal of the index list,
    // the second quad would face -z.
    mirror.SetScale(Vector3f(-1, 1, 1));
    mirror.SetPosition(Vector3f(3, 0, 0));
    const CombineInstance inputs[] = {Input(Quad()), Input(Quad(), mirror)};
    Mesh* destination = NewMesh();
    ASSERT_TRUE(CombineMeshes(inputs, 2, *destination, true, true));
    const std::vector<Vector3f> p = Positions(*destination);
    ASSERT_EQ(8u, p.size());
    // Vertex 5 is the second quad's vertex 1: (1, 0, 0) mirrors to (-1, 0, 0) and moves by 3 to
    // (2, 0, 0).
    EXPECT_EQ(Vector3f(2, 0, 0), p[5]);
    std::vector<int32_t> triangles;
    destination->GetTriangles(triangles);
    ASSERT_EQ(12u, triangles.size());
    // The loop covers both quads, so it fails if the mirrored list is left alone and also if the
    // plain one is reversed.
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        SCOPED_TRACE(t / 3);
        EXPECT_GT(Winding(p, triangles[t], triangles[t + 1], triangles[t + 2]), 0.0f);
    }
    // The mirrored input's list is the source's reversed, offset by the first input's 4 vertices.
    EXPECT_EQ((std::vector<int32_t>{7, 6, 4, 6, 5, 4}), std::vector<int32_t>(triangles.begin() + 6, triangles.end()));
}

TEST_F(MeshCombineTest, ALightmapScaleAndOffsetMakeSecondCoordinatesFromTheFirst)
{
    CombineInstance input = Input(Quad());
    // The first two numbers scale and the last two offset: uv (1, 1) becomes (1 * 0.5 + 0.5, 1 *
    // 0.5 + 0) = (1, 0.5).
    input.lightmapScaleOffset = Vector4f(0.5f, 0.5f, 0.5f, 0.0f);
    Mesh* destination = NewMesh();
    ASSERT_TRUE(CombineMeshes(&input, 1, *destination, true, false));
    // The quad has only a first uv set, so the second channel must have been added by the combine.
    // This is asserted before the channel is read.
    ASSERT_TRUE(destination->GetVertexData().HasChannel(kShaderChannelTexCoord1));
    const std::vector<Vector2f> uv2 = Uv(*destination, 1);
    const Vector2f expected[] = {{0.5f, 0}, {1, 0}, {1, 0.5f}, {0.5f, 0.5f}};
    for (int v = 0; v < 4; ++v)
    {
        SCOPED_TRACE(v);
        EXPECT_FLOAT_EQ(expected[v].x, uv2[v].x);
        EXPECT_FLOAT_EQ(expected[v].y, uv2[v].y);
    }
    // The plain scale and offset leaves a mesh without second coordinates as it was.
    CombineInstance plain = Input(Quad());
    Mesh* other = NewMesh();
    ASSERT_TRUE(CombineMeshes(&plain, 1, *other, true, false));
    EXPECT_FALSE(other->GetVertexData().HasChannel(kShaderChannelTexCoord1));
}

TEST_F(MeshCombineTest, MergingJoinsTheIndicesAndNotMergingKeepsOneSubMeshAnInput)
{
    const CombineInstance inputs[] = {Input(Quad()), Input(Triangle())};
    Mesh* merged = NewMesh();
    ASSERT_TRUE(CombineMeshes(inputs, 2, *merged, true, false));
    ASSERT_EQ(1u, merged->GetSubMeshCount());
    std::vector<int32_t> indices;
    merged->GetSubMeshIndices(0, indices);
    // The quad takes vertices 0 to 3, so the triangle's 0, 1, 2 become 4, 5, 6.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6}), indices);

    Mesh* apart = NewMesh();
    // The fourth argument is what separates the two calls: true joins the lists into one sub mesh,
    // false gives each input its own.
    ASSERT_TRUE(CombineMeshes(inputs, 2, *apart, false, false));
    ASSERT_EQ(2u, apart->GetSubMeshCount());
    apart->GetSubMeshIndices(1, indices);
    // Indices still count from the start of the shared vertices and not from the sub mesh's first
    // vertex, hence 4 and not 0.
    EXPECT_EQ((std::vector<int32_t>{4, 5, 6}), indices);
    EXPECT_EQ(7u, apart->GetVertexCount());
}

TEST_F(MeshCombineTest, ANullInputIsWarnedAboutAndSkipped)
{
    const CombineInstance inputs[] = {Input(nullptr), Input(Triangle())};
    Mesh* destination = NewMesh();
    // A null input is not a failure: the call returns true and the triangle after it is still
    // combined.
    EXPECT_TRUE(CombineMeshes(inputs, 2, *destination, true, true));
    EXPECT_EQ(1, m_Log.Count("Combine mesh instance 0 is null."));
    EXPECT_EQ(3u, destination->GetVertexCount());
}

TEST_F(MeshCombineTest, AnInvalidSubMeshIsWarnedAboutAndAddsNothing)
{
    CombineInstance bad = Input(Quad("four"));
    // The quad has sub mesh 0 alone, so 1 is the first index past its end.
    bad.subMesh = 1;
    const CombineInstance inputs[] = {bad, Input(Triangle())};
    Mesh* destination = NewMesh();
    EXPECT_TRUE(CombineMeshes(inputs, 2, *destination, true, true));
    EXPECT_EQ(1, m_Log.Count("Submesh index 1 is invalid for mesh four."));
    // Only the triangle's 3 vertices arrive. The quad's 4 are left out as well as its indices, so
    // vertices and indices must skip the same inputs to stay in step.
    EXPECT_EQ(3u, destination->GetVertexCount());
}

TEST_F(MeshCombineTest, BoneIndicesMoveByTheBindPosesBeforeThem)
{
    Mesh* first = Triangle("first");
    Skin(*first, 5);
    Mesh* second = Quad("second");
    Skin(*second, 4);
    const CombineInstance inputs[] = {Input(first), Input(second)};
    Mesh* destination = NewMesh();
    ASSERT_TRUE(CombineMeshes(inputs, 2, *destination, true, true));
    ASSERT_EQ(7u, destination->GetSkin().size());
    // Bind poses are joined end to end, 5 + 4 = 9, and are not shared even though they are all
    // identity.
    EXPECT_EQ(9u, destination->GetBindposes().size());
    // Vertices 3 to 6 are the quad's. Its bones 0 to 3 move by the 5 poses before them and become
    // 5 to 8.
    for (int v = 3; v < 7; ++v)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(5 + k, destination->GetSkin()[size_t(v)].boneIndex[k]) << v << " " << k;
    EXPECT_EQ(0, destination->GetSkin()[0].boneIndex[0]);
}

TEST_F(MeshCombineTest, InfluencesOutsideTheirOwnBindPosesAreLeftOutWithAnError)
{
    Mesh* first = Triangle("first");
    Skin(*first, 5);
    // Bones 2..5 over three bind poses: once offset they would reach the next input's bones.
    Mesh* bad = Quad("bad");
    // With the 5 poses before it, bones 2 to 5 would become 7 to 10, while this input owns 5 to 7
    // and the next one starts at 8.
    Skin(*bad, 3, 2);
    Mesh* last = Triangle("last");
    Skin(*last, 4);
    const CombineInstance inputs[] = {Input(first), Input(bad), Input(last)};
    Mesh* destination = NewMesh();
    ASSERT_TRUE(CombineMeshes(inputs, 3, *destination, true, true));
    // One message for the whole input, although its 4 vertices are each affected.
    EXPECT_EQ(1, m_Log.Count("Bone influences do not match bones."));
    ASSERT_EQ(10u, destination->GetSkin().size());
    for (int v = 3; v < 7; ++v)
        for (int k = 0; k < 4; ++k)
        {
            // The four slots of a vertex are cleared together, including the one for bone 2, which
            // is within the three bind poses.
            EXPECT_EQ(0, destination->GetSkin()[size_t(v)].boneIndex[k]);
            EXPECT_EQ(0.0f, destination->GetSkin()[size_t(v)].weight[k]);
        }
    // The inputs after it keep their own bones.
    EXPECT_EQ(8, destination->GetSkin()[7].boneIndex[0]);
    // The bad input's 3 bind poses still take their place, 5 + 3 + 4 = 12. Dropping them would
    // shift the last input's bones from 8 to 5.
    EXPECT_EQ(12u, destination->GetBindposes().size());
}

TEST_F(MeshCombineTest, MoreVerticesThanSixteenBitIndicesReachAreRefused)
{
    Mesh* big = LineOfVertices(Mesh::kMaxVertexCount);
    // An input with an invalid sub mesh adds no vertices, so the line needs sub mesh 0 for its
    // vertices to be counted.
    big->SetSubMeshCount(1);
    Mesh* small = Triangle();
    Mesh* destination = Quad("batch");
    const CombineInstance inputs[] = {Input(big), Input(small)};
    EXPECT_FALSE(CombineMeshes(inputs, 2, *destination, true, true));
    // 65535 + 3 = 65538 is the sum over the inputs; the 4 vertices already in the destination do
    // not count, since a combine replaces them.
    EXPECT_EQ(1, m_Log.Count("Cannot combine into mesh batch: the inputs have 65538 vertices"));
    EXPECT_EQ(4u, destination->GetVertexCount());
    std::vector<int32_t> triangles;
    destination->GetTriangles(triangles);
    EXPECT_EQ(6u, triangles.size());
    // Exactly the limit still combines.
    const CombineInstance one[] = {Input(big)};
    // Calling the vertex step directly tests the limit without touching indices: 65535 vertices
    // are accepted, where a greater sum was refused above.
    EXPECT_TRUE(CombineMeshVertices(one, 1, "batch", *destination, true));
    EXPECT_EQ(Mesh::kMaxVertexCount, destination->GetVertexCount());
}

TEST_F(MeshCombineTest, ExplicitFirstVerticesPastTheDestinationSkipThatInput)
{
    Mesh* destination = NewMesh();
    const CombineInstance vertices[] = {Input(Quad()), Input(Triangle())};
    // The vertices must be in place first, because the index step checks its offsets against the
    // destination's count, here 4 + 3 = 7.
    ASSERT_TRUE(CombineMeshVertices(vertices, 2, "batch", *destination, true));
    CombineInstance fine = Input(vertices[0].mesh);
    fine.vertexOffset = 0;
    CombineInstance past = Input(vertices[1].mesh);
    past.vertexOffset = 5; // 5 + 2 reaches vertex 7 of 7
    CombineInstance negative = Input(vertices[1].mesh);
    // A negative offset is refused like one that is too large; it is not read as a request to work
    // the offset out.
    negative.vertexOffset = -1;
    const CombineInstance subsets[] = {fine, past, negative};
    CombineMeshIndices(subsets, 3, *destination, false, true);
    EXPECT_EQ(2, m_Log.Count("Cannot combine the indices of mesh triangle"));
    // Skipped inputs keep an empty sub mesh, so sub mesh numbers still match input numbers.
    ASSERT_EQ(3u, destination->GetSubMeshCount());
    std::vector<int32_t> indices;
    destination->GetSubMeshIndices(0, indices);
    EXPECT_EQ(6u, indices.size());
    destination->GetSubMeshIndices(1, indices);
    EXPECT_TRUE(indices.empty());
    destination->GetSubMeshIndices(2, indices);
    EXPECT_TRUE(indices.empty());
}

TEST_F(MeshCombineTest, NormalsTurnWithTheTransformAndLoseItsScale)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        Vector3f normal; // of a source normal (1, 1, 0) / sqrt 2
    };
    const float h = 0.70710678f;
    const Case cases[] = {
        {"uniform scale is taken out", Vector3f(3, 3, 3), Vector3f(h, h, 0)},
        // The inverse transpose of diag(2, 1, 1) turns (1, 1) towards y, then renormalised.
        {"non-uniform scale renormalises", Vector3f(2, 1, 1), Vector3f(0.4472136f, 0.8944272f, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* source = Triangle();
        const Vector3f normals[] = {{h, h, 0}, {h, h, 0}, {h, h, 0}};
        source->SetNormals(normals, 3);
        Matrix4x4f scale;
        scale.SetScale(c.scale);
        // The sources are flat shapes with given normals, so the result depends on the transform
        // alone and not on the triangle's geometry.
        const CombineInstance input = Input(source, scale);
        Mesh* destination = NewMesh();
        ASSERT_TRUE(CombineMeshes(&input, 1, *destination, true, true));
        const MeshVertexData& data = destination->GetVertexData();
        StrideIterator<Vector3f> n = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        EXPECT_NEAR(c.normal.x, n->x, 1e-5f);
        EXPECT_NEAR(c.normal.y, n->y, 1e-5f);
        EXPECT_NEAR(c.normal.z, n->z, 1e-5f);
    }
}

TEST_F(MeshCombineTest, MissingChannelsOfOneInputGetTheirDefaults)
{
    Mesh* colored = Triangle();
    const ColorRGBABytes red[] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    colored->SetColors32(red, 3);
    const CombineInstance inputs[] = {Input(colored), Input(Quad())};
    Mesh* destination = NewMesh();
    ASSERT_TRUE(CombineMeshes(inputs, 2, *destination, true, true));
    std::vector<ColorRGBABytes> colors(destination->GetVertexCount());
    destination->GetColors32(colors.data());
    EXPECT_EQ(ColorRGBABytes(255, 0, 0, 255), colors[0]);
    // Vertex 3 is the first of the quad, which has no colours and gets opaque white.
    EXPECT_EQ(ColorRGBABytes(255, 255, 255, 255), colors[3]);
    const MeshVertexData& data = destination->GetVertexData();
    StrideIterator<Vector3f> normal = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    EXPECT_EQ(Vector3f(0, 1, 0), *normal) << "the triangle had no normals";
    // Vertex 1 belongs to the triangle, which has no uvs and gets zero; the quad's own vertex 1
    // would have given (1, 0).
    EXPECT_EQ(Uv(*destination, 0)[1], Vector2f(0, 0));
}

TEST(StrideIteratorTest, WalksAChannelAndIsEmptyForAnAbsentOne)
{
    MeshVertexData data;
    // Positions and coordinates share one stream, so stepping by the size of Vector2f would land
    // inside other data; the iterator has to step by the stride.
    data.Resize(3, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), StreamsLayoutSingle,
                ChannelsLayoutDefault);
    int count = 0;
    for (StrideIterator<Vector2f> it = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0),
                                  end = data.MakeEndIterator<Vector2f>(kShaderChannelTexCoord0);
         it != end; ++it)
        *it = Vector2f(float(count++), 0);
    EXPECT_EQ(3, count);
    Vector2f third;
    // Reads the third value through pointer and stride, so the iterator is checked against the
    // layout and not against itself.
    std::memcpy(&third, data.GetChannelPointer(kShaderChannelTexCoord0) + 2 * data.GetChannelStride(kShaderChannelTexCoord0),
                sizeof(third));
    EXPECT_EQ(2.0f, third.x);
    // Begin and end are both null for an absent channel, so a loop like the one above ends at
    // once.
    EXPECT_TRUE(data.MakeStrideIterator<Vector3f>(kShaderChannelNormal).IsNull());
    EXPECT_TRUE(data.MakeEndIterator<Vector3f>(kShaderChannelNormal).IsNull());
}

TEST(RecalculateNormalsKernelTest, WeighsFacesByAreaAndLeavesUntouchedVerticesZero)
{
    // A big triangle facing +z and a small one facing +x share vertex 0.
    const Vector3f positions[] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 1, 0}, {0, 0, 1}, {9, 9, 9}};
    // Index 77 lies outside the 6 positions. Its triangle must be dropped whole, or vertices 0 and
    // 1 would pick up a share of it.
    const int32_t triangles[] = {0, 1, 2, 0, 3, 4, 0, 1, 77};
    Vector3f normals[6];
    // The 9 counts indices and not triangles.
    RecalculateNormalsKernel(positions, 6, triangles, 9, normals);
    EXPECT_EQ(Vector3f(0, 0, 1), normals[1]);
    EXPECT_EQ(Vector3f(1, 0, 0), normals[3]);
    // The unnormalised cross products are summed: the big face gives (0, 0, 16) and the small one
    // (1, 0, 0), so the larger area pulls the shared normal towards +z.
    const Vector3f shared = Normalize(Vector3f(1, 0, 16));
    EXPECT_NEAR(shared.x, normals[0].x, 1e-6f);
    EXPECT_NEAR(shared.z, normals[0].z, 1e-6f);
    EXPECT_EQ(Vector3f(0, 0, 0), normals[5]);
}
}  // namespace
