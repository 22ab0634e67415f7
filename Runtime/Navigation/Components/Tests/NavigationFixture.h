#pragma once
// The navigation module through its own announcement, with the time manager and the layers
// installed, navigation meshes made of grid tiles or baked scenes, game objects made from code,
// and frames run through the navigation step the module filled in the player loop.

#include <cmath>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshCarving.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Components/NavigationClasses.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Navigation/Core/NavCrowd.h"
#include "Runtime/Navigation/Core/Testing/NavTestTiles.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"

class NavigationTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        AnnounceNavigationClasses();
        // Mesh filters give agents and obstacles the local bounds they fit.
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        PlayerTest::SetUp();
        m_Time = &Install<TimeManager>(kTimeManagerSlot);
        m_Layers = &Install<NavMeshLayers>(kNavMeshLayersSlot);
        ASSERT_NE(GetNavMeshManager(), nullptr);
        ASSERT_NE(GetPlayerLoopCallbacks()[kNavigationUpdate], nullptr);
        Frame(0.02);  // the clock's zero-time frame
    }

    // A 10 x 10 tile of unit cells from (0, 0) to (10, 10) at height 0.
    static GridTileLayout Floor()
    {
        GridTileLayout layout;
        layout.tileSize = 10;
        layout.cells = 10;
        return layout;
    }
    static std::vector<uint8_t> SetOf(const std::vector<NavTileWriterInput>& tiles, float tileSize = 10)
    {
        std::vector<std::vector<uint8_t>> blobs;
        for (const NavTileWriterInput& tile : tiles)
            blobs.push_back(WriteNavMeshTile(tile));
        return MakeTileSet(MakeTileParams(tileSize), blobs);
    }
    // A NavMesh asset of the set, loaded.
    NavMesh* MakeNavMesh(const std::vector<uint8_t>& set)
    {
        NavMesh* navMesh = Create<NavMesh>();
        navMesh->GetMeshData().assign(set.data(), set.data() + set.size());
        navMesh->OnLoaded(kLoadModeDefault);
        return navMesh;
    }
    // The scene's settings naming a new asset of the set, loaded as a level loads them.
    NavMesh* BindScene(const std::vector<uint8_t>& set)
    {
        NavMesh* navMesh = MakeNavMesh(set);
        NavMeshSettings* settings = Create<NavMeshSettings>();
        settings->SetNavMesh(PPtr<NavMesh>(navMesh));
        SetGameManager(kNavMeshSettingsSlot, settings);
        settings->OnLoaded(kLoadModeDefault);
        return navMesh;
    }
    NavMesh* BindFloor() { return BindScene(SetOf({MakeGridTileInput(Floor())})); }

    template <class T>
    T* Add(Orvun::GameObject& gameObject)
    {
        return static_cast<T*>(Orvun::ProduceAndAddComponent(gameObject, T::kClassID, nullptr));
    }
    Orvun::GameObject& Make(const char* name, const Vector3f& position = Vector3f())
    {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject(name, "Transform", nullptr);
        gameObject->GetTransform()->SetPosition(position);
        return *gameObject;
    }
    NavMeshAgent* MakeAgent(const char* name, const Vector3f& position)
    {
        return Add<NavMeshAgent>(Make(name, position));
    }
    static Transform& TransformOf(Orvun::Component& component) { return *component.GetGameObject()->GetTransform(); }
    static Vector3f PositionOf(Orvun::Component& component) { return TransformOf(component).GetPosition(); }

    // One frame of the given seconds, the navigation step called as the player loop calls it.
    void Frame(double seconds)
    {
        s_Realtime += seconds;
        m_Time->Update();
        GetPlayerLoopCallbacks()[kNavigationUpdate]();
    }
    void RunFrames(int count, double seconds = 1.0 / 60.0)
    {
        for (int i = 0; i < count; ++i)
            Frame(seconds);
    }
    // Frames until the agent is within the distance of the goal in x-z, at most the count.
    bool WalkUntilNear(NavMeshAgent& agent, const Vector3f& goal, float distance, int maxFrames)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            Frame(1.0 / 60.0);
            const Vector3f at = PositionOf(agent);
            if (std::hypot(at.x - goal.x, at.z - goal.z) < distance)
                return true;
        }
        return false;
    }

    NavMeshManager& Manager() { return *GetNavMeshManager(); }
    NavCrowd& Crowd() { return *GetNavMeshManager()->GetCrowd(); }

    TimeManager* m_Time = nullptr;
    NavMeshLayers* m_Layers = nullptr;
};
