#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Loading/PreloadLevelOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "SubstanceSystemFixture.h"

namespace
{
// Levels read on the loading thread with the procedural system connected: the loading queue is
// the only thing that integrates, so whatever reaches the textures came through it.
class ProceduralLevelLoadTest : public SubstanceSystemTest
{
protected:
    void SetUp() override
    {
        SubstanceSystemTest::SetUp();
        ConnectProceduralMaterials();
    }
    void TearDown() override
    {
        DestroyPreloadManager();
        SubstanceSystemTest::TearDown();
    }

    // A level file of the package, a green "tile" material and its texture; nothing of it stays
    // in memory.
    void WriteLevel(int loadingBehavior)
    {
        m_Path = PathOf("level");
        SubstanceArchive* archive = MakeInFile<SubstanceArchive>(m_Path, 1);
        archive->SetPackageData(reinterpret_cast<const uint8_t*>(kPackage), strlen(kPackage));
        ProceduralTexture* texture = MakeInFile<ProceduralTexture>(m_Path, 2);
        texture->SetName("tile");
        texture->SetPackageOutputID(10);
        texture->SetFormat(1);
        ProceduralMaterial* material = MakeInFile<ProceduralMaterial>(m_Path, 3);
        material->SetName("tile");
        material->SetPrototypeName("tile");
        material->SetPackage(archive);
        material->SetFlag(kProceduralReadable, true);
        material->SetLoadingBehavior(loadingBehavior);
        material->GetTextureReferences().push_back(texture);
        material->GetInputs() = {Input("tint", 3, 0, 1, {10}, {0, 1, 0, 1}), Input("$outputsize", 8, 1, 2, {10}, {2, 2})};
        texture->SetMaterialReference(material);
        ASSERT_TRUE(WriteToDisk(m_Path, {archive, texture, material}));
        UnloadAllObjects();
        ASSERT_EQ(nullptr, Loaded());
    }

    // A level's objects are run-time objects with IDs of their own: the one material in memory.
    static ProceduralMaterial* Loaded()
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(ProceduralMaterial::kClassID, &objects, true);
        return objects.size() == 1 ? static_cast<ProceduralMaterial*>(objects[0]) : nullptr;
    }

    // Frames of the loading queue alone until the load is done; false after ten seconds.
    static bool RunLoadingFramesUntilDone(PreloadLevelOperation* load)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!load->IsDone())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            GetPreloadManager().UpdatePreloadingPerFrame();
            Thread::Sleep(0.001);
        }
        return true;
    }

    std::string m_Path;
};
}  // namespace

TEST_F(ProceduralLevelLoadTest, ALevelLoadIsDoneOnlyOnceTheLoadingQueueUploadedItsGeneratedMaterials)
{
    WriteLevel(kProceduralLoadGenerate);
    const int stamp = System().GetLoadStamp();
    PreloadLevelOperation* load = QueueLevelLoad(m_Path, "", 0, PreloadLevelOperation::kMainData, false);
    ASSERT_TRUE(RunLoadingFramesUntilDone(load));
    EXPECT_FALSE(load->HasFailed());
    EXPECT_FLOAT_EQ(1.0f, load->GetProgress());
    load->Release();

    EXPECT_EQ(stamp + 1, System().GetLoadStamp()) << "one stamp per level load";
    ProceduralMaterial* material = Loaded();
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(System().GetLoadStamp(), material->GetSystemStamp());
    EXPECT_FALSE(material->IsBroken());
    ASSERT_EQ(1u, material->GetTextures().size());
    EXPECT_EQ(ProceduralTexture::kUploadGenerated, material->GetTextures()[0]->GetUploadState())
        << "generated before the level was handed over";
    EXPECT_EQ(0xFF00FF00u, FirstPixel(material));
    EXPECT_TRUE(System().IsLoadStampDone());
    EXPECT_FALSE(System().IsMaterialQueued(material));
    EXPECT_EQ(0, m_Log.Count("Failed to retrieve substance texture data"));
}

TEST_F(ProceduralLevelLoadTest, ALevelWhoseMaterialsAreNotGeneratedOnLoadingDoesNotWaitForThem)
{
    WriteLevel(kProceduralLoadNothing);
    const int computed = System().GetComputedRequestCount();
    PreloadLevelOperation* load = QueueLevelLoad(m_Path, "", 0, PreloadLevelOperation::kMainData, false);
    ASSERT_TRUE(RunLoadingFramesUntilDone(load));
    load->Release();
    ProceduralMaterial* material = Loaded();
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(computed, System().GetComputedRequestCount());
    EXPECT_NE(ProceduralTexture::kUploadGenerated, material->GetTextures()[0]->GetUploadState());
    EXPECT_TRUE(System().IsLoadStampDone());
}

TEST_F(ProceduralLevelLoadTest, StoppingTheLoadingQueueDuringTheWaitEndsTheLoadWithNothingLeftQueued)
{
    WriteLevel(kProceduralLoadGenerate);
    PreloadLevelOperation* load = QueueLevelLoad(m_Path, "", 0, PreloadLevelOperation::kMainData, false);
    // The loading thread is started by the first frame; the material is queued once it was read.
    // That frame also integrates whatever the system has finished: the manager's lock keeps the
    // level from being read until it is over, so the material waits for a frame that never comes
    // however the threads are scheduled.
    GetPersistentManager()->Lock();
    GetPreloadManager().UpdatePreloading(false);
    GetPersistentManager()->Unlock();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (System().IsLoadStampDone() && std::chrono::steady_clock::now() < end)
        Thread::Sleep(0.001);
    ASSERT_FALSE(System().IsLoadStampDone()) << "the level's material never reached the system";
    GetPreloadManager().StopThread();
    EXPECT_FALSE(GetPreloadManager().IsThreadRunning());
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(System().IsLoadStampDone());
    ProceduralMaterial* material = Loaded();
    ASSERT_NE(nullptr, material);
    EXPECT_FALSE(System().IsMaterialQueued(material));
    load->Release();
}

// The material lists its textures while it is read on the loading thread; a texture read there in
// the same batch stays in its record, awoken (and uploaded) only when the main thread integrates it.
TEST_F(ProceduralLevelLoadTest, ATextureReadOnTheLoadingThreadIsAwokenOnlyByTheMainThreadsIntegration)
{
    WriteLevel(kProceduralLoadNothing);
    PersistentManager& manager = *GetPersistentManager();
    const int ids[] = {manager.InstanceIdForPathAndPathId(m_Path, 1), manager.InstanceIdForPathAndPathId(m_Path, 2),
                       manager.InstanceIdForPathAndPathId(m_Path, 3)};
    std::thread loading([&] { manager.LoadObjectListThreaded(ids, 3, nullptr); });
    loading.join();
    EXPECT_EQ(nullptr, Object::IDToPointer(ids[1])) << "the texture was awoken on the loading thread";
    EXPECT_EQ(nullptr, Object::IDToPointer(ids[2]));
    manager.IntegrateAllThreadLoadedObjects();
    ProceduralTexture* texture = dynamic_cast<ProceduralTexture*>(Object::IDToPointer(ids[1]));
    ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(ids[2]));
    ASSERT_NE(nullptr, texture);
    ASSERT_NE(nullptr, material);
    EXPECT_FALSE(material->IsBroken());
    ASSERT_EQ(1u, material->GetTextures().size());
    EXPECT_EQ(texture, material->GetTextures()[0]);
    EXPECT_EQ(ProceduralTexture::kUploadPlaceholder, texture->GetUploadState());
}
