#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/BundleCache.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/Testing/CacheTesting.h"

namespace
{
// Holds an exclusive lock on a file, as another process's reader or writer does.
class HeldLock
{
public:
    explicit HeldLock(const std::string& path) : m_Descriptor(open(path.c_str(), O_RDWR | O_CREAT, 0644))
    {
        if (m_Descriptor >= 0 && flock(m_Descriptor, LOCK_EX | LOCK_NB) != 0)
        {
            close(m_Descriptor);
            m_Descriptor = -1;
        }
    }
    ~HeldLock()
    {
        if (m_Descriptor >= 0)
            close(m_Descriptor);
    }
    bool IsHeld() const { return m_Descriptor >= 0; }

private:
    int m_Descriptor;
};

class BundleCacheTest : public testing::Test
{
protected:
    // An entry folder of the shared cache with a file of `bytes` bytes and a valid info.
    std::string MakeEntry(const std::string& name, int time, size_t bytes = 100)
    {
        const std::string folder = library.CacheFolder() + "/" + name;
        EXPECT_TRUE(CreateDirectoryRecursive(folder));
        const std::string data(bytes, 'x');
        EXPECT_TRUE(WriteBytesToFile(data.data(), data.size(), folder + "/CAB-data"));
        EXPECT_NE(0u, WriteCacheEntryInfo(folder, time, {"CAB-data"}));
        return folder;
    }
    void WriteInfo(const std::string& cache, const std::string& text)
    {
        ASSERT_TRUE(CreateDirectoryRecursive(library.CacheFolder(cache)));
        ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), library.CacheFolder(cache) + "/__info"));
    }
    BundleCache& ReadyCache()
    {
        BundleCache& cache = GetCachingManager().GetCurrentCache();
        cache.WaitForScan();
        return cache;
    }

    TemporaryLibrary library;
};
}  // namespace

TEST_F(BundleCacheTest, EntryFolderNamesKeyByFileNameAndVersionOnly)
{
    struct Case
    {
        const char* name;
        const char* first;
        int firstVersion;
        const char* second;
        int secondVersion;
        bool same;
    };
    const Case cases[] = {
        {"hosts differ", "http://a.example/b/Props.orvun3d", 3, "https://c.example/Props.orvun3d", 3, true},
        {"queries differ", "http://a.example/get?id=1", 0, "http://a.example/get?id=2", 0, true},
        {"versions differ", "http://a.example/Props.orvun3d", 1, "http://a.example/Props.orvun3d", 2, false},
        {"names differ", "http://a.example/Props.orvun3d", 1, "http://a.example/Crate.orvun3d", 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.same, CacheFolderName(c.first, c.firstVersion) == CacheFolderName(c.second, c.secondVersion));
    }
    // Digests by sha1sum of the texts "Props.orvun3d" and "Props.orvun3d@3".
    EXPECT_EQ("0bec6cd07ce841108598418d56e4c196388156ba", CacheFolderName("http://h/Props.orvun3d", 0));
    EXPECT_EQ("8d91f1e8f437feeb64d432056f2da896b351e632", CacheFolderName("http://h/x/Props.orvun3d?v=9", 3));
}

TEST_F(BundleCacheTest, EntryInfoReadsOnlyWhatThisFormatHolds)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"well formed", "-1\n1700000000\n1\nCAB-a\n", true},
        {"empty lines dropped", "-1\n\n1700000000\n1\n\nCAB-a\n", true},
        {"extra lines ignored", "-1\n5\n1\nCAB-a\nCAB-b\n", true},
        {"first line not negative", "1\n1700000000\n1\nCAB-a\n", false},
        {"first line zero", "0\n5\n1\nCAB-a\n", false},
        {"count zero and nothing after", "-1\n5\n0\n", false},
        {"count beyond the lines", "-1\n5\n3\nCAB-a\nCAB-b\n", false},
        {"time not a number", "-1\nsoon\n1\nCAB-a\n", false},
        {"time beyond 32 bits", "-1\n99999999999\n1\nCAB-a\n", false},
        {"count negative", "-1\n5\n-2\nCAB-a\n", false},
    };
    const std::string folder = library.Path() + "/entry";
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string text = c.text;
        ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), folder + "/__info"));
        int time = 0;
        std::vector<std::string> names;
        EXPECT_EQ(c.valid, ReadCacheEntryInfo(folder, time, &names));
    }
}

TEST_F(BundleCacheTest, CacheInfoParsesStoredTimesWithRangeChecks)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool valid;
        int expiration;
    };
    const Case cases[] = {
        {"as written", "1800000000\n1\n0\n", true, 1800000000},
        {"a negative time widened", "18446744073709551615\n1\n0\n", true, -1},
        {"format 0 has no third line", "77\n0\n", true, 77},
        {"only the time", "77\n", true, 77},
        {"format 1 without its third line", "77\n1\n", false, 0},
        {"time beyond 32 bits", "4294967296\n1\n0\n", false, 0},
        {"time with a sign", "+5\n1\n0\n", false, 0},
        {"time not a number", "later\n1\n0\n", false, 0},
        {"empty", "", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CacheInfo info;
        ASSERT_EQ(c.valid, ParseCacheInfo(c.text, info));
        if (c.valid)
        {
            EXPECT_EQ(c.expiration, info.expirationTime);
        }
    }
    // A file over 1 MiB is not one a cache wrote, whatever it starts with.
    WriteInfo("Big", "1800000000\n1\n0\n" + std::string(1024 * 1024, '\n'));
    CacheInfo info;
    EXPECT_FALSE(ReadCacheInfo(library.CacheFolder("Big"), info));
}

