/*
 * A load runs in two halves: RunOnLoadingThread reads the objects and moves the level's own into
 * m_AwakeQueue, then IntegrateOnMainThread passes that queue to the level function matching
 * m_Kind. Dependencies are read first and the level last, with a wait for integration between
 * them. A level file that fails to open is remembered in m_Failed, so the second half skips the
 * level but still finishes the operation. The free functions at the end set an operation up
 * completely before the preload manager gets it.
 */
#include "Runtime/Loading/PreloadLevelOperation.h"

#include <algorithm>

#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/LevelGameManager.h"

namespace
{
// Reading the objects is nine tenths of a load; integrating them the last tenth.
constexpr float kLoadingThreadShare = 0.9f;
// The level manager whose lightmaps an additive level brings along.
}

PreloadLevelOperation::PreloadLevelOperation(const std::string& levelPath, const std::string& preloadPath,
                                             int levelIndex, Kind kind, bool mustCompleteNextFrame)
    : m_LevelIndex(levelIndex),
      m_LevelPath(levelPath),
      m_PreloadPath(preloadPath),
      m_Kind(kind),
      m_MustCompleteNextFrame(mustCompleteNextFrame),
      m_AwakeQueue(kMemManager)
{
}

// No thread will run this operation, so progress and the done state are set here; otherwise a
// caller polling it would wait for good.
PreloadLevelOperation* PreloadLevelOperation::CreateDone()
{
    PreloadLevelOperation* operation = new PreloadLevelOperation("", "", -1, kAssetBundlePreload, false);
    operation->SetProgress(1.0f);
    operation->SetDone();
    return operation;
}

void PreloadLevelOperation::SelectLevelObjects(std::vector<int>& selected)
{
    PersistentManager& manager = *GetPersistentManager();
    manager.Lock();
    // The lock spans opening the file and reading its IDs and classes. A null file leaves the
    // selection empty and is reported once the lock is dropped.
    SerializedFile* file = manager.OpenFileByName(m_LevelPath);
    if (file)
    {
        std::vector<SInt32> pathIDs;
        file->GetAllObjectIDs(pathIDs);
        manager.ReportObjectsWithoutNativeClass(m_LevelPath);
        for (SInt32 pathID : pathIDs)
        {
            if (IsSelected(file->GetClassID(pathID)))
                selected.push_back(pathID);
        }
    }
    manager.Unlock();
    if (!file)
    {
        ErrorString("The level file '" + m_LevelPath + "' could not be opened; the level was not loaded.");
        m_Failed.store(true, std::memory_order_release);
    }
}

// In a single load a class derived from LevelGameManager passes; in an additive load it passes
// only if it is LightmapSettings. Classes derived from neither manager base pass in every kind of
// load.
bool PreloadLevelOperation::IsSelected(int classID) const
{
    // Global managers live for the whole run; they are never part of a level.
    if (ClassRegistry::IsDerivedFrom(classID, GlobalGameManager::kClassID))
        return false;
    // An additive level keeps the current level's managers; only its lightmaps join them.
    if (m_Kind == kAdditiveLevel && ClassRegistry::IsDerivedFrom(classID, LevelGameManager::kClassID))
        return classID == ClassID::LightmapSettings;
    return true;
}

void PreloadLevelOperation::ReadPreloadData()
{
    // The shared-assets file keeps its list of what the level needs at path ID 1.
    PersistentManager& manager = *GetPersistentManager();
    const int instanceID = manager.InstanceIdForPathAndPathId(m_PreloadPath, 1);
    // A list that is already in memory is reused; the file is read only when there is none.
    Object* object = Object::InstanceIdToObjectThreadSafe(instanceID);
    if (!object)
        object = manager.LoadObjectThreaded(instanceID);
    // A null result is not a failure: the load goes on with what m_PreloadList already holds.
    PreloadData* data = CheckedObjectCast<PreloadData>(object);
    if (!data)
        return;
    for (const PPtr<Object>& asset : data->GetAssets())
        m_PreloadList.push_back(asset.GetInstanceID());
}

void PreloadLevelOperation::RunOnLoadingThread()
{
    PersistentManager& manager = *GetPersistentManager();
    // Materials read from here on carry this level load's stamp, which the wait after reading looks for.
    void (*begin)() = GetLevelMaterialHooks().beginLevelLoad;
    if (begin && !m_LevelPath.empty())
        begin();
    // The counting brackets the whole of ReadObjects. Only IntegrateOnMainThread reports the
    // number, so a load without a level path stores it without a summary message.
    manager.BeginCountingRefusedObjects();
    ReadObjects(manager);
    m_RefusedObjectCount = manager.EndCountingRefusedObjects();
}

