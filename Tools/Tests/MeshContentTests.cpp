// Meshes built from inline arrays of a content description.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Tools/Dump/SerializedFileDump.h"
#include "Tools/Tests/ContentFixture.h"

using nlohmann::json;

namespace
{
TEST_F(ContentTest, MeshesAreBuiltFromInlineArraysThroughTheirSetters)
{
    json description = MinimalDescription();
    // Path ID 2 in sharedassets0.assets is how the dump and Load below find this mesh, so the two
    // must change together. The second sub-mesh reuses the four vertices of the first. Topology 0
    // is a triangle list and 2 is the number of kPrimitiveQuads.
    description["levels"][0]["assets"] = json::parse(R"([
        {"class": "Mesh", "id": "quad", "pathID": 2,
         "fields": {"m_Name": "Quad",
                    "vertices": [[0, 0, 0], [2, 0, 0], [2, 1, 0], [0, 1, 4]],
                    "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
                    "colors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1], [1, 1, 1, 0.5]],
                    "subMeshes": [{"topology": 0, "indices": [0, 1, 2]},
                                  {"topology": 2, "indices": [0, 1, 2, 3]}]}}
    ])");
    LogCapture log;
    ASSERT_TRUE(Build(description));
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("sharedassets0.assets"), text));
    EXPECT_NE(std::string::npos, text.find(": Mesh\n  m_Name (string) = \"Quad\"\n")) << text;
    EXPECT_NE(std::string::npos, text.find("m_VertexCount (unsigned int) = 4")) << text;
    // The mesh has to be unloaded before Load, so that the checks below see what was stored in the
    // file and not an object still held in memory.
    UnloadAllObjects();
    Mesh* mesh = CheckedObjectCast<Mesh>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, mesh);
    // The capture began before Build, so one check covers building, dumping and loading. A mesh
    // can load and still have logged a complaint on the way.
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    ASSERT_EQ(4u, mesh->GetVertexCount());
    ASSERT_EQ(2u, mesh->GetSubMeshCount());
    EXPECT_EQ(int(kPrimitiveQuads), mesh->GetSubMesh(1).topology);
    // firstByte counts bytes, not indices: the three indices of the first sub-mesh take two bytes
    // each, so the second starts at 3 * 2 = 6.
    EXPECT_EQ(6u, mesh->GetSubMesh(1).firstByte);
    // The vertices span 0 to 2, 0 to 1 and 0 to 4. The extent is half the size, so for a box that
    // starts at the origin it equals the center.
    EXPECT_EQ(Vector3f(1, 0.5f, 2), mesh->GetBounds().m_Center);
    EXPECT_EQ(Vector3f(1, 0.5f, 2), mesh->GetBounds().m_Extent);
    std::vector<ColorRGBABytes> colors(4);
    mesh->GetColors32(colors.data());
    // Alpha 0.5 becomes a byte by rounding: 0.5 * 255 = 127.5, which gives 128 and not the 127 of
    // a plain cut.
    EXPECT_EQ(128, colors[3].a);
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    // GetTriangles joins the sub-meshes in order and splits quads along their first diagonal: 0 1
    // 2 3 becomes 0 1 2 and 0 2 3, behind the first sub-mesh's own triangle.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0, 2, 3}), triangles);
}
TEST_F(ContentTest, ASkinnedMeshKeepsItsInfluencesBindPosesAndBlendShapes)
{
    json description = MinimalDescription();
    // A boneWeights row is four weights followed by four bone indices. The second row, 0.5 0.5 0 0
    // and 0 1 0 0, puts half the weight on bone 0 and half on bone 1. Blend shape frames list just
    // the vertices they move, each with its index.
    description["levels"][0]["assets"] = json::parse(R"([
        {"class": "Mesh", "id": "body", "pathID": 2,
         "fields": {"m_Name": "Body", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
                    "boneWeights": [[1, 0, 0, 0, 0, 0, 0, 0], [0.5, 0.5, 0, 0, 0, 1, 0, 0], [1, 0, 0, 0, 1, 0, 0, 0]],
                    "bindposes": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], [1, 0, 0, 2, 0, 1, 0, 3, 0, 0, 1, 4, 0, 0, 0, 1]],
                    "bonePaths": ["Hips", "Hips/Chest"], "rootBonePath": "Hips",
                    "blendShapes": [{"name": "Smile", "frames": [
                        {"fullWeight": 50, "vertices": [{"index": 2, "position": [0, 0.5, 0]}]},
                        {"fullWeight": 100, "vertices": [{"index": 1, "position": [1, 0, 0], "normal": [0, 0, 1]}]}]}],
                    "subMeshes": [{"topology": 0, "indices": [0, 1, 2]}]}}
    ])");
    LogCapture log;
    ASSERT_TRUE(Build(description)) << log.AllText();
    UnloadAllObjects();
    Mesh* mesh = CheckedObjectCast<Mesh>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, mesh);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    ASSERT_EQ(3u, mesh->GetSkin().size());
    EXPECT_EQ(0.5f, mesh->GetSkin()[1].weight[1]);
    EXPECT_EQ(1, mesh->GetSkin()[1].boneIndex[1]);
    ASSERT_EQ(2u, mesh->GetBindposes().size());
    // Row by row: the last column is the translation.
    EXPECT_EQ(Vector3f(2, 3, 4), mesh->GetBindposes()[1].GetPosition());
    // The mesh keeps hashes of the bone paths, not the text. Each hash is taken over the whole
    // path from the root, so "Hips/Chest" is hashed as one string, and the order is that of
    // bonePaths.
    EXPECT_EQ((std::vector<uint32_t>{kelvara::CRC32("Hips"), kelvara::CRC32("Hips/Chest")}), mesh->GetBoneNameHashes());
    EXPECT_EQ(kelvara::CRC32("Hips"), mesh->GetRootBoneNameHash());
    const BlendShapeData& shapes = mesh->GetBlendShapes();
    ASSERT_EQ(1u, shapes.channels.size());
    EXPECT_EQ("Smile", shapes.channels[0].name);
    EXPECT_EQ(2, shapes.channels[0].frameCount);
    EXPECT_EQ((std::vector<float>{50, 100}), shapes.fullWeights);
    // The frames of a channel are flattened into one list of shapes, and their moved vertices into
    // one list shared by the shapes. Two frames with one vertex each give two shapes and two
    // vertices, so vertices[1] is the vertex of the frame with full weight 100.
    ASSERT_EQ(2u, shapes.shapes.size());
    // The normals flag belongs to a single frame: the first gives positions alone, the second
    // gives a normal too, and neither affects the other.
    EXPECT_FALSE(shapes.shapes[0].hasNormals);
    EXPECT_TRUE(shapes.shapes[1].hasNormals);
    ASSERT_EQ(2u, shapes.vertices.size());
    EXPECT_EQ(1u, shapes.vertices[1].index);
    EXPECT_EQ(Vector3f(1, 0, 0), shapes.vertices[1].vertex);
}

