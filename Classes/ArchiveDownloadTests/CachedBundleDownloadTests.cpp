#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Classes/LibEntryPoints.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/MainQueue.h"
#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/BundleCache.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/Testing/CacheTesting.h"
#include "Runtime/Loading/WebArchiveWriter.h"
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
// Cached bundle downloads through the shell's requests and the bundle cache of a library folder
// of the test's own: each turn of the main queue is followed by the player loop's web archive
// and loading steps, as in a frame.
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
        library.Use();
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
        Serve("/crate.orvun3d", BundleArchive::Pack("CAB-crate", {crate, lid, bundle}, true));
    }
    void Serve(const std::string& path, const std::vector<uint8_t>& archive)
    {
        ASSERT_FALSE(archive.empty());
        LoopbackHttpServer::Reply reply;
        reply.body.assign(archive.begin(), archive.end());
        reply.contentType = "application/octet-stream";
        server.Route(path, [reply](const LoopbackHttpServer::Request&) { return reply; });
    }
    // Downloads the crate once into the cache and unloads its bundle again.
    void CacheCrate()
    {
        GetCachingManager().GetCurrentCache().WaitForScan();
        WWWHandle www(new WWWCached(server.Url("/crate.orvun3d").c_str(), 1, 0));
        ASSERT_TRUE(Frames(*www.www));
        AssetBundle* bundle = ExtractAssetBundle(*www.www);
        ASSERT_NE(nullptr, bundle);
        UnloadAssetBundle(*bundle, true);
        ASSERT_TRUE(GetCachingManager().IsVersionCached(server.Url("/crate.orvun3d"), 1));
    }
    std::string CrateEntry() const
    {
        return library.CacheFolder() + "/" + CacheFolderName("crate.orvun3d", 1);
    }
    int CrateValue(AssetBundle& bundle)
    {
        TestAsset* crate = dynamic_cast<TestAsset*>(bundle.LoadNamed("Crate", BundleArchive::AnyAsset()));
        return crate ? crate->m_Value : -1;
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
            GetPreloadManager().UpdatePreloadingPerFrame();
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
    TemporaryLibrary library;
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
    GetCachingManager().SetEnabled(false);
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
    GetCachingManager().SetEnabled(false);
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

TEST_F(CachedBundleDownloadTest, ASecondRequestForACachedVersionMakesNoRequest)
{
    LogCapture log;
    CacheCrate();
    EXPECT_EQ(1, server.CountRequests("/crate.orvun3d"));
    EXPECT_EQ(1, log.Count(server.Url("/crate.orvun3d") + " cached to " + CrateEntry()));
    EXPECT_EQ(1, log.Count("loading from cache: " + server.Url("/crate.orvun3d")));
    log.Clear();
    WWWHandle www(new WWWCached(server.Url("/crate.orvun3d").c_str(), 1, 0));
    ASSERT_TRUE(Frames(*www.www));
    EXPECT_EQ(1.0f, www->GetProgress());
    AssetBundle* bundle = ExtractAssetBundle(*www.www);
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(7, CrateValue(*bundle));
    EXPECT_EQ(1, server.CountRequests("/crate.orvun3d"));
    EXPECT_EQ(1, log.Count("loading from cache: " + server.Url("/crate.orvun3d")));
    EXPECT_EQ(0, log.Count("starting www download"));
    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(GetPersistentManager()->IsFileOpen("CAB-crate")) << "the bundle closes its cached files";

    // Another version is another entry.
    WWWHandle other(new WWWCached(server.Url("/crate.orvun3d").c_str(), 2, 0));
    ASSERT_TRUE(Frames(*other.www));
    EXPECT_EQ(2, server.CountRequests("/crate.orvun3d"));
    AssetBundle* second = ExtractAssetBundle(*other.www);
    ASSERT_NE(nullptr, second);
    UnloadAssetBundle(*second, true);
}

TEST_F(CachedBundleDownloadTest, ALoginInTheAddressIsNotPrintedWhenLoadingFromCache)
{
    CacheCrate();
    const std::string url = "http://reader:s3cret@127.0.0.1:" + std::to_string(server.GetPort()) + "/crate.orvun3d";
    LogCapture log;
    WWWHandle www(new WWWCached(url.c_str(), 1, 0));
    ASSERT_TRUE(Frames(*www.www));
    EXPECT_EQ(1, log.Count("loading from cache: " + server.Url("/crate.orvun3d")));
    EXPECT_FALSE(log.Contains("s3cret"));
    AssetBundle* bundle = ExtractAssetBundle(*www.www);
    ASSERT_NE(nullptr, bundle);
    UnloadAssetBundle(*bundle, true);
}

TEST_F(CachedBundleDownloadTest, ACachedEntryWithAWrongCRCIsDeletedReportedAndDownloadedAgain)
{
    CacheCrate();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(bytes, CrateEntry() + "/CAB-crate"));
    const uint32_t crc = uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                        uInt(bytes.size())));
    // Damaged on disk: one byte flipped.
    bytes[bytes.size() / 2] ^= 0x5a;
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), CrateEntry() + "/CAB-crate"));
    LogCapture log;
    WWWHandle www(new WWWCached(server.Url("/crate.orvun3d").c_str(), 1, crc));
    ASSERT_TRUE(Frames(*www.www));
    EXPECT_EQ(1, log.Count("CRC Mismatch. Expected"));
    EXPECT_EQ(2, server.CountRequests("/crate.orvun3d")) << "downloaded again";
    AssetBundle* bundle = ExtractAssetBundle(*www.www);
    ASSERT_NE(nullptr, bundle) << (www->GetError() ? www->GetError() : "");
    EXPECT_EQ(7, CrateValue(*bundle));
    UnloadAssetBundle(*bundle, true);
    std::string again;
    ASSERT_TRUE(ReadWholeFile(again, CrateEntry() + "/CAB-crate"));
    EXPECT_NE(bytes, again) << "the damaged entry was replaced";
}

