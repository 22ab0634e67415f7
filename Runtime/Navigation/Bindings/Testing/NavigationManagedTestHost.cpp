// The managed test runner's program for the navigation classes: the player's and the navigation
// module's bindings, with the time manager and the layers installed. The tests bind the scene to a
// fixture mesh of unit cells that the host bakes into tiles, and run frames through the navigation
// step the module filled in the player loop.

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <iterator>
#include <vector>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Navigation/Bindings/NavigationBindings.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Navigation/Core/Testing/NavTestTiles.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// The mesh the host made for the last binding; a new binding replaces it as a level change would.
int s_BoundMeshID = 0;

// A level change whose scene settings name the object: the last level's managers go, and the new
// settings reach their slot through the table rebuild, awake first, as a loaded level's do.
void BindSceneTo(int instanceID)
{
    DestroyLevelGameManagers();
    if (s_BoundMeshID != 0 && s_BoundMeshID != instanceID)
        Orvun::DestroyObjectWithChecks(Object::IDToPointer(s_BoundMeshID));
    s_BoundMeshID = 0;
    NavMeshSettings* settings = static_cast<NavMeshSettings*>(
        CreateObjectFromClassId(NavMeshSettings::kClassID, 0, kMemManager, kCreateObjectDefault));
    settings->SetNavMesh(PPtr<NavMesh>(instanceID));
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Add(*settings);
    RebuildGameManagerTable(queue);
}

void BindTiles(const NavTileWriterInput& tile, float tileSize)
{
    NavMesh* navMesh =
        static_cast<NavMesh*>(CreateObjectFromClassId(NavMesh::kClassID, 0, kMemManager, kCreateObjectDefault));
    const std::vector<uint8_t> set = MakeTileSet(MakeTileParams(tileSize), {WriteNavMeshTile(tile)});
    navMesh->GetMeshData().assign(set.data(), set.data() + set.size());
    navMesh->OnLoaded(kLoadModeDefault);
    BindSceneTo(navMesh->GetInstanceID());
    s_BoundMeshID = navMesh->GetInstanceID();
}

// A square floor of unit cells from (0, 0) to (cells, cells); wallColumn >= 0 blocks that column
// of cells from z = 0 to z = wallLength.
void NavigationNatives_BindFloor(int cells, int wallColumn, int wallLength)
{
    GridTileLayout layout;
    layout.tileSize = float(cells);
    layout.cells = cells;
    if (wallColumn >= 0)
    {
        layout.blocked.assign(size_t(cells * cells), false);
        for (int j = 0; j < wallLength; ++j)
            layout.blocked[size_t(j * cells + wallColumn)] = true;
    }
    BindTiles(MakeGridTileInput(layout), float(cells));
}

// One unit square cut along its diagonal into two triangles that share the edge.
void NavigationNatives_BindTwoTriangles()
{
    GridTileLayout layout;
    layout.tileSize = 1;
    layout.cells = 1;
    NavTileWriterInput input = MakeGridTileInput(layout);
    NavTileWriterPoly first = input.polys[0];
    NavTileWriterPoly second = first;
    first.vertCount = second.vertCount = 3;
    second.verts[1] = first.verts[2];
    second.verts[2] = first.verts[3];
    input.polys = {first, second};
    ComputeNeighbourCodes(input);
    BindTiles(input, 1);
}

// The settings naming an object that is no NavMesh, as damaged scene data could.
void NavigationNatives_BindSceneToObjectOfOtherClass(MonoObject* object)
{
    BindSceneTo(GetManagedInstanceID(object));
}

// A link end naming an object that is no transform.
void NavigationNatives_SetLinkStartToObjectOfOtherClass(MonoObject* link, MonoObject* object)
{
    ManagedObjectToNative<OffMeshLink>(link)->SetStart(PPtr<Transform>(GetManagedInstanceID(object)));
}

void NavigationNatives_Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        GetTimeManager().Update();
        GetPlayerLoopCallbacks()[kNavigationUpdate]();
    }
}

int NavigationNatives_ValueSize(MonoReflectionType* type)
{
    return mono_class_value_size(mono_class_from_mono_type(mono_reflection_type_get_type(type)), nullptr);
}

MonoArray* NavigationNatives_RegisteredNames()
{
    return BindingTableNames({GetNavMeshAgentBindings(), GetNavMeshBindings()});
}

#define NATIVE(name) {"OrvunEngineTests.NavigationNatives::" #name, BindingFunction(NavigationNatives_##name)}
const InternalCallEntry kHostNatives[] = {
    NATIVE(BindFloor),
    NATIVE(BindTwoTriangles),
    NATIVE(BindSceneToObjectOfOtherClass),
    NATIVE(SetLinkStartToObjectOfOtherClass),
    NATIVE(Frames),
    NATIVE(ValueSize),
    NATIVE(RegisteredNames),
};
#undef NATIVE

void AddBindings()
{
    ConnectPlayer();
    ConnectNavigation();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void StartManagers()
{
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    // Frames of 1/60 s from here on, whatever the machine's clock does.
    GetTimeManager().SetCaptureFramerate(60);
    GetTimeManager().Update();
    SetGameManager(kNavMeshLayersSlot, CreateGameManagerFromCode(NavMeshLayers::kClassID));
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnouncePlayerClasses;
    host.startManagers = &StartManagers;
    return RunManagedTests(argc, argv, host);
}
