// The temporary render-texture pool: matching and reuse in release order, requests refused, the
// misuse of giving back, eviction through the player loop and after a level load, shut-down.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/RenderTextureFixture.h"

namespace
{
// Runs each test against a pool of its own, made through the engine services on top of the
// render-texture fixture and its recording device. Requests go through Get, which fills in the
// arguments a test does not vary, and IsAlive tells by instance ID whether a texture has been
// destroyed.
class RenderTexturePoolTest : public RenderTextureTest
{
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        GetEngineServices().createRenderTexturePool();
        // A fatal failure here makes gtest skip the test body, so Pool() is not reached with a
        // null pool.
        ASSERT_NE(nullptr, GetRenderTexturePool());
    }

    void TearDown() override
    {
        // Tests may leave textures handed out, so they are released while both the pool and the
        // base fixture still stand.
        GetRenderTexturePool()->ReleaseAll();
        GetEngineServices().destroyRenderTexturePool();
        EXPECT_EQ(nullptr, GetRenderTexturePool());
        RenderTextureTest::TearDown();
    }

    static RenderTexturePool& Pool() { return *GetRenderTexturePool(); }

    // The depth format is fixed at 2 and the read-write mode at the default, so two calls with
    // equal arguments describe the same texture. A test that varies either of those calls
    // GetTemporary itself.
    static RenderTexture* Get(int width, int height, uint32_t flags = 0, int antiAliasing = 1, int colorFormat = 0)
    {
        return Pool().GetTemporary(width, height, 2, colorFormat, flags, RenderTexturePool::kReadWriteDefault,
                                   antiAliasing);
    }

    // Takes an ID because a pointer to a destroyed texture can no longer be read. The ID must be
    // fetched while the texture still lives.
    static bool IsAlive(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }
};

TEST_F(RenderTexturePoolTest, ANewTextureIsNamedHiddenAndNotYetCreated)
{
    RenderTexture* first = Get(128, 64, RenderTexturePool::kDepthOption, 2);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("TempBuffer 1", first->GetName());
    EXPECT_EQ(4, first->GetHideFlags());
    // The pool only describes the texture; its surfaces come with Create or the first activation.
    EXPECT_FALSE(first->IsCreated());
    EXPECT_FALSE(first->GetCreatedFromScript());
    EXPECT_TRUE(first->GetDepthOption());
    EXPECT_EQ(128, first->GetWidth());
    EXPECT_EQ(64, first->GetHeight());
    EXPECT_EQ(2, first->GetDepthFormat());
    EXPECT_EQ(2, first->GetAntiAliasing());
    EXPECT_EQ(kTexWrapClamp, first->GetWrapMode());
    // The first texture is still handed out, so this request makes another one and the number in
    // the name rises.
    EXPECT_STREQ("TempBuffer 2", Get(128, 64)->GetName());
    EXPECT_EQ(2u, Pool().GetInUseCount());
}

TEST_F(RenderTexturePoolTest, AMatchingRequestTakesTheOldestReleasedTexture)
{
    // Both are taken before either is returned, which forces two distinct textures with the same
    // description.
    RenderTexture* first = Get(64, 64);
    RenderTexture* second = Get(64, 64);
    Pool().ReleaseTemporary(first);
    Pool().ReleaseTemporary(second);
    EXPECT_EQ(2u, Pool().GetFreeCount());
    EXPECT_EQ(first, Get(64, 64));
    EXPECT_EQ(second, Get(64, 64));
    EXPECT_EQ(0u, Pool().GetFreeCount());
    // Only an exact match is reused.
    Pool().ReleaseTemporary(first);
    // Each of these four requests differs from the free texture in one property: height, samples,
    // depth option, then colour format. The free texture stays in the list throughout, so the
    // exact request at the end still finds it.
    EXPECT_NE(first, Get(64, 32));
    EXPECT_NE(first, Get(64, 64, 0, 2));
    EXPECT_NE(first, Get(64, 64, RenderTexturePool::kDepthOption));
    EXPECT_NE(first, Get(64, 64, 0, 1, kRTFormatDepth));
    EXPECT_EQ(first, Get(64, 64));
}

TEST_F(RenderTexturePoolTest, MipSettingsPlayNoPartInTheMatch)
{
    // Without this capability SetMipMap leaves the setting off, and the test would show nothing.
    gGraphicsCaps.mipmappedRenderTextures = true;
    RenderTexture* texture = Get(64, 64);
    texture->SetMipMap(true);
    Pool().ReleaseTemporary(texture);
    // A request carries no mip setting, so the texture comes back although it was changed. A
    // caller that depends on mips has to set them after getting the texture.
    EXPECT_EQ(texture, Get(64, 64));
}

