/*
 * Checks a terrain's data object from creation to destruction: who hears of its changes, what its
 * stored bytes look like and what loading makes of them. Many tests build a source with NewTerrain
 * or Populated, turn it into bytes with Bytes and read those into a fresh object with ReadInto.
 * Reading fills the stored fields; derived things such as the base map, the detail atlas and the
 * physics height field are checked after the load calls. Where a loading thread is imitated,
 * OnLoadedOnWorkerThread comes before OnLoaded, both on the test's own thread. Messages are read
 * from the probe's shared list, errors from m_Log.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "Kits/Physics/NxMeshes.h"
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ITerrainManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "TerrainFixture.h"

// Adds a populated source and a byte round trip to TerrainTest. ReadInto stops short of OnLoaded,
// so a test can look at the state as read before it runs the load steps itself.
class TerrainDataTest : public TerrainTest
{
protected:
    // A terrain data with something in every stored list.
    TerrainData* Populated()
    {
        // NewTerrain has already run OnLoaded, so what follows edits a loaded terrain. 65 differs
        // from the 33 samples a refused heightmap falls back to, so the width tells a kept
        // heightmap from a replaced one.
        TerrainData* terrain = NewTerrain(65);
        terrain->GetHeightmap().SetSize(Vector3f(200.0f, 30.0f, 100.0f));
        const float heights[3] = {0.25f, 0.5f, 0.75f};
        // One row of three samples at y = 20: x = 10 gets 0.25, x = 11 gets 0.5 and x = 12 gets
        // 0.75.
        terrain->GetHeightmap().SetHeights(10, 20, 3, 1, heights, false);
        DetailDatabase& details = terrain->GetDetailDatabase();
        // One patch per side with two samples per side. The lists filled below have to agree with
        // this: 1 x 1 = 1 patch, and 2 x 2 = 4 counts for each layer of a patch.
        details.SetPatchLayout(1, 2);
        DetailPrototype prototype;
        prototype.renderMode = 1;
        // Two prototypes make 0 and 1 the valid layer indices. The patch uses 1, the highest, so
        // raising it by one is enough to damage it.
        details.GetDetailPrototypes() = {prototype, prototype};
        DetailPatch patch;
        patch.bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
        patch.layerIndices.push_back(1);
        // Four different counts with a zero among them, so a lost or swapped entry changes the
        // bytes.
        for (UInt8 count : {3, 0, 9, 2})
            patch.numberOfObjects.push_back(count);
        details.GetPatches() = {patch};
        details.GetRandomRotations() = {Vector3f(0.5f, 0.25f, 1.0f)};
        details.GetWavingGrassSpeed() = 0.125f;
        TreeInstance tree;
        tree.position = Vector3f(0.5f, 0.0f, 0.25f);
        tree.widthScale = 1.5f;
        tree.heightScale = 2.0f;
        tree.color = ColorRGBABytes(10, 20, 30, 40);
        tree.index = 0;
        terrain->GetTreeDatabase().GetInstances() = {tree};
        terrain->GetTreeDatabase().GetTreePrototypes() = {TreePrototype()};
        return terrain;
    }

    // Copies the serialized array into a std::vector, whose == lets tests compare two stored forms
    // byte by byte.
    static std::vector<UInt8> Bytes(TerrainData& terrain)
    {
        dynamic_array<UInt8> bytes(kMemSerialization);
        WriteObjectToMemory(terrain, bytes, 0);
        return std::vector<UInt8>(bytes.begin(), bytes.end());
    }
    // The stored bytes read into a fresh terrain data; false when the read walk failed.
    bool ReadInto(TerrainData& terrain, const std::vector<UInt8>& bytes)
    {
        // ReadObjectFromMemory takes a dynamic_array, so the bytes are copied back into one. An
        // empty vector gives an empty range here, which the truncation test uses for length 0.
        dynamic_array<UInt8> data(kMemSerialization);
        data.assign(bytes.data(), bytes.data() + bytes.size());
        return ReadObjectFromMemory(terrain, data, 0);
    }
};

TEST_F(TerrainDataTest, UsersAreASetOfInstanceIDsWithNullAsZero)
{
    TerrainData* terrain = NewTerrain();
    // No user has been added yet, so the update has nobody to reach.
    terrain->UpdateUsers(kTreesChanged);
    EXPECT_TRUE(TerrainUserProbe::s_Received.empty());

    Orvun::GameObject& a = NewUser(*terrain, "A");
    // NewUser has added the object already. The second add finds the same instance ID, so the size
    // stays 1.
    terrain->AddUser(&a);
    EXPECT_EQ(terrain->GetUsers().size(), 1u);
    // Null is an entry of its own: removing it before it was added changes nothing, and it counts
    // as a user only once it has been added.
    terrain->RemoveUser(nullptr);
    EXPECT_EQ(terrain->GetUsers().size(), 1u);
    EXPECT_FALSE(terrain->HasUser(nullptr));
    terrain->AddUser(nullptr);
    EXPECT_TRUE(terrain->HasUser(nullptr));
    EXPECT_TRUE(terrain->HasUser(&a));
    terrain->RemoveUser(&a);
    EXPECT_FALSE(terrain->HasUser(&a));
}

TEST_F(TerrainDataTest, UsersHearInAscendingOrderAndEveryLoadRebuildsTwice)
{
    TerrainData* terrain = NewTerrain();
    Orvun::GameObject& first = NewUser(*terrain, "First");
    Orvun::GameObject& second = NewUser(*terrain, "Second");
    // Which of the two gets the smaller ID is not assumed. Sorting them here ties the expected
    // order to the IDs and not to the order of creation.
    const int low = std::min(first.GetInstanceID(), second.GetInstanceID());
    const int high = std::max(first.GetInstanceID(), second.GetInstanceID());
    // An ID that resolves to nothing is skipped and kept.
    terrain->GetUsers();
    // The flag travels as the message's integer value; kDetailsChanged arrives as 16, once per
    // user.
    terrain->UpdateUsers(kDetailsChanged);
    ASSERT_EQ(TerrainUserProbe::s_Received.size(), 2u);
    EXPECT_EQ(TerrainUserProbe::s_Received[0], std::make_pair(low, 16));
    EXPECT_EQ(TerrainUserProbe::s_Received[1], std::make_pair(high, 16));

    // Without this the two entries above would stand in front of those from the load.
    TerrainUserProbe::s_Received.clear();
    terrain->OnLoaded(kLoadedOnMainThread);
    // Four entries are two users times two rounds. The first two belong to low and high, so the
    // first round reaches both users before anyone hears a second time.
    EXPECT_EQ(ReceivedFlags(), (std::vector<int>{8, 8, 8, 8}));
    EXPECT_EQ(TerrainUserProbe::s_Received[0].first, low);
    EXPECT_EQ(TerrainUserProbe::s_Received[1].first, high);
}

TEST_F(TerrainDataTest, DestructionSendsOneDestroyedMessageFirst)
{
    TerrainData* terrain = NewTerrain();
    NewUser(*terrain, "User");
    TerrainUserProbe::s_Received.clear();
    DestroyAndDeleteObject(terrain);
    // A single 256 shows that no change or rebuild flag goes out beside the destroyed message.
    // That it is recorded at all shows that the user can still be reached at that moment.
    EXPECT_EQ(ReceivedFlags(), std::vector<int>{256});
}

TEST_F(TerrainDataTest, ScriptsCreateA33SampleTerrainWithDefaults)
{
    // Unlike NewTerrain, the test sets no defaults and calls no OnLoaded. CreateFromScript has to
    // hand back an object that is registered, has its base map computed and is linked to its
    // detail database.
    TerrainData* terrain = TerrainData::CreateFromScript();
    ASSERT_NE(terrain, nullptr);
    EXPECT_NE(terrain->GetInstanceID(), 0);
    EXPECT_EQ(terrain->GetHeightmap().GetWidth(), 33);
    EXPECT_EQ(terrain->GetSplatDatabase().GetAlphamapResolution(), 512);
    EXPECT_EQ(terrain->GetSplatDatabase().GetBaseMapResolution(), 512);
    EXPECT_EQ(terrain->GetDetailDatabase().GetPatchSamples(), 8);
    EXPECT_EQ(terrain->GetDetailDatabase().GetWavingGrassTint(), ColorRGBA(0.7f, 0.6f, 0.5f, 0.0f));
    ASSERT_NE(terrain->GetSplatDatabase().GetBasemap(), nullptr);
    EXPECT_FALSE(terrain->GetSplatDatabase().IsBasemapDirty());
    EXPECT_NE(GetTerrainManagerInterface(), nullptr);
    EXPECT_EQ(terrain->GetDetailDatabase().GetTerrainData(), terrain);
}

TEST_F(TerrainDataTest, TheStoredFormRoundTripsEveryField)
{
    TerrainData* source = Populated();
    // The copy is written again and compared with these bytes, which covers what is stored without
    // naming the fields. OnLoaded is not called in between, so rebuilt data cannot hide a field
    // that was lost.
    const std::vector<UInt8> bytes = Bytes(*source);
    TerrainData* copy = Create<TerrainData>();
    ASSERT_TRUE(ReadInto(*copy, bytes));
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    EXPECT_EQ(Bytes(*copy), bytes);
    EXPECT_STREQ(copy->GetName(), "Hills");
    // The middle sample set by Populated. Half of 32767 is 16383.5, and 16383 is what the 16-bit
    // sample holds.
    EXPECT_EQ(copy->GetHeightmap().GetRawHeight(11, 20), 16383);
    EXPECT_EQ(copy->GetTreeDatabase().GetInstances().at(0).color, ColorRGBABytes(10, 20, 30, 40));
    // One layer times 2 x 2 samples.
    EXPECT_EQ(copy->GetDetailDatabase().GetPatches().at(0).numberOfObjects.size(), 4u);
    EXPECT_EQ(copy->GetDetailDatabase().GetWavingGrassSpeed(), 0.125f);
}

TEST_F(TerrainDataTest, AnOddNumberOfHeightsIsPaddedToFourBytes)
{
    TerrainData* terrain = NewTerrain(33);
    const std::vector<UInt8> bytes = Bytes(*terrain);
    const SInt32 sampleCount = 33 * 33;  // odd: two bytes of padding follow the samples
    size_t countAt = 0;
    // Looks for the element count of the heights, 1089, in steps of four bytes. A countAt of 0
    // doubles as not found: the loop ends at the first match past the start, and the assertion
    // below catches a miss.
    for (size_t offset = 0; offset + 4 <= bytes.size() && !countAt; offset += 4)
        if (std::memcmp(bytes.data() + offset, &sampleCount, 4) == 0)
            countAt = offset;
    ASSERT_NE(countAt, 0u);
    // The samples follow the four-byte count and take 2 x 1089 = 2178 bytes. Divided by 4 that
    // leaves 2, hence the two zero bytes expected at end.
    const size_t end = countAt + 4 + 2 * sampleCount;
    // Two bytes of padding and the next four-byte count have to fit, so that the reads below stay
    // inside the vector.
    ASSERT_LE(end + 6, bytes.size());
    EXPECT_EQ(bytes[end], 0);
    EXPECT_EQ(bytes[end + 1], 0);
    SInt32 errorCount;
    // The next list holds one error per patch. Finding its count here proves that the padding is
    // exactly two bytes long. memcpy reads the four bytes without depending on how their address
    // is aligned.
    std::memcpy(&errorCount, bytes.data() + end + 2, 4);
    EXPECT_EQ(errorCount, terrain->GetHeightmap().GetPatchCount());
}

TEST_F(TerrainDataTest, TheTypeTreeHasTheThreeBlocksWithTheirVersionsAndAlignment)
{
    const std::vector<std::string> lines = DescribeTypeTree(BuildTypeTreeOf(*Populated()));
    // Lines are compared whole, leading spaces included, so an entry at the wrong depth fails just
    // like one with another size, flag or version.
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    const char* const expected[] = {
        "  m_SplatDatabase: SplatDatabase size=-1 flags=0x1",
        "          tileSize: Vector2f size=8 flags=0x200001",
        "  m_DetailDatabase: DetailDatabase size=-1 flags=0x8001",
        "          layerIndices: vector size=-1 flags=0x8001",
        "            Array: Array size=-1 flags=0x4001",
        "        data: DetailPrototype size=84 flags=0x1 version=2",
        "          healthyColor: ColorRGBA size=16 flags=0x200001",
        "    WavingGrassTint: ColorRGBA size=16 flags=0x200001",
        "    m_TreeInstances: vector size=-1 flags=0x1",
        "          color: ColorRGBA size=4 flags=0x1 version=2",
        "            rgba: unsigned int size=4 flags=0x1",
        "    m_TreePrototypes: vector size=-1 flags=0x1",
        "  m_Heightmap: Heightmap size=-1 flags=0x8001",
        "    m_Heights: vector size=-1 flags=0x4001",
        "    m_Scale: Vector3f size=12 flags=0x200001",
    };
    for (const char* line : expected)
        EXPECT_TRUE(has(line)) << line;
    // The tree lists stand at the same depth as WavingGrassTint, inside the detail block, so no
    // line may name a block of their own.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("m_TreeDatabase"), std::string::npos);
}

TEST_F(TerrainDataTest, DamagedListsAreRefusedWithOneErrorEach)
{
    // Each row damages one list of a Populated terrain. What no longer fits: 7 heights for 65 x 65
    // = 4225 samples, 3 errors for another patch count, 1 patch where a layout of 2 asks for 2 x 2
    // = 4, 5 counts for 1 x 2 x 2 = 4, layer index 2 with prototypes 0 and 1, and tree index 1
    // with a single prototype.
    const struct Case
    {
        const char* name;
        void (*damage)(TerrainData&);
        const char* message;
    } cases[] = {
        {"heights shorter than width x height",
         [](TerrainData& t) { const_cast<dynamic_array<SInt16>&>(t.GetHeightmap().GetHeights()).resize_initialized(7); },
         "Terrain data 'Hills' is damaged: its heightmap field m_Heights does not fit the stored sizes; the heightmap "
         "is flat at 33 x 33 samples."},
        {"error list of another level count",
         [](TerrainData& t) {
             // Resizes the list behind the const accessor and leaves the stored resolution as it
             // was, so that the two disagree in the bytes.
             const_cast<dynamic_array<float>&>(t.GetHeightmap().GetPrecomputedError()).resize_initialized(3);
         },
         "Terrain data 'Hills' is damaged: its heightmap field m_PrecomputedError does not fit the stored sizes; the "
         "heightmap is flat at 33 x 33 samples."},
        {"patches not count squared",
         [](TerrainData& t) { t.GetDetailDatabase().SetPatchLayout(2, 2); },
         "Terrain data 'Hills' is damaged: its detail field m_Patches does not fit the stored layout; the terrain has "
         "no details."},
        {"counts not layers x samples squared",
         [](TerrainData& t) { t.GetDetailDatabase().GetPatches()[0].numberOfObjects.push_back(1); },
         "Terrain data 'Hills' is damaged: its detail field numberOfObjects does not fit the stored layout; the "
         "terrain has no details."},
        {"layer index past the prototypes",
         [](TerrainData& t) { t.GetDetailDatabase().GetPatches()[0].layerIndices[0] = 2; },
         "Terrain data 'Hills' is damaged: its detail field layerIndices does not fit the stored layout; the terrain "
         "has no details."},
        {"tree index past the prototypes", [](TerrainData& t) { t.GetTreeDatabase().GetInstances()[0].index = 1; },
         "Terrain data 'Hills' is damaged: its field m_TreeInstances names a tree prototype that does not exist; the "
         "terrain has no trees."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TerrainData* source = Populated();
        c.damage(*source);
        TerrainData* loaded = Create<TerrainData>();
        // Cleared after both objects are made, so the counts below cover the writing and reading
        // and nothing earlier.
        m_Log.Clear();
        ReadInto(*loaded, Bytes(*source));
        // One entry in total and one with the exact text: the refusal is told once and brings no
        // follow-up errors.
        EXPECT_EQ(m_Log.Entries().size(), 1u) << m_Log.AllText();
        EXPECT_EQ(m_Log.Count(c.message), 1) << m_Log.AllText();
        // The load steps have to cope with what the refusal left behind, so the checks below look
        // at the state after them.
        loaded->OnLoaded(kLoadedOnMainThread);
        const Heightmap& map = loaded->GetHeightmap();
        EXPECT_EQ(map.GetHeights().size(), static_cast<size_t>(map.GetWidth()) * map.GetHeight());
        EXPECT_EQ(map.GetPrecomputedError().size(), static_cast<size_t>(map.GetPatchCount()));
        // The message also decides the expected state. A refused heightmap falls back to 33
        // samples, otherwise the stored 65 remain. In the same way the words detail and trees say
        // which lists end up empty, so damage to one block must leave the others whole.
        const bool heightmapDamaged = std::string(c.message).find("heightmap") != std::string::npos;
        EXPECT_EQ(map.GetWidth(), heightmapDamaged ? 33 : 65);
        EXPECT_EQ(loaded->GetDetailDatabase().GetPatches().empty(),
                  std::string(c.message).find("detail") != std::string::npos);
        EXPECT_EQ(loaded->GetTreeDatabase().GetInstances().empty(),
                  std::string(c.message).find("trees") != std::string::npos);
        // NaN is not equal to itself, so this fails if the lookup in the middle of the map yields
        // one.
        EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(0.5f, 0.5f), map.GetInterpolatedHeight(0.5f, 0.5f));
    }
}

TEST_F(TerrainDataTest, TruncatedBytesAtEveryLengthLoadWithoutHarm)
{
    const std::vector<UInt8> bytes = Bytes(*Populated());
    // Lengths 0, 97, 194 and so on. 97 leaves 1 when divided by 4, so successive cuts fall at
    // different places within a four-byte word. The full length is excluded, which is why the read
    // is expected to fail in each round.
    for (size_t length = 0; length < bytes.size(); length += 97)
    {
        SCOPED_TRACE(length);
        TerrainData* loaded = Create<TerrainData>();
        EXPECT_FALSE(ReadInto(*loaded, std::vector<UInt8>(bytes.begin(), bytes.begin() + length)));
        // Runs although the read failed: a half-filled terrain has to come out of it usable.
        loaded->OnLoaded(kLoadedOnMainThread);
        const Heightmap& map = loaded->GetHeightmap();
        // An assertion and not an expectation, because the lookup below is pointless on a list
        // that does not fit its sizes.
        ASSERT_EQ(map.GetHeights().size(), static_cast<size_t>(map.GetWidth()) * map.GetHeight());
        // The value does not matter; the call is there to touch samples near a corner.
        map.GetInterpolatedHeight(0.9f, 0.1f);
        // The heights alone take 8450 bytes, so there are more than 80 rounds. Destroying the
        // terrain in each keeps them from piling up until TearDown.
        DestroyAndDeleteObject(loaded);
    }
}

TEST_F(TerrainDataTest, ALoadingThreadLoadMakesTheBaseMapThereAndTheMainThreadOnlyUploadsIt)
{
    TerrainData* source = NewTerrain(33);
    SplatPrototype layer;  // no texture: white
    source->GetSplatDatabase().SetSplatPrototypes({layer});
    source->GetSplatDatabase().SetBaseMapResolution(32);
    // Taken before the layers are removed; afterwards the bytes would hold no layer to compute a
    // base map from.
    const std::vector<UInt8> stored = Bytes(*source);
    // Its alphamap texture goes, so the stored reference no longer resolves.
    source->GetSplatDatabase().SetSplatPrototypes({});
    TerrainData* threaded = Create<TerrainData>();
    ASSERT_TRUE(ReadInto(*threaded, stored));

    // The loading thread's share of the load, called directly. The base map it makes is computed
    // and no longer dirty, but still has instance ID 0, which the main thread's step replaces.
    threaded->OnLoadedOnWorkerThread();
    Texture2D* base = threaded->GetSplatDatabase().GetBasemap();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetInstanceID(), 0);
    EXPECT_FALSE(threaded->GetSplatDatabase().IsBasemapDirty());
    // A mark the main thread's step would overwrite if it computed the map again.
    base->GetImageData()[0] = 17;

    // The second half keeps the very same texture, gives it an ID and hide flags and leaves its
    // pixels alone, as the surviving 17 shows.
    threaded->OnLoaded(kLoadedOnLoadingThread);
    EXPECT_EQ(threaded->GetSplatDatabase().GetBasemap(), base);
    EXPECT_NE(base->GetInstanceID(), 0);
    EXPECT_EQ(base->GetHideFlags(), 13);
    EXPECT_EQ(base->GetImageData()[0], 17);
    // On this path the alphamap that did not resolve stays missing, in contrast to the main-thread
    // load below.
    EXPECT_EQ(threaded->GetSplatDatabase().GetAlphamapTexture(0), nullptr);

    // A main-thread load of the same bytes makes the missing alphamap and computes the map.
    TerrainData* synchronous = Create<TerrainData>();
    ASSERT_TRUE(ReadInto(*synchronous, stored));
    synchronous->OnLoaded(kLoadedOnMainThread);
    ASSERT_NE(synchronous->GetSplatDatabase().GetAlphamapTexture(0), nullptr);
    // Confirms that 17 is not what the computation produces at this byte; otherwise the mark above
    // would prove nothing.
    EXPECT_NE(synchronous->GetSplatDatabase().GetBasemap()->GetImageData()[0], 17);
}

TEST_F(TerrainDataTest, ABaseMapDestroyedByOthersIsNotDestroyedAgain)
{
    TerrainData* terrain = NewTerrain();
    Texture2D* base = terrain->GetSplatDatabase().GetBasemap();
    ASSERT_NE(base, nullptr);
    ASSERT_NE(base->GetInstanceID(), 0);
    // As unloading or a tool's teardown may destroy it first.
    DestroyAndDeleteObject(base);
    // The database has to notice that its texture is gone and answer null, not the old address.
    EXPECT_EQ(terrain->GetSplatDatabase().GetBasemap(), nullptr);
    terrain->GetSplatDatabase().RecalculateBasemap(true);
    ASSERT_NE(terrain->GetSplatDatabase().GetBasemap(), nullptr);
    // The terrain now has a second base map. Deleting the terrain after the replacement must not
    // reach for the first one, and the log has to stay empty through all the steps.
    DestroyAndDeleteObject(terrain);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(TerrainDataTest, ATerrainReadFromItsFileLoadsWithItsHeightFieldAndAlphamap)
{
    const std::string path = PathOf("terrain.assets");
    // The object has to belong to the file under path ID 1, so NewTerrain cannot be used. Its
    // steps are repeated here without OnLoaded, since what counts is the stored fields.
    TerrainData* stored = MakeInFile<TerrainData>(path, 1);
    stored->ResetDefaults();
    stored->SetName("Hills");
    stored->GetHeightmap().SetResolution(65);
    stored->GetHeightmap().SetSize(Vector3f(64.0f, 20.0f, 64.0f));
    const float high = 0.75f;
    ASSERT_TRUE(stored->GetHeightmap().SetHeights(7, 9, 1, 1, &high, false));
    stored->GetSplatDatabase().SetAlphamapResolution(16);
    stored->GetSplatDatabase().SetSplatPrototypes({SplatPrototype()});
    ASSERT_TRUE(WriteToDisk(path, {stored}));
    // Drops the objects in memory, so the load below has to read from disk. The pointer stored
    // must not be used from here on. The zero count below shows that no earlier height field is
    // left to be mistaken for the loaded one.
    UnloadAllObjects();
    ASSERT_EQ(GetPhysicsSDK()->getNbHeightFields(), 0u);

    // Its alphamap texture was not written with it: the load makes a new one.
    TerrainData* loaded = static_cast<TerrainData*>(
        GetPersistentManager()->LoadObjectNow(GetPersistentManager()->InstanceIdForPathAndPathId(path, 1)));
    ASSERT_NE(loaded, nullptr);
    // 0.75 of 32767 is 24575.25, held as 24575.
    EXPECT_EQ(loaded->GetHeightmap().GetRawHeight(7, 9), 24575);
    EXPECT_EQ(loaded->GetHeightmap().GetSize(), Vector3f(64.0f, 20.0f, 64.0f));
    EXPECT_EQ(GetPhysicsSDK()->getNbHeightFields(), 1u);
    ASSERT_NE(loaded->GetHeightmap().GetPhysicsHeightField(), nullptr);
    // The physics side holds the raw sample as a float. Scaled by the terrain's height of 20 it
    // would be about 15.
    EXPECT_EQ(loaded->GetHeightmap().GetPhysicsHeightField()->getHeight(7, 9), 24575.0f);
    Texture2D* alphamap = loaded->GetSplatDatabase().GetAlphamapTexture(0);
    ASSERT_NE(alphamap, nullptr);
    // The new alphamap takes the stored resolution of 16, not the default of 512.
    EXPECT_EQ(alphamap->ImageWidth(), 16);
    ASSERT_NE(loaded->GetSplatDatabase().GetBasemap(), nullptr);
    EXPECT_FALSE(loaded->GetSplatDatabase().IsBasemapDirty());
}

TEST_F(TerrainDataTest, ALoadingThreadLoadPacksThePreloadedAtlasThereAndTheMainThreadRegistersIt)
{
    TerrainData* source = NewTerrain(33);
    Texture2D* grass = Solid(16, ColorRGBABytes(10, 200, 30, 255));
    Texture2D* flower = Solid(16, ColorRGBABytes(250, 0, 0, 255));
    DetailDatabase& details = source->GetDetailDatabase();
    DetailPrototype quad;
    quad.prototypeTexture = PPtr<Texture2D>(grass);
    // A copy that differs in its texture alone, so the atlas has two images to place.
    DetailPrototype other = quad;
    other.prototypeTexture = PPtr<Texture2D>(flower);
    details.GetDetailPrototypes() = {quad, other};
    // The preload list the loading thread's step depends on. Both entries resolve here, unlike in
    // the test after this one.
    details.GetPreloadTextureAtlasData() = {PPtr<Texture2D>(grass), PPtr<Texture2D>(flower)};
    const std::vector<UInt8> stored = Bytes(*source);

    TerrainData* threaded = Create<TerrainData>();
    ASSERT_TRUE(ReadInto(*threaded, stored));
    // Packs the atlas and its rectangles but leaves the prototypes marked dirty; their uvs are
    // settled in OnLoaded.
    threaded->OnLoadedOnWorkerThread();
    DetailDatabase& loaded = threaded->GetDetailDatabase();
    Texture2D* atlas = loaded.GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetInstanceID(), 0);
    ASSERT_EQ(loaded.GetAtlasRects().size(), 2u);
    EXPECT_NE(loaded.GetAtlasRects()[0], loaded.GetAtlasRects()[1]);
    EXPECT_TRUE(loaded.ArePrototypesDirty());

    threaded->OnLoaded(kLoadedOnLoadingThread);
    // The atlas is taken over and not packed again: same address, now with an ID, and the dirty
    // mark is gone.
    EXPECT_EQ(loaded.GetAtlasTexture(), atlas);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(atlas->GetHideFlags(), 13);
    EXPECT_FALSE(loaded.ArePrototypesDirty());
    // The quads' uvs lie in the rectangles packed on the loading thread.
    for (int p = 0; p < 2; ++p)
    {
        const Rectf& rect = loaded.GetAtlasRects()[p];
        // uvs[2] is the far corner of the quad's image, so it equals the rectangle's origin plus
        // its size.
        EXPECT_EQ(loaded.GetDetailPrototypes()[p].uvs[2], Vector2f(rect.x + rect.width, rect.y + rect.height));
    }

    // The atlas goes with its terrain data.
    const int atlasID = atlas->GetInstanceID();
    DestroyAndDeleteObject(threaded);
    EXPECT_EQ(Object::IDToPointer(atlasID), nullptr);
}

TEST_F(TerrainDataTest, APreloadedAtlasWithAnUnresolvedEntryIsPackedOnTheMainThreadInstead)
{
    TerrainData* source = NewTerrain(33);
    Texture2D* grass = Solid(16, ColorRGBABytes(10, 200, 30, 255));
    DetailPrototype quad;
    quad.prototypeTexture = PPtr<Texture2D>(grass);
    source->GetDetailDatabase().GetDetailPrototypes() = {quad};
    // The second entry refers to nothing. One such entry is enough for the loading thread's step
    // to pack no atlas, although the grass texture is there.
    source->GetDetailDatabase().GetPreloadTextureAtlasData() = {PPtr<Texture2D>(grass), PPtr<Texture2D>()};
    const std::vector<UInt8> stored = Bytes(*source);

    TerrainData* threaded = Create<TerrainData>();
    ASSERT_TRUE(ReadInto(*threaded, stored));
    threaded->OnLoadedOnWorkerThread();
    EXPECT_EQ(threaded->GetDetailDatabase().GetAtlasTexture(), nullptr);
    // With no atlas from the first half, OnLoaded packs one, registers it and clears the dirty
    // mark in one go.
    threaded->OnLoaded(kLoadedOnLoadingThread);
    Texture2D* atlas = threaded->GetDetailDatabase().GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_FALSE(threaded->GetDetailDatabase().ArePrototypesDirty());
    // The only texture fills the atlas.
    EXPECT_EQ(threaded->GetDetailDatabase().GetDetailPrototypes()[0].uvs[2], Vector2f(1, 1));

    // A main-thread load leaves the rebuild to the first draw.
    TerrainData* synchronous = Create<TerrainData>();
    ASSERT_TRUE(ReadInto(*synchronous, stored));
    synchronous->OnLoaded(kLoadedOnMainThread);
    // Dirty prototypes without an atlas are a valid state after this kind of load, so code that
    // needs the atlas cannot expect it right away.
    EXPECT_TRUE(synchronous->GetDetailDatabase().ArePrototypesDirty());
    EXPECT_EQ(synchronous->GetDetailDatabase().GetAtlasTexture(), nullptr);
}

// Navigation asks the manager for heights of the terrains it knows.
TEST_F(TerrainDataTest, TheManagerAnswersHeightsInsideTheTerrainOnly)
{
    TerrainData* terrain = NewTerrain(33);
    terrain->GetHeightmap().SetSize(Vector3f(64.0f, 10.0f, 32.0f));
    std::vector<float> heights(33 * 33, 0.5f);
    ASSERT_TRUE(terrain->GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), false));
    ITerrainManager* manager = GetTerrainManagerInterface();
    ASSERT_NE(manager, nullptr);
    // Placed here, the 64 x 32 units cover x from 100 to 164 and z from -50 to -18. Points on the
    // border count as inside; the last two rows lie 0.01 beyond it. The point's y plays no part,
    // as the near corner at y = 50 shows.
    const Vector3f at(100.0f, 2.0f, -50.0f);
    struct Case
    {
        const char* name;
        Vector3f point;
        bool inside;
    } cases[] = {
        {"centre", Vector3f(132.0f, 0.0f, -34.0f), true},
        {"the near corner", Vector3f(100.0f, 50.0f, -50.0f), true},
        {"the far corner", Vector3f(164.0f, 0.0f, -18.0f), true},
        {"just past x", Vector3f(164.01f, 0.0f, -34.0f), false},
        {"just before z", Vector3f(132.0f, 0.0f, -50.01f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reset for each row, so a height left by the previous one cannot pass for an answer.
        float height = -1.0f;
        EXPECT_EQ(c.inside, manager->GetInterpolatedHeight(terrain, at, c.point, height));
        if (c.inside)
        {
            // Half of the 10 units of height is 5, plus the terrain's own y of 2. The tolerance
            // leaves room for the 16-bit samples, whose step is about 0.0003 units here.
            EXPECT_NEAR(height, 2.0f + 5.0f, 1e-3f);
        }
    }
    float height = 0.0f;
    // The point is the centre, which lies inside, so null terrain data is the sole reason for the
    // refusal.
    EXPECT_FALSE(manager->GetInterpolatedHeight(nullptr, at, Vector3f(132.0f, 0.0f, -34.0f), height));
}