TEST_F(ContentTest, ACompressedMeshIsWrittenPackedAndReadBackWithinItsSteps)
{
    json description = MinimalDescription();
    // The two meshes differ in name, path ID and m_MeshCompression alone, so the plain one serves
    // as the reference for what the packed one should read back as.
    description["levels"][0]["assets"] = json::parse(R"([
        {"class": "Mesh", "id": "plain", "pathID": 2,
         "fields": {"m_Name": "Plain", "vertices": [[0, 0, 0], [2, 0, 0], [2, 1, 0.3]],
                    "normals": [[0, 0, 1], [0, 0.6, 0.8], [0.6, 0, -0.8]],
                    "uv": [[0, 0], [1, 0], [0.25, 1]], "colors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 0.5]],
                    "subMeshes": [{"topology": 0, "indices": [0, 1, 2]}]}},
        {"class": "Mesh", "id": "packed", "pathID": 3,
         "fields": {"m_Name": "Packed", "m_MeshCompression": 3, "vertices": [[0, 0, 0], [2, 0, 0], [2, 1, 0.3]],
                    "normals": [[0, 0, 1], [0, 0.6, 0.8], [0.6, 0, -0.8]],
                    "uv": [[0, 0], [1, 0], [0.25, 1]], "colors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 0.5]],
                    "subMeshes": [{"topology": 0, "indices": [0, 1, 2]}]}}
    ])");
    LogCapture log;
    ASSERT_TRUE(Build(description));
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("sharedassets0.assets"), text));
    // The plain mesh is printed first and has some of the same field names. Searching from the
    // packed mesh's name onward keeps those from satisfying the checks. The 9 items expected below
    // are 3 vertices of 3 components each.
    const size_t packed = text.find("m_Name (string) = \"Packed\"");
    ASSERT_NE(std::string::npos, packed) << text;
    // The packed mesh holds its vertices in the packed vectors alone.
    for (const char* field : {"m_CompressedMesh (CompressedMesh)", "m_Vertices (PackedBitVector)",
                              "m_NumItems (unsigned int) = 9", "m_BitSize (UInt8) = 10", "m_NormalSigns (PackedBitVector)",
                              "m_Colors (PackedBitVector)", "m_VertexCount (unsigned int) = 0"})
        EXPECT_NE(std::string::npos, text.find(field, packed)) << field << "\n" << text;
    UnloadAllObjects();
    Mesh* plainMesh = CheckedObjectCast<Mesh>(Load("sharedassets0.assets", 2));
    Mesh* packedMesh = CheckedObjectCast<Mesh>(Load("sharedassets0.assets", 3));
    ASSERT_NE(nullptr, plainMesh);
    ASSERT_NE(nullptr, packedMesh);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    // The dump showed a stored vertex count of 0, so this count of 3 comes from unpacking on load.
    ASSERT_EQ(3u, packedMesh->GetVertexCount());
    // Normals are compared by the presence of their channel, while positions, uv and colors are
    // compared by value below.
    EXPECT_EQ(plainMesh->GetAvailableChannels(), packedMesh->GetAvailableChannels());
    std::vector<Vector3f> positions(3), packedPositions(3);
    plainMesh->GetVertices(positions.data());
    packedMesh->GetVertices(packedPositions.data());
    std::vector<Vector2f> uv(3), packedUv(3);
    plainMesh->GetUv(0, uv.data());
    packedMesh->GetUv(0, packedUv.data());
    for (int v = 0; v < 3; ++v)
    {
        // 10 bits over a range of 2; 8 bits less 0 for a uv range of 1.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(positions[v][c], packedPositions[v][c], 2.0f / 1023.0f) << v;
        // The uv values run from 0 to 1, so 8 bits divide that range into 255 steps, and one step
        // is the error allowed.
        EXPECT_NEAR(uv[v].x, packedUv[v].x, 1.0f / 255.0f) << v;
        EXPECT_NEAR(uv[v].y, packedUv[v].y, 1.0f / 255.0f) << v;
    }
    std::vector<ColorRGBABytes> colors(3), packedColors(3);
    plainMesh->GetColors32(colors.data());
    packedMesh->GetColors32(packedColors.data());
    // Colors must survive byte for byte, unlike positions and uv: they are already 8 bits per
    // component in the plain mesh, so packing them has nothing to round.
    EXPECT_EQ(0, std::memcmp(colors.data(), packedColors.data(), 3 * sizeof(ColorRGBABytes)));
    std::vector<int32_t> triangles;
    packedMesh->GetTriangles(triangles);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), triangles);
}