TEST_F(RenderTexturePoolTest, AReusedTextureKeepsItsSurfacesAndGetsDefaultSampling)
{
    RenderTexture* texture = Get(64, 64);
    // Activating creates the surfaces, which a texture fresh from the pool does not have yet.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    RenderTexture::SetActive(nullptr);
    texture->SetFilterMode(kTexFilterTrilinear);
    texture->SetWrapMode(kTexWrapRepeat);
    Pool().ReleaseTemporary(texture);
    const RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    m_Device->ClearCalls();

    // A script's request marks it and discards what it held.
    ASSERT_EQ(texture, Get(64, 64, RenderTexturePool::kFromScript));
    EXPECT_EQ(color, texture->GetColorSurfaceHandle());
    EXPECT_EQ(kTexFilterBilinear, texture->GetFilterMode());
    EXPECT_EQ(kTexWrapClamp, texture->GetWrapMode());
    EXPECT_TRUE(texture->GetCreatedFromScript());
    // One call each for the colour and the depth surface; with one sample there is no resolve
    // surface.
    EXPECT_EQ(2, m_Device->CountCalls("DiscardContents"));
    Pool().ReleaseTemporary(texture);
    ASSERT_EQ(texture, Get(64, 64));
    EXPECT_FALSE(texture->GetCreatedFromScript());
    // The count stays at 2 because a request without the script flag keeps the contents. The
    // script mark follows the latest request and does not stick.
    EXPECT_EQ(2, m_Device->CountCalls("DiscardContents"));
}

bool s_HasCamera = false;
// The fractions tell rounding from the alternatives: 639.6 gives 640 where truncation gives 639,
// and 480.4 gives 480 where rounding up gives 481.
Rectf s_CameraRect(0.0f, 0.0f, 639.6f, 480.4f);

// A recording double of the rendering module's current camera.
bool CameraRect(Rectf& rect)
{
    rect = s_CameraRect;
    return s_HasCamera;
}

