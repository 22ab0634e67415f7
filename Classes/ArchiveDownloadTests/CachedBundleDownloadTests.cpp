#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Classes/LibEntryPoints.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/MainQueue.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Testing/BundleArchive.h"
#include "Runtime/Loading/Testing/LoadingFixture.h"
#include "Runtime/Loading/Testing/WWWHandle.h"
#include "Runtime/Loading/WWWCached.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Testing/LoopbackHttpServer.h"

namespace
{
// Cached bundle downloads through the shell's requests while the bundle cache is off: each turn
// of the main queue is followed by the player loop's web archive step, as in a frame.
class CachedBundleDownloadTest : public LoadingTest
{
protected:
    void RegisterClasses() override
    {
        LoadingTest::RegisterClasses();
        RegisterListedClasses<NamedObject, AssetBundle, PreloadData, DelayedCallManager>();
    }
    void SetUp() override
    {
        LoadingTest::SetUp();
        m_Delayed = CheckedObjectCast<DelayedCallManager>(
            CreateObjectFromClassId(DelayedCallManager::kClassID, 0, kMemManager, kCreateObjectDefault));
        m_Delayed->SetClock(&m_Clock);
        SetGameManager(kDelayedCallManagerSlot, m_Delayed);
        SetShellHost(&host);
        ConnectShell();
        ConnectWebArchives();
        // A crate referring to its lid, named "Crate" in a compressed bundle.
        TestAsset* crate = BundleArchive::MakeStored<TestAsset>("CAB-crate", 2);
        TestAsset* lid = BundleArchive::MakeStored<TestAsset>("CAB-crate", 3);
        crate->m_Other = lid;
        crate->m_Value = 7;
        AssetBundle* bundle = BundleArchive::MakeStored<AssetBundle>("CAB-crate", 1);
        bundle->GetPreloadTable() = {PPtr<Object>(lid)};
        AssetInfo info;
        info.preloadSize = 1;
        info.asset = PPtr<Object>(crate);
        bundle->AddAsset("Crate", info);
        bundle->SetMainAsset(info);
        const std::vector<uint8_t> archive = BundleArchive::Pack("CAB-crate", {crate, lid, bundle}, true);
        ASSERT_FALSE(archive.empty());
        LoopbackHttpServer::Reply reply;
        reply.body.assign(archive.begin(), archive.end());
        reply.contentType = "application/octet-stream";
        server.Route("/crate.orvun3d", [reply](const LoopbackHttpServer::Request&) { return reply; });
    }
    void TearDown() override
    {
        m_Delayed->ClearAll();
        SetGameManager(kDelayedCallManagerSlot, nullptr);
        DestroyObjectLocked(m_Delayed);
        DestroyPreloadManager();
        SetShellHost(nullptr);
        LoadingTest::TearDown();
    }

    bool Frames(WWW& www, int seconds = 60)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!www.IsDone() && std::chrono::steady_clock::now() < deadline)
        {
            host.GetMainQueue().RunPending();
            GetPlayerLoopServices().updateWebArchiveStreams();
            NextFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return www.IsDone();
    }
    void NextFrame()
    {
        ++m_Clock.frame;
        m_Clock.time += 1.0 / 60.0;
        m_Delayed->Update(kRunDynamicFrameRate);
    }

    class FrameClock : public DelayedCallClock
    {
    public:
        double GetCurTime() const override { return time; }
        int GetFrameCount() const override { return frame; }
        double time = 10.0;
        int frame = 1;
    };

    LoopbackHttpServer server;
    Host host;
    FrameClock m_Clock;
    DelayedCallManager* m_Delayed = nullptr;
};

void CountDone(Object*, void* userData)
{
    ++*static_cast<int*>(userData);
}
}  // namespace

