// The procedural-material system with the real kit and its real worker thread: materials linked
// and computed on the worker, uploaded by Integrate, their queues, budgets, load stamps and
// destruction while the worker runs; and the generated pixels drawn from Mesa's OpenGL ES 2.0.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Testing/TextureSampler.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Procedural/SubstanceLinking.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "SubstanceSystemFixture.h"

namespace
{
// Follows one material through the whole path: loading queues it for linking, the worker links and
// computes it, and a later Integrate uploads the pixels on the calling side. Each stage is checked
// before the next can start, so the order of the checks matters.
TEST_F(SubstanceSystemTest, ALoadedMaterialIsLinkedAndComputedOnTheWorkerAndUploadedByIntegrate)
{
    ProceduralMaterial* material = Tile();
    material->OnLoaded(kLoadModeDefault);
    ProceduralTexture* texture = material->GetTextures()[0];
    EXPECT_TRUE(System().IsMaterialQueued(material)) << "waiting to be linked";
    // The count can be checked without a race because no Integrate has run yet. Once a frame has
    // woken the worker, the number may change at any moment.
    EXPECT_EQ(0, System().GetComputedRequestCount()) << "nothing runs before a frame wakes the worker";

    // The worker decides when the result is ready, so the test keeps running frames until the
    // texture reports it. The assertion stops the test on a timeout, since the lines below use the
    // linked package and the pixels.
    ASSERT_TRUE(RunFramesUntil([&] { return texture->GetUploadState() == ProceduralTexture::kUploadGenerated; }));
    ASSERT_NE(nullptr, material->GetLinkedPackage());
    EXPECT_FALSE(material->IsBroken());
    EXPECT_EQ(4, texture->GetUploadedWidth()) << "$outputsize 2 is 4 x 4";
    // Pixels are read as one 32-bit number with red in the lowest byte and alpha in the highest.
    // Opaque red is therefore 0xFF0000FF, green 0xFF00FF00 and blue 0xFFFF0000 in all tests here.
    EXPECT_EQ(0xFF0000FFu, FirstPixel(material));
    EXPECT_TRUE(System().IsIdle());
    // After linking, the idle budget (1 byte) is sent before the working one (128 MiB).
    Substance::HandleStats stats = Substance::HandleGetStats(material->GetKitHandle());
    EXPECT_EQ(134217728u, stats.memoryBudget);
    // A lower bound is enough: one idle and one working budget must have been sent, and further
    // ones do no harm. The computation count below is exact instead, because a second computation
    // would be wasted work.
    EXPECT_LE(2u, stats.budgetsSet);
    EXPECT_EQ(1u, stats.computations);

    // Nothing changed: a new request is not computed again... unless readable, which this is.
    Generate(material);
    EXPECT_EQ(2u, Substance::HandleGetStats(material->GetKitHandle()).computations);
    EXPECT_EQ("", this->m_Log.AllText());
}

// The counterpart of the readable case above: with no flags set, a generated texture and unchanged
// inputs, a second request must finish without the kit computing again.
TEST_F(SubstanceSystemTest, AnUnchangedMaterialWhoseTexturesWereGeneratedIsNotStartedAgain)
{
    ProceduralMaterial* material = Tile(0);
    Generate(material);
    ASSERT_EQ(ProceduralTexture::kUploadGenerated, material->GetTextures()[0]->GetUploadState());
    // The count is taken after the first generation and compared with itself, so the test does not
    // depend on how many computations that first one needed.
    const uint32_t computed = Substance::HandleGetStats(material->GetKitHandle()).computations;
    Generate(material);
    EXPECT_EQ(computed, Substance::HandleGetStats(material->GetKitHandle()).computations);
}

// Covers three orders of setting a value and asking for a rebuild. A value waits beside the
// material until a frame: with a request in that frame it is taken, without one it is thrown away.
TEST_F(SubstanceSystemTest, InputValuesReachTheComputationOnlyWithARebuildRequest)
{
    ProceduralMaterial* material = Tile();
    Generate(material);
    const float green[4] = {0, 1, 0, 1};
    const float blue[4] = {0, 0, 1, 1};

    // A value without a rebuild request before the next frame is dropped by that frame.
    material->SetProceduralVector("tint", green);
    // This frame sees a pending value but no request, and so discards it. The Generate that
    // follows computes with the old red tint, which shows that the value was not merely delayed.
    System().Integrate(false);
    Generate(material);
    float stored[4];
    material->GetProceduralVector("tint", stored);
    EXPECT_EQ(0.0f, stored[1]) << "the dropped value never reached the material";
    EXPECT_EQ(0xFF0000FFu, FirstPixel(material));

    // Two values before one request: the later wins; a second request adds nothing.
    const int before = System().GetComputedRequestCount();
    material->SetProceduralVector("tint", blue);
    material->SetProceduralVector("tint", green);
    material->RebuildTextures();
    material->RebuildTextures();
    // Waiting for the material to leave the queue covers both the computation and the upload, so
    // the pixel and the stored value can be read right after it.
    ASSERT_TRUE(RunFramesUntil([&] { return !System().IsMaterialQueued(material); }));
    // Two calls to RebuildTextures before a frame share one queue entry. With 3 requests computed
    // before, the count must become 4, not 5.
    EXPECT_EQ(before + 1, System().GetComputedRequestCount());
    EXPECT_EQ(0xFF00FF00u, FirstPixel(material));
    material->GetProceduralVector("tint", stored);
    EXPECT_EQ(1.0f, stored[1]);

    // A request first, then the value, in the same frame: the value is taken too.
    material->RebuildTextures();
    material->SetProceduralVector("tint", blue);
    ASSERT_TRUE(RunFramesUntil([&] { return !System().IsMaterialQueued(material); }));
    EXPECT_EQ(0xFFFF0000u, FirstPixel(material));
}

// Needs a request that is computed but not yet uploaded when Integrate is called with the flag
// set. The test builds that state by waking the worker once and then watching its counter without
// running another frame.
TEST_F(SubstanceSystemTest, IntegratingWithTheCancelFlagUploadsTheFinishedRequestsFirst)
{
    ProceduralMaterial* material = Tile();
    Generate(material);
    const float green[4] = {0, 1, 0, 1};
    material->SetProceduralVector("tint", green);
    material->RebuildTextures();
    // Must be read before the worker is woken, or a fast worker could finish first and the loop
    // below would wait for a change that has already happened.
    const int before = System().GetComputedRequestCount();
    System().Integrate(false);   // wakes the worker
    // The limit of ten seconds turns a worker that never finishes into a failed assertion below
    // instead of a test that hangs.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (System().GetComputedRequestCount() == before && std::chrono::steady_clock::now() < end)
        Thread::Sleep(0.001);
    ASSERT_EQ(before + 1, System().GetComputedRequestCount());
    // The green pixel can only come from this call, since no frame ran between the end of the
    // computation and here. The flag must therefore not discard finished work, and the material
    // must leave the queue too.
    System().Integrate(true);
    EXPECT_EQ(0xFF00FF00u, FirstPixel(material)) << "the finished request was uploaded";
    EXPECT_FALSE(System().IsMaterialQueued(material));
}

TEST_F(SubstanceSystemTest, StoppingRebuildsDropsTheWaitingRequests)
{
    ProceduralMaterial* material = Tile();
    Generate(material);
    const float green[4] = {0, 1, 0, 1};
    material->SetProceduralVector("tint", green);
    material->RebuildTextures();
    EXPECT_TRUE(System().IsMaterialQueued(material));
    // No frame has woken the worker since the request: it is still in the queue.
    System().ClearProcessingQueue();
    EXPECT_FALSE(System().IsMaterialQueued(material));
    // Nothing is waiting at this point, so any increase in the loop below would come from the
    // request that was dropped.
    const int before = System().GetComputedRequestCount();
    // That something does not happen cannot be waited for, so a few frames with short sleeps give
    // the worker the chance to pick up a request that should be gone.
    for (int frame = 0; frame < 5; ++frame)
    {
        System().Integrate(false);
        Thread::Sleep(0.002);
    }
    EXPECT_EQ(before, System().GetComputedRequestCount());
    // The pending green value went with its request: the texture still shows the red of the first
    // generation.
    EXPECT_EQ(0xFF0000FFu, FirstPixel(material));
}

// Each row gives a usage, a processor count and the first core that must stay unused. Usage 1
// takes one core; usage 2 takes half, rounded down but at least one, so 7 processors give 3 and 1
// gives 1. The other usages listed take all 32 entries, whatever the processor count.
TEST_F(SubstanceSystemTest, ProcessorUsageMarksTheCoresTheKitMayUse)
{
    struct Case
    {
        int usage, processors;
        int firstUnused;   // 32: every core is used
    } cases[] = {{1, 8, 1}, {2, 1, 1}, {2, 8, 4}, {2, 7, 3}, {3, 8, 32}, {0, 8, 32}, {7, 2, 32}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "usage " << c.usage << " on " << c.processors);
        uint8_t cores[32];
        SubstanceSystem::FillCoreUsage(c.usage, c.processors, cores);
        // All 32 entries are compared, including those beyond the processor count, because the
        // function fills the whole array. Entries below firstUnused hold 9 and the rest 1.
        for (int core = 0; core < 32; ++core)
            EXPECT_EQ(core < c.firstUnused ? 9 : 1, cores[core]) << "core " << core;
    }
    EXPECT_EQ(1, System().GetProcessorUsage()) << "the system starts at one core";
    System().SetProcessorUsage(3);
    EXPECT_EQ(3, System().GetProcessorUsage());
}

