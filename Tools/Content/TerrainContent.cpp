/*
 * Checks a terrain description and carries it out in two ways. TerrainFields only reads JSON and
 * returns JSON: splats, alphamaps, trees, detail prototypes and the physic material as stored
 * fields. BuildTerrainHeights and BuildTerrainDetailsAndTrees instead change a live TerrainData
 * through its heightmap and databases. The order matters: painting and scattering check their
 * prototype numbers against the databases, and scattering reads slopes from the heightmap, so
 * prototypes and heights must be in the terrain before BuildTerrainDetailsAndTrees runs.
 */
#include "Tools/Content/TerrainContent.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "Runtime/Terrain/TerrainData.h"
#include "Tools/Content/DescriptionError.h"
#include "Tools/Content/DescriptionKeys.h"
#include "Tools/Content/HeightmapPng.h"

using nlohmann::json;

namespace
{
// Returns its argument so that it can sit in a loop condition. The first test of the condition
// runs before any element is read, so a value that is not an array fails there, and an empty array
// gives no iterations.
const json& Array(const json& value, const std::string& path)
{
    if (!value.is_array())
        FailAt(path, "must be an array");
    return value;
}

// Checks only that a "ref" key is there. Whether the ID exists or names an object of the kind in
// the message is not looked at here.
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

// Each element passes through Finite, so the stored numbers are narrowed to float and a bad one is
// reported with its own index, as in ".size[1]".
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
    // Element i goes to bits 8 * i and up: [255, 128, 0, 255] gives 0xFF0080FF. The range test
    // above is what keeps one channel from spilling into the next, and the unsigned word lets
    // alpha use the top bit.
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
        // On a const json, operator[] needs the key to exist, so each optional key is tested with
        // contains first. A layer without a texture or normal map is stored without that key,
        // while the tile size and offset always get a value.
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

// Adds m_TreePrototypes and m_TreeInstances to detail, each only when its list is in the
// description; a list that is present but empty is stored as an empty array.
void Trees(const json& terrain, const std::string& path, json& detail)
{
    // Stays 0 when there are no prototypes, which makes every tree instance below fail its index
    // check. The prototypes must therefore be handled before the instances.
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
            // With 3 prototypes the indices 0 to 2 pass. The sign is tested first, so the unsigned
            // read that follows only sees values that are not negative.
            if (!index.is_number_integer() || index.get<long long>() < 0 ||
                index.get<unsigned long long>() >= prototypes)
                FailAt(item + ".index", "must be the index of one of the " + std::to_string(prototypes) +
                                            " tree prototypes");
            // Position is required and has three numbers; scales left out become 1 and colours
            // left out become opaque white, which passes through the same Color32 packing as a
            // given colour.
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

json DetailPrototypes(const json& prototypes, const std::string& path)
{
    json stored = json::array();
    for (size_t i = 0; i < Array(prototypes, path).size(); ++i)
    {
        const std::string at = path + "[" + std::to_string(i) + "]";
        const json& given = prototypes[i];
        CheckKeys(given, at, {"prototype", "prototypeTexture", "minWidth", "maxWidth", "minHeight", "maxHeight",
                              "noiseSpread", "bendFactor", "healthyColor", "dryColor", "renderMode",
                              "usePrototypeMesh"});
        // The starting values come from a default-constructed engine DetailPrototype, so a change
        // of the engine's defaults is followed here without an edit.
        const DetailPrototype defaults;
        json prototype = {{"minWidth", defaults.minWidth},     {"maxWidth", defaults.maxWidth},
                          {"minHeight", defaults.minHeight},   {"maxHeight", defaults.maxHeight},
                          {"noiseSpread", defaults.noiseSpread}, {"bendFactor", defaults.bendFactor},
                          {"renderMode", defaults.renderMode}, {"usePrototypeMesh", defaults.usePrototypeMesh}};
        // Finite numbers are all that is asked: no order between minimum and maximum is checked
        // here.
        for (const char* key : {"minWidth", "maxWidth", "minHeight", "maxHeight", "noiseSpread", "bendFactor"})
            if (given.contains(key))
                prototype[key] = Finite(given[key], at + "." + key);
        if (given.contains("renderMode"))
        {
            const json& mode = given["renderMode"];
            if (!mode.is_number_integer() || mode.get<long long>() < 0 || mode.get<long long>() > 2)
                FailAt(at + ".renderMode", "must be 0 (billboard), 1 (vertex lit) or 2 (waving grass)");
            prototype["renderMode"] = mode;
        }
        if (given.contains("usePrototypeMesh"))
        {
            if (!given["usePrototypeMesh"].is_boolean())
                FailAt(at + ".usePrototypeMesh", "must be true or false");
            // The description takes a boolean, but the stored field is a number, 1 or 0.
            prototype["usePrototypeMesh"] = given["usePrototypeMesh"].get<bool>() ? 1 : 0;
        }
        // Colours have no default written here. When one is left out, its key is missing from the
        // stored prototype. Unlike tree colours, these are four floats and not packed bytes.
        for (const char* key : {"healthyColor", "dryColor"})
            if (given.contains(key))
                prototype[key] = Numbers(given[key], 4, at + "." + key);
        if (given.contains("prototype"))
            prototype["prototype"] = Reference(given["prototype"], at + ".prototype", "a GameObject");
        if (given.contains("prototypeTexture"))
            prototype["prototypeTexture"] = Reference(given["prototypeTexture"], at + ".prototypeTexture", "a Texture2D");
        stored.push_back(prototype);
    }
    return stored;
}

// Both bounds are included. An unsigned number too large for long long reads as negative, and it
// is refused because the callers here pass a least of 0 or 8. A least below 0 would need a
// separate unsigned test.
int WholeNumber(const json& value, const std::string& path, long long least, long long most)
{
    if (!value.is_number_integer() || value.get<long long>() < least || value.get<long long>() > most)
        FailAt(path, "must be a whole number from " + std::to_string(least) + " to " + std::to_string(most));
    return value.get<int>();
}

void PaintDetailLayers(DetailDatabase& details, const json& layers, const std::string& path,
                       const GreyImageReader& readGrey)
{
    // The side comes from the database, so the detail resolution must be set before any layer is
    // painted. For example, 64 patches of 8 samples take images of 512 x 512.
    const int side = details.GetPatchCount() * details.GetPatchSamples();
    for (size_t i = 0; i < Array(layers, path).size(); ++i)
    {
        const std::string at = path + "[" + std::to_string(i) + "]";
        CheckKeys(layers[i], at, {"prototype", "density"});
        if (!layers[i].contains("prototype") || !layers[i].contains("density"))
            FailAt(at, "needs a \"prototype\" and a \"density\"");
        // The upper bound is the last prototype's index. With no prototypes in the database it is
        // -1, so every number is refused.
        const int prototype = WholeNumber(layers[i]["prototype"], at + ".prototype", 0,
                                          static_cast<long long>(details.GetDetailPrototypes().size()) - 1);
        const HeightmapImage image = readGrey(layers[i]["density"], at + ".density");
        if (image.width != side || image.height != side)
            FailAt(at + ".density", "must be " + std::to_string(side) + " x " + std::to_string(side) +
                                        " samples, the detail resolution");
        // Samples run from 0 to 1, so multiplying by 255 brings back the grey byte as a count per
        // cell. The product can fall a hair below the whole number, and rounding keeps 100 from
        // becoming 99.
        std::vector<int> counts(image.heights.size());
        for (size_t p = 0; p < counts.size(); ++p)
            counts[p] = static_cast<int>(std::lround(image.heights[p] * 255.0f));
        // The whole detail area is written in one call, which is why the image has to match it
        // exactly in both directions.
        details.SetLayers(0, 0, side, side, prototype, counts.data());
    }
}

void ScatterTrees(TreeDatabase& trees, const Heightmap& heightmap, const json& scatter, const std::string& path)
{
    CheckKeys(scatter, path, {"prototype", "count", "seed", "maxSteepness"});
    if (!scatter.contains("prototype") || !scatter.contains("count"))
        FailAt(path, "needs a \"prototype\" and a \"count\"");
    const int prototype = WholeNumber(scatter["prototype"], path + ".prototype", 0,
                                      static_cast<long long>(trees.GetTreePrototypes().size()) - 1);
    // The limit also keeps the loop's bound in range: 100000 * 100 is 10000000 attempts, well
    // inside an int.
    const int count = WholeNumber(scatter["count"], path + ".count", 0, 100000);
    const int seed = scatter.contains("seed") ? WholeNumber(scatter["seed"], path + ".seed", 0, 2147483647) : 0;
    const float steepest = scatter.contains("maxSteepness") ? Finite(scatter["maxSteepness"], path + ".maxSteepness")
                                                            : 90.0f;
    // The generator is local and starts from the given seed, or 0 when none is given, so a run
    // does not depend on earlier scatters or on the time.
    std::mt19937 random(static_cast<uint32_t>(seed));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Places too steep are drawn again, a bounded number of times in all.
    int placed = 0;
    // The bound is shared by all trees: 50 trees may use 5000 draws together, however these are
    // spread over them. A count of 0 makes no draw and is not a fault.
    for (int attempt = 0; placed < count && attempt < count * 100; ++attempt)
    {
        TreeInstance tree;
        // x and z are drawn between 0 and 1, the same coordinates the steepness lookup takes. No
        // height is worked out here; y goes in as 0.
        tree.position = Vector3f(unit(random), 0.0f, unit(random));
        if (heightmap.GetSteepness(tree.position.x, tree.position.z) > steepest)
            continue;
        tree.widthScale = tree.heightScale = 1.0f;
        tree.color = tree.lightmapColor = ColorRGBABytes(255, 255, 255, 255);
        tree.index = prototype;
        trees.AddTree(tree);
        ++placed;
    }
    // Running out of attempts is reported as a fault of the steepness limit, the only reason a
    // draw is turned down.
    if (placed < count)
        FailAt(path + ".maxSteepness", "leaves room for " + std::to_string(placed) + " of the " +
                                           std::to_string(count) + " trees");
}

// The terrain sides the heightmap takes: 16 * 2^L + 1 for L = 1..8.
int NearestSide(int side)
{
    // The sides are 33, 65, 129 and so on up to 4097. A side of 100 is 35 from 65 and 29 from 129,
    // so it gives 129. On a tie the smaller side stays, because only a strictly closer one
    // replaces it: 49 gives 33. A valid side returns itself, which BuildTerrainHeights uses as its
    // test.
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
                              "treePrototypes", "treeInstances", "treeScatter", "detailPrototypes",
                              "detailResolution", "detailLayers"});
    // Comparing the two tests fails when exactly one of the keys is there. Both or neither pass,
    // and their contents are left to BuildTerrainHeights.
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
    // One texture holds four layers, so the count is rounded up: 4 splats need 1 texture, 5 need 2
    // and none need 0. Alphamaps without splats are therefore a fault, as are splats without
    // alphamaps.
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
    if (terrain.contains("detailPrototypes"))
        detail["m_DetailPrototypes"] = DetailPrototypes(terrain["detailPrototypes"], path + ".detailPrototypes");
    json fields = json::object();
    // Sections with nothing in them are left out, so a description that says nothing about splats
    // or details does not touch those stored fields.
    if (!splat.empty())
        fields["m_SplatDatabase"] = splat;
    if (!detail.empty())
        fields["m_DetailDatabase"] = detail;
    // Only the physic material is set under m_Heightmap here; the samples reach the heightmap
    // through BuildTerrainHeights.
    if (terrain.contains("physicMaterial"))
        fields["m_Heightmap"] = {
            {"m_DefaultPhysicMaterial", Reference(terrain["physicMaterial"], path + ".physicMaterial", "a PhysicMaterial")}};
    return fields;
}

