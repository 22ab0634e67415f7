// Feeds bytes to the terrain data's stored-form reader, loads what was read (as the main thread
// does, or as a threaded load does: the base map made first, then only uploaded), asks the
// heightmap for heights, normals and a delayed edit, paints the alphamaps, builds every patch mesh
// of every render mode and prepares the tree prototypes. Half the inputs
// damage a valid stored terrain with splats, details and trees, so the run reaches the later
// blocks without a corpus. Whatever the bytes, reading and loading must refuse cleanly.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target TerrainDataReadFuzz
//   mkdir -p build/fuzz/corpus-terrain
//   build/fuzz/Fuzz/TerrainDataReadFuzz build/fuzz/corpus-terrain -max_total_time=600

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Terrain/TerrainClasses.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
std::vector<UInt8> s_Valid;
// The valid terrain's alphamap textures; the ones a load makes for damaged entries go after it.
std::vector<int> s_ValidAlphamaps;

TerrainData* New()
{
    TerrainData* terrain =
        static_cast<TerrainData*>(CreateObjectFromClassId(TerrainData::kClassID, 0, kMemTerrain, kCreateObjectDefault));
    terrain->ResetDefaults();
    return terrain;
}

Texture2D* Layer()
{
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetDefaults();
    texture->Resize(8, 8, kTexFormatRGBA32, true);
    return texture;
}

std::vector<UInt8> WriteValid()
{
    TerrainData* terrain = New();
    terrain->GetHeightmap().SetResolution(65);
    terrain->GetHeightmap().SetSize(Vector3f(100.0f, 20.0f, 100.0f));
    SplatPrototype layer;
    layer.texture = PPtr<Texture2D>(Layer());
    terrain->GetSplatDatabase().SetAlphamapResolution(16);
    terrain->GetSplatDatabase().SetBaseMapResolution(16);
    terrain->GetSplatDatabase().SetSplatPrototypes({layer, layer, layer, layer, layer});
    DetailDatabase& details = terrain->GetDetailDatabase();
    details.SetPatchLayout(1, 2);
    details.GetDetailPrototypes() = {DetailPrototype()};
    DetailPatch patch;
    patch.layerIndices.push_back(0);
    for (int i = 0; i < 4; ++i)
        patch.numberOfObjects.push_back(static_cast<UInt8>(i));
    details.GetPatches() = {patch};
    terrain->GetTreeDatabase().GetTreePrototypes() = {TreePrototype()};
    terrain->GetTreeDatabase().GetInstances() = {TreeInstance()};
    for (const PPtr<Texture2D>& alphamap : terrain->GetSplatDatabase().GetAlphaTextures())
        s_ValidAlphamaps.push_back(alphamap.GetInstanceID());
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*terrain, bytes, 0);
    // The textures stay: the damaged copies refer to them.
    DestroyObjectLocked(terrain);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    InternedNames::StaticInitialize();
    AnnounceGraphicsClasses();
    AnnounceMeshesClasses();
    AnnounceTerrainModule();
    AnnouncePlayerClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    s_Valid = WriteValid();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const std::vector<UInt8> input = (data[0] & 1) ? XorInto(s_Valid, static_cast<size_t>(data[1]) << 4 | data[2],
                                                             data + 3, size - 3)
                                                   : std::vector<UInt8>(data + 1, data + size);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    TerrainData* terrain = New();
    ReadObjectFromMemory(*terrain, bytes, 0);
    if (data[0] & 2)
    {
        terrain->OnLoadedOnWorkerThread();
        terrain->OnLoaded(kLoadedOnLoadingThread);
    }
    else
        terrain->OnLoaded(kLoadedOnMainThread);

    Heightmap& map = terrain->GetHeightmap();
    map.GetInterpolatedHeight(0.3f, 0.7f);
    map.GetSteepness(0.5f, 0.5f);
    const float values[4] = {0.1f, 0.9f, 0.5f, 2.0f};
    map.SetHeights(data[1] % 40, data[2] % 40, 2, 2, values, (data[0] & 4) != 0);
    std::vector<int> patches;
    map.RecomputeInvalidPatches(patches);
    SplatDatabase& splats = terrain->GetSplatDatabase();
    std::vector<float> weights(static_cast<size_t>(splats.GetSplatCount()) * 4, 0.5f);
    splats.SetAlphamaps(data[1] % 20, data[2] % 20, 2, 2, weights.data());
    splats.RecalculateBasemapIfDirty();
    // What the detail renderer and the tree renderers do with the data first.
    DetailDatabase& details = terrain->GetDetailDatabase();
    details.UpdatePrototypesIfDirty();
    for (int y = 0; y < details.GetPatchCount(); ++y)
        for (int x = 0; x < details.GetPatchCount(); ++x)
            for (int mode = 0; mode < 3; ++mode)
                if (Mesh* mesh = details.BuildPatchMesh(x, y, map.GetSize(), mode, 1.0f))
                    DestroyObjectLocked(mesh);
    terrain->GetTreeDatabase().RefreshPrototypes();
    for (const PPtr<Texture2D>& alphamap : splats.GetAlphaTextures())
        if (std::find(s_ValidAlphamaps.begin(), s_ValidAlphamaps.end(), alphamap.GetInstanceID()) ==
            s_ValidAlphamaps.end())
            if (Texture2D* made = alphamap.Get())
                DestroyObjectLocked(made);
    DestroyObjectLocked(terrain);
    return 0;
}