TEST_F(BundleCacheTest, TheScanIndexesEntriesDeletesExpiredOnesAndWritesTheInfo)
{
    const int now = CurrentCacheTime();
    const std::string unknown = MakeEntry("unknown", 0, 10);
    const std::string recent = MakeEntry("recent", now - 100, 20);
    const std::string expired = MakeEntry("expired", now - kMaxCacheExpirationDelay - 100, 30);
    // An entry whose info cannot be read has no known age: indexed at time 0.
    ASSERT_TRUE(WriteBytesToFile("junk", 4, unknown + "/__info"));
    BundleCache& cache = ReadyCache();
    EXPECT_TRUE(cache.IsReady());
    const std::vector<CacheIndexEntry> index = cache.GetIndex();
    ASSERT_EQ(2u, index.size());
    EXPECT_EQ(unknown, index[0].path);
    EXPECT_EQ(0, index[0].time);
    EXPECT_EQ(recent, index[1].path);
    EXPECT_FALSE(IsDirectory(expired)) << "an expired entry is deleted by the scan";
    EXPECT_TRUE(IsDirectory(unknown)) << "time 0 is never expired";
    EXPECT_EQ(GetFolderSize(unknown) + GetFolderSize(recent), cache.GetSpaceOccupied());
    CacheInfo info;
    ASSERT_TRUE(ReadCacheInfo(library.CacheFolder(), info));
    EXPECT_EQ(cache.GetExpirationTime(), info.expirationTime);

    // Eviction takes the entry of unknown age first.
    cache.SetMaximumDiskSpace(cache.GetSpaceOccupied());
    EXPECT_TRUE(cache.FreeSpace(5));
    EXPECT_FALSE(IsDirectory(unknown));
    EXPECT_TRUE(IsDirectory(recent));
}

TEST_F(BundleCacheTest, FreeSpaceSkipsALockedFolderAndEvictsYoungerOnes)
{
    const int now = CurrentCacheTime();
    const std::string oldest = MakeEntry("oldest", now - 30);
    const std::string middle = MakeEntry("middle", now - 20);
    const std::string newest = MakeEntry("newest", now - 10);
    BundleCache& cache = ReadyCache();
    const int64_t entry = GetFolderSize(oldest);
    cache.SetMaximumDiskSpace(cache.GetSpaceOccupied());
    HeldLock held(oldest + "/CAB-data");
    ASSERT_TRUE(held.IsHeld());
    EXPECT_TRUE(cache.FreeSpace(entry));
    EXPECT_TRUE(IsDirectory(oldest)) << "locked: not deleted";
    EXPECT_FALSE(IsDirectory(middle));
    EXPECT_TRUE(IsDirectory(newest)) << "eviction stops once there is room";
    // Everything but the locked one goes, and that is not enough.
    EXPECT_FALSE(cache.FreeSpace(cache.GetMaximumDiskSpace()));
    EXPECT_TRUE(IsDirectory(oldest));
    EXPECT_FALSE(IsDirectory(newest));
}

TEST_F(BundleCacheTest, AnExpirationDelayAboveTheLimitIsClampedLoggedAndStored)
{
    // The info is written only into a cache folder that exists.
    ASSERT_TRUE(CreateDirectoryRecursive(library.CacheFolder()));
    BundleCache& cache = ReadyCache();
    LogCapture log;
    const int before = CurrentCacheTime();
    cache.SetExpirationDelay(12960001);
    EXPECT_EQ(12960000, cache.GetExpirationDelay());
    EXPECT_EQ(1, log.Count("Cache expiration may not be higher then 12960000"));
    CacheInfo info;
    ASSERT_TRUE(ReadCacheInfo(library.CacheFolder(), info));
    EXPECT_GE(info.expirationTime, before + 12960000);
    EXPECT_LE(info.expirationTime, CurrentCacheTime() + 12960000);
    log.Clear();
    cache.SetExpirationDelay(100);
    EXPECT_EQ(100, cache.GetExpirationDelay());
    EXPECT_EQ(0, log.Count("Cache expiration may not be higher then"));
}

