#pragma once
// A TerrainData's "terrain" description: its heights from a grey PNG, its size, splat layers and
// alphamap textures (references to Texture2D assets), base-map resolution, physic material, trees
// and detail prototypes. These become the asset's stored fields; the heights go through the
// engine's own heightmap (resolution, size, then the samples), and the detail resolution, painted
// detail layers and scattered trees through the engine's databases, so ranges and placement are
// the engine's.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

class TerrainData;
struct HeightmapImage;

// The stored fields the description sets, checked; faults throw DescriptionError at their path.
nlohmann::json TerrainFields(const nlohmann::json& terrain, const std::string& path);
// The heights and size: a side that is not a terrain side is a fault naming the nearest one.
void BuildTerrainHeights(TerrainData& terrain, const HeightmapImage& image, const nlohmann::json& size,
                         const std::string& path);
// A grey PNG named at a path of the description, read as samples 0..1.
using GreyImageReader = std::function<HeightmapImage(const nlohmann::json& file, const std::string& path)>;
// After the heights: "detailResolution", "detailLayers" (a grey PNG of the detail resolution per
// layer, grey byte = count per cell) and "treeScatter" (trees of one prototype at seeded places no
// steeper than the limit, each placed on the surface).
void BuildTerrainDetailsAndTrees(TerrainData& terrain, const nlohmann::json& description, const std::string& path,
                                 const GreyImageReader& readGrey);