TEST_F(RenderTexturePoolTest, NoSizeMeansTheCurrentCamerasInWholePixels)
{
    LogCapture log;
    s_HasCamera = false;
    EXPECT_EQ(nullptr, Get(0, 100));
    GetGraphicsHooks().getCurrentCameraScreenRect = &CameraRect;
    // One side without a size is enough to need the camera. The hook fills the rectangle even when
    // it returns false, so a null result shows that its return value is obeyed.
    EXPECT_EQ(nullptr, Get(100, -1));
    s_HasCamera = true;
    RenderTexture* texture = Get(0, 0);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(640, texture->GetWidth());
    EXPECT_EQ(480, texture->GetHeight());
    // A camera whose rectangle rounds to no pixels gives no texture, not one of 0 pixels.
    s_CameraRect = Rectf(0.0f, 0.0f, 0.4f, 480.0f);
    EXPECT_EQ(nullptr, Get(0, 0));
    s_CameraRect = Rectf(0.0f, 0.0f, 639.6f, 480.4f);
    // Only the 640 x 480 texture counts; the refused requests left no entry behind.
    EXPECT_EQ(1u, Pool().GetInUseCount());
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

TEST_F(RenderTexturePoolTest, ImpossibleRequestsAreRefusedSilently)
{
    // With a camera of 640 x 480 present, the cube request of size 0 is refused for not being
    // square, not for lack of a size.
    s_HasCamera = true;
    GetGraphicsHooks().getCurrentCameraScreenRect = &CameraRect;
    LogCapture log;
    // The first cube has unequal sides; the second is square, but 96 is no power of two.
    EXPECT_EQ(nullptr, Get(256, 128, RenderTexturePool::kCube));
    EXPECT_EQ(nullptr, Get(96, 96, RenderTexturePool::kCube));
    EXPECT_EQ(nullptr, Get(0, 0, RenderTexturePool::kCube));
    for (int samples : {0, 3, 16, -1})
        EXPECT_EQ(nullptr, Get(64, 64, 0, samples)) << samples;
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    EXPECT_EQ(0u, Pool().GetInUseCount());
    // A square power of two passes, so the refusals above were not caused by the cube flag itself.
    RenderTexture* cube = Get(128, 128, RenderTexturePool::kCube);
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ(kTexDimCube, cube->GetTextureDimension());
}

TEST_F(RenderTexturePoolTest, GivingBackWhatThePoolDidNotHandOutChangesNothing)
{
    RenderTexture* texture = Get(64, 64);
    Pool().ReleaseTemporary(nullptr);
    LogCapture log;
    Pool().ReleaseTemporary(texture);
    EXPECT_TRUE(log.Entries().empty());
    // The first release moved the texture to the free list, so it no longer counts as handed out.
    // A second free entry would let two callers receive the same texture.
    Pool().ReleaseTemporary(texture);
    EXPECT_EQ(std::vector<std::string>{"Attempting to release RenderTexture that were not gotten as a temp buffer"},
              log.Messages());
    EXPECT_EQ(1u, Pool().GetFreeCount());
    Pool().ReleaseTemporary(MakeRenderTexture(8, 8));
    EXPECT_EQ(2u, log.Messages().size());
    EXPECT_EQ(1u, Pool().GetFreeCount());
}

TEST_F(RenderTexturePoolTest, DefaultFormatsAndColourSpaceRequests)
{
    RenderTexture* byDefault = Get(8, 8, 0, 1, kRTFormatDefault);
    EXPECT_EQ(m_Device->GetDefaultRTFormat(), byDefault->GetColorFormat());
    RenderTexture* hdr = Get(8, 8, 0, 1, kRTFormatDefaultHDR);
    EXPECT_EQ(m_Device->GetDefaultHDRRTFormat(), hdr->GetColorFormat());
    // In gamma space nothing is sRGB, whatever is asked.
    RenderTexture* srgb = Pool().GetTemporary(8, 8, 0, 0, 0, RenderTexturePool::kReadWriteSRGB, 1);
    EXPECT_FALSE(srgb->GetSRGB());
    // ... so the texture given back serves the same request again.
    Pool().ReleaseTemporary(srgb);
    // The match must use the sRGB state the texture really got. Comparing the requested mode with
    // the stored false would miss, and each such request would add a texture.
    EXPECT_EQ(srgb, Pool().GetTemporary(8, 8, 0, 0, 0, RenderTexturePool::kReadWriteSRGB, 1));
    EXPECT_EQ(0u, Pool().GetFreeCount());
}

TEST_F(RenderTexturePoolTest, AnIdleTextureIsDestroyedInTheSixteenthFrame)
{
    RenderTexture* idle = Get(64, 64);
    RenderTexture* reused = Get(32, 32);
    const int idleID = idle->GetInstanceID();
    Pool().ReleaseTemporary(idle);
    Pool().ReleaseTemporary(reused);
    // An entry lives as long as its age is at most kIdleFrames; the one frame run after the loop
    // takes it past that.
    for (int frame = 1; frame <= RenderTexturePool::kIdleFrames; ++frame)
    {
        PlayerLoop();
        ASSERT_TRUE(IsAlive(idleID)) << frame;
        if (frame == 10)
        {
            // Taking and returning the texture renews its release frame, so at the end its age
            // counts from frame 10 and it survives.
            ASSERT_EQ(reused, Get(32, 32));
            Pool().ReleaseTemporary(reused);
        }
    }
    PlayerLoop();
    EXPECT_FALSE(IsAlive(idleID));
    EXPECT_EQ(1u, Pool().GetFreeCount());
    EXPECT_TRUE(IsAlive(reused->GetInstanceID()));
}

TEST_F(RenderTexturePoolTest, ALevelLoadDestroysEveryFreeTexture)
{
    RenderTexture* free1 = Get(64, 64);
    RenderTexture* free2 = Get(16, 16);
    RenderTexture* held = Get(32, 32);
    const int ids[] = {free1->GetInstanceID(), free2->GetInstanceID()};
    Pool().ReleaseTemporary(free1);
    Pool().ReleaseTemporary(free2);
    LoadAwakeQueue queue(kMemTempAlloc);
    // No frame has run since the releases, so age alone would not evict these textures; the level
    // load has to do it.
    LoadLevel(1, PathOf("level1"), queue);
    for (int id : ids)
        EXPECT_FALSE(IsAlive(id));
    EXPECT_EQ(0u, Pool().GetFreeCount());
    EXPECT_TRUE(IsAlive(held->GetInstanceID()));
    EXPECT_EQ(1u, Pool().GetInUseCount());
}

TEST_F(RenderTexturePoolTest, ATextureDestroyedElsewhereIsSkippedThenForgotten)
{
    RenderTexture* gone = Get(64, 64);
    RenderTexture* kept = Get(64, 64);
    Pool().ReleaseTemporary(gone);
    Pool().ReleaseTemporary(kept);
    DestroyObjectLocked(gone);
    // The destroyed texture was released first and would be the match, yet the request passes over
    // it. Its entry still counts as free until the next eviction pass.
    EXPECT_EQ(kept, Get(64, 64));
    EXPECT_EQ(1u, Pool().GetFreeCount());
    // An age of 0 drops whatever was released before this call, including the entry whose texture
    // no longer exists.
    Pool().ReleaseUnused(0);
    EXPECT_EQ(0u, Pool().GetFreeCount());
}

TEST_F(RenderTexturePoolTest, ShutDownDestroysHandedOutAndFreeTextures)
{
    const int held = Get(64, 64)->GetInstanceID();
    RenderTexture* released = Get(8, 8);
    const int free = released->GetInstanceID();
    Pool().ReleaseTemporary(released);
    GetWorldServices().releaseAllRenderTextures();
    EXPECT_FALSE(IsAlive(held));
    EXPECT_FALSE(IsAlive(free));
    EXPECT_EQ(0u, Pool().GetFreeCount());
    EXPECT_EQ(0u, Pool().GetInUseCount());
}

// Thousands of requests, releases and evictions from a fixed seed, each checked against a plain
// model of the free list in release order and the set of handed-out textures.
TEST_F(RenderTexturePoolTest, RandomUseMatchesAModelOfThePool)
{
    struct FreeEntry
    {
        // The frame count at the time of release, from which the age is taken.
        int stamp;
        RenderTexture* texture;
        // One number is enough because the test requests only squares that are alike in all else.
        int size;
        int instanceID; // the texture's memory is gone once the pool destroys it
    };
    std::deque<FreeEntry> free;
    std::vector<RenderTexture*> handedOut;
    std::set<int> destroyed;
    int frame = 0;
    // The standard fixes the sequence of mt19937 for a given seed, so a failing step fails again
    // on the next run.
    std::mt19937 random(20261219);
    for (int step = 0; step < 4000; ++step)
    {
        SCOPED_TRACE(step);
        // Values 0 to 4 take a texture, 5 to 7 give one back, and 8 or 9 run an eviction. Giving
        // back with nothing handed out also becomes an eviction.
        const int operation = int(random() % 10);
        if (operation < 5)
        {
            // Only 8, 16 and 32 occur, so free textures of the wanted size are common and several
            // often compete.
            const int size = 8 << (random() % 3);
            // Searching from the front finds the oldest release of that size. It must run before
            // Get, since it predicts what Get returns.
            auto match = std::find_if(free.begin(), free.end(), [&](const FreeEntry& e) { return e.size == size; });
            RenderTexture* texture = Get(size, size);
            ASSERT_NE(nullptr, texture);
            if (match != free.end())
            {
                EXPECT_EQ(match->texture, texture);
                free.erase(match);
            }
            else
                EXPECT_TRUE(std::none_of(free.begin(), free.end(),
                                         [&](const FreeEntry& e) { return e.texture == texture; }));
            handedOut.push_back(texture);
        }
        else if (operation < 8 && !handedOut.empty())
        {
            // A random index makes the release order differ from the order of the requests.
            const size_t index = random() % handedOut.size();
            RenderTexture* texture = handedOut[index];
            handedOut.erase(handedOut.begin() + long(index));
            Pool().ReleaseTemporary(texture);
            free.push_back({frame, texture, texture->GetWidth(), texture->GetInstanceID()});
        }
        else
        {
            const int maxAge = int(random() % 4);
            // ReleaseUnused advances the pool's frame before comparing ages, so the model does
            // too. With stamp 5 and frame 7, a maximum age of 2 keeps the entry and 1 drops it.
            ++frame;
            Pool().ReleaseUnused(maxAge);
            for (auto entry = free.begin(); entry != free.end();)
            {
                if (frame - entry->stamp <= maxAge)
                {
                    ++entry;
                    continue;
                }
                destroyed.insert(entry->instanceID);
                entry = free.erase(entry);
            }
        }
        ASSERT_EQ(free.size(), Pool().GetFreeCount());
        ASSERT_EQ(handedOut.size(), Pool().GetInUseCount());
    }
    // Checked once at the end, which also requires that no later texture received the ID of a
    // destroyed one.
    for (int id : destroyed)
        EXPECT_FALSE(IsAlive(id));
    for (const FreeEntry& entry : free)
        EXPECT_FALSE(destroyed.count(entry.instanceID));
}

TEST_F(RenderTexturePoolTest, NodesComeFromTheBlockPools)
{
    EXPECT_EQ(0u, Pool().GetFreeNodePool().GetChunkCount());
    // At most one texture exists, so each round moves a single entry between the in-use and the
    // free side, and neither block pool needs a second chunk.
    for (int round = 0; round < 100; ++round)
    {
        RenderTexture* texture = Get(64, 64);
        Pool().ReleaseTemporary(texture);
    }
    EXPECT_EQ(1u, Pool().GetFreeNodePool().GetChunkCount());
    EXPECT_EQ(1u, Pool().GetInUseNodePool().GetChunkCount());
    EXPECT_EQ(size_t(32 * 1024), Pool().GetFreeNodePool().GetChunkSize());
}
}  // namespace