// A level stands for a number of bytes: 0 is 128 MiB and 2 is 512 MiB. The last two are special,
// since level 3 gives 0, which means no limit, and level 4 gives the single byte used as the idle
// budget.
TEST_F(SubstanceSystemTest, CacheSizesSetTheBudgetsSentWhileComputingAndIdle)
{
    EXPECT_EQ(134217728u, CacheLevelBytes(0));
    EXPECT_EQ(536870912u, CacheLevelBytes(2));
    EXPECT_EQ(0u, CacheLevelBytes(3));
    EXPECT_EQ(1u, CacheLevelBytes(4));

    ProceduralMaterial* material = Tile();
    EXPECT_EQ(4, material->GetWorkingCacheLevel()) << "not linked";
    Generate(material);
    material->SetCacheSize(0);
    // The argument of SetCacheSize is not the working level itself: 0 leads to level 1 and 3 to
    // level 3, while 9, outside the range, falls back to level 0.
    EXPECT_EQ(1, material->GetWorkingCacheLevel());
    material->SetCacheSize(3);
    EXPECT_EQ(3, material->GetWorkingCacheLevel());
    // The new level reaches the kit only with a computation, so the material is generated again
    // before its budget is read.
    Generate(material);
    EXPECT_EQ(0u, Substance::HandleGetStats(material->GetKitHandle()).memoryBudget) << "level 3: no limit";
    EXPECT_EQ(3, material->GetWorkingCacheLevel()) << "the raise callback never goes past it";
    material->SetCacheSize(9);
    EXPECT_EQ(0, material->GetWorkingCacheLevel());
}