TEST_F(BundleCacheTest, ACachePastItsExpirationIsDeletedWhenTheListIsBuiltNotWhenUsed)
{
    const int now = CurrentCacheTime();
    WriteInfo("Old", std::to_string(now - 10) + "\n1\n0\n");
    WriteInfo("Fresh", std::to_string(now + 1000) + "\n1\n0\n");
    ASSERT_TRUE(CreateDirectoryRecursive(library.CacheFolder()));
    ASSERT_TRUE(CreateDirectoryRecursive(library.Root() + "/Temp/ABC"));
    // Opening and reading the old cache leaves it alone.
    {
        BundleCache old;
        old.Open("Old", true);
        old.WaitForScan();
        EXPECT_EQ(now - 10, old.GetExpirationTime());
    }
    EXPECT_TRUE(IsDirectory(library.CacheFolder("Old")));
    const auto& list = GetCachingManager().GetCacheList();
    std::vector<std::string> names;
    for (const auto& cache : list)
        names.push_back(cache->GetName());
    EXPECT_EQ((std::vector<std::string>{"Fresh", "Shared"}), names);
    EXPECT_FALSE(IsDirectory(library.CacheFolder("Old")));
    EXPECT_EQ(&list, &GetCachingManager().GetCacheList()) << "built once";
}

TEST_F(BundleCacheTest, StartUpRemovesWritersFoldersWhoseLockIsNotHeld)
{
    const std::string temp = library.Root() + "/Temp";
    ASSERT_TRUE(CreateDirectoryRecursive(temp + "/NOLOCK"));
    ASSERT_TRUE(CreateDirectoryRecursive(temp + "/FREE"));
    ASSERT_TRUE(CreateDirectoryRecursive(temp + "/HELD"));
    ASSERT_TRUE(WriteBytesToFile("", 0, temp + "/FREE/__lock"));
    HeldLock held(temp + "/HELD/__lock");
    ASSERT_TRUE(held.IsHeld());
    GetCachingManager();
    EXPECT_FALSE(IsDirectory(temp + "/NOLOCK"));
    EXPECT_FALSE(IsDirectory(temp + "/FREE"));
    EXPECT_TRUE(IsDirectory(temp + "/HELD"));
}

TEST_F(BundleCacheTest, CleanNamedCacheTakesOnlyOnePlainFolderName)
{
    ASSERT_TRUE(CreateDirectoryRecursive(library.Path() + "/x"));
    ASSERT_TRUE(CreateDirectoryRecursive(library.Root() + "/Temp/ABC"));
    const char* refused[] = {"../x", "..", ".", "", "a/b", "a\\b", "Temp", "/x", "Shared/.."};
    for (const char* name : refused)
    {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(CleanNamedCache(name));
        EXPECT_EQ(1, log.Count(std::string("refused the cache name '") + name + "'"));
    }
    EXPECT_TRUE(IsDirectory(library.Path() + "/x"));
    EXPECT_TRUE(IsDirectory(library.Root() + "/Temp/ABC"));

    MakeEntry("entry", CurrentCacheTime());
    {
        HeldLock held(library.CacheFolder() + "/entry/CAB-data");
        EXPECT_FALSE(CleanNamedCache("Shared")) << "locked";
    }
    EXPECT_TRUE(CleanNamedCache("Shared"));
    EXPECT_FALSE(IsDirectory(library.CacheFolder()));
}

TEST_F(BundleCacheTest, MarkAsUsedRenewsACachedEntryAndTheNoBackupMarkFollowsItsFiles)
{
    const char url[] = "http://h/Props.orvun3d";
    const std::string folder = MakeEntry(CacheFolderName(url, 2), CurrentCacheTime() - 50);
    CachingManager& caching = GetCachingManager();
    ReadyCache();
    EXPECT_TRUE(caching.IsVersionCached(url, 2));
    EXPECT_FALSE(caching.IsVersionCached(url, 3));
    EXPECT_FALSE(caching.MarkAsUsed(url, 3));
    ASSERT_TRUE(caching.MarkAsUsed(url, 2));
    int time = 0;
    ASSERT_TRUE(ReadCacheEntryInfo(folder, time, nullptr));
    EXPECT_GE(time, CurrentCacheTime() - 1);
    EXPECT_EQ(time, caching.GetCurrentCache().GetIndex().back().time);

    caching.SetNoBackupFlag(url, 2);
    // A file system without user attributes keeps the files as they are.
    if (HasNoBackupAttribute(folder + "/CAB-data"))
    {
        caching.ResetNoBackupFlag(url, 2);
        EXPECT_FALSE(HasNoBackupAttribute(folder + "/CAB-data"));
    }
}

TEST_F(BundleCacheTest, CleanEmptiesTheIndexAndTheOccupiedSpace)
{
    MakeEntry("a", CurrentCacheTime());
    BundleCache& cache = ReadyCache();
    ASSERT_GT(cache.GetSpaceOccupied(), 0);
    EXPECT_TRUE(cache.Clean());
    EXPECT_EQ(0, cache.GetSpaceOccupied());
    EXPECT_TRUE(cache.GetIndex().empty());
    EXPECT_FALSE(IsDirectory(library.CacheFolder()));
}

TEST(BundleCacheRootTest, WithoutALibraryFolderNothingIsTouched)
{
    DestroyCachingManager();
    EXPECT_EQ("", GetCacheRootPath());
    EXPECT_EQ("", GetCachePath("Shared", true));
    EXPECT_EQ("", MakeCacheTempFolder());
    EXPECT_FALSE(GetCachingManager().IsVersionCached("http://h/a", 1));
    DestroyCachingManager();
}