TEST_F(CachedBundleDownloadTest, WithTheCacheOffTheDownloadStartsAtOnceAndItsBundleComesFromMemory)
{
    LogCapture log;
    WWWHandle www(new WWWCached(server.Url("/crate.orvun3d").c_str(), 1, 0));
    // Started by the constructor: the request arrives while no frame runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.CountRequests("/crate.orvun3d") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(1, server.CountRequests("/crate.orvun3d"));
    EXPECT_EQ(WWW::kCached, www->GetType());
    int done = 0;
    // A wait belongs to an object (a script's behaviour); one made from code stands in.
    TestAsset* waiter = static_cast<TestAsset*>(
        CreateObjectFromClassId(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    WWW::CallWhenDone(www.www, &CountDone, waiter, &done, nullptr);
    ASSERT_TRUE(Frames(*www.www));
    EXPECT_EQ(nullptr, www->GetError());
    for (int i = 0; i < 3; ++i)
    {
        host.GetMainQueue().RunPending();
        NextFrame();
    }
    EXPECT_EQ(1, done) << "the wait fires once";
    EXPECT_EQ(1, server.CountRequests("/crate.orvun3d"));
    EXPECT_TRUE(log.Contains("starting www download: " + server.Url("/crate.orvun3d")));

    AssetBundle* bundle = ExtractAssetBundle(*www.www);
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(bundle, ExtractAssetBundle(*www.www)) << "one bundle per download";
    TestAsset* crate = dynamic_cast<TestAsset*>(bundle->LoadNamed("CRATE", BundleArchive::AnyAsset()));
    ASSERT_NE(nullptr, crate);
    EXPECT_EQ(7, crate->m_Value);
    UnloadAssetBundle(*bundle, true);
}

TEST_F(CachedBundleDownloadTest, ItsDataIsReachableOnlyAsABundle)
{
    WWWHandle www(new WWWCached(server.Url("/crate.orvun3d").c_str(), 1, 0));
    ASSERT_TRUE(Frames(*www.www));
    LogCapture log;
    EXPECT_EQ(nullptr, www->GetData());
    EXPECT_EQ(0u, www->GetSize());
    EXPECT_EQ(2, log.Count("WWWCached data can only be accessed using the assetBundle property!"));
    AssetBundle* bundle = ExtractAssetBundle(*www.www);
    ASSERT_NE(nullptr, bundle);
    UnloadAssetBundle(*bundle, true);
}

TEST_F(CachedBundleDownloadTest, TheLogShowsTheAddressWithoutItsCredentials)
{
    const std::string url = "http://reader:s3cret@127.0.0.1:" + std::to_string(server.GetPort()) + "/crate.orvun3d";
    LogCapture log;
    WWWHandle www(new WWWCached(url.c_str(), 1, 0));
    EXPECT_FALSE(log.Contains("s3cret"));
    EXPECT_FALSE(log.Contains("reader"));
    EXPECT_TRUE(log.Contains("starting www download: " + server.Url("/crate.orvun3d")));
    EXPECT_EQ(server.Url("/crate.orvun3d"), www->GetUrl());
    ASSERT_TRUE(Frames(*www.www));
    EXPECT_FALSE(log.Contains("s3cret"));
    AssetBundle* bundle = ExtractAssetBundle(*www.www);
    ASSERT_NE(nullptr, bundle);
    UnloadAssetBundle(*bundle, true);
}

TEST_F(CachedBundleDownloadTest, AFailedDownloadKeepsItsErrorAndYieldsNoBundle)
{
    WWWHandle www(new WWWCached(server.Url("/status/404").c_str(), 1, 0));
    ASSERT_TRUE(Frames(*www.www));
    ASSERT_NE(nullptr, www->GetError());
    const std::string error = www->GetError();
    EXPECT_NE(std::string::npos, error.find("404")) << error;
    LogCapture log;
    EXPECT_EQ(nullptr, ExtractAssetBundle(*www.www));
    EXPECT_TRUE(log.Contains("You are trying to load data from a www stream which had the following error when "
                             "downloading.\n" +
                             error));
}

TEST_F(CachedBundleDownloadTest, NotDoneGivesNoBundleAndAPriorityReadsBack)
{
    WWWHandle www(new WWWCached(server.Url("/stall/10").c_str(), 1, 0));
    www->SetThreadPriority(0);
    EXPECT_EQ(0, www->GetThreadPriority());
    EXPECT_EQ(nullptr, ExtractAssetBundle(*www.www));
    www->Cancel();
    EXPECT_TRUE(www->IsDone());
}
