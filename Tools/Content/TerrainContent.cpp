#include "Tools/Content/TerrainContent.h"

#include <cmath>
#include <cstdlib>

#include "Runtime/Terrain/TerrainData.h"
#include "Tools/Content/DescriptionError.h"
#include "Tools/Content/DescriptionKeys.h"
#include "Tools/Content/HeightmapPng.h"

using nlohmann::json;

namespace
{
const json& Array(const json& value, const std::string& path)
{
    if (!value.is_array())
        FailAt(path, "must be an array");
    return value;
}

json Reference(const json& value, const std::string& path, const char* what)
{
    if (!value.is_object() || !value.contains("ref"))
        FailAt(path, std::string("must be a reference {\"ref\": ID} to ") + what);
    return value;
}

float Finite(const json& value, const std::string& path)
{
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        FailAt(path, "must be a finite number");
    return value.get<float>();
}

json Numbers(const json& value, size_t count, const std::string& path)
{
    if (!value.is_array() || value.size() != count)
        FailAt(path, "must be an array of " + std::to_string(count) + " numbers");
    json numbers = json::array();
    for (size_t i = 0; i < count; ++i)
        numbers.push_back(Finite(value[i], path + "[" + std::to_string(i) + "]"));
    return numbers;
}

// [r, g, b, a] bytes as the stored word, red lowest.
json Color32(const json& value, const std::string& path)
{
    if (!value.is_array() || value.size() != 4)
        FailAt(path, "must be 4 bytes [r, g, b, a]");
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        if (!value[i].is_number_integer() || value[i].get<long long>() < 0 || value[i].get<long long>() > 255)
            FailAt(path + "[" + std::to_string(i) + "]", "must be a whole number from 0 to 255");
        word |= static_cast<uint32_t>(value[i].get<int>()) << (8 * i);
    }
    return {{"rgba", word}};
}

json Splats(const json& splats, const std::string& path)
{
    json stored = json::array();
    for (size_t i = 0; i < Array(splats, path).size(); ++i)
    {
        const std::string at = path + "[" + std::to_string(i) + "]";
        const json& splat = splats[i];
        CheckKeys(splat, at, {"texture", "normalMap", "tileSize", "tileOffset"});
        json layer = json::object();
        if (splat.contains("texture"))
            layer["texture"] = Reference(splat["texture"], at + ".texture", "a Texture2D");
        if (splat.contains("normalMap"))
            layer["normalMap"] = Reference(splat["normalMap"], at + ".normalMap", "a Texture2D");
        layer["tileSize"] = splat.contains("tileSize") ? Numbers(splat["tileSize"], 2, at + ".tileSize")
                                                       : json::array({15, 15});
        layer["tileOffset"] = splat.contains("tileOffset") ? Numbers(splat["tileOffset"], 2, at + ".tileOffset")
                                                           : json::array({0, 0});
        stored.push_back(layer);
    }
    return stored;
}

void Trees(const json& terrain, const std::string& path, json& detail)
{
    size_t prototypes = 0;
    if (const auto found = terrain.find("treePrototypes"); found != terrain.end())
    {
        json stored = json::array();
        const std::string at = path + ".treePrototypes";
        for (size_t i = 0; i < Array(*found, at).size(); ++i)
        {
            const std::string item = at + "[" + std::to_string(i) + "]";
            CheckKeys((*found)[i], item, {"prefab", "bendFactor"});
            json prototype = {{"bendFactor", (*found)[i].contains("bendFactor")
                                                 ? Finite((*found)[i]["bendFactor"], item + ".bendFactor")
                                                 : 1.0f}};
            if ((*found)[i].contains("prefab"))
                prototype["prefab"] = Reference((*found)[i]["prefab"], item + ".prefab", "a GameObject");
            stored.push_back(prototype);
        }
        prototypes = stored.size();
        detail["m_TreePrototypes"] = stored;
    }
    if (const auto found = terrain.find("treeInstances"); found != terrain.end())
    {
        json stored = json::array();
        const std::string at = path + ".treeInstances";
        for (size_t i = 0; i < Array(*found, at).size(); ++i)
        {
            const std::string item = at + "[" + std::to_string(i) + "]";
            const json& tree = (*found)[i];
            CheckKeys(tree, item, {"position", "widthScale", "heightScale", "color", "lightmapColor", "index"});
            if (!tree.contains("position") || !tree.contains("index"))
                FailAt(item, "needs a \"position\" and an \"index\"");
            const json& index = tree["index"];
            if (!index.is_number_integer() || index.get<long long>() < 0 ||
                index.get<unsigned long long>() >= prototypes)
                FailAt(item + ".index", "must be the index of one of the " + std::to_string(prototypes) +
                                            " tree prototypes");
            stored.push_back({{"position", Numbers(tree["position"], 3, item + ".position")},
                              {"widthScale", tree.contains("widthScale") ? Finite(tree["widthScale"], item + ".widthScale") : 1.0f},
                              {"heightScale", tree.contains("heightScale") ? Finite(tree["heightScale"], item + ".heightScale") : 1.0f},
                              {"color", Color32(tree.value("color", json::array({255, 255, 255, 255})), item + ".color")},
                              {"lightmapColor", Color32(tree.value("lightmapColor", json::array({255, 255, 255, 255})),
                                                        item + ".lightmapColor")},
                              {"index", index}});
        }
        detail["m_TreeInstances"] = stored;
    }
}

