#pragma once
// A TerrainData's "terrain" description: its heights from a grey PNG, its size, splat layers and
// alphamap textures (references to Texture2D assets), base-map resolution, physic material and
// trees. Everything but the heights becomes the asset's stored fields; the heights go through the
// engine's own heightmap (resolution, size, then the samples), so the patch errors and ranges are
// the engine's.

#include <string>

#include <nlohmann/json.hpp>

class TerrainData;
struct HeightmapImage;

// The stored fields the description sets, checked; faults throw DescriptionError at their path.
nlohmann::json TerrainFields(const nlohmann::json& terrain, const std::string& path);
// The heights and size: a side that is not a terrain side is a fault naming the nearest one.
void BuildTerrainHeights(TerrainData& terrain, const HeightmapImage& image, const nlohmann::json& size,
                         const std::string& path);