// A material carries the stamp that was current when it was created. Waiting for a load looks only
// at materials with the current stamp, so one left over from an earlier load cannot delay it.
TEST_F(SubstanceSystemTest, LoadStampsWaitOnlyForTheMaterialsOfTheCurrentLoad)
{
    ProceduralMaterial* older = Tile();
    System().QueueForLinking(older);
    System().BeginLoadStamp();
    ProceduralMaterial* newer = Tile();
    EXPECT_EQ(System().GetLoadStamp(), newer->GetSystemStamp());
    EXPECT_NE(System().GetLoadStamp(), older->GetSystemStamp());
    // The newer material already has the current stamp but is not queued yet, so only queuing it
    // makes the load unfinished.
    EXPECT_TRUE(System().IsLoadStampDone()) << "the older material does not hold the load";
    System().QueueForLinking(newer);
    EXPECT_FALSE(System().IsLoadStampDone());

    // Starts at a value that no progress can have, so the check at the end also proves that
    // something was reported.
    float reported = -1;
    LoadProgress progress;
    progress.output = &reported;
    progress.scale = 0.9f;
    System().WaitForLoadStamp(&progress);
    EXPECT_TRUE(System().IsLoadStampDone());
    EXPECT_EQ(ProceduralTexture::kUploadGenerated, newer->GetTextures()[0]->GetUploadState());
    // The total counts both waiting materials, although only the newer one holds the load. With
    // both linked the share is 2 of 2, and the scale turns it into 0.9.
    EXPECT_EQ(2, progress.total);
    EXPECT_FLOAT_EQ(0.9f, reported) << "both linked";
}