TEST_F(CachedBundleDownloadTest, AFullCacheKeepsTheDownloadInMemoryWithoutASecondRequest)
{
    GetCachingManager().GetCurrentCache().WaitForScan();
    GetCachingManager().GetCurrentCache().SetMaximumDiskSpace(100);
    LogCapture log;
    WWWHandle www(new WWWCached(server.Url("/crate.orvun3d").c_str(), 1, 0));
    ASSERT_TRUE(Frames(*www.www));
    EXPECT_EQ(1, log.Count("Not enough space in cache to write file."));
    AssetBundle* bundle = ExtractAssetBundle(*www.www);
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(7, CrateValue(*bundle));
    EXPECT_EQ(1, server.CountRequests("/crate.orvun3d"));
    EXPECT_FALSE(IsDirectory(CrateEntry()));
    UnloadAssetBundle(*bundle, true);
}

TEST_F(CachedBundleDownloadTest, AWriteFailingLateStartsOneUncachedDownload)
{
    // The second file names a folder the writer does not have: it cannot be created there.
    TestAsset* extra = BundleArchive::MakeStored<TestAsset>("sub/CAB-extra", 1);
    const std::vector<uint8_t> extraBytes = BundleArchive::WriteStored("sub/CAB-extra", {extra});
    TestAsset* asset = BundleArchive::MakeStored<TestAsset>("CAB-late", 2);
    asset->m_Value = 11;
    // Large enough that the failing file starts after the stream's first buffer.
    asset->m_Values.assign(100000, 1);
    AssetBundle* made = BundleArchive::MakeStored<AssetBundle>("CAB-late", 1);
    AssetInfo info;
    info.asset = PPtr<Object>(asset);
    made->AddAsset("Late", info);
    const std::vector<uint8_t> bundleBytes = BundleArchive::WriteStored("CAB-late", {asset, made});
    WebArchiveLayout layout;
    layout.compressed = false;
    layout.files = {{"CAB-late", bundleBytes}, {"sub/CAB-extra", extraBytes}};
    std::vector<uint8_t> archive;
    std::string reason;
    ASSERT_TRUE(WriteWebArchive(layout, archive, reason)) << reason;
    Serve("/late.orvun3d", archive);
    GetCachingManager().GetCurrentCache().WaitForScan();

    LogCapture log;
    WWWHandle www(new WWWCached(server.Url("/late.orvun3d").c_str(), 1, 0));
    ASSERT_TRUE(Frames(*www.www));
    EXPECT_EQ(1, log.Count("Couldn't write to cache file!"));
    EXPECT_EQ(2, server.CountRequests("/late.orvun3d"));
    AssetBundle* bundle = ExtractAssetBundle(*www.www);
    ASSERT_NE(nullptr, bundle) << (www->GetError() ? www->GetError() : "");
    TestAsset* late = dynamic_cast<TestAsset*>(bundle->LoadNamed("Late", BundleArchive::AnyAsset()));
    ASSERT_NE(nullptr, late);
    EXPECT_EQ(11, late->m_Value);
    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(GetCachingManager().IsVersionCached(server.Url("/late.orvun3d"), 1));
}

