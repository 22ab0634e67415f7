/*
 * Builds small data folders from JSON descriptions and loads the written objects back through the
 * engine's own classes, to check that rendering fields survive the way to disk. Each test starts
 * from MinimalDescription, adds or replaces objects, assets or managers, calls Build, and then
 * fetches objects with Load by file name and path ID. Objects of the first level are found in
 * mainData and its assets in sharedassets0.assets. The path IDs in a description and in the Load
 * calls therefore have to be changed together. One test goes further and puts a loaded renderer
 * into the renderer scene.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "Kits/Occlusion/OcclusionKit.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/LODGroup.h"
#include "Runtime/Rendering/LineRenderer.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/OcclusionArea.h"
#include "Runtime/Rendering/OcclusionPortal.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Rendering/SpriteRenderer.h"
#include "Runtime/Rendering/TrailRenderer.h"
#include "Runtime/Shaders/ComputeShader.h"

using nlohmann::json;

namespace
{
TEST_F(ContentTest, CamerasLODGroupsAndOcclusionDataAreWritten)
{
    // Occlusion data with one object box and one portal box, the two counts checked at the end. It
    // is made here by the kit's own writer so that the loaded bytes can be compared with it.
    const std::vector<uint8_t> tome =
        Occlusion::WriteTome({{0, {{-1, -1, -1}, {1, 1, 1}}}}, {}, {{1, {{-1, -1, 2}, {1, 1, 2.1f}}}});
    json description = MinimalDescription();
    // The assignment replaces the level's whole object list; the entry added afterwards joins
    // these four. The portal has an "id" besides its path ID, because references inside a
    // description go by id.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Eye", "components": [{"class": "Camera", "pathID": 50,
            "fields": {"m_Depth": -2, "orthographic": true, "orthographic size": 3.5, "far clip plane": 80}}]},
        {"name": "Rock", "components": [{"class": "LODGroup", "pathID": 60,
            "fields": {"m_Size": 4, "m_LODs": [{"screenRelativeHeight": 0.5, "renderers": []},
                                                {"screenRelativeHeight": 0.1, "renderers": []}]}}]},
        {"name": "Door", "components": [{"class": "OcclusionPortal", "id": "door", "pathID": 61,
            "fields": {"m_Open": false, "m_Size": {"x": 2, "y": 3, "z": 0.1}}}]},
        {"name": "Hall", "components": [{"class": "OcclusionArea", "pathID": 62,
            "fields": {"m_Center": {"x": 0, "y": 1, "z": 0}, "m_IsViewVolume": false}}]}
    ])");
    // Added separately because the occlusion data is a run-time value that cannot stand in the
    // JSON text. The entry names its class directly, without a game object around it, and its
    // portal array refers to the door by id.
    description["levels"][0]["objects"].push_back(
        {{"class", "SceneSettings"}, {"pathID", 70},
         {"fields", {{"m_PVSData", tome}, {"m_PVSPortalsArray", json::parse(R"([{"ref": "door"}])")}}}});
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
    // Checking the second entry shows that the array keeps its order and that its elements are not
    // all read from the first, whose height is 0.5.
    EXPECT_FLOAT_EQ(0.1f, group->GetLOD(1).screenRelativeHeight);

    OcclusionPortal* door = CheckedObjectCast<OcclusionPortal>(Load("mainData", 61));
    ASSERT_NE(nullptr, door);
    EXPECT_FALSE(door->GetOpen());
    EXPECT_EQ(Vector3f(2, 3, 0.1f), door->GetSize());
    // The description gives the portal no centre, so zero is the default showing through.
    EXPECT_EQ(Vector3f::zero, door->GetCenter());
    OcclusionArea* hall = CheckedObjectCast<OcclusionArea>(Load("mainData", 62));
    ASSERT_NE(nullptr, hall);
    EXPECT_EQ(Vector3f(0, 1, 0), hall->GetCenter());
    EXPECT_EQ(Vector3f::one, hall->GetSize()) << "unset fields keep their defaults";
    EXPECT_FALSE(hall->GetIsViewVolume());

    SceneSettings* settings = CheckedObjectCast<SceneSettings>(Load("mainData", 70));
    ASSERT_NE(nullptr, settings);
    ASSERT_NE(nullptr, settings->GetTome());
    EXPECT_EQ(1u, settings->GetTome()->GetObjectCount());
    EXPECT_EQ(1u, settings->GetTome()->GetPortalCount());
    // The bytes must come back unchanged, not just give the same counts.
    EXPECT_EQ(tome, settings->GetTome()->GetBytes());
    ASSERT_EQ(1u, settings->GetPVSPortals().size());
    // The reference {"ref": "door"} has to lead to the very portal loaded above, so instance IDs
    // are compared and not field values.
    EXPECT_EQ(door->GetInstanceID(), settings->GetPVSPortals()[0].GetInstanceID());
}
}  // namespace

namespace
{
TEST_F(ContentTest, LightsRenderSettingsAndLightProbesAreWritten)
{
    json description = MinimalDescription();
    // The sun sets a type of its own and another inside m_Shadows, 1 and 2. Different numbers show
    // up a mix-up of the two fields, which share the name m_Type.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Sun", "components": [{"class": "Light", "pathID": 50,
            "fields": {"m_Type": 1, "m_Color": {"r": 1, "g": 0.9, "b": 0.8, "a": 1}, "m_Intensity": 0.7,
                       "m_Shadows": {"m_Type": 2, "m_Strength": 0.5}}}]},
        {"name": "Lamp", "components": [{"class": "Light", "pathID": 51,
            "fields": {"m_Type": 2, "m_Range": 6, "m_RenderMode": 1}}]}
    ])");
    description["levels"][0]["objects"].push_back(json::parse(R"(
        {"class": "RenderSettings", "pathID": 70,
         "fields": {"m_Fog": true, "m_FogMode": 1, "m_AmbientLight": {"r": 0.3, "g": 0.25, "b": 0.2, "a": 1}}})"));
    // One probe at the origin. "sh[0]" is the literal name of a field, the first coefficient; the
    // others are left out of the description.
    description["levels"][0]["objects"].push_back(json::parse(R"(
        {"class": "LightProbes", "pathID": 71,
         "fields": {"m_Name": "Probes", "bakedPositions": [[0, 0, 0]], "bakedCoefficients": [{"sh[0]": 0.5}]}})"));
    ASSERT_TRUE(Build(description));

    Light* sun = CheckedObjectCast<Light>(Load("mainData", 50));
    ASSERT_NE(nullptr, sun);
    EXPECT_EQ(kLightDirectional, sun->GetType());
    EXPECT_FLOAT_EQ(0.9f, sun->GetColor().g);
    EXPECT_FLOAT_EQ(0.7f, sun->GetIntensity());
    // This is the 2 from inside m_Shadows; the light's own m_Type of 1 was checked above as
    // directional.
    EXPECT_EQ(2, sun->GetShadowType());
    EXPECT_FLOAT_EQ(0.5f, sun->GetShadows().m_Strength);
    Light* lamp = CheckedObjectCast<Light>(Load("mainData", 51));
    ASSERT_NE(nullptr, lamp);
    EXPECT_FLOAT_EQ(6.0f, lamp->GetRange());
    EXPECT_EQ(kLightRenderModeImportant, lamp->GetRenderMode());
    EXPECT_FLOAT_EQ(30.0f, lamp->GetSpotAngle()) << "unset fields keep their defaults";

    RenderSettings* settings = CheckedObjectCast<RenderSettings>(Load("mainData", 70));
    ASSERT_NE(nullptr, settings);
    EXPECT_TRUE(settings->GetUseFog());
    EXPECT_EQ(1, settings->GetFogMode());
    EXPECT_FLOAT_EQ(0.25f, settings->GetAmbientLight().g);

    LightProbes* probes = CheckedObjectCast<LightProbes>(Load("mainData", 71));
    ASSERT_NE(nullptr, probes);
    EXPECT_EQ(1, probes->GetProbeCount());
    EXPECT_FLOAT_EQ(0.5f, probes->GetCoefficients()[0].sh[0]);
}

// What shadows read besides the light's settings: the quality levels' shadow fields (the manager
// after the first eleven, path ID 12) and the camera's rendering path.
TEST_F(ContentTest, QualityShadowFieldsAndTheCamerasRenderingPathAreWritten)
{
    json description = MinimalDescription();
    // Managers are described under their class name and not in a level. The second level sets all
    // the shadow fields the test reads, with values that differ between most of them, so that
    // swapped fields are noticed.
    description["managers"]["QualitySettings"] = json::parse(R"({"m_CurrentQuality": 1, "m_QualitySettings": [
        {"name": "Low", "shadows": 0},
        {"name": "High", "shadows": 2, "shadowResolution": 3, "shadowProjection": 0, "shadowCascades": 2,
         "shadowDistance": 40}]})");
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Eye", "components": [{"class": "Camera", "pathID": 50, "fields": {"m_RenderingPath": 0}}]}
    ])");
    ASSERT_TRUE(Build(description));

    // The description gives this manager no path ID; it is found under its fixed one, 12.
    QualitySettings* quality = CheckedObjectCast<QualitySettings>(Load("mainData", 12));
    ASSERT_NE(nullptr, quality);
    ASSERT_EQ(2, quality->GetQualitySettingsCount());
    const QualitySetting& high = quality->GetLevels()[1];
    EXPECT_EQ(2, high.shadows);
    EXPECT_EQ(3, high.shadowResolution);
    EXPECT_EQ(0, high.shadowProjection);
    EXPECT_EQ(2, high.shadowCascades);
    EXPECT_FLOAT_EQ(40.0f, high.shadowDistance);
    // "Low" sets only its name and shadows. Its 0 beside the 2 of "High" shows that each level is
    // read from its own entry.
    EXPECT_EQ(0, quality->GetLevels()[0].shadows);

    Camera* camera = CheckedObjectCast<Camera>(Load("mainData", 50));
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(0, camera->GetRenderingPath());
}

TEST_F(ContentTest, AMeshRendererWithItsFilterLoadsIntoTheRendererScene)
{
    // The smallest shader the test needs: one pass without any state. It is written before Build
    // because the description refers to it by its bare file name.
    const std::string shader = "Shader \"Plain\" { SubShader { Pass { } } }";
    ASSERT_TRUE(WriteBytesToFile(shader.data(), shader.size(), m_Folder / "Plain.shader"));
    json description = MinimalDescription();
    // The references form two chains: the renderer uses "stone", which uses "plain", and the
    // filter uses "quad". The quad has four corners from (0, 0, 0) to (1, 1, 0) and six indices,
    // two triangles sharing the edge between corners 0 and 2.
    description["levels"][0]["assets"] = json::parse(R"([
        {"class": "Shader", "id": "plain", "pathID": 3, "source": "Plain.shader"},
        {"class": "Material", "id": "stone", "pathID": 4, "shader": {"ref": "plain"}, "fields": {"m_Name": "Stone"}},
        {"class": "Mesh", "id": "quad", "pathID": 2,
         "fields": {"m_Name": "Quad", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
                    "subMeshes": [{"topology": 0, "indices": [0, 2, 1, 0, 3, 2]}]}}
    ])");
    // Filter and renderer sit on the same game object, which is how the renderer comes to its
    // mesh: the mesh is named only in the filter. The position at z = 5 shows up later in the
    // world bounds.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Rock", "pathID": 40, "transform": {"fields": {"m_LocalPosition": {"x": 0, "y": 0, "z": 5}}},
         "components": [
            {"class": "MeshFilter", "pathID": 42, "fields": {"m_Mesh": {"ref": "quad"}}},
            {"class": "MeshRenderer", "pathID": 43,
             "fields": {"m_Materials": [{"ref": "stone"}], "m_CastShadows": false, "m_LightmapIndex": 3,
                        "m_SortingOrder": 7}}]}
    ])");
    ASSERT_TRUE(Build(description));

    Orvun::GameObject* rock = CheckedObjectCast<Orvun::GameObject>(Load("mainData", 40));
    ASSERT_NE(nullptr, rock);
    MeshRenderer* renderer = rock->QueryComponent<MeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    Mesh* mesh = CheckedObjectCast<Mesh>(Load("sharedassets0.assets", 2));
    // The renderer already knows the mesh here, before the object is activated, although none of
    // its own fields names it.
    EXPECT_EQ(mesh, renderer->GetCachedMesh());
    EXPECT_FALSE(renderer->GetCastShadows());
    EXPECT_EQ(3, renderer->GetLightmapIndexInt());
    EXPECT_EQ(7, renderer->GetSortingOrder());
    ASSERT_EQ(1, renderer->MaterialCount());
    // The material lies in another file than the renderer, so this also checks a reference from
    // mainData into sharedassets0.assets.
    EXPECT_EQ(Load("sharedassets0.assets", 4)->GetInstanceID(), renderer->MaterialAt(0).GetInstanceID());

    // As a level load does once its objects are read: they leave their file and wake up.
    RendererScene::Create();
    rock->SetIsPersistent(false);
    rock->Activate();
    // The renderer is expected in the scene only after this update, so the checks on its node have
    // to come later.
    UpdateAllRenderers();
    // ASSERT, because the next lines use the scene handle to look up a node, which needs the
    // renderer to be in the scene.
    ASSERT_TRUE(renderer->IsInScene());
    EXPECT_EQ(renderer, GetRendererScene().GetNode(renderer->GetSceneHandle()).renderer);
    // The quad spans 0 to 1 in x and y at z = 0, so its local centre is (0.5, 0.5, 0). Moved by
    // the object's (0, 0, 5), it becomes (0.5, 0.5, 5).
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 5), GetRendererScene().GetNodeBounds(renderer->GetSceneHandle()).m_Center);
    // The renderer leaves the scene before the scene is destroyed, so it keeps no handle to a
    // scene that is gone.
    renderer->RemoveFromScene();
    RendererScene::Destroy();
}
TEST_F(ContentTest, SpriteLineAndTrailRenderersAreWritten)
{
    json description = MinimalDescription();
    // The texture is 2 by 1 pixels of four bytes each, a red one and a blue one, hence the image
    // size of 8. The three numbers have to agree. The sprite's rectangle covers the whole texture.
    description["levels"][0]["assets"] = json::parse(R"([
        {"class": "Texture2D", "id": "swatch", "pathID": 2,
         "fields": {"m_Name": "Swatch", "m_Width": 2, "m_Height": 1, "m_CompleteImageSize": 8, "m_TextureFormat": 4,
                    "m_ImageCount": 1, "m_TextureDimension": 2, "m_IsReadable": true,
                    "image data": [255, 0, 0, 255, 0, 0, 255, 255]}},
        {"class": "Sprite", "id": "chip", "pathID": 3, "fields": {"m_Name": "Chip"},
         "sprite": {"texture": {"ref": "swatch"}, "rect": {"x": 0, "y": 0, "width": 2, "height": 1},
                    "pixelsToUnits": 1, "meshType": 0}}
    ])");
    // Packed colours hold red in the lowest byte and alpha in the highest. 4278190335 is
    // 0xFF0000FF, opaque red; 4294901760 is 0xFFFF0000, opaque blue; 16711935 is 0x00FF00FF, red
    // and blue with alpha 0.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Chip", "components": [{"class": "SpriteRenderer", "pathID": 50,
            "fields": {"m_Sprite": {"ref": "chip"}, "m_Color": {"r": 1, "g": 0.5, "b": 0.25, "a": 0.75}}}]},
        {"name": "Ring", "components": [{"class": "LineRenderer", "pathID": 51,
            "fields": {"m_Positions": [[0, 0, 0], [1, 2, 3], [4, 5, 6]], "m_UseWorldSpace": false,
                       "m_Parameters": {"startWidth": 0.5, "endWidth": 2, "m_StartColor": {"rgba": 4278190335},
                                        "m_EndColor": {"rgba": 4294901760}}}}]},
        {"name": "Tail", "components": [{"class": "TrailRenderer", "pathID": 52,
            "fields": {"m_Time": 2.5, "m_StartWidth": 0.3, "m_EndWidth": 0.1, "m_MinVertexDistance": 0.2,
                       "m_Autodestruct": true, "m_Colors": {"m_Color[4]": {"rgba": 16711935}}}}]}
    ])");
    ASSERT_TRUE(Build(description));

    SpriteRenderer* sprite = CheckedObjectCast<SpriteRenderer>(Load("mainData", 50));
    ASSERT_NE(nullptr, sprite);
    // The sprite is an asset in the shared file while its renderer is in the level, so the
    // reference has to be resolved across files.
    EXPECT_EQ(Load("sharedassets0.assets", 3)->GetInstanceID(), sprite->GetSprite().GetInstanceID());
    EXPECT_FLOAT_EQ(0.25f, sprite->GetColor().b);
    EXPECT_FLOAT_EQ(0.75f, sprite->GetColor().a);

    LineRenderer* line = CheckedObjectCast<LineRenderer>(Load("mainData", 51));
    ASSERT_NE(nullptr, line);
    ASSERT_EQ(3u, line->GetPositions().size());
    EXPECT_EQ(Vector3f(4, 5, 6), line->GetPositions()[2]);
    EXPECT_FALSE(line->GetUseWorldSpace());
    EXPECT_FLOAT_EQ(2.0f, line->GetParameters().endWidth);
    EXPECT_EQ(ColorRGBABytes(255, 0, 0, 255), line->GetParameters().startColor);
    EXPECT_EQ(ColorRGBABytes(0, 0, 255, 255), line->GetParameters().endColor);

    TrailRenderer* trail = CheckedObjectCast<TrailRenderer>(Load("mainData", 52));
    ASSERT_NE(nullptr, trail);
    EXPECT_FLOAT_EQ(2.5f, trail->GetTime());
    EXPECT_FLOAT_EQ(0.3f, trail->GetStartWidth());
    EXPECT_FLOAT_EQ(0.2f, trail->GetMinVertexDistance());
    EXPECT_TRUE(trail->GetAutodestruct());
    // "m_Color[4]" is the name of a single field and sets the fifth colour, index 4. The alpha of
    // 0 shows that the highest byte is read and not taken as opaque.
    EXPECT_EQ(ColorRGBABytes(255, 0, 255, 0), trail->GetColor(4));
}
TEST_F(ContentTest, ComputeShadersAreWrittenWithTheirKernelsAndParameters)
{
    json description = MinimalDescription();
    // The first kernel has a constant buffer, an input buffer and three bytes of stand-alone code
    // that are only stored here; the second has nothing but a name. The parameter "radius" starts
    // at byte 4 of the 16-byte buffer "Globals".
    description["levels"][0]["objects"].push_back(json::parse(R"({"class": "ComputeShader", "pathID": 80,
        "fields": {"m_Name": "Blur",
            "kernels": [{"name": {"name": "Horizontal"}, "cbs": [{"name": {"name": "Globals"}, "bindPoint": 0}],
                         "inBuffers": [{"name": {"name": "Source"}, "bindPoint": 1}], "code": [1, 2, 3]},
                        {"name": {"name": "Vertical"}}],
            "constantBuffers": [{"name": {"name": "Globals"}, "byteSize": 16,
                                 "params": [{"name": {"name": "radius"}, "offset": 4}]}]}})"));
    ASSERT_TRUE(Build(description));

    ComputeShader* shader = CheckedObjectCast<ComputeShader>(Load("mainData", 80));
    ASSERT_NE(nullptr, shader);
    EXPECT_STREQ("Blur", shader->GetName());
    // The kernel's index is its place in the description, so "Vertical", the second one, is 1.
    EXPECT_EQ(1, shader->FindKernel(FastPropertyName("Vertical")));
    EXPECT_EQ((std::vector<UInt8>{1, 2, 3}), shader->GetKernels()[0].code);
    EXPECT_EQ(0, shader->GetKernelRecords()[0].cbBindPoints[0]) << "the loaded shader has its runtime data";
    const float radius = 3.0f;
    // The float fills bytes 4 to 7 of "Globals". That is the first constant buffer, so setting it
    // marks bit 0 and the mask becomes 1.
    shader->SetValueParam(FastPropertyName("radius"), sizeof(radius), &radius);
    EXPECT_EQ(1u, shader->GetDirtyMask());
}
}  // namespace