// With a rate of 42, a gap of 0.03 s is too short and one of 0.05 s is enough, as for 42
// milliseconds. After the rebuild at 0.05 the next step is only 0.01 s later and does nothing. The
// last step goes back to 0.01, and a clock that runs backwards rebuilds at once.
TEST_F(SubstanceSystemTest, AnimationRebuildsAtItsUpdateRate)
{
    ProceduralMaterial* material = Tile(kProceduralReadable | kProceduralAnimated);
    material->SetAnimationUpdateRate(42);
    Generate(material);
    System().RegisterAnimated(material);
    struct Step
    {
        float time;
        bool rebuilds;
    } steps[] = {{0.00f, false}, {0.03f, false}, {0.05f, true}, {0.06f, false}, {0.01f, true}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.time);
        m_Time = step.time;
        // The system is idle, so this frame does not wake the worker: a request stays queued.
        System().Integrate(false, step.time);
        EXPECT_EQ(step.rebuilds, System().IsMaterialQueued(material));
        // The queue has to be empty before the next step, because that step relies on an idle
        // system to find its own request still queued.
        ASSERT_TRUE(RunFramesUntil([&] { return !System().IsMaterialQueued(material); }));
    }
}

TEST_F(SubstanceSystemTest, AnImageInputWithoutATextureGivesTheKitWhiteAndOneWithATextureItsPixels)
{
    ProceduralMaterial* picture =
        Make("picture", 11,
             {Input("photo", 5, 0, 5, {11}), Input("$outputsize", 8, 1, 6, {11}, {2, 2})}, kProceduralReadable);
    picture->GetInputs()[0].type = kSubstanceInputKindTexture;
    // The input's type was changed after the material was made, so the lists derived from the
    // inputs are built again before the kit is asked for anything.
    picture->BuildTextureLists();
    Generate(picture);
    EXPECT_EQ(0xFFFFFFFFu, FirstPixel(picture));
    Substance::TextureInput* record = picture->GetTextureInputRecord(0);
    // With no texture set there is still a record, which describes the image handed to the kit.
    // Its size has nothing to do with $outputsize, whose {2, 2} means 4 x 4 pixels of output.
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(64u, record->width);
    EXPECT_EQ(32u, record->height);
    EXPECT_EQ(16u, record->format);

    Texture2D* source = this->MakeTexture(2, 2);
    std::vector<ColorRGBABytes> colours(4);
    // Four colours fill the 2 x 2 image completely, so whichever pixel the kit samples is the same
    // opaque blue.
    for (ColorRGBABytes& colour : colours)
        colour = ColorRGBABytes(0, 0, 255, 255);
    source->SetPixels32(0, colours.data(), 4);
    source->Apply(false, false);
    picture->SetProceduralTexture("photo", source);
    Generate(picture);
    EXPECT_EQ(0xFFFF0000u, FirstPixel(picture));
}

// Destroys one material while it may be waiting, computing or finished, and the other once the
// system is idle. The point where the first is destroyed shifts from round to round to reach these
// states.
TEST_F(SubstanceSystemTest, DestroyingMaterialsWhileTheWorkerRunsLeavesNoRequestBehind)
{
    for (int round = 0; round < 20; ++round)
    {
        ProceduralMaterial* first = Tile();
        ProceduralMaterial* second = Tile();
        first->RebuildTextures();
        second->RebuildTextures();
        // The remainder gives 0 to 4 frames before the destruction. With none the requests are
        // still waiting; with more, the worker has probably started or finished them. Twenty
        // rounds go through these counts four times.
        for (int frame = 0; frame < round % 5; ++frame)
        {
            System().Integrate(false);
            Thread::Sleep(0.0005);
        }
        // Fetched before the material goes, because afterwards there is nothing left to ask for
        // its texture, which the test destroys itself.
        ProceduralTexture* texture = first->GetTextures()[0];
        DestroyObjectLocked(first);
        DestroyObjectLocked(texture);
        EXPECT_FALSE(System().IsMaterialQueued(first));
        // The second material's request must still complete. An entry left behind by the first
        // would keep the system from ever becoming idle, and the wait would fail.
        ASSERT_TRUE(RunFramesUntil([&] { return System().IsIdle(); }));
        ProceduralTexture* other = second->GetTextures()[0];
        DestroyObjectLocked(second);
        DestroyObjectLocked(other);
    }
    EXPECT_EQ("", this->m_Log.AllText());
}