void BuildTerrainHeights(TerrainData& terrain, const HeightmapImage& image, const json& size, const std::string& path)
{
    const json extent = Numbers(size, 3, path + ".size");
    // Numbers has already made sure of three finite values. A zero or negative extent is refused
    // on any axis, height included.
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
    // All checks are done before the heightmap is changed. The resolution comes first because the
    // samples written last cover image.width on both sides and must fit the grid it sets.
    heightmap.SetResolution(image.width);
    heightmap.SetSize(Vector3f(extent[0].get<float>(), extent[1].get<float>(), extent[2].get<float>()));
    heightmap.SetHeights(0, 0, image.width, image.height, image.heights.data(), false);
}

void BuildTerrainDetailsAndTrees(TerrainData& terrain, const json& description, const std::string& path,
                                 const GreyImageReader& readGrey)
{
    DetailDatabase& details = terrain.GetDetailDatabase();
    // This step comes before the layers because PaintDetailLayers takes its image side from the
    // database. Without the key, the resolution the database already has is used.
    if (description.contains("detailResolution"))
    {
        const json resolution = description["detailResolution"];
        const std::string at = path + ".detailResolution";
        if (!resolution.is_array() || resolution.size() != 2)
            FailAt(at, "must be [resolution, resolution per patch]");
        // The total resolution may be 0, but the resolution per patch must be at least 8.
        details.SetDetailResolution(WholeNumber(resolution[0], at + "[0]", 0, 4096),
                                    WholeNumber(resolution[1], at + "[1]", 8, 256));
    }
    if (description.contains("detailLayers"))
        PaintDetailLayers(details, description["detailLayers"], path + ".detailLayers", readGrey);
    // Scattered trees are added straight to the tree database, apart from the instances
    // TerrainFields returns as stored fields.
    if (description.contains("treeScatter"))
        ScatterTrees(terrain.GetTreeDatabase(), terrain.GetHeightmap(), description["treeScatter"],
                     path + ".treeScatter");
}