// Fixture for meshes whose geometry comes from an OBJ file in the test's folder. Tests hand over
// the file's text and get the mesh after a full round trip through build, unload and load.
class ObjContentTest : public ContentTest
{
protected:
    // Builds one mesh asset from an OBJ file of that text; null after reporting.
    // Further fields go beside "obj".
    Mesh* BuildObj(const std::string& text, const json& extraFields = json::object())
    {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Build reads it. Binary mode keeps the line ends as given. A later call
        // overwrites the same model.obj.
        std::ofstream(m_Folder / "model.obj", std::ios::binary) << text;
        json description = MinimalDescription();
        description["levels"][0]["assets"] = json::parse(R"([
            {"class": "Mesh", "pathID": 2, "fields": {"m_Name": "Model", "obj": "model.obj"}}])");
        // update adds the extra fields and replaces those of the same name, so a caller can also
        // override "obj" or "m_Name".
        description["levels"][0]["assets"][0]["fields"].update(extraFields);
        if (!Build(description))
            return nullptr;
        UnloadAllObjects();
        return CheckedObjectCast<Mesh>(Load("sharedassets0.assets", 2));
    }

    std::vector<Vector3f> Positions(Mesh& mesh)
    {
        // GetVertices fills a buffer the caller provides, so the vector must have its full size
        // first.
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.GetVertices(positions.data());
        return positions;
    }
};