// Uses a second system whose kit refuses to start, beside the working one of the fixture. Queuing
// a material there must mark it broken at once and keep it out of the queue, since no worker would
// ever take it out again.
TEST_F(SubstanceSystemTest, AKitThatDoesNotStartBreaksEveryMaterialInsteadOfComputingIt)
{
    SubstanceSystem dead(0x999);
    EXPECT_EQ(nullptr, dead.GetContext());
    EXPECT_NE(std::string::npos, this->m_Log.AllText().find("Could not start the procedural-material kit"));
    ProceduralMaterial* material = Tile();
    dead.QueueForGeneration(material);
    EXPECT_TRUE(material->IsBroken());
    EXPECT_FALSE(dead.IsMaterialQueued(material));
    EXPECT_NE(std::string::npos, this->m_Log.AllText().find("did not start"));
    EXPECT_TRUE(dead.IsIdle());
}

// Proves that the connection itself does the work. The loop is written out here so that every
// frame goes through the connected function, not through the system directly.
TEST_F(SubstanceSystemTest, TheFrameIntegratesThroughTheModulesConnection)
{
    ConnectProceduralMaterials();
    ASSERT_NE(nullptr, GetPlayerLoopServices().integrateProceduralMaterials);
    ProceduralMaterial* material = Tile();
    material->RebuildTextures();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (material->GetTextures()[0]->GetUploadState() != ProceduralTexture::kUploadGenerated &&
           std::chrono::steady_clock::now() < end)
    {
        GetPlayerLoopServices().integrateProceduralMaterials();
        Thread::Sleep(0.001);
    }
    EXPECT_EQ(ProceduralTexture::kUploadGenerated, material->GetTextures()[0]->GetUploadState());
}

// A clone first shares the texture list of its source. Its first rebuild gives it textures of its
// own, but its material property moves to the new texture only at the first upload, so it never
// shows one without pixels.
TEST_F(SubstanceSystemTest, ACloneGetsItsOwnTexturesOnItsFirstRebuildAndRepointsItsPropertyAtTheirFirstUpload)
{
    ProceduralMaterial* source = Tile();
    Shader* shader = this->template Create<Shader>();
    shader->SetScriptText("Shader \"Plain\" { Properties { _MainTex (\"m\", 2D) = \"white\" {} } SubShader { Pass { } } }");
    ProceduralTexture* output = source->GetTextures()[0];
    Generate(source);

    ProceduralMaterial* clone = ProceduralMaterial::CloneProceduralMaterial(*source);
    ASSERT_NE(nullptr, clone);
    EXPECT_TRUE(clone->HasFlag(kProceduralPendingCloneSetup));
    EXPECT_EQ(output, clone->GetTextures()[0]) << "the source's textures until its first rebuild";
    // As material instantiation leaves it: the source's shader and property values.
    clone->SetShader(shader);
    clone->SetTexture(FastPropertyName("_MainTex"), output);
    const float green[4] = {0, 1, 0, 1};
    // Set on the clone alone, so at the end the two colours tell whether the materials really have
    // separate values and separate textures: green for the clone, red for the source.
    clone->SetProceduralVector("tint", green);

    clone->RebuildTextures();
    EXPECT_FALSE(clone->HasFlag(kProceduralPendingCloneSetup));
    ProceduralTexture* own = clone->GetTextures()[0];
    ASSERT_NE(output, own);
    EXPECT_NE(output->GetInstanceID(), clone->GetTextureReferences()[0].GetInstanceID());
    EXPECT_EQ(clone, own->GetProceduralMaterial());
    // The new texture stands for the same output of the package, although it is another object
    // with another instance ID.
    EXPECT_EQ(output->GetPackageOutputID(), own->GetPackageOutputID());
    EXPECT_TRUE(own->NeedsRebind());
    // Nothing has been uploaded to the new texture yet, so the property still shows the source's.
    EXPECT_EQ(output, clone->GetTexture(FastPropertyName("_MainTex")));
    ASSERT_TRUE(RunFramesUntil([&] { return own->GetUploadState() == ProceduralTexture::kUploadGenerated; }));
    EXPECT_FALSE(own->NeedsRebind());
    EXPECT_EQ(own, clone->GetTexture(FastPropertyName("_MainTex"))) << "repointed at the first upload";
    EXPECT_EQ(0xFF00FF00u, FirstPixel(clone));
    EXPECT_EQ(0xFF0000FFu, FirstPixel(source)) << "the source keeps its own";

    EXPECT_EQ(source, output->GetProceduralMaterial());

    // A stored material waiting for its setup lets go of the outputs it swaps for its own, so
    // none of them points at it once it is gone.
    ProceduralMaterial* pending = Tile();
    ProceduralTexture* claimed = pending->GetTextures()[0];
    EXPECT_EQ(pending, claimed->GetProceduralMaterial());
    pending->SetFlag(kProceduralPendingCloneSetup, true);
    pending->RebuildTextures();
    EXPECT_EQ(nullptr, claimed->GetProceduralMaterial());
    ProceduralTexture* swapped = pending->GetTextures()[0];
    EXPECT_EQ(pending, swapped->GetProceduralMaterial());
    ASSERT_TRUE(RunFramesUntil([&] { return !System().IsMaterialQueued(pending); }));
    // The texture outlives its material here. Its back pointer must be cleared by then, and the
    // test destroys the texture separately.
    DestroyObjectLocked(pending);
    EXPECT_EQ(nullptr, swapped->GetProceduralMaterial());
    DestroyObjectLocked(swapped);

    // Later requests queue the clone as any other material.
    clone->RebuildTextures();
    // The setup happens once only: a second rebuild keeps the same texture and just queues the
    // material.
    EXPECT_EQ(own, clone->GetTextures()[0]);
    EXPECT_TRUE(System().IsMaterialQueued(clone));
    ASSERT_TRUE(RunFramesUntil([&] { return !System().IsMaterialQueued(clone); }));
    DestroyObjectLocked(clone);
    DestroyObjectLocked(own);
}

