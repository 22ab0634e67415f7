#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "Kits/Occlusion/OcclusionKit.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/LODGroup.h"
#include "Runtime/Rendering/SceneSettings.h"

using nlohmann::json;

namespace
{
TEST_F(ContentTest, CamerasLODGroupsAndOcclusionDataAreWritten)
{
    const std::vector<uint8_t> tome =
        Occlusion::WriteTome({{0, {{-1, -1, -1}, {1, 1, 1}}}}, {}, {});
    json description = MinimalDescription();
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Eye", "components": [{"class": "Camera", "pathID": 50,
            "fields": {"m_Depth": -2, "orthographic": true, "orthographic size": 3.5, "far clip plane": 80}}]},
        {"name": "Rock", "components": [{"class": "LODGroup", "pathID": 60,
            "fields": {"m_Size": 4, "m_LODs": [{"screenRelativeHeight": 0.5, "renderers": []},
                                                {"screenRelativeHeight": 0.1, "renderers": []}]}}]}
    ])");
    description["levels"][0]["objects"].push_back({{"class", "SceneSettings"}, {"pathID", 70},
                                                    {"fields", {{"m_PVSData", tome}}}});
    ASSERT_TRUE(Build(description));

    Camera* camera = CheckedObjectCast<Camera>(Load("mainData", 50));
    ASSERT_NE(nullptr, camera);
    EXPECT_FLOAT_EQ(-2.0f, camera->GetDepth());
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_FLOAT_EQ(3.5f, camera->GetOrthographicSize());
    EXPECT_FLOAT_EQ(80.0f, camera->GetFar());

    LODGroup* group = CheckedObjectCast<LODGroup>(Load("mainData", 60));
    ASSERT_NE(nullptr, group);
    EXPECT_FLOAT_EQ(4.0f, group->GetSize());
    ASSERT_EQ(2, group->GetLODCount());
    EXPECT_FLOAT_EQ(0.1f, group->GetLOD(1).screenRelativeHeight);

    SceneSettings* settings = CheckedObjectCast<SceneSettings>(Load("mainData", 70));
    ASSERT_NE(nullptr, settings);
    ASSERT_NE(nullptr, settings->GetTome());
    EXPECT_EQ(1u, settings->GetTome()->GetObjectCount());
    EXPECT_EQ(tome, settings->GetTome()->GetBytes());
}
}  // namespace
