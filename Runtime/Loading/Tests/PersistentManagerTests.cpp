/*
 * Checks the bookkeeping between files and objects: a path gets an index, an index with a path ID
 * gets an instance ID, and that ID leads back to the file when the object is read. Most tests
 * write a small file to disk, ask InstanceIdForPathAndPathId for an ID and pass it to
 * ReadObjectByInstanceId, which opens the file on demand. IDs depend on the order of requests, so
 * the tests that expect literal numbers rely on starting from a fresh manager. Failures are
 * checked twice, by the returned value and by the exact text collected in a LogCapture, so
 * rewording a message breaks tests here.
 */
#include <map>
#include <random>

#include "Runtime/Loading/Testing/LoadingFixture.h"
#include "Runtime/Loading/Testing/RawSerializedFile.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Serialize/ResourceImage.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
// The files are assembled from raw entries instead of from live objects, so a stored reference can
// hold a file ID or path ID that matches nothing. The damage tests depend on that.
class PersistentManagerTest : public LoadingTest
{
protected:
    // A file of one TestAsset at path ID 1 whose reference is (fileID, pathID), listing the given
    // external files.
    std::string WriteRawAsset(const std::string& name, SInt32 fileID, SInt32 pathID,
                              const std::vector<std::string>& externals = {})
    {
        RawSerializedFile raw;
        raw.data = TestAssetBytes(5, fileID, pathID);
        // The entry spans all of raw.data and takes its size here, so the data has to be filled in
        // first.
        raw.entries.push_back(RawEntry{1, 0, SInt32(raw.data.size()), TestAsset::kClassID, TestAsset::kClassID, 0});
        // Order matters: file ID 0 means the file itself and file ID n means the nth external, so
        // the first path given is reached with file ID 1.
        for (const std::string& external : externals)
            raw.externals.push_back(RawExternal{external, 0, {}});
        const std::string path = PathOf(name);
        WriteBytes(path, raw.Build());
        return path;
    }
};
}  // namespace

TEST_F(PersistentManagerTest, PathsDifferingInCaseShareOneIndex)
{
    // The first spelling is the one kept and given back by PathForIndex. The failed lookup must
    // not register the path: if it did, the last call would find an existing entry, and the -1
    // before it would already be wrong.
    const int index = Manager().IndexForPath("Data/Level.assets", true);
    EXPECT_EQ(index, Manager().IndexForPath("data/LEVEL.assets", true));
    EXPECT_EQ("Data/Level.assets", Manager().PathForIndex(index));
    EXPECT_EQ(-1, Manager().IndexForPath("unknown", false));
    EXPECT_EQ(index + 1, Manager().IndexForPath("unknown", true));
}

TEST_F(PersistentManagerTest, HandsOutEvenIDsUpwardsFromTwo)
{
    // Each new key takes the highest ID plus 2. "A" with path ID 1 is the same key as "a" with
    // path ID 1, so it returns 2 and uses up nothing, which is why the next new key gets 6 and not
    // 8.
    EXPECT_EQ(2, Manager().InstanceIdForPathAndPathId("a", 1));
    EXPECT_EQ(4, Manager().InstanceIdForPathAndPathId("b", 1));
    EXPECT_EQ(2, Manager().InstanceIdForPathAndPathId("A", 1));
    EXPECT_EQ(6, Manager().InstanceIdForPathAndPathId("a", 2));
}

