// Feeds bytes to the stored-form readers of the NavMesh asset (its tile set damaged in place), the
// agent, the off-mesh link and the obstacle, binds the scene to the mesh as a level load does,
// and runs 30 frames of the navigation step with an agent walking, a carving obstacle and a link
// whose ends the bytes place. Half the inputs damage a valid stored object, so the run reaches past
// the first fields without a corpus. Whatever the bytes, the mesh must be refused or built, and
// every component must refuse what it cannot use (an error at worst).
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target NavMeshComponentReadFuzz
//   mkdir -p build/fuzz/corpus-navmesh
//   build/fuzz/Fuzz/NavMeshComponentReadFuzz build/fuzz/corpus-navmesh -max_total_time=600

#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Components/NavigationClasses.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Navigation/Core/Testing/NavTestTiles.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
const int kClasses[] = {NavMesh::kClassID, NavMeshAgent::kClassID, OffMeshLink::kClassID,
                        NavMeshObstacle::kClassID};
constexpr int kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);
constexpr int kFrames = 30;
std::vector<UInt8> s_Valid[kClassCount];
TimeManager* s_Time = nullptr;
double s_Clock = 0;

double ReadClock() { return s_Clock; }

Object* New(int classID)
{
    Object* object = CreateObjectFromClassId(classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->ResetDefaults();
    return object;
}

std::vector<UInt8> Stored(Object& object)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(object, bytes, 0);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// Two 10 x 10 tiles side by side, the second with a blocked column and a baked connection.
std::vector<UInt8> ValidTileSet()
{
    GridTileLayout first;
    first.tileSize = 10;
    GridTileLayout second = SplitGridSpec();
    second.tileX = 1;
    NavTileWriterInput split = MakeGridTileInput(second);
    NavTileWriterConnection connection;
    const float start[3] = {13.5f, 0, 5.5f}, end[3] = {17.5f, 0, 5.5f};
    std::memcpy(connection.start, start, sizeof(start));
    std::memcpy(connection.end, end, sizeof(end));
    split.connections.push_back(connection);
    return MakeTileSet(MakeTileParams(10), {MakeGridTile(first), WriteNavMeshTile(split)});
}

// Each class's stored form with values off its defaults.
std::vector<UInt8> WriteValid(int index)
{
    Object* object = New(kClasses[index]);
    if (NavMesh* navMesh = dynamic_cast<NavMesh*>(object))
    {
        const std::vector<UInt8> set = ValidTileSet();
        navMesh->GetMeshData().assign(set.data(), set.data() + set.size());
        navMesh->GetHeightmaps().push_back(HeightmapData());
    }
    else if (NavMeshAgent* agent = dynamic_cast<NavMeshAgent*>(object))
    {
        agent->SetRadius(0.4f);
        agent->SetSpeed(5.0f);
        agent->SetObstacleAvoidanceType(2);
        agent->SetStoppingDistance(0.25f);
    }
    else if (OffMeshLink* link = dynamic_cast<OffMeshLink*>(object))
    {
        link->SetNavMeshLayer(2);
        link->SetCostOverride(3.0f);
        link->SetAutoUpdatePositions(true);
    }
    else if (NavMeshObstacle* obstacle = dynamic_cast<NavMeshObstacle*>(object))
    {
        obstacle->SetRadius(1.5f);
        obstacle->SetMoveThreshold(0.2f);
        obstacle->SetCarving(true);
    }
    std::vector<UInt8> bytes = Stored(*object);
    DestroyObjectLocked(object);
    return bytes;
}

float FloatAt(const uint8_t* data, size_t size, size_t at)
{
    float value = 0.0f;
    if (at + sizeof(value) <= size)
        std::memcpy(&value, data + at, sizeof(value));
    return value;
}

Vector3f PointAt(const uint8_t* data, size_t size, size_t at)
{
    return Vector3f(FloatAt(data, size, at), 0.0f, FloatAt(data, size, at + 4));
}

bool Read(Object& object, const std::vector<UInt8>& input, bool repair)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    const bool read = ReadObjectFromMemory(object, bytes, 0);
    if (repair)
        object.CheckConsistency();
    return read;
}

