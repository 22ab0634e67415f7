/*
 * Checks asset bundles from creation to unloading: which archives are accepted, what a lookup by
 * name finds, which objects a load brings in, and what stays registered after an unload or a
 * refusal. The fixture writes a serialized file with a few objects and a bundle naming them, then
 * packs it into an archive, handed over as a decoded stream or a file on disk. Writing destroys
 * the objects in memory, so tests prepare archives before loading anything they keep. Bundles
 * share one file name by default, so one must be unloaded before the next can open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/AssetBundleCreation.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadLevelOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Testing/LoadingFixture.h"
#include "Runtime/Loading/Testing/WebArchiveTesting.h"
#include "Runtime/Loading/WebArchiveStream.h"
#include "Runtime/Objects/ClassRegistration.h"

namespace
{
// Objects of a class and its subclasses; no game objects here.
class ClassFilter : public AssetTypeFilter
{
public:
    // Class ID 0 is the root of the class tree here, so ClassFilter(0) accepts an object of
    // whatever class.
    explicit ClassFilter(int classID) : m_ClassID(classID) {}
    bool Matches(Object& object) const override { return object.IsDerivedFrom(m_ClassID); }
    Object* FindComponent(Object&) const override { return nullptr; }

private:
    int m_ClassID;
};

// What a test varies in the stored file. The defaults give a bundle that loads with the checks on,
// so a test changes just the part it is about.
struct BundleShape
{
    std::string fileName = "CAB-props";
    bool preloadData = false;  // a preload list at path ID 1, the bundle at 2
    bool bundleObject = true;
    UInt32 runtimeCompatibility = 1;
    SInt32 crateRunStart = 0;  // the "Crate" entry's run
    // The preload table holds one entry, the lid, so start 0 with size 1 covers it exactly; other
    // values let a test point outside the table.
    SInt32 crateRunSize = 1;
};

// Keeps the streams alive for the whole test and remembers the instance IDs of the stored objects,
// so that a test can ask whether an object is in memory without holding a pointer to it.
class AssetBundleTest : public LoadingTest
{
protected:
    void RegisterClasses() override
    {
        LoadingTest::RegisterClasses();
        RegisterListedClasses<NamedObject, AssetBundle, PreloadData>();
    }
    void TearDown() override
    {
        // Gives back the reference that MakeStream took on each stream. The preload manager goes
        // next, while what the base fixture set up still exists, and the base's own teardown comes
        // last.
        for (WebArchiveStream* stream : m_Streams)
            stream->Release();
        DestroyPreloadManager();
        LoadingTest::TearDown();
    }

    // One stored file: the crate (value 7) referencing its lid (value 8), a user asset and a
    // second asset both named "Dup" (the user first), and the bundle naming them.
    dynamic_array<UInt8> WriteBundleFile(const BundleShape& shape)
    {
        const std::string& path = shape.fileName;
        const int bundlePathID = shape.preloadData ? 2 : 1;
        TestAsset* crate = MakeAsset(path, 10, 7);
        TestAsset* lid = MakeAsset(path, 11, 8);
        // The lid is reached through this reference and through the preload table, but it gets no
        // name in the bundle, so lookups by name and by type do not list it.
        crate->m_Other = lid;
        TestAssetUser* user = Make<TestAssetUser>(path, 12);
        TestAsset* dupAsset = MakeAsset(path, 13, 9);
        std::vector<Object*> objects = {crate, lid, user, dupAsset};
        // The pointers die with UnloadAllObjects below, so the IDs are noted now. The first bundle
        // loaded from these bytes gives its objects the same IDs, which is how a test sees whether
        // the lid has been read.
        m_CrateID = crate->GetInstanceID();
        m_LidID = lid->GetInstanceID();
        m_UserID = user->GetInstanceID();
        m_DupID = dupAsset->GetInstanceID();
        if (shape.preloadData)
            objects.push_back(Make<PreloadData>(path, 1));
        if (shape.bundleObject)
        {
            AssetBundle* bundle = Make<AssetBundle>(path, bundlePathID);
            bundle->SetName("props");
            bundle->GetPreloadTable() = {PPtr<Object>(lid)};
            AssetInfo crateInfo;
            crateInfo.preloadIndex = shape.crateRunStart;
            crateInfo.preloadSize = shape.crateRunSize;
            crateInfo.asset = PPtr<Object>(crate);
            bundle->AddAsset("Crate", crateInfo);
            // This entry and the next keep the default run, which the tests count on being empty:
            // loading "Dup" brings in nothing from the preload table.
            AssetInfo userInfo;
            userInfo.asset = PPtr<Object>(user);
            bundle->AddAsset("Dup", userInfo);
            AssetInfo dupInfo;
            dupInfo.asset = PPtr<Object>(dupAsset);
            bundle->AddAsset("dup", dupInfo);
            // The main asset is a copy of the crate's entry, run included, and not a reference to
            // the entry in the container.
            bundle->SetMainAsset(crateInfo);
            bundle->SetRuntimeCompatibility(shape.runtimeCompatibility);
            objects.push_back(bundle);
        }
        dynamic_array<UInt8> bytes;
        EXPECT_TRUE(WriteToMemory(path, objects, bytes));
        // Leaves only the bytes, so a later load has to read the objects from the archive and
        // cannot find them still in memory. It also destroys whatever a test had loaded before
        // this call.
        UnloadAllObjects();
        return bytes;
    }

    // The files packed into an archive, fed to a stream, decoded.
    WebArchiveStream* MakeStream(const std::vector<WebArchiveFile>& files, bool compressed)
    {
        WebArchiveLayout layout;
        layout.compressed = compressed;
        layout.files = files;
        const std::vector<uint8_t> archive = WebArchiveTesting::Write(layout);
        WebArchiveStream* stream = new WebArchiveStream("", 0, 0);
        // This reference belongs to the fixture and lasts until TearDown, so a test can use the
        // raw pointer freely, even after a refused load.
        stream->Retain();
        stream->Feed(archive.data(), archive.size(), true);
        stream->WaitAndUpdate();
        m_Streams.push_back(stream);
        return stream;
    }
    WebArchiveStream* StreamOf(const BundleShape& shape, bool compressed = true)
    {
        const dynamic_array<UInt8> bytes = WriteBundleFile(shape);
        return MakeStream({{shape.fileName, std::vector<uint8_t>(bytes.begin(), bytes.end())}}, compressed);
    }

    // The stored archive of the bundle, as a file.
    std::string BundleFileOf(const BundleShape& shape)
    {
        // The archive is written uncompressed because a bundle opened from disk must carry the
        // stored signature; the compressed one is refused, as the damaged files below show.
        const dynamic_array<UInt8> bytes = WriteBundleFile(shape);
        WebArchiveLayout layout;
        layout.compressed = false;
        layout.files = {{shape.fileName, std::vector<uint8_t>(bytes.begin(), bytes.end())}};
        const std::string path = PathOf(shape.fileName + ".orvun3d");
        WriteBytes(path, WebArchiveTesting::Write(layout));
        return path;
    }

    // One reference is held for each entry, so a stream must be added once only.
    std::vector<WebArchiveStream*> m_Streams;
    int m_CrateID = 0;
    int m_LidID = 0;
    int m_UserID = 0;
    int m_DupID = 0;
};

// Runs the same lookups on a compressed and a stored archive, since the form of the archive must
// make no difference once the stream has decoded it.
TEST_F(AssetBundleTest, LoadsByNameInAnyCaseWithTheAssetsRun)
{
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed archive" : "stored archive");
        AssetBundle* bundle = AssetBundle::CreateFromArchive(StreamOf(BundleShape(), compressed), "props", true);
        ASSERT_NE(nullptr, bundle);
        EXPECT_TRUE(bundle->Contains("CRATE"));
        // The whole name has to match; the beginning of a name is not enough.
        EXPECT_FALSE(bundle->Contains("crat"));
        Object* crate = bundle->LoadNamed("cRaTe", ClassFilter(TestAsset::kClassID));
        ASSERT_NE(nullptr, crate);
        EXPECT_EQ(7, static_cast<TestAsset*>(crate)->m_Value);
        // The run loaded the lid along with the crate.
        EXPECT_NE(nullptr, Object::IDToPointer(static_cast<TestAsset*>(crate)->m_Other.GetInstanceID()));
        EXPECT_EQ(nullptr, bundle->LoadNamed("missing", ClassFilter(0)));
        // Closes "CAB-props" before the next round, whose archive holds a file of the same name
        // and would otherwise be refused as a clash.
        UnloadAssetBundle(*bundle, true);
    }
}

// The lid serves as the probe: no name leads to it, so it appears in memory only when the crate's
// run is read. Each round therefore has to start and end without it.
TEST_F(AssetBundleTest, AnAsynchronousLoadPreloadsTheRunOnTheLoadingThreadUnlessTheAssetIsAlive)
{
    AssetBundle* bundle = AssetBundle::CreateFromArchive(StreamOf(BundleShape()), "props", true);
    ASSERT_NE(nullptr, bundle);
    struct Case
    {
        const char* name;
        bool queued;
    };
    // The crate's run holds the lid; "Dup" has an empty run; "missing" has no entry.
    for (const Case& c : {Case{"CRATE", true}, Case{"dup", false}, Case{"missing", false}, Case{"", true}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nullptr, Object::IDToPointer(m_LidID));
        PreloadLevelOperation* operation = LoadAssetBundleAssetAsync(*bundle, c.name);
        ASSERT_NE(nullptr, operation);
        // An operation with nothing to read is finished when it is returned; a queued one is not,
        // and needs the loop below to bring it to its end.
        EXPECT_EQ(!c.queued, operation->IsDone());
        // UpdatePreloading has to be called from here, because the operation does not become done
        // by the loading thread's work alone.
        while (!operation->IsDone())
            GetPreloadManager().UpdatePreloading(true);
        EXPECT_EQ(1.0f, operation->GetProgress());
        EXPECT_EQ(c.queued, Object::IDToPointer(m_LidID) != nullptr) << "the run was read";
        operation->Release();
        if (Object* lid = Object::IDToPointer(m_LidID))
            DestroyObjectLocked(lid);
    }
    // The asset is alive: nothing to queue.
    ASSERT_NE(nullptr, bundle->LoadNamed("crate", ClassFilter(0)));
    // Loading the crate brought in the lid through its run. With the lid gone and the crate still
    // alive, a second reading of the run would show as the lid coming back.
    if (Object* lid = Object::IDToPointer(m_LidID))
        DestroyObjectLocked(lid);
    PreloadLevelOperation* loaded = LoadAssetBundleAssetAsync(*bundle, "Crate");
    EXPECT_TRUE(loaded->IsDone());
    EXPECT_EQ(nullptr, Object::IDToPointer(m_LidID));
    loaded->Release();
    UnloadAssetBundle(*bundle, true);
}

// Made here by hand: the content tool refuses a description that gives a name twice.
TEST_F(AssetBundleTest, ANameStoredTwiceGivesItsFirstEntryOfTheType)
{
    AssetBundle* bundle = AssetBundle::CreateFromArchive(StreamOf(BundleShape()), "props", true);
    ASSERT_NE(nullptr, bundle);
    // The first entry under this name is the user asset, which the filter turns down, so the
    // search has to go on to the second entry, the asset with value 9.
    Object* asset = bundle->LoadNamed("DUP", ClassFilter(TestAsset::kClassID));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(9, static_cast<TestAsset*>(asset)->m_Value);
    // With no limit on the class the first entry wins, and that is the user asset because it was
    // added first.
    Object* any = bundle->LoadNamed("dup", ClassFilter(0));
    ASSERT_NE(nullptr, any);
    EXPECT_EQ(TestAssetUser::kClassID, any->GetClassID());
    std::vector<Object*> all;
    bundle->LoadAllOfType(ClassFilter(TestAsset::kClassID), all);
    // The two are the crate and the second "Dup". The lid is a TestAsset too, but no entry names
    // it, and the user asset is of another class.
    EXPECT_EQ(2u, all.size());
    EXPECT_EQ(7, static_cast<TestAsset*>(bundle->GetMainAsset())->m_Value);
    UnloadAssetBundle(*bundle, true);
}

// With a preload list at path ID 1 the bundle sits at 2, so a loader that took the first object of
// the file for the bundle would fail here.
TEST_F(AssetBundleTest, TheBundleBehindAPreloadListIsFound)
{
    BundleShape shape;
    shape.preloadData = true;
    AssetBundle* bundle = AssetBundle::CreateFromArchive(StreamOf(shape), "props", true);
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(Manager().InstanceIdForPathAndPathId(shape.fileName, 2), bundle->GetInstanceID());
    EXPECT_TRUE(bundle->Contains("crate"));
    UnloadAssetBundle(*bundle, true);
}

// The last argument of CreateFromArchive turns the checks on. With them off, a file without a
// bundle object still gives a bundle, though one without names; with them on, a missing object and
// a missing mark are refused with the same message.
TEST_F(AssetBundleTest, WithoutABundleObjectOrRuntimeMarkTheCheckRefuses)
{
    const char kNewer[] = "is not compatible with this newer version of the Orvun runtime";
    {
        SCOPED_TRACE("no bundle object, checks off: an empty bundle");
        BundleShape shape;
        shape.bundleObject = false;
        AssetBundle* bundle = AssetBundle::CreateFromArchive(StreamOf(shape), "props", false);
        ASSERT_NE(nullptr, bundle);
        EXPECT_LT(bundle->GetInstanceID(), 0);
        EXPECT_FALSE(bundle->Contains("crate"));
        UnloadAssetBundle(*bundle, true);
    }
    for (bool bundleObject : {false, true})
    {
        SCOPED_TRACE(bundleObject ? "stored without the runtime mark" : "no bundle object, checks on");
        BundleShape shape;
        shape.bundleObject = bundleObject;
        // This value reaches the file only when a bundle object is stored. In the other round
        // there is no object to hold a mark at all.
        shape.runtimeCompatibility = 0;
        WebArchiveStream* stream = StreamOf(shape);
        // Capture starts after the stream is made, so the log holds what the load reports and
        // nothing from writing the fixture.
        LogCapture log;
        EXPECT_EQ(nullptr, AssetBundle::CreateFromArchive(stream, "props", true));
        EXPECT_TRUE(log.Contains(std::string("The asset bundle 'props' could not be loaded because it ") + kNewer));
        // Nothing of it stays registered.
        EXPECT_FALSE(Manager().IsFileOpen(shape.fileName));
    }
}

TEST_F(AssetBundleTest, UnloadingKeepsOrDestroysTheLoadedObjects)
{
    // Written before anything is loaded: writing a fixture unloads every object.
    WebArchiveStream* copy = StreamOf(BundleShape());
    AssetBundle* bundle = AssetBundle::CreateFromArchive(StreamOf(BundleShape()), "props", true);
    ASSERT_NE(nullptr, bundle);
    Object* crate = bundle->LoadNamed("crate", ClassFilter(0));
    ASSERT_NE(nullptr, crate);
    const int firstID = crate->GetInstanceID();
    // False closes the bundle's file but leaves the objects loaded from it; true, used further
    // down, destroys them as well.
    UnloadAssetBundle(*bundle, false);
    EXPECT_EQ(crate, Object::IDToPointer(firstID));
    EXPECT_FALSE(Manager().IsFileOpen("CAB-props"));

    // A new copy of the bundle gives the stored object a new instance ID.
    AssetBundle* again = AssetBundle::CreateFromArchive(copy, "props", true);
    ASSERT_NE(nullptr, again);
    Object* crateAgain = again->LoadNamed("crate", ClassFilter(0));
    ASSERT_NE(nullptr, crateAgain);
    const int secondID = crateAgain->GetInstanceID();
    // The first crate still holds its ID, so the second copy cannot take it over: the two must be
    // able to live side by side.
    EXPECT_NE(firstID, secondID);
    UnloadAssetBundle(*again, true);
    EXPECT_EQ(nullptr, Object::IDToPointer(secondID));
    // Unloading the second copy destroys its own objects only. The first crate came from a bundle
    // that is already gone, so it stays.
    EXPECT_EQ(crate, Object::IDToPointer(firstID));
}

TEST_F(AssetBundleTest, ABundleWithoutFileSourceSaysItIsUnloaded)
{
    BundleShape shape;
    shape.bundleObject = false;
    AssetBundle* bundle = AssetBundle::CreateFromArchive(StreamOf(shape), "props", false);
    ASSERT_NE(nullptr, bundle);
    // Created directly and not through an archive, so there is no file behind it to close.
    AssetBundle* loose = static_cast<AssetBundle*>(
        CreateObjectFromClassId(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const int looseID = loose->GetInstanceID();
    LogCapture log;
    UnloadAssetBundle(*loose, true);
    EXPECT_TRUE(log.Contains("Resource file has already been unloaded."));
    // The refusal comes before anything is destroyed, even with true passed, so the object is
    // still there and the test has to destroy it by itself.
    EXPECT_EQ(loose, Object::IDToPointer(looseID));
    DestroyObjectLocked(loose);
    UnloadAssetBundle(*bundle, true);
}

// A bad run does not make the bundle unusable: the load reports it, sets its size to 0 and goes
// on, so the asset can still be loaded, just without its preload entries.
TEST_F(AssetBundleTest, RunsOutsideThePreloadTableAreEmptiedOnLoad)
{
    struct Case
    {
        const char* name;
        SInt32 start;
        // The table has one entry. Start 1 with size 1 would end at 2, past it. In the overflowing
        // case 1 + 0x7FFFFFFF does not fit in 32 signed bits, and a wrapped sum would be negative
        // and pass a plain comparison with the table's size.
        SInt32 size;
    } cases[] = {{"negative start", -1, 1}, {"past the end", 1, 1}, {"negative size", 0, -1},
                 {"overflowing", 1, 0x7FFFFFFF}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BundleShape shape;
        shape.crateRunStart = c.start;
        shape.crateRunSize = c.size;
        WebArchiveStream* stream = StreamOf(shape);
        LogCapture log;
        AssetBundle* bundle = AssetBundle::CreateFromArchive(stream, "props", true);
        ASSERT_NE(nullptr, bundle);
        EXPECT_TRUE(log.Contains("The asset bundle 'props' names preload entries"));
        EXPECT_TRUE(log.Contains("of 'crate' outside its 1"));
        const AssetBundle::range crate = bundle->GetContainerRange("crate");
        // Makes sure the entry itself was kept, and that the next line does not read through an
        // empty range.
        ASSERT_NE(crate.first, crate.second);
        EXPECT_EQ(0, crate.first->second.preloadSize);
        EXPECT_NE(nullptr, bundle->LoadNamed("crate", ClassFilter(0)));
        UnloadAssetBundle(*bundle, true);
    }
}

TEST_F(AssetBundleTest, ArchiveFileNamesMustMarkABundle)
{
    // The same bytes serve under several file names below, so that the names alone decide the
    // outcome and not the contents.
    const dynamic_array<UInt8> bytes = WriteBundleFile(BundleShape());
    const std::vector<uint8_t> file(bytes.begin(), bytes.end());
    {
        SCOPED_TRACE("second name marks a player build");
        // The bundle file's objects are stored under "CAB-props"; here the first file is another.
        AssetBundle* bundle =
            AssetBundle::CreateFromArchive(MakeStream({{"level0", file}, {"BuildPlayer-x", file}}, true), "x", false);
        ASSERT_NE(nullptr, bundle);
        UnloadAssetBundle(*bundle, true);
    }
    {
        SCOPED_TRACE("no marking name");
        LogCapture log;
        EXPECT_EQ(nullptr, AssetBundle::CreateFromArchive(MakeStream({{"props", file}}, true), "x", true));
        // The contents are a sound bundle file, so this message can come only from the name, which
        // lacks the mark.
        EXPECT_TRUE(log.Contains("The orvun3d file is not a valid asset bundle."));
        EXPECT_FALSE(Manager().IsFileOpen("props"));
    }
}

TEST_F(AssetBundleTest, AStreamGivesOneBundleAndClashesAreRefused)
{
    // The file and both streams are made before the bundle is opened, because writing each of them
    // unloads every object.
    const std::string path = BundleFileOf(BundleShape());
    WebArchiveStream* copy = StreamOf(BundleShape());
    WebArchiveStream* stream = StreamOf(BundleShape());
    AssetBundle* bundle = AssetBundle::CreateFromArchive(stream, "props", true);
    ASSERT_NE(nullptr, bundle);
    // Asking again with the same stream gives back the bundle it already made. A clash arises only
    // when another stream or file brings a file name that is in use.
    EXPECT_EQ(bundle, AssetBundle::CreateFromArchive(stream, "props", true));

    LogCapture log;
    EXPECT_EQ(nullptr, AssetBundle::CreateFromArchive(copy, "copy", true));
    EXPECT_TRUE(log.Contains("The asset bundle 'copy' can't be loaded because another asset bundle with the same "
                             "files are already loaded"));
    // The message for an archive in memory ends without a full stop and the one for a file on disk
    // ends with one; this check tells the two texts apart.
    EXPECT_FALSE(log.Contains("already loaded."));
    // Without this the next check could be met by a message from the load in memory.
    log.Clear();
    EXPECT_EQ(nullptr, CreateBundleFromFile(path));
    EXPECT_TRUE(log.Contains("The asset bundle '" + path +
                             "' can't be loaded because another asset bundle with the same files are already loaded."));
    // The first bundle still works.
    EXPECT_NE(nullptr, bundle->LoadNamed("crate", ClassFilter(0)));
    UnloadAssetBundle(*bundle, true);
}

// Goes through the path on disk instead of a stream, then opens the same file a second time to
// show that unloading let go of it.
TEST_F(AssetBundleTest, ABundleFileLoadsFromDisk)
{
    AssetBundle* bundle = CreateBundleFromFile(BundleFileOf(BundleShape()));
    ASSERT_NE(nullptr, bundle);
    ASSERT_NE(nullptr, bundle->GetFileEntries());
    EXPECT_EQ("CAB-props", bundle->GetFileEntries()->at(0).name);
    Object* crate = bundle->LoadNamed("Crate", ClassFilter(TestAsset::kClassID));
    ASSERT_NE(nullptr, crate);
    EXPECT_EQ(7, static_cast<TestAsset*>(crate)->m_Value);
    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(Manager().IsFileOpen("CAB-props"));
    // Unloaded, it loads again.
    AssetBundle* again = CreateBundleFromFile(PathOf("CAB-props.orvun3d"));
    ASSERT_NE(nullptr, again);
    UnloadAssetBundle(*again, true);
}

// The stored archive again, its two version texts 10 bytes in all: every later field moves.
std::vector<uint8_t> WithShortVersionTexts(const std::vector<uint8_t>& archive)
{
    // The signature's eight letters and their zero take 9 bytes and the number after them 4, so
    // the first text starts at byte 13.
    const size_t textStart = 9 + 4;
    const size_t firstEnd = textStart + strlen(reinterpret_cast<const char*>(&archive[textStart])) + 1;
    const size_t secondEnd = firstEnd + strlen(reinterpret_cast<const char*>(&archive[firstEnd])) + 1;
    std::vector<uint8_t> out(archive.begin(), archive.begin() + textStart);
    for (const char* text : {"3.x", "4.3.1"})
        out.insert(out.end(), text, text + strlen(text) + 1);
    // If the old texts took 18 bytes with their zeros, the new ones, at 4 + 6 = 10, move
    // everything behind them forward by 8.
    const size_t shift = (secondEnd - textStart) - (out.size() - textStart);
    out.insert(out.end(), archive.begin() + secondEnd, archive.end());
    auto adjust = [&](size_t at) {
        uint32_t value = uint32_t(out[at]) << 24 | uint32_t(out[at + 1]) << 16 | uint32_t(out[at + 2]) << 8 | out[at + 3];
        value -= uint32_t(shift);
        for (int i = 0; i < 4; ++i)
            out[at + i] = uint8_t(value >> (24 - 8 * i));
    };
    // Found by going back from the end by the length of the copied tail, then past one 4-byte
    // field. With the new texts the tail starts at 13 + 10 = 23, which puts the header size at 27.
    const size_t headerSizeAt = out.size() - (archive.size() - secondEnd) + 4;
    adjust(headerSizeAt);  // H
    // The complete file size follows the level table, which follows the level count.
    const size_t levelCountAt = headerSizeAt + 8;
    const uint32_t levels = uint32_t(out[levelCountAt + 3]) | uint32_t(out[levelCountAt + 2]) << 8;
    // With the level count at 35 and one level, the file size is at 35 + 4 + 8 = 47. The level
    // ends between them are left alone, since they count from the start of the payload and not of
    // the file.
    adjust(levelCountAt + 4 + levels * 8);
    return out;
}

// Header fields behind the texts have no fixed position, so a reader that assumed the writer's
// usual text lengths would read the wrong bytes here.
TEST_F(AssetBundleTest, ABundleFileWithShorterVersionTextsLoads)
{
    const std::string path = BundleFileOf(BundleShape());
    WriteBytes(path, WithShortVersionTexts(ReadBytes(path)));
    AssetBundle* bundle = CreateBundleFromFile(path);
    ASSERT_NE(nullptr, bundle);
    EXPECT_NE(nullptr, bundle->LoadNamed("crate", ClassFilter(0)));
    UnloadAssetBundle(*bundle, true);
}

// Each case spoils one thing in a sound file, so the message shows which check caught it. The
// checks on the registered name make sure that a refusal leaves nothing open.
TEST_F(AssetBundleTest, DamagedBundleFilesAreRefusedAndLeaveNothingRegistered)
{
    const std::string path = BundleFileOf(BundleShape());
    const std::vector<UInt8> good = ReadBytes(path);
    ArchiveHeader header = WebArchiveTesting::ParseWritten(good);
    auto put = [](std::vector<UInt8>& bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(value >> (24 - 8 * i));
    };
    const size_t directory = header.headerSize;
    // The directory starts with a 4-byte file count, then comes the name with its zero. At nameEnd
    // stand the entry's offset and, 4 bytes on, its size.
    const size_t nameEnd = directory + 4 + strlen("CAB-props") + 1;
    struct Case
    {
        const char* name;
        std::vector<UInt8> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    // Twenty bytes hold the signature and the number behind it, but not the whole of the header.
    cases.push_back({"cut inside the prefix", std::vector<UInt8>(good.begin(), good.begin() + 20),
                     "Error while reading asset bundle header!"});
    {
        std::vector<UInt8> bytes = good;
        // Replaces the eight letters and leaves their zero in place; the rest is still the stored
        // form, so the signature alone leads to the refusal.
        memcpy(bytes.data(), "OrvunWeb", 8);
        cases.push_back({"compressed signature", bytes, "expected id 'OrvunRaw', got 'OrvunWeb'"});
    }
    // The name is complete, but its offset and size are cut off.
    cases.push_back({"cut inside the directory", std::vector<UInt8>(good.begin(), good.begin() + nameEnd),
                     "Failed to parsed asset bundle header"});
    {
        std::vector<UInt8> bytes = good;
        // Close to the 32-bit limit on purpose: with a size of 0x200 the end would wrap round to
        // 0x100 and look as if it lay inside the file.
        put(bytes, nameEnd, 0xFFFFFF00u);
        cases.push_back({"offset past the file", bytes, "Failed to parsed asset bundle header"});
    }
    {
        std::vector<UInt8> bytes = good;
        // As long as the whole archive, while the file's data begins only behind the header, so
        // its end must lie past the archive's end.
        put(bytes, nameEnd + 4, uint32_t(good.size()));
        cases.push_back({"size past the file", bytes, "Failed to parsed asset bundle header"});
    }
    {
        std::vector<UInt8> bytes = good;
        // A reader that trusted this count would go on looking for entries far behind the single
        // one that is there.
        put(bytes, directory, 0x7FFFFFFF);
        cases.push_back({"file count beyond the directory", bytes, "Failed to parsed asset bundle header"});
    }
    {
        std::vector<UInt8> bytes = good;
        // Turns "CAB-props" into "XAB-props". The directory still parses, so the refusal comes
        // from the later check of the names.
        bytes[directory + 4] = 'X';
        cases.push_back({"first name marks no bundle", bytes, "The orvun3d file is not a valid asset bundle."});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same path, so a file left open by one case would get in the
        // way of the next.
        WriteBytes(path, c.bytes);
        LogCapture log;
        EXPECT_EQ(nullptr, CreateBundleFromFile(path));
        EXPECT_TRUE(log.Contains(c.message)) << log.AllText();
        EXPECT_FALSE(Manager().IsFileOpen("CAB-props"));
    }
    // After every failure the sound file loads cleanly.
    WriteBytes(path, good);
    AssetBundle* bundle = CreateBundleFromFile(path);
    ASSERT_NE(nullptr, bundle);
    UnloadAssetBundle(*bundle, true);
}

TEST_F(AssetBundleTest, TheStoredFormReadsBackSorted)
{
    AssetBundle* bundle = AssetBundle::CreateFromArchive(StreamOf(BundleShape()), "props", true);
    ASSERT_NE(nullptr, bundle);
    std::vector<std::string> names;
    for (AssetBundle::iterator i = bundle->GetAllEntries().first; i != bundle->GetAllEntries().second; ++i)
        names.push_back(i->first);
    // Names are kept in lower case and in order: "Crate", "Dup" and "dup" come back as these
    // three, with both entries of the repeated name kept.
    EXPECT_EQ((std::vector<std::string>{"crate", "dup", "dup"}), names);
    EXPECT_EQ(1u, bundle->GetRuntimeCompatibility());
    EXPECT_EQ(1u, bundle->GetPreloadTable().size());
    EXPECT_EQ(1, bundle->GetMainAssetInfo().preloadSize);
    EXPECT_EQ(std::string("props"), bundle->GetName());
    EXPECT_EQ(4, bundle->GetHideFlags());
    UnloadAssetBundle(*bundle, true);
}

TEST_F(AssetBundleTest, ACreateRequestDecodesOnTheLoadingThread)
{
    const dynamic_array<UInt8> bytes = WriteBundleFile(BundleShape());
    WebArchiveLayout layout;
    layout.files = {{"CAB-props", std::vector<uint8_t>(bytes.begin(), bytes.end())}};
    std::vector<uint8_t> archive = WebArchiveTesting::Write(layout);
    AssetBundleCreateRequest* request = new AssetBundleCreateRequest(archive.data(), archive.size());
    // Wiping the caller's buffer right after the constructor makes the load fail if the request
    // still read from it on the loading thread.
    archive.assign(archive.size(), 0);  // the request copied the bytes
    while (!request->IsDone())
        GetPreloadManager().UpdatePreloading(true);
    AssetBundle* bundle = request->GetAssetBundle();
    ASSERT_NE(nullptr, bundle);
    EXPECT_NE(nullptr, bundle->LoadNamed("crate", ClassFilter(0)));
    UnloadAssetBundle(*bundle, true);
    // The request outlives the bundle and must not hand out a pointer to the destroyed object.
    EXPECT_EQ(nullptr, request->GetAssetBundle());
    request->Release();

    LogCapture log;
    const uint8_t notAnArchive[] = "<html>not found</html>";
    AssetBundleCreateRequest* refused = new AssetBundleCreateRequest(notAnArchive, sizeof(notAnArchive));
    // Bytes that are no archive are turned down while the request is being made, so it is done at
    // once, with no bundle and without a call to UpdatePreloading.
    EXPECT_TRUE(refused->IsDone());
    EXPECT_EQ(1.0f, refused->GetProgress());
    EXPECT_EQ(nullptr, refused->GetAssetBundle());
    EXPECT_TRUE(log.Contains("Error parsing asset bundle"));
    refused->Release();
}
TEST_F(AssetBundleTest, AFileThatCannotBeRegisteredLeavesTheOthersClosed)
{
    const dynamic_array<UInt8> bytes = WriteBundleFile(BundleShape());
    // The first file is sound and the second is 64 generated bytes, no serialized file. One bad
    // file has to sink the whole archive, and the sound one must not stay open.
    const std::vector<WebArchiveFile> files = {{"CAB-props", std::vector<uint8_t>(bytes.begin(), bytes.end())},
                                               {"CAB-junk", WebArchiveTesting::FileBytes(5, 64)}};
    WebArchiveLayout layout;
    layout.compressed = false;
    layout.files = files;
    const std::string path = PathOf("two.orvun3d");
    WriteBytes(path, WebArchiveTesting::Write(layout));
    // Both ways of opening a bundle register its files, so each has to clean up after a failure.
    // The second round would also meet a clash if the first had left "CAB-props" open.
    for (bool fromFile : {false, true})
    {
        SCOPED_TRACE(fromFile ? "bundle file" : "archive in memory");
        LogCapture log;
        AssetBundle* bundle =
            fromFile ? CreateBundleFromFile(path) : AssetBundle::CreateFromArchive(MakeStream(files, true), "two", true);
        EXPECT_EQ(nullptr, bundle);
        EXPECT_TRUE(log.Contains("can't be loaded because it was not built with the right version or build target."));
        EXPECT_FALSE(Manager().IsFileOpen("CAB-props"));
    }
    // Nothing of the failures stands in the way of the bundle alone.
    AssetBundle* bundle = AssetBundle::CreateFromArchive(MakeStream({files[0]}, true), "props", true);
    ASSERT_NE(nullptr, bundle);
    EXPECT_NE(nullptr, bundle->LoadNamed("crate", ClassFilter(0)));
    UnloadAssetBundle(*bundle, true);
}
}  // namespace
