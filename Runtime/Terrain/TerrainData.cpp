/*
 * Holds one terrain's databases together through reading, loading and destruction, and passes
 * changes on to the game objects that use it. A read ends in CheckConsistency, so later steps work
 * on lists that fit. On a threaded load OnLoadedOnWorkerThread computes the base map and packs the
 * detail atlas, and OnLoaded then finishes both on the main thread; otherwise OnLoaded does the
 * base map work itself. UpdateUsers is the way out for changes, one message per user.
 */
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ITerrainManager.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Terrain/TerrainManager.h"

// The databases receive this object before it is fully built, so their constructors may keep the
// pointer but must not work through it. The detail database also gets the tree database, which is
// declared, and so built, before it.
TerrainData::TerrainData(MemoryLabel label)
    : Super(label), m_SplatDatabase(this), m_TreeDatabase(this), m_DetailDatabase(this, &m_TreeDatabase),
      m_Heightmap(this)
{
}

TerrainData::~TerrainData()
{
    // Has to happen in the destructor's body, while the members still exist: a TerrainCollider
    // answers by taking itself off the heightmap's list.
    UpdateUsers(kTerrainDataDestroyed);
    m_Users.clear();
    // The members then go in reverse order: heightmap, detail, tree, splat.
}

void TerrainData::InitializeClass()
{
    SetTerrainManagerInterface(new TerrainManager());
}

void TerrainData::CleanupClass()
{
    delete GetTerrainManagerInterface();
    // Callers test the interface for null, so it must not go on pointing to the deleted manager.
    SetTerrainManagerInterface(nullptr);
}

template <class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kMetaFlagHidden);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kMetaFlagHidden);
    transfer.Transfer(m_Heightmap, "m_Heightmap", kMetaFlagHidden);
    if (transfer.IsReading())
        CheckConsistency();
    // The users are the scene's game objects of this run, so they are not stored.
}

IMPLEMENT_OBJECT_SERIALIZE(TerrainData)

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    // A failing check sets this to the name of the field for its message. The four checks are
    // independent, so damage in one database does not keep the others from being checked.
    const char* field = nullptr;
    if (!m_Heightmap.CheckConsistency(field))
        ErrorStringObject(FormatString("Terrain data '%s' is damaged: its heightmap field %s does not fit the stored "
                                       "sizes; the heightmap is flat at 33 x 33 samples.",
                                       GetName(), field),
                          GetInstanceID());
    if (!m_DetailDatabase.CheckConsistency(field))
        ErrorStringObject(FormatString("Terrain data '%s' is damaged: its detail field %s does not fit the stored "
                                       "layout; the terrain has no details.",
                                       GetName(), field),
                          GetInstanceID());
    if (!m_TreeDatabase.CheckConsistency(field))
        ErrorStringObject(FormatString("Terrain data '%s' is damaged: its field %s names a tree prototype that does "
                                       "not exist; the terrain has no trees.",
                                       GetName(), field),
                          GetInstanceID());
    if (!m_SplatDatabase.CheckConsistency(field))
        ErrorStringObject(FormatString("Terrain data '%s' is damaged: its splat field %s is outside 16..2048; the "
                                       "nearest is used.",
                                       GetName(), field),
                          GetInstanceID());
}

void TerrainData::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Bit 2 tells whether the worker thread did its part: mode 4, as CreateFromScript passes, has
    // it clear, while mode 6 would have it set.
    const bool threaded = (mode & kTerrainLoadedThreadedBit) != 0;
    m_SplatDatabase.OnLoaded(mode);
    m_DetailDatabase.SetPrototypesDirty();
    if (threaded)
        m_DetailDatabase.UpdatePrototypesIfDirty();
    m_TreeDatabase.RefreshPrototypes();
    // A TerrainInstance answers this by dropping its renderers, so none made from the earlier
    // state is kept.
    UpdateUsers(kRebuildAll);
    m_Heightmap.AwakeFromLoad();
    if (threaded)
        m_SplatDatabase.UploadBasemap();
    else
        m_SplatDatabase.RecalculateBasemapIfDirty();
}

void TerrainData::OnLoadedOnWorkerThread()
{
    Super::OnLoadedOnWorkerThread();
    // OnLoaded follows on the main thread with UploadBasemap for a threaded load.
    m_SplatDatabase.RecalculateBasemap(false);
    m_DetailDatabase.SetPrototypesDirty();
    m_DetailDatabase.PackPreloadedAtlas();
}

void TerrainData::UpdateUsers(int flags)
{
    // Receivers must not remove their game object from the user list during the message, as
    // erasing the current entry would invalidate this loop's iterator. IDs that no longer lead to
    // a game object are skipped but stay listed.
    for (int instanceID : m_Users)
    {
        Object* object = PPtr<Object>(instanceID).Resolve();
        Orvun::GameObject* user = dynamic_cast<Orvun::GameObject*>(object);
        if (!user)
            continue;
        MessageData data = MessageData::FromInt(flags);
        user->SendMessage(kOnTerrainChangedMessage, data);
    }
}

void TerrainData::AddUser(Orvun::GameObject* user)
{
    // A set holds each ID once, so a game object added twice is gone after one RemoveUser.
    m_Users.insert(user ? user->GetInstanceID() : 0);
}

void TerrainData::RemoveUser(Orvun::GameObject* user)
{
    m_Users.erase(user ? user->GetInstanceID() : 0);
}

bool TerrainData::HasUser(Orvun::GameObject* user) const
{
    return m_Users.count(user ? user->GetInstanceID() : 0) != 0;
}

TerrainData* TerrainData::CreateFromScript()
{
    TerrainData* terrain =
        static_cast<TerrainData*>(CreateObjectFromClassId(kClassID, 0, kMemTerrain, kCreateObjectDefault));
    if (!terrain)
        return nullptr;
    terrain->ResetDefaults();
    // The heightmap must have its samples before OnLoaded wakes it.
    terrain->m_Heightmap.SetResolution(0);
    terrain->OnLoaded(kLoadModeCreatedByCode);
    return terrain;
}

bool CheckTerrainRectangle(const TerrainData* terrainData, const char* operation, int x, int y, int width,
                           int height, int mapWidth, int mapHeight)
{
    // The size is compared with the room left, not x + width with the map, so a huge width cannot
    // overflow. On a 33 wide map x 30 with width 3 passes (3 <= 3) and width 4 fails; an empty
    // rectangle passes even at x 33.
    if (x >= 0 && y >= 0 && width >= 0 && height >= 0 && width <= mapWidth - x && height <= mapHeight - y)
        return true;
    ErrorStringObject(FormatString("%s: the rectangle x %d, y %d, width %d, height %d is not inside the %d x %d map "
                                   "of terrain data '%s'; nothing was read or written.",
                                   operation, x, y, width, height, mapWidth, mapHeight,
                                   terrainData ? terrainData->GetName() : ""),
                      terrainData ? terrainData->GetInstanceID() : 0);
    return false;
}