TEST_F(ObjContentTest, ACubeSharesItsCornersAndGetsNormals)
{
    // The faces name positions without normals or uv, so each of the 8 corners is one vertex
    // however many faces use it. The 6 quads become 12 triangles, which is 36 indices.
    const char* cube = "# a unit cube\no cube\nmtllib cube.mtl\n"
                       "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\ns off\n"
                       "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
    LogCapture log;
    Mesh* mesh = BuildObj(cube);
    ASSERT_NE(nullptr, mesh) << log.AllText();
    EXPECT_EQ(8u, mesh->GetVertexCount());
    ASSERT_EQ(1u, mesh->GetSubMeshCount());
    EXPECT_EQ(36u, mesh->GetSubMesh(0).indexCount);
    // The x axis is mirrored on import: x from 0 to 1 in the file becomes -1 to 0 in the mesh,
    // hence the center at -0.5.
    EXPECT_EQ(Vector3f(-0.5f, 0.5f, 0.5f), mesh->GetBounds().m_Center);
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), mesh->GetBounds().m_Extent);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));
}

TEST_F(ObjContentTest, PolygonsAreFannedWithTheWindingReversed)
{
    LogCapture log;
    // The last corner, 5//-1, uses a relative index: -1 is the latest normal defined so far, here
    // the same one as index 1.
    Mesh* mesh = BuildObj("v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 2 0\nvn 0 0 1\n"
                          "f 1//1 2//1 3//1 4//1 5//-1\n");
    ASSERT_NE(nullptr, mesh) << log.AllText();
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    // Mirroring x would turn the faces inside out, so each triangle of the fan swaps its last two
    // corners. Corners 0 to 4 fan out as 0 1 2, 0 2 3 and 0 3 4, and are stored as 0 2 1, 0 3 2
    // and 0 4 3.
    EXPECT_EQ((std::vector<int32_t>{0, 2, 1, 0, 3, 2, 0, 4, 3}), triangles);
    EXPECT_EQ(Vector3f(-2, 1, 0), Positions(*mesh)[2]);
    Vector3f normal;
    std::memcpy(&normal, mesh->GetVertexData().GetChannelPointer(kShaderChannelNormal), sizeof(normal));
    EXPECT_EQ(Vector3f(0, 0, 1), normal);
}

TEST_F(ObjContentTest, EachMaterialIsASubMeshInFirstUseOrder)
{
    LogCapture log;
    // The distinct corners in order of first use are 1/1, 2/1, 3/2, 4/2, 1/2 and 2/2, six for nine
    // face corners. The second "usemtl red" goes back to the first sub-mesh, giving it 6 indices
    // instead of opening a third.
    Mesh* mesh = BuildObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 1\n"
                          "usemtl red\nf 1/1 2/1 3/2\nusemtl blue\nf 2/1 4/2 3/2\nusemtl red\nf 1/2 2/2 3/2\n");
    ASSERT_NE(nullptr, mesh) << log.AllText();
    ASSERT_EQ(2u, mesh->GetSubMeshCount());
    EXPECT_EQ(6u, mesh->GetSubMesh(0).indexCount);
    EXPECT_EQ(3u, mesh->GetSubMesh(1).indexCount);
    // (1, 1) and (1, 2) are different corners of vertex 1; repeated corners are shared.
    EXPECT_EQ(6u, mesh->GetVertexCount());
    std::vector<Vector2f> uv(mesh->GetVertexCount());
    mesh->GetUv(0, uv.data());
    // Vertex 2 is corner 3/2, whose second texture coordinate is 1 1, so v is taken over without a
    // flip.
    EXPECT_EQ(1.0f, uv[2].y);
}