Orvun::GameObject* Place(const char* name, const Vector3f& position)
{
    Orvun::GameObject* gameObject = Orvun::CreateGameObject(name, "Transform", nullptr);
    gameObject->GetTransform()->SetPosition(position);
    return gameObject;
}

template <class T>
T* AddTo(Orvun::GameObject& gameObject)
{
    return static_cast<T*>(Orvun::ProduceAndAddComponent(gameObject, T::kClassID, nullptr));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    SetElapsedRealtimeSource(&ReadClock);
    InternedNames::StaticInitialize();
    AnnounceNavigationClasses();
    AnnouncePlayerClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    s_Time = static_cast<TimeManager*>(CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kTimeManagerSlot, s_Time);
    SetGameManager(kNavMeshLayersSlot, CreateGameManagerFromCode(NavMeshLayers::kClassID));
    for (int i = 0; i < kClassCount; ++i)
        s_Valid[i] = WriteValid(i);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int index = data[0] % kClassCount;
    const bool repair = (data[0] & 16) != 0;
    const std::vector<UInt8> input = (data[0] & 8) ? XorInto(s_Valid[index], data[1], data + 2, size - 2)
                                                   : std::vector<UInt8>(data + 1, data + size);

    // The scene's mesh: the one read from the bytes, or the valid one.
    NavMesh* navMesh = static_cast<NavMesh*>(New(NavMesh::kClassID));
    Read(*navMesh, index == 0 ? input : s_Valid[0], repair);
    navMesh->OnLoaded(kLoadModeDefault);
    NavMeshSettings* settings = static_cast<NavMeshSettings*>(CreateGameManagerFromCode(NavMeshSettings::kClassID));
    settings->SetNavMesh(PPtr<NavMesh>(navMesh));
    SetGameManager(kNavMeshSettingsSlot, settings);
    settings->OnLoaded(kLoadModeDefault);

    Orvun::GameObject* walker = Place("Walker", PointAt(data, size, 2));
    Orvun::GameObject* crate = Place("Crate", PointAt(data, size, 10));
    crate->GetTransform()->SetLocalScale(Vector3f(FloatAt(data, size, 18), 1.0f, 1.0f));
    Orvun::GameObject* from = Place("From", PointAt(data, size, 22));
    Orvun::GameObject* to = Place("To", PointAt(data, size, 30));
    Orvun::GameObject* linkObject = Place("Link", Vector3f());
    NavMeshAgent* agent = AddTo<NavMeshAgent>(*walker);
    NavMeshObstacle* obstacle = AddTo<NavMeshObstacle>(*crate);
    OffMeshLink* link = AddTo<OffMeshLink>(*linkObject);
    link->SetStart(PPtr<Transform>(from->GetTransform()));
    link->SetEnd(PPtr<Transform>(to->GetTransform()));
    obstacle->SetCarving(true);
    // A component read from the bytes takes the live one's place in its load.
    Object* live = index == 1 ? static_cast<Object*>(agent) : index == 2 ? static_cast<Object*>(link)
                 : index == 3 ? static_cast<Object*>(obstacle) : nullptr;
    if (live && Read(*live, input, repair))
        live->OnLoaded(kLoadModeDefault);
    agent->SetDestination(PointAt(data, size, 38));
    obstacle->SetVelocity(Vector3f(FloatAt(data, size, 46), 0.0f, 0.0f));
    agent->Move(Vector3f(FloatAt(data, size, 50), 0.0f, 0.0f));
    for (int frame = 0; frame < kFrames; ++frame)
    {
        s_Clock += 1.0 / 60.0;
        s_Time->Update();
        if (frame == kFrames / 2)
            crate->GetTransform()->SetPosition(PointAt(data, size, 54));
        GetNavMeshManager()->Update();
    }
    Orvun::DestroyObjectWithChecks(walker);
    Orvun::DestroyObjectWithChecks(crate);
    Orvun::DestroyObjectWithChecks(linkObject);
    Orvun::DestroyObjectWithChecks(from);
    Orvun::DestroyObjectWithChecks(to);
    SetGameManager(kNavMeshSettingsSlot, nullptr);
    DestroyObjectLocked(settings);
    DestroyObjectLocked(navMesh);
    return 0;
}