TEST_F(CachedBundleDownloadTest, CancelDuringACacheLoadUnloadsTheBundleItProduced)
{
    CacheCrate();
    WWWHandle www(new WWWCached(server.Url("/crate.orvun3d").c_str(), 1, 0));
    www->Cancel();
    EXPECT_TRUE(www->IsDone());
    EXPECT_FALSE(GetPersistentManager()->IsFileOpen("CAB-crate"));
    EXPECT_EQ(1, server.CountRequests("/crate.orvun3d"));
}

TEST_F(CachedBundleDownloadTest, AnIncompatibleCachedBundleYieldsNullAndIsUnloaded)
{
    TestAsset* asset = BundleArchive::MakeStored<TestAsset>("CAB-old", 2);
    AssetBundle* old = BundleArchive::MakeStored<AssetBundle>("CAB-old", 1);
    AssetInfo info;
    info.asset = PPtr<Object>(asset);
    old->AddAsset("Old", info);
    // Built for a runtime older than this one.
    old->SetRuntimeCompatibility(0);
    Serve("/old.orvun3d", BundleArchive::Pack("CAB-old", {asset, old}, false));
    GetCachingManager().GetCurrentCache().WaitForScan();
    LogCapture log;
    WWWHandle www(new WWWCached(server.Url("/old.orvun3d").c_str(), 1, 0));
    ASSERT_TRUE(Frames(*www.www));
    EXPECT_EQ(nullptr, ExtractAssetBundle(*www.www));
    ASSERT_NE(nullptr, www->GetError());
    EXPECT_NE(std::string::npos, std::string(www->GetError()).find("not compatible with this newer version"));
    EXPECT_FALSE(GetPersistentManager()->IsFileOpen("CAB-old"));
}

TEST_F(CachedBundleDownloadTest, ABundleBehindAPreloadListIsFoundAtPathIDTwo)
{
    Serve("/two.orvun3d", BundleArchive::PackTwoAssets("CAB-two", true, true));
    GetCachingManager().GetCurrentCache().WaitForScan();
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        WWWHandle www(new WWWCached(server.Url("/two.orvun3d").c_str(), 1, 0));
        ASSERT_TRUE(Frames(*www.www));
        AssetBundle* bundle = ExtractAssetBundle(*www.www);
        ASSERT_NE(nullptr, bundle);
        EXPECT_NE(nullptr, bundle->LoadNamed("First", BundleArchive::AnyAsset()));
        UnloadAssetBundle(*bundle, true);
    }
    EXPECT_EQ(1, server.CountRequests("/two.orvun3d"));
}

TEST_F(CachedBundleDownloadTest, FilesRegisteredBeforeAFailedCacheLoadAreClosedAgain)
{
    CacheCrate();
    // The entry lists a second file that is not there.
    ASSERT_NE(0u, WriteCacheEntryInfo(CrateEntry(), CurrentCacheTime(), {"CAB-crate", "CAB-gone"}));
    WWWHandle www(new WWWCached(server.Url("/crate.orvun3d").c_str(), 1, 0));
    ASSERT_TRUE(Frames(*www.www));
    EXPECT_EQ(2, server.CountRequests("/crate.orvun3d")) << "the failed entry is downloaded again";
    AssetBundle* bundle = ExtractAssetBundle(*www.www);
    ASSERT_NE(nullptr, bundle) << "no clash with the files the failed load had registered";
    UnloadAssetBundle(*bundle, true);
}

TEST_F(CachedBundleDownloadTest, AnInfoNamingAFileOutsideItsEntryIsNotFollowed)
{
    CacheCrate();
    // A copy of the bundle file outside the entry, which a damaged info names.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(bytes, CrateEntry() + "/CAB-crate"));
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), library.CacheFolder() + "/CAB-outside"));
    ASSERT_NE(0u, WriteCacheEntryInfo(CrateEntry(), CurrentCacheTime(), {"../CAB-outside"}));
    WWWHandle www(new WWWCached(server.Url("/crate.orvun3d").c_str(), 1, 0));
    ASSERT_TRUE(Frames(*www.www));
    EXPECT_FALSE(GetPersistentManager()->IsFileOpen("../CAB-outside"));
    EXPECT_EQ(2, server.CountRequests("/crate.orvun3d")) << "the entry is downloaded again";
    AssetBundle* bundle = ExtractAssetBundle(*www.www);
    ASSERT_NE(nullptr, bundle);
    UnloadAssetBundle(*bundle, true);
}