void PreloadLevelOperation::ReadObjects(PersistentManager& manager)
{
    if (!m_PreloadPath.empty())
        ReadPreloadData();
    std::vector<int> selected;
    if (!m_LevelPath.empty())
        SelectLevelObjects(selected);

    float progress = 0.0f;
    LoadProgress record;
    record.output = &progress;
    record.scale = kLoadingThreadShare;
    // Both lists have to be complete by now because the total counts them: 30 preload entries and
    // 70 selected level objects give 100.
    record.total = static_cast<int>(m_PreloadList.size() + selected.size());
    manager.LoadObjectListThreaded(m_PreloadList.data(), static_cast<int>(m_PreloadList.size()), &record);
    SetProgress(progress);

    // With no level there is nothing to hand to the main thread, so the operation ends here. After
    // a failed open NeedsMainThreadIntegration still answers true, so IntegrateOnMainThread runs
    // as well and skips the level.
    if (m_LevelPath.empty() || HasFailed())
    {
        manager.WaitUntilIntegrated();
        SetProgress(1.0f);
        SetDone();
        return;
    }
    std::vector<int> preloaded;
    if (!m_PreloadPath.empty())
        manager.LoadWholeFileThreaded(m_PreloadPath, nullptr, preloaded, false, &record);
    // Waiting comes before taking the lock, and before the level is read, so that the dependencies
    // are integrated ahead of the objects that are moved to the awake queue below.
    manager.WaitUntilIntegrated();
    manager.Lock();
    std::vector<int> levelObjects;
    manager.LoadWholeFileThreaded(m_LevelPath, &selected, levelObjects, true, &record);
    // The read and the move share one hold of the lock, so nobody else who takes it can get in
    // between them.
    manager.MoveThreadLoadedObjectsToQueue(m_AwakeQueue);
    manager.Unlock();
    WaitForLevelMaterials(record);
    SetProgress(kLoadingThreadShare);
}

void PreloadLevelOperation::WaitForLevelMaterials(LoadProgress& record)
{
    void (*wait)(LoadProgress*) = GetLevelMaterialHooks().waitForLevelMaterials;
    if (!wait)
        return;
    // The materials' outputs are uploaded by the main thread meanwhile.
    PreloadManager& preload = GetPreloadManager();
    // IsLoadingThreadWorking answers false while this is set, as the next step is then the main
    // thread's.
    preload.SetWaitingForMainThread(true);
    wait(&record);
    preload.SetWaitingForMainThread(false);
    // The cap keeps the last tenth for integration: a record at 0.95 is published as 0.9.
    SetProgress(std::min(*record.output, kLoadingThreadShare));
}

void PreloadLevelOperation::IntegrateOnMainThread()
{
    UploadTexturesFinishedOnLoadingThread();
    if (!HasFailed())
    {
        switch (m_Kind)
        {
        case kSingleLevel:
            LoadLevel(m_LevelIndex, m_LevelPath, m_AwakeQueue);
            break;
        case kAdditiveLevel:
            LoadLevelAdditive(m_LevelPath, m_AwakeQueue);
            break;
        case kMainData:
            LoadMainData(m_LevelPath, m_AwakeQueue);
            break;
        case kAssetBundlePreload:
            break;
        }
        // Each refused object was reported as it was met; the level as a whole says so too, as it
        // may now lack what its scripts need.
        if (m_RefusedObjectCount > 0)
            ErrorString(FormatString("Level %d ('%s') was loaded without %d of its objects, each reported above.",
                                     m_LevelIndex, m_LevelPath.c_str(), m_RefusedObjectCount));
    }
    // The list and queue are emptied after a failed load too. Done is set last, so whoever sees it
    // finds the level already handed over.
    m_PreloadList.clear();
    m_AwakeQueue.ClearAll();
    SetProgress(1.0f);
    SetDone();
}

PreloadLevelOperation* QueueLevelLoad(const std::string& levelPath, const std::string& preloadPath, int levelIndex,
                                      PreloadLevelOperation::Kind kind, bool mustCompleteNextFrame)
{
    PreloadLevelOperation* operation =
        new PreloadLevelOperation(levelPath, preloadPath, levelIndex, kind, mustCompleteNextFrame);
    // The queue takes a reference of its own here, so the one returned stays the caller's to
    // release.
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

PreloadLevelOperation* LoadAssetBundleAssetAsync(AssetBundle& bundle, const std::string& name)
{
    AssetInfo info = bundle.GetMainAssetInfo();
    if (!name.empty())
    {
        const AssetBundle::range entries = bundle.GetContainerRange(name);
        if (entries.first == entries.second)
            return PreloadLevelOperation::CreateDone();
        // When several entries share the name, the first one is used.
        info = entries.first->second;
    }
    if (Object::IDToPointer(info.asset.GetInstanceID()) || info.preloadSize == 0)
        return PreloadLevelOperation::CreateDone();
    const std::vector<PPtr<Object>>& table = bundle.GetPreloadTable();
    // A bundle made in memory was never checked as a read one is.
    const int64_t end = int64_t(info.preloadIndex) + info.preloadSize;
    // The end is exclusive. With a table of 10, index 8 and size 2 end at 10 and pass, while size
    // 3 ends at 11 and loads nothing.
    if (info.preloadIndex < 0 || info.preloadSize < 0 || end > int64_t(table.size()))
        return PreloadLevelOperation::CreateDone();
    std::vector<int> list;
    for (int i = info.preloadIndex; i < info.preloadIndex + info.preloadSize; ++i)
        list.push_back(table[i].GetInstanceID());
    PreloadLevelOperation* operation =
        new PreloadLevelOperation("", "", -1, PreloadLevelOperation::kAssetBundlePreload, false);
    // The list must be in place before queueing, since the loading thread may read it once the
    // operation is released to it.
    operation->SetPreloadList(std::move(list));
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