TEST_F(PersistentManagerTest, ReservesLowIDsOnce)
{
    // 450 new keys at 2 apiece bring the highest ID to 900, well inside the low range that the
    // next call sets aside.
    for (int pathID = 1; pathID <= 450; ++pathID)
        Manager().InstanceIdForPathAndPathId("a", pathID);
    EXPECT_EQ(900, Manager().GetRemapper().GetHighestInstanceId());
    Manager().ReserveLowInstanceIds();
    EXPECT_EQ(10002, Manager().InstanceIdForPathAndPathId("b", 1));
    // Runtime objects keep clear of the low range too.
    Object* runtime = CreateObjectFromClassId(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    // Runtime objects count downwards from zero, so their side of the reserved range is the
    // negative one.
    EXPECT_LE(runtime->GetInstanceID(), -10000);

    // Path ID 1 already took 10002, and the 999 new keys add 1998, which gives 12000.
    for (int pathID = 2; pathID <= 1000; ++pathID)
        Manager().InstanceIdForPathAndPathId("b", pathID);
    EXPECT_EQ(12000, Manager().GetRemapper().GetHighestInstanceId());
    // The highest ID is already beyond the low range, so this second call must leave it alone: the
    // next ID is simply 12000 + 2.
    Manager().ReserveLowInstanceIds();
    EXPECT_EQ(12002, Manager().InstanceIdForPathAndPathId("c", 1));
}

TEST_F(PersistentManagerTest, PreallocatedRangeMapsOnlyWhileActive)
{
    Remapper& remapper = Manager().GetRemapper();
    // Inside the range an ID is computed, not handed out: first ID plus twice the path ID. Path ID
    // 7 of file 5 becomes 10002 + 14 = 10016, and the reverse lookup undoes the same sum.
    remapper.SetPreallocatedRange(10002, 10100, 5);
    EXPECT_EQ(10016, remapper.GetOrCreateInstanceId(SerializedObjectKey{5, 7}));
    SerializedObjectKey key;
    ASSERT_TRUE(remapper.InstanceIdToKey(10016, key));
    EXPECT_EQ((SerializedObjectKey{5, 7}), key);
    // Path IDs of damaged references, outside the table: new IDs of their own, past the range.
    for (int pathID : {-4, 50, 2000000000})
    {
        // The three path IDs miss the range in different ways. -4 would compute to 9994, below its
        // start, and 50 to 10102, just past its end, while doubling 2000000000 does not fit in a
        // 32-bit int, so the bounds have to be tested without that multiplication overflowing.
        SCOPED_TRACE(pathID);
        const int instanceID = remapper.GetOrCreateInstanceId(SerializedObjectKey{5, pathID});
        EXPECT_LT(10100, instanceID);
        ASSERT_TRUE(remapper.InstanceIdToKey(instanceID, key));
        EXPECT_EQ((SerializedObjectKey{5, pathID}), key);
    }
    remapper.ClearPreallocatedRange();
    // The computed mapping disappears with the range because it was never stored in the table. A
    // failed lookup also overwrites the key: it held file index 5 from the loop above and must now
    // hold -1.
    EXPECT_FALSE(remapper.InstanceIdToKey(10016, key));
    EXPECT_EQ(-1, key.serializedFileIndex);
    // A key without a valid file index yields 0, the null instance ID, and takes no new ID.
    EXPECT_EQ(0, remapper.GetOrCreateInstanceId(SerializedObjectKey{-1, 3}));
}

// Thousands of random operations against a model: IDs are even, unique, ascending when new, and
// stay with their key until the key or its file is forgotten.
TEST_F(PersistentManagerTest, RemapperMatchesAModel)
{
    // A remapper of its own, so the model starts out in step with it: both empty, highest ID 0.
    Remapper remapper;
    std::map<std::pair<int, int>, int> model;
    // The fixed seed makes each run replay the same operations, so a failing step can be
    // reproduced.
    std::mt19937 random(77);
    int highest = 0;
    for (int step = 0; step < 20000; ++step)
    {
        // 6 files by 300 path IDs give 1800 possible keys, few enough that 20000 steps keep
        // meeting keys that exist and keys that were removed earlier.
        const int file = static_cast<int>(random() % 6);
        const int pathID = 1 + static_cast<int>(random() % 300);
        const unsigned operation = random() % 100;
        // About 80 in 100 steps look up or create, 15 remove one ID and 5 forget a whole file.
        // With an empty model the removal falls through to forgetting a file, which also keeps the
        // modulo by the model's size from dividing by zero.
        if (operation < 80)
        {
            const int id = remapper.GetOrCreateInstanceId(SerializedObjectKey{file, pathID});
            auto found = model.find({file, pathID});
            if (found != model.end())
                ASSERT_EQ(found->second, id);
            else
            {
                // highest is not lowered by removals, so a key that was forgotten and comes back
                // must get a new ID. Reusing the old one would let a stale ID point at another
                // object.
                ASSERT_EQ(highest + 2, id);
                highest = id;
                model[{file, pathID}] = id;
            }
        }
        else if (operation < 95 && !model.empty())
        {
            auto victim = std::next(model.begin(), static_cast<long>(random() % model.size()));
            remapper.RemoveInstanceId(victim->second);
            model.erase(victim);
        }
        else
        {
            std::vector<int> removed;
            remapper.RemoveFile(file, removed);
            // In key order: ascending path ID.
            std::vector<int> expected;
            // The map is sorted by file and then path ID, so the IDs are collected in the order
            // RemoveFile has to report them. erase returns the next entry, hence the iterator only
            // advances by itself when nothing was erased.
            for (auto it = model.begin(); it != model.end();)
            {
                if (it->first.first == file)
                {
                    expected.push_back(it->second);
                    it = model.erase(it);
                }
                else
                    ++it;
            }
            ASSERT_EQ(expected, removed);
        }
    }
    // The loop above checks only key to ID. This checks the opposite direction for the survivors,
    // which would expose removals that damaged a neighbour's entry.
    for (const auto& entry : model)
    {
        SerializedObjectKey key;
        ASSERT_TRUE(remapper.InstanceIdToKey(entry.second, key));
        EXPECT_EQ(entry.first.first, key.serializedFileIndex);
        EXPECT_EQ(entry.first.second, key.pathID);
    }
}

TEST_F(PersistentManagerTest, ConvertsStoredReferences)
{
    const std::string other = PathOf("other.assets");
    struct Case
    {
        const char* name;
        SInt32 fileID;
        SInt32 pathID;
        bool resolvesToOther;
    };
    // Each file lists one external, so the valid file IDs are 0 and 1; 2 is the first one past the
    // end. Path ID 0 is a null reference whatever file it names, and is not reported as damage.
    const Case cases[] = {
        {"path ID 0 in this file", 0, 0, false},
        {"path ID 0 in another file", 1, 0, false},
        {"file ID beyond the externals", 2, 3, false},
        {"negative file ID", -1, 3, false},
        {"an external", 1, 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case name becomes the file name, so each case has a path, and therefore instance
        // IDs, of its own.
        const std::string path = WriteRawAsset(std::string(c.name) + ".assets", c.fileID, c.pathID, {other});
        LogCapture log;
        TestAsset* asset = dynamic_cast<TestAsset*>(ReadObjectByInstanceId(Manager().InstanceIdForPathAndPathId(path, 1)));
        ASSERT_NE(nullptr, asset);
        // Asking for the same key again returns the ID that reading the reference created.
        // other.assets is never written: resolving a reference needs only its path, not the file.
        const int expected = c.resolvesToOther ? Manager().InstanceIdForPathAndPathId(other, 3) : 0;
        EXPECT_EQ(expected, asset->m_Other.GetInstanceID());
        // A file ID the file has no external for is damage, said with the file and the path ID.
        std::vector<std::string> said;
        // Both damaged cases store path ID 3, which is why the expected text can spell it out. The
        // other cases must log nothing, so an empty list is compared for them.
        if (c.fileID < 0 || c.fileID > 1)
            said.push_back(FormatString("A reference in '%s' to the object with path ID 3 names file %d, but the file "
                                        "refers to 1 other files: the reference reads as null.",
                                        path.c_str(), c.fileID));
        EXPECT_EQ(said, log.Messages());
    }
    // A reference into the file itself maps to the file's own keys.
    const std::string self = WriteRawAsset("self.assets", 0, 8);
    // The file holds only path ID 1, yet the reference to 8 still gets an ID. Whether the object
    // exists is found out when it is read, not when the reference is converted.
    TestAsset* asset = dynamic_cast<TestAsset*>(ReadObjectByInstanceId(Manager().InstanceIdForPathAndPathId(self, 1)));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(Manager().InstanceIdForPathAndPathId(self, 8), asset->m_Other.GetInstanceID());
}

// A damaged byte in an external's path names a file that is not there: reading what refers into it
// says which object of which file was not loaded, once, instead of a silent null.
TEST_F(PersistentManagerTest, ObjectsInAFileThatIsNotThereAreRefusedByName)
{
    const std::string missing = PathOf("librarx/orvun default resources");
    const std::string path = WriteRawAsset("lobby.assets", 1, 7, {missing});
    TestAsset* asset = dynamic_cast<TestAsset*>(ReadObjectByInstanceId(Manager().InstanceIdForPathAndPathId(path, 1)));
    ASSERT_NE(nullptr, asset);
    // The reference is not null even though its file does not exist; the refusal comes only with
    // the attempt to read it.
    ASSERT_EQ(Manager().InstanceIdForPathAndPathId(missing, 7), asset->m_Other.GetInstanceID());
    LogCapture log;
    // Counting has to surround both reads: the second one fails again but must add neither to the
    // count nor to the log.
    Manager().BeginCountingRefusedObjects();
    EXPECT_EQ(nullptr, ReadObjectByInstanceId(asset->m_Other.GetInstanceID()));
    EXPECT_EQ(nullptr, ReadObjectByInstanceId(asset->m_Other.GetInstanceID()));
    EXPECT_EQ(1, Manager().EndCountingRefusedObjects());
    EXPECT_EQ(std::vector<std::string>{"The object with path ID 7 in '" + missing +
                                       "' was not loaded: the file could not be opened."},
              log.Messages());
}

// A damaged path ID in a reference into a valid file names an object that file does not hold:
// reading it says which object of which file was not loaded, once, instead of a silent null. The
// file is named by the path it is read from, not by the name the reference gives it.
TEST_F(PersistentManagerTest, AnObjectMissingFromAValidExternalFileIsRefusedByName)
{
    const std::string other = "avatars.assets";
    const std::string realPath = WriteRawAsset(other, 0, 0);
    // The remap must be in place before the object is read, since the reference knows the file
    // only by its short name.
    Manager().SetPathRemap(other, realPath);
    const std::string path = WriteRawAsset("dancer.assets", 1, 7, {other});
    TestAsset* asset = dynamic_cast<TestAsset*>(ReadObjectByInstanceId(Manager().InstanceIdForPathAndPathId(path, 1)));
    ASSERT_NE(nullptr, asset);
    // The ID belongs to the name used in the reference, not to the real path; only opening the
    // file goes through the remap.
    ASSERT_EQ(Manager().InstanceIdForPathAndPathId(other, 7), asset->m_Other.GetInstanceID());
    LogCapture log;
    Manager().BeginCountingRefusedObjects();
    EXPECT_EQ(nullptr, ReadObjectByInstanceId(asset->m_Other.GetInstanceID()));
    EXPECT_EQ(nullptr, ReadObjectByInstanceId(asset->m_Other.GetInstanceID()));
    EXPECT_EQ(1, Manager().EndCountingRefusedObjects());
    EXPECT_EQ(std::vector<std::string>{"The object with path ID 7 in '" + realPath +
                                       "' was not loaded: the file holds no object with that path ID."},
              log.Messages());
    // The object the file does hold is read.
    EXPECT_NE(nullptr, ReadObjectByInstanceId(Manager().InstanceIdForPathAndPathId(other, 1)));
}

TEST_F(PersistentManagerTest, WritingAddsOneExternalPerReferencedFile)
{
    const std::string path = PathOf("writer.assets");
    TestAsset* b = MakeAsset(PathOf("b.assets"), 1, 1);
    TestAsset* c = MakeAsset(PathOf("c.assets"), 4, 2);
    TestAsset* first = MakeAsset(path, 1, 3);
    TestAsset* second = MakeAsset(path, 2, 4);
    // Four references leave the file, three to b.assets and one to c.assets, and one stays inside
    // it. b.assets must be listed once, the file itself not at all, and the externals must follow
    // the order of first use.
    first->m_Refs = {PPtr<Object>(b->GetInstanceID()), PPtr<Object>(second->GetInstanceID())};
    second->m_Refs = {PPtr<Object>(b->GetInstanceID()), PPtr<Object>(c->GetInstanceID()), PPtr<Object>(b->GetInstanceID())};
    ASSERT_TRUE(WriteToDisk(path, {first, second}));
    SerializedFile* file = Manager().OpenFileByName(path);
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(2u, file->GetExternals().Size());
    EXPECT_EQ(PathOf("b.assets"), file->GetExternals()[0].pathName);
    EXPECT_EQ(PathOf("c.assets"), file->GetExternals()[1].pathName);
}

TEST_F(PersistentManagerTest, OpensCompanionImages)
{
    const std::string path = WriteRawAsset("images.assets", 0, 0);
    // The companions are found by suffix when the main file is opened, so they are written first.
    // Their different sizes, 10, 20 and 30, show which image landed at which index.
    WriteBytes(path + ".resG", std::vector<UInt8>(10, 1));
    WriteBytes(path + ".res", std::vector<UInt8>(20, 2));
    WriteBytes(path + ".resS", std::vector<UInt8>(30, 3));
    SerializedFile* file = Manager().OpenFileByName(path);
    ASSERT_NE(nullptr, file);
    ASSERT_TRUE(file->GetResourceImage(0) && file->GetResourceImage(1) && file->GetResourceImage(2));
    EXPECT_EQ(10u, file->GetResourceImage(0)->GetSize());
    EXPECT_EQ(20u, file->GetResourceImage(1)->GetSize());
    // The streamed image keeps its path only.
    EXPECT_EQ(0u, file->GetResourceImage(2)->GetSize());
    EXPECT_EQ(nullptr, file->GetResourceImage(2)->GetData());
    EXPECT_EQ(path + ".resS", file->GetResourceImage(2)->GetPath());
}

TEST_F(PersistentManagerTest, UnloadUnusedStreamsKeepsFilesAddedUnderAName)
{
    const std::string onDemand = WriteRawAsset("demand.assets", 0, 0);
    // This file is open only because it was asked for by path, so it can be closed and opened
    // again later. The two added below under a name came from memory, and nothing on disk could
    // bring them back.
    ASSERT_NE(nullptr, Manager().OpenFileByName(onDemand));
    std::vector<UInt8> raw = std::vector<UInt8>(ReadBytes(onDemand));
    dynamic_array<UInt8> first;
    first.assign(raw.data(), raw.data() + raw.size());
    dynamic_array<UInt8> second = first;
    ASSERT_TRUE(AddMemory("bundle/one", first));
    ASSERT_TRUE(AddMemory("bundle/two", second));
    EXPECT_TRUE(Manager().IsExternalStream("bundle/one"));

    LogCapture log;
    Manager().UnloadUnusedStreams();
    // Three files are open at this point: one is unloaded and two remain.
    EXPECT_EQ(std::vector<std::string>{"Unloading 1 Unused Serialized files (Serialized files now loaded: 2 / Dirty "
                                       "serialized files: 0)\n"},
              log.Messages());
    EXPECT_FALSE(Manager().IsFileOpen(onDemand));
    EXPECT_TRUE(Manager().IsFileOpen("bundle/one"));

    // Closing explicitly does remove a file added under a name, together with its mark as an
    // external stream.
    Manager().CloseFile("bundle/one");
    EXPECT_FALSE(Manager().IsFileOpen("bundle/one"));
    EXPECT_FALSE(Manager().IsExternalStream("bundle/one"));
}

TEST_F(PersistentManagerTest, AddsFilesUnderANameAndAtAnOffset)
{
    const std::string real = WriteRawAsset("real.assets", 0, 0);
    ASSERT_TRUE(Manager().AddFileUnderName("cache/bundle", real));
    {
        LogCapture log;
        // Adding the same name twice logs a message but still counts as success, unlike
        // AddFileRegion below, which returns false for a name in use.
        EXPECT_TRUE(Manager().AddFileUnderName("cache/bundle", real));
        EXPECT_EQ(std::vector<std::string>{"Tryng to load a stream which is already loaded."}, log.Messages());
    }
    EXPECT_FALSE(Manager().AddFileUnderName("cache/none", PathOf("missing")));
    TestAsset* asset =
        dynamic_cast<TestAsset*>(ReadObjectByInstanceId(Manager().InstanceIdForPathAndPathId("cache/bundle", 1)));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(5, asset->m_Value);

    // The same file 100 bytes into another one.
    std::vector<UInt8> padded(100, 0xEE);
    const std::vector<UInt8> bytes = ReadBytes(real);
    padded.insert(padded.end(), bytes.begin(), bytes.end());
    WriteBytes(PathOf("container"), padded);
    ASSERT_TRUE(Manager().AddFileRegion("region", PathOf("container"), 0, 100));
    EXPECT_FALSE(Manager().AddFileRegion("region", PathOf("container"), 0, 100));
    TestAsset* inRegion =
        dynamic_cast<TestAsset*>(ReadObjectByInstanceId(Manager().InstanceIdForPathAndPathId("region", 1)));
    ASSERT_NE(nullptr, inRegion);
    EXPECT_EQ(5, inRegion->m_Value);

    LogCapture log;
    // At offset 3 the region starts inside the 0xEE padding, so no valid file is found there. A
    // failed add must leave neither an open file nor a registered name behind.
    EXPECT_FALSE(Manager().AddFileRegion("bad region", PathOf("container"), 0, 3));
    EXPECT_FALSE(Manager().IsFileOpen("bad region"));
    EXPECT_FALSE(Manager().IsExternalStream("bad region"));
}

TEST_F(PersistentManagerTest, PathRemapsIgnoreCase)
{
    const std::string first = WriteRawAsset("first.assets", 0, 0);
    const std::string second = WriteRawAsset("second.assets", 0, 0);
    Manager().SetPathRemap("Library/Thing", first);
    // The names are equal apart from case, so this addresses the existing remap and does not
    // replace it: the first target stays in effect.
    Manager().SetPathRemap("library/THING", second);
    EXPECT_EQ(TestAsset::kClassID, Manager().ClassIdForPathAndPathId("library/thing", 1));
    SerializedFile* file = Manager().OpenFileByName("library/thing");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(first, file->GetSource()->GetPathName());

    // The file is closed before its remap is changed, so the lookup that follows has to find the
    // file anew instead of being answered by the open one.
    Manager().CloseFile("library/thing");
    Manager().SetPathRemap("LIBRARY/thing", "");
    EXPECT_EQ(-1, Manager().ClassIdForPathAndPathId("library/thing", 1));
    // This file exists but holds only path ID 1, so -1 stands for a missing object as well as for
    // a missing file.
    EXPECT_EQ(-1, Manager().ClassIdForPathAndPathId(first, 2));
}

TEST_F(PersistentManagerTest, ClosingKeepsIDsAndForgettingDropsThem)
{
    const std::string path = WriteRawAsset("ids.assets", 0, 0);
    const int id = Manager().InstanceIdForPathAndPathId(path, 1);
    Object* object = ReadObjectByInstanceId(id);
    ASSERT_NE(nullptr, object);
    std::set<int> alive;
    Manager().CollectLoadedIdsOfFile(path, alive);
    EXPECT_EQ(std::set<int>{id}, alive);

    // Closing gives up the file but not its mapping, so references held elsewhere by instance ID
    // stay valid.
    Manager().CloseFile(path);
    EXPECT_FALSE(Manager().IsFileOpen(path));
    EXPECT_EQ(id, Manager().InstanceIdForPathAndPathId(path, 1));
    // With the object still in memory the read below would just return it; unloading forces it to
    // go back to the file, which reopens it.
    UnloadAllObjects();
    ASSERT_NE(nullptr, ReadObjectByInstanceId(id));
    EXPECT_TRUE(Manager().IsFileOpen(path));

    EXPECT_TRUE(Manager().ForgetFileObjectIds(path));
    // The forgotten ID is not handed out again, so the same key now gets a higher one.
    EXPECT_GT(Manager().InstanceIdForPathAndPathId(path, 1), id);
    // Forgetting an unknown path reports false and must not register the path as a side effect,
    // which the lookup without creation confirms.
    EXPECT_FALSE(Manager().ForgetFileObjectIds(PathOf("never seen")));
    EXPECT_EQ(-1, Manager().IndexForPath(PathOf("never seen"), false));
}

TEST_F(PersistentManagerTest, ListsTheObjectsOfAFile)
{
    const std::string path = PathOf("list.assets");
    TestAsset* asset = MakeAsset(path, 3, 1);
    TestManager* manager = Make<TestManager>(path, 8);
    ASSERT_TRUE(WriteToDisk(path, {asset, manager}));
    std::vector<ObjectInFile> objects;
    // The list carries the IDs the objects had when they were written, in ascending path ID: 3
    // before 8.
    Manager().ListObjectsInFile(path.c_str(), objects);
    ASSERT_EQ(2u, objects.size());
    EXPECT_EQ(TestAsset::kClassID, objects[0].classID);
    EXPECT_EQ(asset->GetInstanceID(), objects[0].instanceID);
    EXPECT_EQ(TestManager::kClassID, objects[1].classID);
    EXPECT_EQ(manager->GetInstanceID(), objects[1].instanceID);
    // Cleared first, so that an empty result shows the missing file added nothing.
    objects.clear();
    Manager().ListObjectsInFile(PathOf("missing").c_str(), objects);
    EXPECT_TRUE(objects.empty());
}

// The global managers are found by class in the list: an object whose class ID is damaged is said
// with its file and path ID, once however often the file is listed.
TEST_F(PersistentManagerTest, ListingAFileReportsItsObjectsWithoutANativeClass)
{
    RawSerializedFile raw;
    raw.data = TestAssetBytes(5, 0, 0);
    raw.entries.push_back(RawEntry{1, 0, SInt32(raw.data.size()), TestAsset::kClassID, TestAsset::kClassID, 0});
    // Both entries point at the same bytes. Only the class ID differs, so the report can come from
    // nothing else.
    raw.entries.push_back(RawEntry{2, 0, SInt32(raw.data.size()), 777, 777, 0});
    const std::string path = PathOf("managers.assets");
    WriteBytes(path, raw.Build());
    LogCapture log;
    std::vector<ObjectInFile> objects;
    Manager().ListObjectsInFile(path.c_str(), objects);
    // The vector is not cleared between the calls; the checks look only at its first element, so
    // they hold whether a listing appends or starts over.
    Manager().ListObjectsInFile(path.c_str(), objects);
    ASSERT_FALSE(objects.empty());
    EXPECT_EQ(TestAsset::kClassID, objects[0].classID);
    EXPECT_EQ(std::vector<std::string>{"The object with path ID 2 in '" + path +
                                       "' was not loaded: class 777 has no native class in this program."},
              log.Messages());
}