// Every material listing a texture hears of its destruction: the generated one and a clone not
// set up yet, which shares it. Neither reaches it again nor is generated short of it.
TEST_F(SubstanceSystemTest, ATextureDestroyedBeforeItsMaterialsLeavesTheirListsAndStopsThem)
{
    ProceduralMaterial* material = Tile();
    Generate(material);
    ProceduralMaterial* clone = ProceduralMaterial::CloneProceduralMaterial(*material);
    ASSERT_NE(nullptr, clone);
    ProceduralTexture* texture = material->GetTextures()[0];
    ASSERT_EQ(texture, clone->GetTextures()[0]);
    // Puts a request in the queue first, so destroying the texture also has to take the waiting
    // material out of it.
    material->RebuildTextures();
    DestroyObjectLocked(texture);
    for (ProceduralMaterial* lister : {material, clone})
    {
        // The entry becomes null but stays in the list, so the positions of other outputs would
        // not shift.
        EXPECT_EQ(nullptr, lister->GetTextures()[0]);
        EXPECT_TRUE(lister->IsBroken());
        EXPECT_FALSE(System().IsMaterialQueued(lister));
    }
    // Taken after the destruction. The requests that follow must leave it unchanged, as broken
    // materials are not computed.
    const int computed = System().GetComputedRequestCount();
    material->RebuildTextures();
    clone->RebuildTextures();
    for (int frame = 0; frame < 5; ++frame)
    {
        System().Integrate(false);
        Thread::Sleep(0.002);
    }
    EXPECT_EQ(computed, System().GetComputedRequestCount());
    // The rebuild request may have run the clone's setup and given it a texture of its own. It is
    // looked up before the clone is destroyed, with an empty list and a null entry both allowed
    // for.
    ProceduralTexture* own = clone->GetTextures().empty() ? nullptr : clone->GetTextures()[0];
    DestroyObjectLocked(clone);
    DestroyObjectLocked(material);
    if (own)
        DestroyObjectLocked(own);
}

