// The managed test runner's program for the terrain classes: the player's, the rendering and the
// physics modules' bindings (a terrain game object carries a terrain collider) and the terrain
// module's, with terrain data the tests make here.

#include <iterator>

#include <mono/metadata/appdomain.h>

#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Terrain/Bindings/TerrainBindings.h"
#include "Runtime/Terrain/TerrainClasses.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
MonoArray* TerrainNatives_RegisteredNames() { return BindingTableNames({GetTerrainBindings(), GetTerrainDataBindings()}); }

// Terrain data as a script would make it; scripts' own constructor comes with the data's bindings.
MonoObject* TerrainNatives_NewTerrainData() { return NativeObjectToManaged(TerrainData::CreateFromScript()); }

// What scripts cannot read: each detail prototype's native lightmap factor, and the base map's mark.
MonoArray* TerrainNatives_DetailLightmapFactors(MonoObject* data)
{
    const std::vector<DetailPrototype>& prototypes =
        ManagedObjectToNative<TerrainData>(data)->GetDetailDatabase().GetDetailPrototypes();
    MonoArray* factors = NewManagedArray(mono_get_single_class(), prototypes.size());
    for (size_t i = 0; i < prototypes.size(); ++i)
        GetManagedArrayStart<float>(factors)[i] = prototypes[i].lightmapFactor;
    return factors;
}
bool TerrainNatives_IsBasemapDirty(MonoObject* data)
{
    return ManagedObjectToNative<TerrainData>(data)->GetSplatDatabase().IsBasemapDirty();
}

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.TerrainNatives::DetailLightmapFactors", BindingFunction(TerrainNatives_DetailLightmapFactors)},
    {"OrvunEngineTests.TerrainNatives::IsBasemapDirty", BindingFunction(TerrainNatives_IsBasemapDirty)},
    {"OrvunEngineTests.TerrainNatives::RegisteredNames", BindingFunction(TerrainNatives_RegisteredNames)},
    {"OrvunEngineTests.TerrainNatives::NewTerrainData", BindingFunction(TerrainNatives_NewTerrainData)},
};

void AddBindings()
{
    ConnectPlayer();
    ConnectMeshes();
    ConnectRendering();
    ConnectPhysics();
    ConnectTerrain();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
    AnnounceGraphicsClasses();
    AnnounceShaderClasses();
    AnnounceMeshesClasses();
    AnnounceRenderingClasses();
}

void StartManagers()
{
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kPhysicsManagerSlot, CreateGameManagerFromCode(PhysicsManager::kClassID));
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartManagers;
    return RunManagedTests(argc, argv, host);
}
