#pragma once
// Bundles of N lit cubes for headless player runs (one camera, one directional light, the cubes on
// a grid the camera takes in whole), each made by orvun-content from a description generated here.
// The peer scene (kPeerScene) textures the cubes with the sample's checker, sets them closer (1.2
// units a cube, so that they cover about two thirds of the screen) and adds a point lamp in front
// of the grid's middle; CubesGodot/ builds the same scene. The includer defines the tool, search and
// work paths.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "Benchmarks/BenchWorkFolder.h"
#include "Benchmarks/PlayerProcess.h"

namespace cubes
{
using json = nlohmann::json;

inline json Vector(float x, float y, float z)
{
    return json::array({x, y, z});
}

enum Scene
{
    kPlainScene,
    kPeerScene,
};

// The peer scene's lamp: in front of the grid's middle by this share of the camera's distance,
// reaching this share of the grid's height.
constexpr float kLampDepthShare = 0.25f;
constexpr float kLampRangeShare = 0.6f;

// The getting-started game's description with one level of `count` cubes in place of its own,
// the content tool's built-in resources (the cube mesh, the font) kept.
inline json CubesDescription(int count, Scene scene)
{
    const bool peer = scene == kPeerScene;
    const float spacing = peer ? 1.2f : 1.5f;
    const float half = spacing / 2;
    std::ifstream file(ORVUN_HELLO_DESCRIPTION);
    json description = json::parse(file);
    description["managed"] = json::array({{{"file", "OrvunEngine.dll"}, {"source", "OrvunEngine.dll"}}});
    description["managers"] = {{"PlayerSettings", {{"productName", "Cubes"}}},
                               {"MonoManager", {{"m_AssemblyNames", json::array({"OrvunEngine.dll", ""})}}}};
    // A grid of the portrait screen's shape, `spacing` units a cube, which the camera's 60-degree
    // view (0.5625 as wide as high) takes in whole.
    const int columns = std::max(1, int(std::ceil(std::sqrt(float(count) * 0.5625f))));
    const int rows = std::max(1, (count + columns - 1) / columns);
    const float halfWidth = columns * half + 1.0f;
    const float halfHeight = rows * half + 1.0f;
    const float halfView = std::tan(30.0f * 3.14159265f / 180.0f);
    const float distance = std::max(halfHeight / halfView, halfWidth / (halfView * 0.5625f));
    json objects = json::array();
    const float middleX = columns * half - half, middleY = rows * half - half;
    objects.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"transform", {{"fields", {{"m_LocalPosition", Vector(middleX, middleY, -distance)}}}}},
         {"components", json::array({{{"class", "Camera"},
                                      {"fields", {{"m_ClearFlags", 2},
                                                  {"m_BackGroundColor", json::array({0.19, 0.3, 0.47, 1})}}}}})}});
    objects.push_back({{"name", "Sun"},
                       {"transform", {{"fields", {{"m_LocalRotation", json::array({0.408f, -0.235f, 0.109f, 0.875f})}}}}},
                       {"components", json::array({{{"class", "Light"}, {"fields", {{"m_Type", 1}}}}})}});
    if (peer)
        objects.push_back(
            {{"name", "Lamp"},
             {"transform", {{"fields", {{"m_LocalPosition", Vector(middleX, middleY, -distance * kLampDepthShare)}}}}},
             {"components", json::array({{{"class", "Light"},
                                          {"fields", {{"m_Type", 2},
                                                      {"m_Color", json::array({1, 0.9, 0.7, 1})},
                                                      {"m_Intensity", 0.5},
                                                      {"m_Range", rows * spacing * kLampRangeShare}}}}})}});
    for (int i = 0; i < count; ++i)
        objects.push_back(
            {{"name", "Cube"},
             {"transform", {{"fields", {{"m_LocalPosition", Vector((i % columns) * spacing, (i / columns) * spacing, 0)}}}}},
             {"components", json::array({{{"class", "MeshFilter"}, {"fields", {{"m_Mesh", {{"ref", "builtin-cube"}}}}}},
                                         {{"class", "MeshRenderer"},
                                          {"fields", {{"m_Materials", json::array({{{"ref", "lit"}}})}}}}})}});
    objects.push_back({{"class", "RenderSettings"}, {"fields", {{"m_AmbientLight", json::array({0.2, 0.2, 0.25, 1})}}}});
    json assets = json::array();
    assets.push_back({{"class", "Shader"}, {"id", "diffuse"}, {"source", "Shaders/Diffuse.shader"}});
    json properties = {{"_Color", json::array({0.9, 0.6, 0.3, 1})}};
    if (peer)
    {
        assets.push_back({{"class", "Texture2D"}, {"id", "checker"}, {"image", "Images/Checker.png"}});
        properties["_MainTex"] = {{"texture", {{"ref", "checker"}}}};
    }
    assets.push_back({{"class", "Material"},
                      {"id", "lit"},
                      {"shader", {{"ref", "diffuse"}}},
                      {"properties", properties},
                      {"fields", {{"m_Name", "Lit"}}}});
    description["levels"] =
        json::array({{{"scene", "Assets/Scenes/Cubes.scene"}, {"objects", objects}, {"assets", assets}}});
    return description;
}

// The description built by the content tool into the bundle folder `name` below the work folder,
// afresh; the bundle's path, or empty when it could not be made.
inline std::string BuildBundle(const std::string& name, const json& content)
{
    const std::string folder = BenchWorkFolder() + "/" + name;
    const std::string bundle = folder + "/Cubes.app";
    const std::string description = folder + "/Cubes.json";
    std::error_code error;
    std::filesystem::create_directories(bundle, error);
    if (error)
        return "";
    std::ofstream(description) << content.dump();
    std::ofstream(bundle + "/Info.json") << R"({"CFBundleIdentifier": "org.orvun.cubes"})";
    const PlayerRunTimes built = RunPlayerProcess({ORVUN_CONTENT_PATH, description, bundle + "/Data", "--search",
                                                   ORVUN_MANAGED_DIR, "--search", ORVUN_SAMPLE_SOURCE, "--search",
                                                   ORVUN_HELLO_SOURCE, "--search", "/usr/share/fonts/truetype/dejavu"});
    return built.succeeded ? bundle : "";
}

// The bundle folder of `count` cubes, built afresh; empty when it could not be made.
inline std::string CubesBundle(int count, Scene scene = kPlainScene)
{
    return BuildBundle((scene == kPeerScene ? "PeerCubes" : "Cubes") + std::to_string(count),
                       CubesDescription(count, scene));
}

}  // namespace cubes
