#pragma once
// The loading queue's operation for stored scenes: the level's objects are read on the loading
// thread and integrated on the main thread, where they replace the current level (a single
// load), join it (an additive load) or form the engine's first data ("mainData" at start-up).
// Without a level path it only preloads a list (an asset-bundle asset's dependencies).

#include <string>
#include <vector>

#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Loading/PreloadManagerOperation.h"

class AssetBundle;
class PersistentManager;
struct LoadProgress;

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    enum Kind
    {
        kSingleLevel = 0,
        kAdditiveLevel = 1,
        kMainData = 2,
        kAssetBundlePreload = 3,
    };

    PreloadLevelOperation(const std::string& levelPath, const std::string& preloadPath, int levelIndex, Kind kind,
                          bool mustCompleteNextFrame);

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(std::memory_order_acquire); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow, std::memory_order_release); }
    void RunOnLoadingThread() override;
    void IntegrateOnMainThread() override;
    bool NeedsMainThreadIntegration() override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    // A level file that could not be opened: the load finishes without changing the world.
    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }
    int GetLevelIndex() const { return m_LevelIndex; }
    void SetPreloadList(std::vector<int> instanceIDs) { m_PreloadList = std::move(instanceIDs); }

    // Already done (progress 1), never queued.
    static PreloadLevelOperation* CreateDone();

private:
    // Appends the assets listed by the shared-assets file's preload data to the preload list.
    void ReadPreloadData();
    void SelectLevelObjects(std::vector<int>& selected);
    bool IsSelected(int classID) const;
    // The loading thread's reads of the preload list and the level.
    void ReadObjects(PersistentManager& manager);
    // The loading thread's wait for the procedural materials this level brought; it advances the record.
    void WaitForLevelMaterials(LoadProgress& record);

    std::atomic<bool> m_AllowSceneActivation{true};
    std::atomic<bool> m_Failed{false};
    std::vector<int> m_PreloadList;
    int m_LevelIndex;
    std::string m_LevelPath;
    std::string m_PreloadPath;
    Kind m_Kind;
    bool m_MustCompleteNextFrame;
    LoadAwakeQueue m_AwakeQueue;
    // Written by the loading thread before the operation is done, read when it is integrated.
    int m_RefusedObjectCount = 0;
};

// Queues the load and answers it with the caller's reference.
PreloadLevelOperation* QueueLevelLoad(const std::string& levelPath, const std::string& preloadPath, int levelIndex,
                                      PreloadLevelOperation::Kind kind, bool mustCompleteNextFrame);

// Preloads what one bundle asset needs (the main asset for an empty name) on the loading thread;
// an operation that is done at once when the name is unknown, the asset is alive or its run is
// empty. The caller's reference.
PreloadLevelOperation* LoadAssetBundleAssetAsync(AssetBundle& bundle, const std::string& name);