TEST_F(SubstanceSystemTest, ClearingTheCacheDropsTheHintsAndSendsTheIdleBudgetBeforeTheNextComputation)
{
    ProceduralMaterial* material = Tile(0);
    Generate(material);
    material->CacheProceduralProperty("tint", true);
    EXPECT_TRUE(material->IsProceduralPropertyCached("tint"));
    // Reads the kit's counter anew at each call. Linking has already sent budgets, so the checks
    // compare differences and not totals.
    auto budgetsSet = [&] { return Substance::HandleGetStats(material->GetKitHandle()).budgetsSet; };

    uint32_t before = budgetsSet();
    Generate(material);
    EXPECT_EQ(before + 1, budgetsSet()) << "a rebuild sends the working budget only";
    before = budgetsSet();
    material->ClearCache();
    EXPECT_FALSE(material->IsProceduralPropertyCached("tint"));
    EXPECT_TRUE(System().IsMaterialQueued(material));
    ASSERT_TRUE(RunFramesUntil([&] { return !System().IsMaterialQueued(material); }));
    EXPECT_EQ(before + 2, budgetsSet()) << "the idle budget, then the working one";
    EXPECT_EQ(134217728u, Substance::HandleGetStats(material->GetKitHandle()).memoryBudget);
}

TEST_F(SubstanceSystemTest, ATextureReloadRegeneratesEveryMaterialOrOnlyUnloadsItsTextures)
{
    ConnectProceduralMaterials();
    ProceduralMaterial* material = Tile(0);
    Generate(material);
    ProceduralTexture* texture = material->GetTextures()[0];
    auto computations = [&] { return Substance::HandleGetStats(material->GetKitHandle()).computations; };
    const uint32_t before = computations();

    // Unloaded only: the texture leaves the device and nothing is generated.
    ProceduralMaterial::ReloadAll(true, false);
    // Leaving the device resets the upload state as well. That is what makes the unchanged
    // material count as not generated and lets the reload below compute it again.
    EXPECT_EQ(ProceduralTexture::kUploadNone, texture->GetUploadState());
    EXPECT_EQ(0, texture->GetUploadedWidth());
    EXPECT_EQ(before, computations());

    // Unloaded and uploaded again through the texture reload: generated again before it returns,
    // with all cores, and back to one core afterwards.
    Texture::ReloadAll(true, true);
    EXPECT_EQ(ProceduralTexture::kUploadGenerated, texture->GetUploadState());
    EXPECT_EQ(4, texture->GetUploadedWidth());
    // Exactly one more computation, although no input changed and the material is not readable. No
    // frame is run by the test in between, so the reload itself must have waited for the worker.
    EXPECT_EQ(before + 1, computations());
    EXPECT_EQ(1, System().GetProcessorUsage());
    EXPECT_TRUE(System().IsIdle());
}

// Runs the same fixture on a real OpenGL ES 2.0 device, so that the uploaded texture can be drawn
// and read back.
class SubstanceSystemGLES20Test : public SubstanceSystemTestOn<GfxDeviceGLES20>
{
protected:
    GfxDeviceGLES20* MakeDevice() override
    {
        // The context must be current before the device is created, since OpenGL calls act on the
        // current context. The default state keeps an earlier test from influencing this one.
        GLES20TestContext::Shared().BindWithDefaultState();
        return CreateGLES20Device(GLES20PlatformInfo());
    }
    void SetUp() override
    {
        // A fatal failure here returns before the base class sets anything up, and gtest then
        // skips the test body.
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        SubstanceSystemTestOn::SetUp();
    }
};

TEST_F(SubstanceSystemGLES20Test, TheGeneratedTextureDrawsThePackagesColour)
{
    ProceduralMaterial* material = Tile(0);
    const float tint[4] = {0.25f, 0.5f, 1.0f, 1.0f};
    material->SetProceduralVector("tint", tint);
    Generate(material);
    ProceduralTexture* texture = material->GetTextures()[0];
    ASSERT_EQ(ProceduralTexture::kUploadGenerated, texture->GetUploadState());
    // The device's native pointer holds the OpenGL texture name as a number; 0 would mean that no
    // texture exists.
    const GLuint name = GLuint(m_Device->GetNativeTexturePointer(texture->GetTextureID()));
    ASSERT_NE(0u, name);
    SampleProgram sampler;
    sampler.Draw(name, 0.0f, false);
    // Bytes are value * 255 + 0.5 truncated: 64, 128, 255.
    EXPECT_EQ(0xFFFF8040u, GLES20TestContext::Shared().ReadPixel(5, 5));
    // The far corner is read as well, so a draw that covers only part of the target fails.
    EXPECT_EQ(0xFFFF8040u, GLES20TestContext::Shared().ReadPixel(GLES20TestContext::kDefaultSize - 1,
                                                                 GLES20TestContext::kDefaultSize - 1));
}
}  // namespace
