#pragma once
// What the terrain player runs share: the source images of their games, the shaders a terrain
// looks up by name, and the content tool's build of a game's Game.json into its Ridge.app.

#include <cstdint>
#include <string>
#include <vector>

// A square PNG of the colour type and depth, samples row by row (16-bit ones up to 65535); false
// when it cannot be written.
bool WriteSquarePng(const std::string& path, int side, int colorType, int depth, const std::vector<uint32_t>& samples);

// Builds folder/Game.json into folder/Ridge.app under the bundle identifier, the tool's output in
// folder/content.txt; false when the tool failed.
bool BuildRidgeBundle(const std::string& folder, const std::string& identifier);

// Copies the content's terrain, tree and detail shaders and the sample's "Diffuse" into the folder,
// and gives their entries for a Game.json's "assets" (comma-separated, no trailing comma), with the
// IDs terrainDiffuse, terrainAddPass, diffuse, treeDiffuse, treeImposter, treeBillboard,
// detailGrass, detailBillboard and detailVertexLit.
std::string TerrainShaderAssets(const std::string& folder);
