// Meshes built from inline arrays of a content description.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Testing/LogCapture.h"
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
    UnloadAllObjects();
    Mesh* mesh = CheckedObjectCast<Mesh>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, mesh);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    ASSERT_EQ(4u, mesh->GetVertexCount());
    ASSERT_EQ(2u, mesh->GetSubMeshCount());
    EXPECT_EQ(int(kPrimitiveQuads), mesh->GetSubMesh(1).topology);
    EXPECT_EQ(6u, mesh->GetSubMesh(1).firstByte);
    EXPECT_EQ(Vector3f(1, 0.5f, 2), mesh->GetBounds().m_Center);
    EXPECT_EQ(Vector3f(1, 0.5f, 2), mesh->GetBounds().m_Extent);
    std::vector<ColorRGBABytes> colors(4);
    mesh->GetColors32(colors.data());
    EXPECT_EQ(128, colors[3].a);
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0, 2, 3}), triangles);
}
} // namespace
