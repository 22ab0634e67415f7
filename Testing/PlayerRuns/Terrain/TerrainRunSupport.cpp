/*
 * Prepares a terrain game's folder from the outside in: source images and shaders first, then the
 * bundle built from them. The image and shader helpers put files beside Game.json under fixed
 * names, which its entries refer to by relative path. BuildRidgeBundle then hands that folder to
 * the content tool in a separate process, so everything Game.json names has to be there before it
 * is called.
 */
#include "TerrainRunSupport.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Runtime/Graphics/Testing/TestImageFiles.h"

bool WriteSquarePng(const std::string& path, int side, int colorType, int depth, const std::vector<uint32_t>& samples)
{
    TestPngOptions options;
    options.width = options.height = side;
    options.colorType = colorType;
    options.bitDepth = depth;
    options.samples = samples;
    const std::vector<uint8_t> bytes = WriteTestPng(options);
    // Returning before the stream opens leaves a file already at the path untouched when encoding
    // gives no bytes.
    if (bytes.empty())
        return false;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(file);
}

bool WriteGroundAndGrass(const std::string& folder, int splatSide)
{
    std::vector<uint32_t> ground, grass, weights;
    for (int i = 0; i < 16 * 16; ++i)
    {
        // Grass passes IsGrass (230 > 100, 30 < 70, 210 > 90), while ground fails it on red and
        // green, 80 and 120.
        ground.insert(ground.end(), {80, 120, 80, 255});
        grass.insert(grass.end(), {230, 30, 210, 255});
    }
    for (int i = 0; i < splatSide * splatSide; ++i)
        weights.insert(weights.end(), {255, 0, 0, 0});
    return WriteSquarePng(folder + "/Ground.png", 16, PNG_COLOR_TYPE_RGBA, 8, ground) &&
           WriteSquarePng(folder + "/Grass.png", 16, PNG_COLOR_TYPE_RGBA, 8, grass) &&
           WriteSquarePng(folder + "/Splat0.png", splatSide, PNG_COLOR_TYPE_RGBA, 8, weights);
}

bool BuildRidgeBundle(const std::string& folder, const std::string& identifier)
{
    std::filesystem::create_directories(folder + "/Ridge.app");
    // The temporary stream closes at the end of this statement, so Info.json is complete before
    // the tool starts.
    std::ofstream(folder + "/Ridge.app/Info.json") << "{\"CFBundleIdentifier\": \"" << identifier << "\"}";
    // 2>&1 follows the redirection to content.txt, so errors land there too, and InGameChild shows
    // them when the build failed.
    const std::string command = std::string("'") + ORVUN_CONTENT + "' '" + folder + "/Game.json' '" + folder +
                                "/Ridge.app/Data' --search '" + ORVUN_MANAGED_DIR + "' > '" + folder +
                                "/content.txt' 2>&1";
    return std::system(command.c_str()) == 0;
}

std::string TerrainShaderAssets(const std::string& folder)
{
    const struct
    {
        const char* id;
        const char* file;
    } shaders[] = {{"terrainDiffuse", "TerrainDiffuse.shader"}, {"terrainAddPass", "TerrainAddPass.shader"},
                   {"treeDiffuse", "TreeDiffuse.shader"},       {"treeImposter", "TreeImposter.shader"},
                   {"treeBillboard", "TreeBillboard.shader"},   {"detailGrass", "DetailGrass.shader"},
                   {"detailBillboard", "DetailBillboard.shader"}, {"detailVertexLit", "DetailVertexLit.shader"}};
    // This first entry has no comma before it; each later one brings its own, so none trails.
    std::string assets = R"({"class": "Shader", "id": "diffuse", "source": "Diffuse.shader"})";
    // Without overwrite_existing, copy_file would throw when the folder already holds the shader.
    std::filesystem::copy_file(ORVUN_SAMPLE_SHADERS "/Diffuse.shader", folder + "/Diffuse.shader",
                               std::filesystem::copy_options::overwrite_existing);
    for (const auto& shader : shaders)
    {
        std::filesystem::copy_file(std::string(ORVUN_TERRAIN_SHADERS) + "/" + shader.file, folder + "/" + shader.file,
                                   std::filesystem::copy_options::overwrite_existing);
        assets += std::string(",\n      {\"class\": \"Shader\", \"id\": \"") + shader.id + "\", \"source\": \"" +
                  shader.file + "\"}";
    }
    return assets;
}