// The file gives the geometry, the description the skinning, which counts the file's vertices.
TEST_F(ObjContentTest, SkinningComesInlineBesideTheFile)
{
    // The corners first appear in the order 1, 2, 3, 4, so the mesh vertices keep the order of the
    // file and each boneWeights row lines up with one "v" line.
    const char* strip = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n";
    LogCapture log;
    Mesh* mesh = BuildObj(strip, json::parse(R"({
        "boneWeights": [[1, 0, 0, 0, 0, 0, 0, 0], [1, 0, 0, 0, 0, 0, 0, 0], [1, 0, 0, 0, 1, 0, 0, 0], [1, 0, 0, 0, 1, 0, 0, 0]],
        "bindposes": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], [1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1, 0, 0, 0, 0, 1]]})"));
    ASSERT_NE(nullptr, mesh) << log.AllText();
    ASSERT_EQ(4u, mesh->GetSkin().size());
    EXPECT_EQ(0, mesh->GetSkin()[1].boneIndex[0]);
    EXPECT_EQ(1, mesh->GetSkin()[3].boneIndex[0]);
    ASSERT_EQ(2u, mesh->GetBindposes().size());
    EXPECT_EQ(Vector3f(0, -1, 0), mesh->GetBindposes()[1].GetPosition());
    // The mesh is not used past this point, and the cases below build into the same files.
    UnloadAllObjects();

    struct Case
    {
        const char* name;
        const char* fields;
        const char* message;
    } cases[] = {
        {"weights of another count", R"({"boneWeights": [[1, 0, 0, 0, 0, 0, 0, 0]]})",
         "Invalid content description at levels[0].assets[0].fields.boneWeights: has 1 entries for 4 vertices"},
        {"bone paths of another count", R"({"bonePaths": ["Hips"]})",
         "Invalid content description at levels[0].assets[0].fields.bonePaths: must be an array of one transform "
         "path per bind pose"},
        {"positions beside the file", R"({"vertices": [[0, 0, 0]]})",
         "Invalid content description at levels[0].assets[0].fields.obj: a mesh takes its geometry from an OBJ file "
         "or from inline arrays, not both"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture failed;
        EXPECT_EQ(nullptr, BuildObj(strip, json::parse(c.fields)));
        // The whole list is compared, so a refused build must log this one message and nothing
        // more.
        EXPECT_EQ(std::vector<std::string>{c.message}, failed.Messages());
    }
}

