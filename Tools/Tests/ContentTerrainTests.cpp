/*
 * Builds terrains from stored fields or from PNG pictures and checks heights, splats, details,
 * trees and the collider after loading. TerrainAsset spells out the stored fields by hand, while
 * TerrainFromPng uses the shorter "terrain" block whose pictures WritePng has to put in the
 * content folder before Build runs. Both give the terrain path ID 2, by which the tests load it
 * from sharedassets0.assets. Tests of faulty input expect Build to fail and search the log for the
 * path or text of the fault, except for the damaged heightmap, which is built and then loads flat.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "ContentFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Testing/TestImageFiles.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "ToolPrograms.h"

using nlohmann::json;

namespace
{
// A 33 x 33 terrain given by its stored fields, with one raised sample, a detail patch and a tree.
json TerrainAsset()
{
    // Heights are stored with x as the slower index: sample (x, y) is entry x * 33 + y. The raised
    // one is entry 5 * 33 + 7 = 172, read back as GetRawHeight(5, 7).
    json heights = json::array();
    for (int i = 0; i < 33 * 33; ++i)
        heights.push_back(i == 5 * 33 + 7 ? 16383 : 0);
    json asset = {{"class", "TerrainData"}, {"id", "hills"}, {"pathID", 2}};
    // The lengths of the height lists belong to a width of 33: 1089 heights, five errors, and ten
    // patch heights, two for each error. Changing the width alone makes the heightmap unfit, which
    // the test of a damaged description uses.
    asset["fields"] = {
        {"m_Name", "Hills"},
        {"m_Heightmap",
         {{"m_Heights", heights},
          {"m_PrecomputedError", json::array({0, 0, 0, 0, 0})},
          {"m_MinMaxPatchHeights", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
          {"m_Width", 33},
          {"m_Height", 33},
          {"m_Levels", 1},
          {"m_Scale", json::array({2, 40, 2})}}},
        {"m_DetailDatabase",
         {{"m_PatchCount", 1},
          {"m_PatchSamples", 1},
          {"m_DetailPrototypes", json::array({json::object()})},
          {"m_Patches", json::array({{{"layerIndices", json::array({0})}, {"numberOfObjects", json::array({3})}}})},
          {"m_TreePrototypes", json::array({{{"bendFactor", 0.5}}})},
          {"m_TreeInstances", json::array({{{"position", json::array({0.5, 0, 0.25})}, {"widthScale", 1.5},
                                            {"heightScale", 2}, {"index", 0}}})}}},
    };
    return asset;
}
// A PNG of the colour type and depth, samples row by row (16-bit ones as numbers up to 65535).
void WritePng(const std::string& path, int width, int height, int colorType, int depth,
              const std::vector<int>& samples)
{
    // Samples of one pixel stand side by side, so an RGBA picture needs width * height * 4 of them
    // and a grey one width * height.
    TestPngOptions options;
    options.width = width;
    options.height = height;
    options.colorType = colorType;
    options.bitDepth = depth;
    options.samples.assign(samples.begin(), samples.end());
    const std::vector<uint8_t> bytes = WriteTestPng(options);
    ASSERT_FALSE(bytes.empty());
    // The stream is a temporary and closes at the end of this statement, so the whole picture is
    // on disk before Build opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

int Sample16(int x, int y)
{
    // The two factors differ, so that swapped axes are noticed: (3, 60) gives 3711 but (60, 3)
    // gives 58659. On a 65 x 65 grid the largest value is 63360, so the remainder changes nothing
    // there.
    return (x * 977 + y * 13) % 65536;
}

json TerrainFromPng(const char* heightmap)
{
    // The file name is pasted into the JSON text without escaping, so it must contain no quotes or
    // backslashes. The three sizes differ, which lets a test see if axes were mixed up.
    return json::parse(std::string(R"({"class": "TerrainData", "id": "hills", "pathID": 2, "fields": {"m_Name": "Hills"},
        "terrain": {"heightmap": ")") + heightmap + R"(", "size": [128, 50, 256]}})");
}
}  // namespace

// Covers the whole "terrain" block in one build: heights, a splat with its alphamap, the base map
// resolution and a placed tree.
TEST_F(ContentTest, ATerrainTakesItsHeightsFromASixteenBitGreyPng)
{
    std::vector<int> samples;
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 65; ++x)
            samples.push_back(Sample16(x, y));
    WritePng(m_Folder / "Height.png", 65, 65, PNG_COLOR_TYPE_GRAY, 16, samples);
    // Four values per pixel, the first of them full and the others zero, so the first splat has
    // all the weight.
    std::vector<int> splat(16 * 16 * 4);
    for (size_t i = 0; i < splat.size(); ++i)
        splat[i] = i % 4 == 0 ? 255 : 0;
    WritePng(m_Folder / "Splat0.png", 16, 16, PNG_COLOR_TYPE_RGBA, 8, splat);
    json description = MinimalDescription();
    json terrain = TerrainFromPng("Height.png");
    // The references name textures that stand after the terrain in the asset list, so they must
    // resolve whatever the order of declaration.
    terrain["terrain"]["splats"] = json::parse(R"([{"texture": {"ref": "grass"}, "tileSize": [8, 8]}])");
    terrain["terrain"]["alphamaps"] = json::parse(R"([{"ref": "splat0"}])");
    terrain["terrain"]["baseMapResolution"] = 64;
    terrain["terrain"]["treePrototypes"] = json::parse(R"([{"bendFactor": 0.5}])");
    terrain["terrain"]["treeInstances"] =
        json::parse(R"([{"position": [0.5, 0, 0.25], "widthScale": 2, "color": [10, 20, 30, 40], "index": 0}])");
    // The texture "splat0" asks for format 5, which is checked below as kTexFormatARGB32. "grass"
    // uses the same picture but leaves the format open.
    description["levels"][0]["assets"] = json::array({
        terrain,
        json::parse(R"({"class": "Texture2D", "id": "grass", "pathID": 3, "image": "Splat0.png"})"),
        json::parse(R"({"class": "Texture2D", "id": "splat0", "pathID": 4, "image": "Splat0.png", "format": 5,
                        "fields": {"m_TextureSettings": {"m_WrapMode": 1}}})"),
    });
    ASSERT_TRUE(Build(description));

    TerrainData* loaded = CheckedObjectCast<TerrainData>(Load("sharedassets0.assets", 2));
    ASSERT_NE(loaded, nullptr);
    const Heightmap& map = loaded->GetHeightmap();
    ASSERT_EQ(map.GetWidth(), 65);
    EXPECT_EQ(map.GetSize(), Vector3f(128, 50, 256));
    // PNG rows run along z: sample (x, y) is pixel x of row y.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {64, 0}, {3, 60}, {40, 17}})
    {
        // Puts both coordinates in one number: (40, 17) shows as 4017.
        SCOPED_TRACE(x * 100 + y);
        // The PNG range 0 to 65535 is scaled to 0 to 32766 and rounded to the nearest integer by
        // adding a half before the floor. Sample (3, 60) is 3711, which scales to about 1855.4 and
        // is stored as 1855.
        EXPECT_EQ(map.GetRawHeight(x, y), static_cast<int>(std::floor(Sample16(x, y) / 65535.0f * 32766 + 0.5f)));
    }
    // The description gives no error table, so a value above zero shows that one was worked out
    // from the heights.
    EXPECT_GT(map.GetMaximumHeightError(0, 0, 1), 0.0f);
    SplatDatabase& splats = loaded->GetSplatDatabase();
    ASSERT_EQ(splats.GetSplatCount(), 1);
    EXPECT_EQ(splats.GetSplatPrototypes()[0].tileSize, Vector2f(8, 8));
    EXPECT_EQ(splats.GetBaseMapResolution(), 64);
    Texture2D* alphamap = splats.GetAlphamapTexture(0);
    ASSERT_NE(alphamap, nullptr);
    EXPECT_EQ(alphamap->GetTextureFormat(), kTexFormatARGB32);
    // The stored resolution is the texture's side, so reading the weights asks for no resave.
    EXPECT_EQ(splats.GetAlphamapResolution(), 16);
    {
        // Opened just for this call, so that an empty log speaks for the reading of the weights
        // and not for the build.
        LogCapture log;
        dynamic_array<UInt8> weights;
        splats.GetAlphamapBytes(weights);
        // One byte for each splat at each of the 16 x 16 points, and there is one splat.
        EXPECT_EQ(weights.size(), 16u * 16u);
        EXPECT_EQ(log.AllText(), "");
    }
    ASSERT_EQ(loaded->GetTreeDatabase().GetInstances().size(), 1u);
    EXPECT_EQ(loaded->GetTreeDatabase().GetInstances()[0].color, ColorRGBABytes(10, 20, 30, 40));
    EXPECT_EQ(loaded->GetTreeDatabase().GetTreePrototypes()[0].bendFactor, 0.5f);
}

// Paints a detail layer from a density picture and scatters trees by rule, then checks both
// against the terrain they stand on.
TEST_F(ContentTest, DetailLayersArePaintedAndTreesScatteredOnTheSurface)
{
    // A ridge along z: steep in the middle of x, flat at both sides.
    std::vector<int> heights;
    // The height climbs by 8191 a column from x = 28: 32764 at 32 and 65528 at 36, then 65535 from
    // 37 on. The flat parts leave room for trees, while the climb is there for the steepness limit
    // to refuse.
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 65; ++x)
            heights.push_back(x < 28 ? 0 : x > 36 ? 65535 : (x - 28) * 8191);
    WritePng(m_Folder / "Height.png", 65, 65, PNG_COLOR_TYPE_GRAY, 16, heights);
    // Grass counts: 3 in the near half (z below 16), none beyond.
    std::vector<int> grass;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            grass.push_back(y < 16 ? 3 : 0);
    WritePng(m_Folder / "Grass.png", 32, 32, PNG_COLOR_TYPE_GRAY, 8, grass);
    std::vector<int> texels(16 * 16 * 4, 200);
    WritePng(m_Folder / "Blade.png", 16, 16, PNG_COLOR_TYPE_RGBA, 8, texels);
    json description = MinimalDescription();
    json terrain = TerrainFromPng("Height.png");
    terrain["terrain"]["detailPrototypes"] =
        json::parse(R"([{"prototypeTexture": {"ref": "blade"}, "minHeight": 0.5, "renderMode": 2}])");
    // A side of 32 detail samples in patches of 8 gives 32 / 8 = 4 patches a side. The density
    // picture has to be 32 x 32 to match.
    terrain["terrain"]["detailResolution"] = json::parse("[32, 8]");
    terrain["terrain"]["detailLayers"] = json::parse(R"([{"prototype": 0, "density": "Grass.png"}])");
    terrain["terrain"]["treePrototypes"] = json::parse(R"([{"bendFactor": 0.5}])");
    // The limit of 20 degrees is what the loop over the trees checks again on the loaded
    // heightmap.
    terrain["terrain"]["treeScatter"] = json::parse(R"({"prototype": 0, "count": 40, "seed": 7, "maxSteepness": 20})");
    description["levels"][0]["assets"] = json::array({
        terrain, json::parse(R"({"class": "Texture2D", "id": "blade", "pathID": 3, "image": "Blade.png"})")});
    ASSERT_TRUE(Build(description));

    TerrainData* loaded = CheckedObjectCast<TerrainData>(Load("sharedassets0.assets", 2));
    ASSERT_NE(loaded, nullptr);
    DetailDatabase& details = loaded->GetDetailDatabase();
    EXPECT_EQ(details.GetPatchCount(), 4);
    EXPECT_EQ(details.GetPatchSamples(), 8);
    ASSERT_EQ(details.GetDetailPrototypes().size(), 1u);
    EXPECT_EQ(details.GetDetailPrototypes()[0].minHeight, 0.5f);
    // Filled with -1 to tell a count of zero from a cell that was not written. GetLayer skips
    // patches without details, so the far half is expected to keep its -1.
    std::vector<int> counts(32 * 32, -1);
    details.GetLayer(0, 0, 32, 32, 0, counts.data());
    // Rows 15 and 16 lie on either side of the painted edge. The edge is also a patch border, 2 *
    // 8 = 16, so no patch is partly painted.
    for (int y : {0, 15, 16, 31})
        for (int x : {0, 31})
            EXPECT_EQ(counts[static_cast<size_t>(y * 32 + x)], y < 16 ? 3 : -1) << x << ", " << y;
    // Patch (0, 3) covers rows 24 to 31, well inside the unpainted half.
    EXPECT_TRUE(details.IsPatchEmpty(0, 3));

    const std::vector<TreeInstance>& trees = loaded->GetTreeDatabase().GetInstances();
    // The full count is expected although part of the ground is too steep, so a refused spot must
    // not cost a tree.
    ASSERT_EQ(trees.size(), 40u);
    const Heightmap& map = loaded->GetHeightmap();
    for (const TreeInstance& tree : trees)
    {
        EXPECT_LE(map.GetSteepness(tree.position.x, tree.position.z), 20.0f);
        // A tree's y is stored as a fraction of the terrain's height, so the interpolated height
        // is divided by 50, the middle number of the size in TerrainFromPng. The tolerance allows
        // for float rounding.
        EXPECT_NEAR(tree.position.y, map.GetInterpolatedHeight(tree.position.x, tree.position.z) / 50.0f, 1e-4f);
        EXPECT_EQ(tree.index, 0);
    }
    // Guards against a scatter that puts its trees on one spot. The count asserted above makes
    // both indices valid.
    EXPECT_NE(trees[0].position, trees[1].position);
}

// Each row adds a few keys to a valid terrain and names the path that must turn up in the log.
TEST_F(ContentTest, DetailAndScatterFaultsNameTheirPath)
{
    std::vector<int> heights(33 * 33, 0);
    WritePng(m_Folder / "Flat.png", 33, 33, PNG_COLOR_TYPE_GRAY, 8, heights);
    // This picture is 8 x 8, while the rows that use it ask for a resolution of 32, so its size is
    // the fault in the density case.
    WritePng(m_Folder / "Small.png", 8, 8, PNG_COLOR_TYPE_GRAY, 8, std::vector<int>(64, 1));
    // The second row's picture has the wrong size too, yet the prototype must be named: index 1
    // where a single prototype exists. The last row refers to prototype 0 with no tree prototypes
    // at all. Render mode 3 is refused, while the test above builds with mode 2.
    const struct
    {
        const char* terrain;
        const char* fault;
    } cases[] = {
        {R"({"detailPrototypes": [{"renderMode": 3}]})", "detailPrototypes[0].renderMode"},
        {R"({"detailPrototypes": [{}], "detailResolution": [32, 8], "detailLayers": [{"prototype": 1, "density": "Small.png"}]})",
         "detailLayers[0].prototype"},
        {R"({"detailPrototypes": [{}], "detailResolution": [32, 8], "detailLayers": [{"prototype": 0, "density": "Small.png"}]})",
         "detailLayers[0].density"},
        {R"({"treePrototypes": [{}], "treeScatter": {"prototype": 0, "count": 5, "maxSteepness": -1}})",
         "treeScatter.maxSteepness"},
        {R"({"treeScatter": {"prototype": 0, "count": 5}})", "treeScatter.prototype"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.fault);
        json description = MinimalDescription();
        json terrain = TerrainFromPng("Flat.png");
        terrain["terrain"]["size"] = json::parse("[32, 10, 32]");
        const json extra = json::parse(row.terrain);
        // Laid over the valid terrain key by key, so a row needs to state just what it changes.
        for (const auto& [key, value] : extra.items())
            terrain["terrain"][key] = value;
        description["levels"][0]["assets"] = json::array({terrain});
        LogCapture log;
        EXPECT_FALSE(Build(description));
        // The searched text is the tail of a longer path, so it matches wherever the asset stands
        // in the description.
        EXPECT_NE(log.AllText().find(row.fault), std::string::npos) << log.AllText();
    }
}

// Gives a terrain two alphamaps, of which the first is a valid 16 x 16 one, and varies the second.
TEST_F(ContentTest, AlphamapsThatAreNotSquareOrNotOfOneSideAreFaults)
{
    WritePng(m_Folder / "Flat.png", 33, 33, PNG_COLOR_TYPE_GRAY, 8, std::vector<int>(33 * 33, 0));
    WritePng(m_Folder / "Splat16.png", 16, 16, PNG_COLOR_TYPE_RGBA, 8, std::vector<int>(16 * 16 * 4, 0));
    WritePng(m_Folder / "Splat32.png", 32, 32, PNG_COLOR_TYPE_RGBA, 8, std::vector<int>(32 * 32 * 4, 0));
    WritePng(m_Folder / "Wide.png", 32, 16, PNG_COLOR_TYPE_RGBA, 8, std::vector<int>(32 * 16 * 4, 0));
    const struct
    {
        const char* second;
        const char* fault;
    } cases[] = {
        {"Splat32.png", "terrain.alphamaps[1]: is 32 pixels on a side where the terrain's first alphamap is 16"},
        {"Wide.png", "terrain.alphamaps[1]: is a 32 x 16 texture; an alphamap is square"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.second);
        json description = MinimalDescription();
        json terrain = TerrainFromPng("Flat.png");
        terrain["terrain"]["size"] = json::parse("[32, 10, 32]");
        // Five splats are more than the four channels of one RGBA picture can weigh, so a second
        // alphamap has its place and the fault lies in its shape alone.
        terrain["terrain"]["splats"] = json::parse(R"([{}, {}, {}, {}, {}])");
        terrain["terrain"]["alphamaps"] = json::parse(R"([{"ref": "first"}, {"ref": "second"}])");
        // The last texture is put together from values, not parsed from text, because its picture
        // comes from the row.
        description["levels"][0]["assets"] = json::array({
            terrain,
            json::parse(R"({"class": "Texture2D", "id": "first", "pathID": 3, "image": "Splat16.png"})"),
            json({{"class", "Texture2D"}, {"id", "second"}, {"pathID", 4}, {"image", row.second}}),
        });
        LogCapture log;
        EXPECT_FALSE(Build(description));
        EXPECT_NE(log.AllText().find(row.fault), std::string::npos) << log.AllText();
    }
}

// First a grey picture of 8 bits that must be accepted, then two pictures that must be refused,
// all through the same description with its asset list replaced.
TEST_F(ContentTest, EightBitHeightsAreScaledAndWrongSidesOrColoursAreFaults)
{
    std::vector<int> samples(33 * 33, 51);
    WritePng(m_Folder / "Grey8.png", 33, 33, PNG_COLOR_TYPE_GRAY, 8, samples);
    json description = MinimalDescription();
    description["levels"][0]["assets"] = json::array({TerrainFromPng("Grey8.png")});
    ASSERT_TRUE(Build(description));
    TerrainData* loaded = CheckedObjectCast<TerrainData>(Load("sharedassets0.assets", 2));
    ASSERT_NE(loaded, nullptr);
    // A sample of 51 out of 255 is 0.2 of the range: 0.2 * 32766 = 6553.2, stored as 6553.
    EXPECT_EQ(loaded->GetHeightmap().GetRawHeight(10, 10), static_cast<int>(std::floor(0.2f * 32766 + 0.5f)));
    // Clears the first build's objects out of memory before the next builds. The pointer `loaded`
    // must not be used after this.
    UnloadAllObjects();

    // Terrain sides here are a power of two plus one. From 50 it is 17 down to 33 and 15 up to 65,
    // so the message proposes 65. Colour.png does have a valid side, which leaves its colour type
    // as the one fault.
    WritePng(m_Folder / "Fifty.png", 50, 50, PNG_COLOR_TYPE_GRAY, 16, std::vector<int>(50 * 50, 0));
    WritePng(m_Folder / "Colour.png", 33, 33, PNG_COLOR_TYPE_RGBA, 8, std::vector<int>(33 * 33 * 4, 0));
    const struct Case
    {
        const char* file;
        const char* fault;
    } cases[] = {
        {"Fifty.png", "has 50 samples a side, which no terrain has; the nearest side is 65"},
        {"Colour.png", "must be a grey PNG without alpha"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        LogCapture log;
        description["levels"][0]["assets"] = json::array({TerrainFromPng(c.file)});
        EXPECT_FALSE(Build(description));
        EXPECT_NE(log.AllText().find(c.fault), std::string::npos) << log.AllText();
        // The fault's text and its path are searched for separately, so the wording between them
        // is free to change.
        EXPECT_NE(log.AllText().find("levels[0].assets[0].terrain.heightmap"), std::string::npos) << log.AllText();
    }
}

// Checks the stored form twice: through the loaded object, and through the field names the dump
// program prints.
TEST_F(ContentTest, TerrainDataIsWrittenWithItsBlocksAndDumpedFieldByField)
{
    ASSERT_TRUE(Build(WithAssets(json::array({TerrainAsset()}))));
    TerrainData* terrain = CheckedObjectCast<TerrainData>(Load("sharedassets0.assets", 2));
    ASSERT_NE(terrain, nullptr);
    EXPECT_STREQ(terrain->GetName(), "Hills");
    const Heightmap& map = terrain->GetHeightmap();
    EXPECT_EQ(map.GetWidth(), 33);
    EXPECT_EQ(map.GetRawHeight(5, 7), 16383);
    // The stored 16383 is half of 32766, so with a height scale of 40 the sample stands at 20.
    EXPECT_FLOAT_EQ(map.GetHeight(5, 7), 40.0f * 16383 / 32766);
    EXPECT_EQ(terrain->GetDetailDatabase().GetPatches().size(), 1u);
    ASSERT_EQ(terrain->GetTreeDatabase().GetInstances().size(), 1u);
    EXPECT_EQ(terrain->GetTreeDatabase().GetInstances()[0].widthScale, 1.5f);

    const ProgramRun dump = RunDump(DataPath("sharedassets0.assets"));
    ASSERT_EQ(dump.status, 0) << dump.output;
    // Some of these names, such as WavingGrassTint and m_DefaultPhysicMaterial, do not occur in
    // TerrainAsset. They show that fields left out of the description are still written.
    for (const char* field : {"m_SplatDatabase", "m_AlphamapResolution", "m_DetailDatabase", "layerIndices",
                              "numberOfObjects", "WavingGrassTint", "m_TreeInstances", "heightScale",
                              "m_TreePrototypes", "bendFactor", "m_PreloadTextureAtlasData", "m_Heightmap",
                              "m_PrecomputedError", "m_MinMaxPatchHeights", "m_DefaultPhysicMaterial", "m_Levels",
                              "m_Scale"})
        EXPECT_NE(dump.output.find(field), std::string::npos) << field << "\n" << dump.output.substr(0, 3000);
}

// Stored lists that do not fit are refused when the asset is read, not written as they stand.
TEST_F(ContentTest, ADamagedTerrainDescriptionLoadsFlat)
{
    json asset = TerrainAsset();
    // A width of 65 calls for 65 * 65 = 4225 heights, but the list still has 1089. Build lets this
    // pass, and the reading of the asset has to cope with it.
    asset["fields"]["m_Heightmap"]["m_Width"] = 65;
    ASSERT_TRUE(Build(WithAssets(json::array({asset}))));
    TerrainData* terrain = CheckedObjectCast<TerrainData>(Load("sharedassets0.assets", 2));
    ASSERT_NE(terrain, nullptr);
    // The heightmap falls back to a flat one of 33 samples a side. The raised sample at (5, 7)
    // reads 0, so the stored heights were dropped as a whole and not used in part.
    EXPECT_EQ(terrain->GetHeightmap().GetWidth(), 33);
    EXPECT_EQ(terrain->GetHeightmap().GetRawHeight(5, 7), 0);
}

// The collider that makes the terrain solid names its terrain data like any reference.
TEST_F(ContentTest, ATerrainColliderIsWrittenWithItsTerrainData)
{
    json description = WithAssets(json::array({TerrainAsset()}));
    // The collider is given path ID 40 so that it can be loaded from mainData without counting
    // objects. Its terrain lies in sharedassets0.assets, so the reference crosses files.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Ground", "components": [
            {"class": "TerrainCollider", "pathID": 40, "fields": {"m_TerrainData": {"ref": "hills"},
                                                                 "m_CreateTreeColliders": false}}]}
    ])");
    ASSERT_TRUE(Build(description));
    TerrainCollider* collider = CheckedObjectCast<TerrainCollider>(Load("mainData", 40));
    ASSERT_NE(collider, nullptr);
    TerrainData* terrain = CheckedObjectCast<TerrainData>(Load("sharedassets0.assets", 2));
    ASSERT_NE(terrain, nullptr);
    // The same pointer is expected from both ways in: through the collider's reference and through
    // a direct load by path ID.
    EXPECT_EQ(collider->GetTerrainData(), terrain);
    EXPECT_FALSE(collider->GetCreateTreeColliders());
    // The description does not set this, so it shows the default, whereas m_CreateTreeColliders
    // was given as false.
    EXPECT_TRUE(collider->GetEnabled());
}
