#pragma once
// The terrain asset: the splat, tree and detail databases and the heightmap of one terrain, and
// the game objects that use it (instance IDs, ascending). Users hear of every change through
// "OnTerrainChanged" with one flag value. The databases are built in order splat, tree, detail,
// heightmap and live as long as the terrain data; on destruction the users are told first, while
// everything is intact. OnLoadedOnWorkerThread runs on the loading thread before integration;
// everything else runs on the main thread.

#include <set>

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace Orvun
{
class GameObject;
}

enum TerrainChangedFlags
{
    kHeightmapChanged = 1,
    kTreesChanged = 2,
    kHeightmapChangedDelayedLOD = 4,
    kRebuildAll = 8,
    kDetailsChanged = 16,
    kTerrainDataDestroyed = 256,
};

// The OnLoaded mode bit of a read made on the loading thread, after OnLoadedOnWorkerThread ran.
constexpr int kTerrainLoadedThreadedBit = 2;

class TerrainData : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::TerrainData;

    explicit TerrainData(MemoryLabel label);
    ~TerrainData() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void OnLoadedOnWorkerThread() override;
    DECLARE_OBJECT_SERIALIZE(TerrainData)
    static void InitializeClass();
    static void CleanupClass();

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

    void UpdateUsers(int flags);
    // A null game object counts as instance ID 0.
    void AddUser(Orvun::GameObject* user);
    void RemoveUser(Orvun::GameObject* user);
    bool HasUser(Orvun::GameObject* user) const;
    const std::set<int>& GetUsers() const { return m_Users; }

    // As a script makes one: a new instance ID, defaults, a 33 x 33 heightmap, OnLoaded (4).
    static TerrainData* CreateFromScript();

    // After a read (the read itself runs it, before any load hook on the loading thread): each
    // database whose lists do not fit is made consistent, with one error. A second run finds
    // nothing.
    void CheckConsistency() override;

private:

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<int> m_Users;
};

// False, with an error naming the operation, the rectangle, the map's size and the terrain data,
// when the rectangle is not inside a width x height map.
bool CheckTerrainRectangle(const TerrainData* terrainData, const char* operation, int x, int y, int width,
                           int height, int mapWidth, int mapHeight);
