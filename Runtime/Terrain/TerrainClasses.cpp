#include "Runtime/Terrain/TerrainClasses.h"

#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Terrain/Bindings/TerrainBindings.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"

namespace
{
const ListedClass kTerrainClasses[] = {
    ListClass<TerrainData>(),
    ListClass<Tree>(),
    // Listed here rather than with the physics classes, below the terrain: it builds on the terrain data.
    ListClass<TerrainCollider>(),
};

void RegisterTerrainClasses() { RegisterClassList(kTerrainClasses); }

void RegisterTerrainModule() { AddModuleRegistration({&RegisterTerrainClasses, nullptr}); }
}  // namespace

void AnnounceTerrainModule() { SetModuleAnnouncer(kTerrainModule, &RegisterTerrainModule); }

void ConnectTerrain()
{
    AnnounceTerrainModule();
    RegisterTerrainBindings();
}