// The terrain sides the heightmap takes: 16 * 2^L + 1 for L = 1..8.
int NearestSide(int side)
{
    int nearest = 33;
    for (int levels = 1; levels <= Heightmap::kMaxLevels; ++levels)
    {
        const int candidate = Heightmap::kPatchSize * (1 << levels) + 1;
        if (std::abs(candidate - side) < std::abs(nearest - side))
            nearest = candidate;
    }
    return nearest;
}
}  // namespace

json TerrainFields(const json& terrain, const std::string& path)
{
    CheckKeys(terrain, path, {"heightmap", "size", "splats", "alphamaps", "baseMapResolution", "physicMaterial",
                              "treePrototypes", "treeInstances"});
    if (terrain.contains("heightmap") != terrain.contains("size"))
        FailAt(path, "gives \"heightmap\" and \"size\" together");
    json splat = json::object();
    size_t layers = 0;
    if (terrain.contains("splats"))
    {
        splat["m_Splats"] = Splats(terrain["splats"], path + ".splats");
        layers = splat["m_Splats"].size();
    }
    json alphamaps = json::array();
    if (terrain.contains("alphamaps"))
        for (size_t i = 0; i < Array(terrain["alphamaps"], path + ".alphamaps").size(); ++i)
            alphamaps.push_back(Reference(terrain["alphamaps"][i], path + ".alphamaps[" + std::to_string(i) + "]",
                                          "a Texture2D of four layers' weights"));
    if (alphamaps.size() != (layers + 3) / 4)
        FailAt(path + ".alphamaps", "holds four layers' weights a texture: " + std::to_string(layers) +
                                        " splats need " + std::to_string((layers + 3) / 4));
    if (!alphamaps.empty())
        splat["m_AlphaTextures"] = alphamaps;
    if (terrain.contains("baseMapResolution"))
    {
        const json& resolution = terrain["baseMapResolution"];
        if (!resolution.is_number_integer() || resolution.get<long long>() < SplatDatabase::kMinResolution ||
            resolution.get<long long>() > SplatDatabase::kMaxResolution)
            FailAt(path + ".baseMapResolution", "must be a whole number from 16 to 2048");
        splat["m_BaseMapResolution"] = resolution;
    }
    json detail = json::object();
    Trees(terrain, path, detail);
    json fields = json::object();
    if (!splat.empty())
        fields["m_SplatDatabase"] = splat;
    if (!detail.empty())
        fields["m_DetailDatabase"] = detail;
    if (terrain.contains("physicMaterial"))
        fields["m_Heightmap"] = {
            {"m_DefaultPhysicMaterial", Reference(terrain["physicMaterial"], path + ".physicMaterial", "a PhysicMaterial")}};
    return fields;
}

void BuildTerrainHeights(TerrainData& terrain, const HeightmapImage& image, const json& size, const std::string& path)
{
    const json extent = Numbers(size, 3, path + ".size");
    for (size_t i = 0; i < 3; ++i)
        if (extent[i].get<float>() <= 0.0f)
            FailAt(path + ".size[" + std::to_string(i) + "]", "must be above 0");
    if (image.width != image.height)
        FailAt(path + ".heightmap", "must be square: it is " + std::to_string(image.width) + " x " +
                                        std::to_string(image.height) + " samples");
    if (NearestSide(image.width) != image.width)
        FailAt(path + ".heightmap", "has " + std::to_string(image.width) +
                                        " samples a side, which no terrain has; the nearest side is " +
                                        std::to_string(NearestSide(image.width)));
    Heightmap& heightmap = terrain.GetHeightmap();
    heightmap.SetResolution(image.width);
    heightmap.SetSize(Vector3f(extent[0].get<float>(), extent[1].get<float>(), extent[2].get<float>()));
    heightmap.SetHeights(0, 0, image.width, image.height, image.heights.data(), false);
}