TEST_F(ObjContentTest, GroupBonesWeighEveryVertexOnItsGroupsBone)
{
    // Two triangles share corners 2 and 3 across the groups, so those corners become two vertices each.
    const char* strip = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\ng Upper\nf 1 2 3\ng Lower\nf 2 4 3\ng\nf 1 3 4\n";
    // A corner is shared within its group only. Three triangles in three groups give 3 * 3 = 9
    // vertices, in the order of the faces. A bare "g" goes back to the group named "default".
    LogCapture log;
    Mesh* mesh = BuildObj(strip, json::parse(R"({"groupBones": ["Root", "Lower", "Upper", "default"]})"));
    ASSERT_NE(nullptr, mesh) << log.AllText();
    const std::vector<Vector3f> positions = Positions(*mesh);
    ASSERT_EQ(9u, positions.size());
    ASSERT_EQ(9u, mesh->GetSkin().size());
    // A group's bone is its place in groupBones: Upper is 2, Lower is 1 and default is 3. Root has
    // no group in the file, which is allowed; the reverse, a group missing from the list, is
    // refused below.
    const int expected[] = {2, 2, 2, 1, 1, 1, 3, 3, 3};
    for (size_t v = 0; v < positions.size(); ++v)
    {
        SCOPED_TRACE(v);
        EXPECT_EQ(expected[v], mesh->GetSkin()[v].boneIndex[0]);
        EXPECT_EQ(1.0f, mesh->GetSkin()[v].weight[0]);
        EXPECT_EQ(0.0f, mesh->GetSkin()[v].weight[1] + mesh->GetSkin()[v].weight[2] + mesh->GetSkin()[v].weight[3]);
    }
    UnloadAllObjects();

    // The messages leave out their common beginning, which the comparison adds. In "weights twice"
    // the single boneWeights row also has the wrong count, so the clash of the two fields must be
    // found before rows are counted.
    struct Case
    {
        const char* name;
        const char* text;
        const char* fields;
        const char* message;
    } cases[] = {
        {"group not listed", strip, R"({"groupBones": ["Upper", "default"]})",
         "levels[0].assets[0].fields.groupBones: does not list the OBJ file's group 'Lower'"},
        {"not a list", strip, R"({"groupBones": "Upper"})",
         "levels[0].assets[0].fields.groupBones: must be a list of the bones of the OBJ file's groups"},
        {"not a name", strip, R"({"groupBones": ["Upper", 3]})", "levels[0].assets[0].fields.groupBones[1]: must be a bone name"},
        {"weights twice", strip,
         R"({"groupBones": ["Upper", "Lower", "default"], "boneWeights": [[1, 0, 0, 0, 0, 0, 0, 0]]})",
         "levels[0].assets[0].fields.groupBones: gives the weights \"boneWeights\" gives too; give one of them"},
        {"two names", "v 0 0 0\ng a b\n", R"({})", "levels[0].assets[0].fields.obj: model.obj:2: 'g' takes one group name"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture failed;
        EXPECT_EQ(nullptr, BuildObj(c.text, json::parse(c.fields)));
        EXPECT_EQ(std::vector<std::string>{std::string("Invalid content description at ") + c.message}, failed.Messages());
    }
}

TEST_F(ObjContentTest, WithoutGroupsEveryVertexIsInTheDefaultGroup)
{
    LogCapture log;
    // Faces before any "g" line count as group "default", the second name in the list, so bone 1.
    Mesh* mesh = BuildObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", json::parse(R"({"groupBones": ["A", "default"]})"));
    ASSERT_NE(nullptr, mesh) << log.AllText();
    ASSERT_EQ(3u, mesh->GetSkin().size());
    for (const BoneInfluence& influence : mesh->GetSkin())
        EXPECT_EQ(1, influence.boneIndex[0]);
}

TEST_F(ObjContentTest, BadFilesNameTheirLineAndLeaveTheDataAlone)
{
    // A good build comes first, so there is a mainData to compare with after each refused one.
    ASSERT_TRUE(Build(MinimalDescription()));
    std::string before;
    ASSERT_TRUE(ReadWholeFile(before, DataPath("mainData")));
    std::string tooMany;
    for (int i = 0; i < 65536; ++i)
        tooMany += "v " + std::to_string(i) + " 0 0\n";
    for (int i = 1; i + 2 <= 65536; i += 3)
        tooMany += "f " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
    tooMany += "f 65534 65535 65536\n";
    // Reasons name the file and the line at fault, counted from 1. "no faces" has no line because
    // it is known only at the end of the file. Indices are quoted as written, so -2 is reported as
    // -2 and not as the position it resolves to.
    struct Case
    {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"unknown statement", "v 0 0 0\ncurv 1 2\n", "model.obj:2: the statement 'curv' is not supported"},
        {"index 0", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "model.obj:4: index 0 of a vertex (indices start at 1)"},
        {"index out of range", "v 0 0 0\nv 1 0 0\nf 1 2 3\n",
         "model.obj:3: vertex index 3 is out of range (2 defined)"},
        {"relative index out of range", "v 0 0 0\nf -1 -2 -1\n",
         "model.obj:2: vertex index -2 is out of range (1 defined)"},
        {"two corners", "v 0 0 0\nv 1 0 0\nf 1 2\n", "model.obj:3: a face needs at least 3 corners"},
        {"mixed corner forms", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3\n",
         "model.obj:5: corner '3' mixes corner forms with the faces before it"},
        {"bad number", "v 0 zero 0\n", "model.obj:1: bad number 'zero'"},
        {"short vertex", "v 0 0\n", "model.obj:1: 'v' takes 3 to 4 numbers"},
        {"no faces", "v 0 0 0\n", "model.obj: the file has no faces"},
        {"too many vertices", tooMany,
         "model.obj:87382: more than 65535 distinct corners; a mesh holds at most 65535 vertices"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(nullptr, BuildObj(c.text));
        EXPECT_EQ(std::vector<std::string>{std::string("Invalid content description at levels[0].assets[0].fields.obj: ") +
                                           c.reason},
                  log.Messages());
        std::string after;
        ASSERT_TRUE(ReadWholeFile(after, DataPath("mainData")));
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing the binary contents
        // of both files.
        EXPECT_TRUE(before == after) << "the last good build was changed";
    }
}
} // namespace
