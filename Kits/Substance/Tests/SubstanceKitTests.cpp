/*
 * Runs packages through the whole kit, from text through the linker to computed pixels, and checks
 * results against values worked out by hand. The fixture opens an engine context and a linker; a
 * test pushes text, links the outputs it wants and then computes them one at a time. Callbacks
 * report into a recorder reached through a global pointer, so tests can check requests,
 * completions, collisions and budget raises. Pixel buffers come from the test allocator and are
 * freed by the test that received them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/Substance/SubstanceKit.h"

namespace
{
using namespace Substance;

// Identifiers jump from 5 to 10, so the largest is 13 and the next one the linker gives out is 14;
// several tests count on that. Colours are four floats, red for tint and blue for other.
const char kPackage[] =
    "orvun-package 1\n"
    "# a comment\n"
    "graph tiles\n"
    "input 1 $outputsize 8 3 2\n"
    "input 2 $randomseed 4 7\n"
    "input 3 tint 3 1 0 0 1\n"
    "input 4 other 2 0 0 1\n"
    "input 5 cells 4 2\n"
    "output 10 diffuse fill tint\n"
    "output 11 board checker tint other cells\n"
    "output 12 ramp gradient other tint\n"
    "output 13 grain noise\n";

// Collects what the callbacks saw, and steers them: failAllocations makes the allocator return
// null, and answer is the record the image callback fills in.
struct Recorder
{
    std::vector<uint32_t> completed;
    std::vector<TextureInput> requests;
    int raises = 0;
    int allocations = 0;
    bool failAllocations = false;
    TextureInput* answer = nullptr;
    std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> collisions;
};
// The malloc, free, raise and collision callbacks receive no user data, so the current test's
// recorder has to be reachable globally. SetUp points it at the fixture's member and TearDown
// clears it.
Recorder* gRecorder = nullptr;

void* TestMalloc(size_t size, size_t alignment)
{
    ++gRecorder->allocations;
    if (gRecorder->failAllocations)
        return nullptr;
    // aligned_alloc expects a size that is a multiple of the alignment, so it is rounded up: 20
    // bytes at alignment 16 become (20 + 15) / 16 * 16 = 32.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void TestFree(void* pointer) { std::free(pointer); }
void TestCompleted(Handle* handle, uint32_t index, void*)
{
    // The callback delivers an index into the handle's outputs; it is turned into an identifier so
    // that tests can compare it with the numbers in the package text.
    OutputDesc desc;
    ASSERT_EQ(kOK, HandleGetOutputDesc(handle, index, &desc));
    gRecorder->completed.push_back(desc.identifier);
}
void TestImage(Handle*, void*, uint32_t, void*, TextureInput* request)
{
    // Copied by value, so the request can be checked after the computation has finished.
    gRecorder->requests.push_back(*request);
    if (gRecorder->answer)
    {
        // The answer goes into the record the test passed to HandleSetInput, not into the request.
        // It claims exactly the size and format asked for, so the test's pixel data must already
        // have that layout.
        TextureInput& answer = *gRecorder->answer;
        answer.width = uint16_t(request->requestedWidth);
        answer.height = uint16_t(request->requestedHeight);
        answer.format = request->requestedFormat;
    }
}
void TestRaise() { ++gRecorder->raises; }
void TestCollision(uint32_t kind, uint32_t previous, uint32_t now)
{
    gRecorder->collisions.push_back({kind, {previous, now}});
}

class SubstanceKitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the callbacks are registered, because they dereference it.
        gRecorder = &m_Recorder;
        ASSERT_EQ(kOK, ContextInit(&m_Context, this, kContextVersion, 0));
        ContextSetCallback(m_Context, kCallbackMalloc, reinterpret_cast<void*>(&TestMalloc));
        ContextSetCallback(m_Context, kCallbackFree, reinterpret_cast<void*>(&TestFree));
        ContextSetCallback(m_Context, kCallbackInputImage, reinterpret_cast<void*>(&TestImage));
        ContextSetCallback(m_Context, kCallbackRaiseBudget, reinterpret_cast<void*>(&TestRaise));
        ContextSetCallback(m_Context, kCallbackOutputCompleted, reinterpret_cast<void*>(&TestCompleted));
        ASSERT_EQ(kOK, LinkerContextInit(&m_LinkerContext, kLinkerVersion, 19));
        ASSERT_EQ(kOK, LinkerContextSetCallback(m_LinkerContext, kLinkerCallbackCollision,
                                                reinterpret_cast<void*>(&TestCollision)));
        ASSERT_EQ(kOK, LinkerHandleInit(&m_Linker, m_LinkerContext));
    }
    void TearDown() override
    {
        // Null when a test released its handle itself or never opened one. Handles go before the
        // contexts they were created with.
        if (m_Handle)
            HandleRelease(m_Handle);
        LinkerHandleRelease(m_Linker);
        LinkerContextRelease(m_LinkerContext);
        ContextRelease(m_Context);
        gRecorder = nullptr;
    }

    int Push(const std::string& package) { return LinkerHandlePushAssemblyMemory(m_Linker, package.data(), package.size()); }

    // Selects every listed output, links and opens a handle on the result.
    void LinkAndOpen(std::vector<uint32_t> outputs)
    {
        // Clears earlier selections, so the linked data depends on the given list alone.
        ASSERT_EQ(kOK, LinkerHandleSelectOutputs(m_Linker, kSelectClear, 0));
        for (uint32_t output : outputs)
            ASSERT_EQ(kOK, LinkerHandleSelectOutputs(m_Linker, kSelectSelect, output));
        const uint8_t* data = nullptr;
        size_t length = 0;
        ASSERT_EQ(kOK, LinkerHandleLink(m_Linker, &data, &length));
        // Copied out of the linker's buffer, so tests can reopen, truncate or alter the bytes on
        // their own.
        m_Linked.assign(data, data + length);
        // Overwrites m_Handle, so a test that already has one open must release it first.
        ASSERT_EQ(kOK, HandleInit(&m_Handle, m_Context, m_Linked.data(), m_Linked.size(), nullptr));
    }

    // Pushes, computes and fetches a single output. The caller owns the returned pixel buffer and
    // frees it with std::free, which matches TestMalloc.
    OutputPixels Compute(uint32_t output)
    {
        EXPECT_EQ(kOK, HandlePushOutputs(m_Handle, kOutputsByIdentifier, &output, 1, nullptr));
        EXPECT_EQ(kOK, HandleStart(m_Handle, 0));
        OutputPixels pixels = {};
        EXPECT_EQ(kOK, HandleGetOutputs(m_Handle, kOutputsByIdentifier, output, 1, &pixels));
        return pixels;
    }

    static uint32_t Pixel(const OutputPixels& pixels, uint32_t x, uint32_t y)
    {
        uint32_t value;
        // Rows are tightly packed at four bytes per pixel. The value is read in native order, so
        // on a little-endian machine red is the lowest byte and alpha the highest: opaque red,
        // bytes FF 00 00 FF, reads as 0xFF0000FF.
        memcpy(&value, static_cast<const uint8_t*>(pixels.pixels) + (size_t(y) * pixels.width + x) * 4, 4);
        return value;
    }

    // Finds the index by walking the descriptions until the handle refuses one. With linked
    // packages that repeat a name, the first match wins. A missing name records a failure and
    // yields 0, so the test carries on with the wrong input but still fails.
    uint32_t InputIndex(const char* name)
    {
        InputDesc desc;
        for (uint32_t i = 0; HandleGetInputDesc(m_Handle, i, &desc) == kOK; ++i)
            if (strcmp(desc.name, name) == 0)
                return i;
        ADD_FAILURE() << "no input " << name;
        return 0;
    }

    Recorder m_Recorder;
    Context* m_Context = nullptr;
    LinkerContext* m_LinkerContext = nullptr;
    LinkerHandle* m_Linker = nullptr;
    Handle* m_Handle = nullptr;
    std::vector<uint8_t> m_Linked;
};

TEST_F(SubstanceKitTest, OperationsGiveThePredictedPixelsAtTheRequestedSize)
{
    ASSERT_EQ(kOK, Push(kPackage));
    LinkAndOpen({10, 11, 12, 13});

    OutputPixels fill = Compute(10);
    EXPECT_EQ(8, fill.width);   // "$outputsize" 3, 2 is 8 x 4
    EXPECT_EQ(4, fill.height);
    EXPECT_EQ(1, fill.levelCount);
    EXPECT_EQ(0xFF0000FFu, Pixel(fill, 5, 3));
    // The second level follows level 0: 4 x 2 pixels of the same colour.
    uint32_t half;
    // Level 0 takes 8 * 4 * 4 = 128 bytes, and pixel 7 is the last of the eight in the 4 x 2
    // level, so this reads bytes 156-159 of the 160.
    memcpy(&half, static_cast<uint8_t*>(fill.pixels) + 8 * 4 * 4 + 7 * 4, 4);
    EXPECT_EQ(0xFF0000FFu, half);
    std::free(fill.pixels);

    OutputPixels board = Compute(11);
    // With cells of 2 pixels, (0, 0) and (1, 1) lie in the same cell, (2, 0) in the neighbour to
    // the right, and (2, 2) in the diagonal one, which has the first colour again.
    EXPECT_EQ(0xFF0000FFu, Pixel(board, 0, 0));
    EXPECT_EQ(0xFF0000FFu, Pixel(board, 1, 1));
    EXPECT_EQ(0xFFFF0000u, Pixel(board, 2, 0));   // other = blue, bytes 00 00 FF FF
    EXPECT_EQ(0xFF0000FFu, Pixel(board, 2, 2));
    std::free(board.pixels);

    OutputPixels ramp = Compute(12);
    // The operands are "other tint", so blue is at the left edge and red at the last column, x =
    // 7.
    EXPECT_EQ(0xFFFF0000u, Pixel(ramp, 0, 0));
    EXPECT_EQ(0xFF0000FFu, Pixel(ramp, 7, 0));
    // x = 3: t = 3/7, red 0.4286 * 255 + 0.5 = 109 (0x6D), blue 0.5714 * 255 + 0.5 = 146 (0x92).
    EXPECT_EQ(0xFF92006Du, Pixel(ramp, 3, 1));
    std::free(ramp.pixels);

    OutputPixels grain = Compute(13);
    // The package sets "$randomseed" to 7; comparing with seed 8 as well shows that the seed
    // really reaches the pixels.
    EXPECT_EQ(NoiseValue(7, 4, 2), Pixel(grain, 4, 2));
    EXPECT_NE(NoiseValue(8, 4, 2), Pixel(grain, 4, 2));
    std::free(grain.pixels);

    // One completion per computed output, in the order the outputs were computed.
    EXPECT_EQ((std::vector<uint32_t>{10, 11, 12, 13}), m_Recorder.completed);
}

TEST_F(SubstanceKitTest, InputValuesChangeTheNextComputation)
{
    ASSERT_EQ(kOK, Push(kPackage));
    LinkAndOpen({10, 13});
    const float green[4] = {0, 1, 0, 1};
    ASSERT_EQ(kOK, HandleSetInput(m_Handle, 0, InputIndex("tint"), kInputFloat4, green, nullptr));
    // The size is given as powers of two, so 1, 5 means 2 x 32, and the pixel read at (1, 31) is
    // the last one of level 0.
    const int32_t size[2] = {1, 5};
    ASSERT_EQ(kOK, HandleSetInput(m_Handle, 0, InputIndex("$outputsize"), kInputInt2, size, nullptr));
    const int32_t seed = 99;
    ASSERT_EQ(kOK, HandleSetInput(m_Handle, 0, InputIndex("$randomseed"), kInputInt1, &seed, nullptr));

    OutputPixels fill = Compute(10);
    EXPECT_EQ(2, fill.width);
    EXPECT_EQ(32, fill.height);
    EXPECT_EQ(0xFF00FF00u, Pixel(fill, 1, 31));
    std::free(fill.pixels);
    OutputPixels grain = Compute(13);
    EXPECT_EQ(NoiseValue(99, 1, 9), Pixel(grain, 1, 9));
    std::free(grain.pixels);

    // A wrong type, an index past the last input and a hint without a value.
    EXPECT_NE(kOK, HandleSetInput(m_Handle, 0, InputIndex("tint"), kInputFloat3, green, nullptr));
    EXPECT_NE(kOK, HandleSetInput(m_Handle, 0, 99, kInputFloat4, green, nullptr));
    // A hint announces an input without setting it, so a null value is accepted here; it shows up
    // in the statistics.
    EXPECT_EQ(kOK, HandleSetInput(m_Handle, kSetInputHint, InputIndex("tint"), kInputFloat4, nullptr, nullptr));
    EXPECT_EQ(1u, HandleGetStats(m_Handle).hints);
}

TEST_F(SubstanceKitTest, ASecondPushGetsNewIdentifiersThroughTheCollisionCallback)
{
    ASSERT_EQ(kOK, Push(kPackage));
    ASSERT_EQ(kOK, Push(kPackage));
    // Inputs 1-5 and outputs 10-13 of the second push move above 13, in declaration order.
    ASSERT_EQ(9u, m_Recorder.collisions.size());
    // Inputs are renumbered before outputs: 1-5 become 14-18 and 10-13 become 19-22. Entry 0 is
    // therefore input 1, and entry 5 is the first output.
    EXPECT_EQ(kCollisionInput, m_Recorder.collisions[0].first);
    EXPECT_EQ(1u, m_Recorder.collisions[0].second.first);
    EXPECT_EQ(14u, m_Recorder.collisions[0].second.second);
    EXPECT_EQ(kCollisionOutput, m_Recorder.collisions[5].first);
    EXPECT_EQ(10u, m_Recorder.collisions[5].second.first);
    EXPECT_EQ(19u, m_Recorder.collisions[5].second.second);

    // Output 10 is the first graph's fill and 19 the same fill in the second, so both graphs are
    // linked.
    LinkAndOpen({10, 19});
    InputDesc desc;
    // The first graph's five inputs take indices 0-4, the second's start at 5, and tint is the
    // third of them. Its identifier moved from 3 to 16.
    ASSERT_EQ(kOK, HandleGetInputDesc(m_Handle, 7, &desc));   // the second graph's "tint"
    EXPECT_EQ(16u, desc.identifier);
    EXPECT_STREQ("tint", desc.name);
    const float white[4] = {1, 1, 1, 1};
    ASSERT_EQ(kOK, HandleSetInput(m_Handle, 0, 7, kInputFloat4, white, nullptr));
    OutputPixels first = Compute(10);
    OutputPixels second = Compute(19);
    // The inputs share a name but belong to separate graphs, so setting index 7 turns the second
    // fill white and leaves the first red.
    EXPECT_EQ(0xFF0000FFu, Pixel(first, 0, 0));
    EXPECT_EQ(0xFFFFFFFFu, Pixel(second, 0, 0));
    std::free(first.pixels);
    std::free(second.pixels);
}

TEST_F(SubstanceKitTest, ComposedOutputsMoveAndInvertChannels)
{
    ASSERT_EQ(kOK, Push(kPackage));
    // Red from green inverted, green and blue likewise, alpha from red: a light map layout.
    ComposedChannels channels = {{{12, 1, 1, 0}, {12, 1, 1, 0}, {12, 1, 1, 0}, {12, 0, 0, 1}}, 1};
    uint32_t composed = 0;
    ASSERT_EQ(kOK, LinkerHandleCreateComposedOutput(m_Linker, &composed, kOutputRGBA8, 0, 2, &channels));
    // The largest identifier after the push is 13, so the first composed output gets 14 and the
    // next one 15.
    EXPECT_EQ(14u, composed);
    // Alpha first, as a four-byte ARGB texture stores it.
    ComposedChannels argb = {{{10, 3, 0, 1}, {10, 0, 0, 1}, {10, 1, 0, 1}, {10, 2, 0, 1}}, 0};
    uint32_t swapped = 0;
    ASSERT_EQ(kOK, LinkerHandleCreateComposedOutput(m_Linker, &swapped, kOutputRGBA8, 0, 2, &argb));
    // An unsupported format and a source that names no output are both refused before an
    // identifier is handed out, so the numbering does not move.
    EXPECT_NE(kOK, LinkerHandleCreateComposedOutput(m_Linker, &swapped, 7, 0, 2, &argb));
    ComposedChannels missing = {{{99, 0, 0, 1}, {10, 0, 0, 1}, {10, 1, 0, 1}, {10, 2, 0, 1}}, 0};
    EXPECT_NE(kOK, LinkerHandleCreateComposedOutput(m_Linker, &swapped, kOutputRGBA8, 0, 2, &missing));
    // The composed outputs are not selected themselves; they are kept because all their sources,
    // 10 and 12, are.
    LinkAndOpen({10, 12});

    OutputPixels light = Compute(composed);
    // At x = 0 the ramp is blue: green 0 inverted is 255, red 0 into alpha.
    EXPECT_EQ(0x00FFFFFFu, Pixel(light, 0, 0));
    std::free(light.pixels);
    // Uses the literal 15 for the second composed output, whose channels all read output 10, the
    // red fill.
    OutputPixels swappedPixels = Compute(15);
    EXPECT_EQ(0x0000FFFFu, Pixel(swappedPixels, 0, 0));   // A=FF, R=FF, G=0, B=0
    std::free(swappedPixels.pixels);
}

TEST_F(SubstanceKitTest, LinkedDataIsReadAgainFromItsOwnHeader)
{
    ASSERT_EQ(kOK, Push(kPackage));
    // Input 1 is "$outputsize". The linker takes four values whatever the type, so the two unused
    // ones are 0; 2, 2 makes the output 4 x 4.
    const int32_t size[4] = {2, 2, 0, 0};
    ASSERT_EQ(kOK, LinkerHandleSetConstantInput(m_Linker, 1, size));
    LinkAndOpen({10});
    // The constant left the input list.
    InputDesc desc;
    // "$outputsize" was declared first, so with it gone the next input moves up to index 0.
    ASSERT_EQ(kOK, HandleGetInputDesc(m_Handle, 0, &desc));
    EXPECT_STREQ("$randomseed", desc.name);
    HandleRelease(m_Handle);
    m_Handle = nullptr;

    // Length 0 makes the handle take the length from the data's header.
    ASSERT_EQ(kOK, HandleInit(&m_Handle, m_Context, m_Linked.data(), 0, nullptr));
    OutputPixels fill = Compute(10);
    EXPECT_EQ(4, fill.width);
    EXPECT_EQ(4, fill.height);
    std::free(fill.pixels);
    OutputDesc out;
    EXPECT_NE(kOK, HandleGetOutputDesc(m_Handle, 1, &out));   // only the selected output
}

TEST_F(SubstanceKitTest, ImageInputsAreRequestedAndReadFromTheGivenRecord)
{
    ASSERT_EQ(kOK, Push("orvun-package 1\ngraph pic\ninput 1 $outputsize 8 1 1\n"
                        "image 2 picture 16 4 4\noutput 3 shown image picture\n"));
    LinkAndOpen({3});
    // 4 x 4 pixels with four 16-bit channels each, the layout of the "16 4 4" declared for the
    // picture. The channels of each pixel hold 0x1234, 0x5234, 0x9234 and 0xD234.
    std::vector<uint16_t> wide(4 * 4 * 4);
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = uint16_t((i % 4) * 0x4000 + 0x1234);
    TextureInput record = {};
    // Only the pixels are filled in here; TestImage adds width, height and format when the kit
    // asks for the image during the computation.
    record.pixels = wide.data();
    m_Recorder.answer = &record;
    // The handle reads this record during Compute, so the record and its pixels have to stay alive
    // until then. Index 1 is the picture, after "$outputsize".
    ASSERT_EQ(kOK, HandleSetInput(m_Handle, 0, 1, kInputImage, &record, nullptr));

    OutputPixels shown = Compute(3);
    ASSERT_EQ(1u, m_Recorder.requests.size());
    EXPECT_EQ(4u, m_Recorder.requests[0].requestedWidth);
    EXPECT_EQ(kImageRGBA16, m_Recorder.requests[0].requestedFormat);
    // The high byte of each 16-bit channel: 12, 52, 92, D2.
    EXPECT_EQ(0xD2925212u, Pixel(shown, 1, 1));
    std::free(shown.pixels);

    // Without a record given the image reads as transparent black.
    HandleRelease(m_Handle);
    m_Handle = nullptr;
    // A new handle starts without the earlier input values, so no record is attached to the
    // picture.
    ASSERT_EQ(kOK, HandleInit(&m_Handle, m_Context, m_Linked.data(), m_Linked.size(), nullptr));
    OutputPixels empty = Compute(3);
    EXPECT_EQ(0u, Pixel(empty, 0, 0));
    std::free(empty.pixels);
}

TEST_F(SubstanceKitTest, ASmallBudgetAsksForMoreAndAFailedAllocationDeliversNothing)
{
    ASSERT_EQ(kOK, Push(kPackage));
    LinkAndOpen({10});
    BudgetRecord budget = {};
    // One byte is too little for the output, so the kit calls the raise callback; the computation
    // still succeeds after three calls.
    budget.memoryBudget = 1;
    ASSERT_EQ(kOK, HandleSetBudget(m_Handle, 0, &budget, nullptr, 0));
    OutputPixels fill = Compute(10);
    EXPECT_EQ(3, m_Recorder.raises);
    std::free(fill.pixels);

    budget.memoryBudget = 0;   // no limit
    ASSERT_EQ(kOK, HandleSetBudget(m_Handle, 0, &budget, nullptr, 0));
    m_Recorder.failAllocations = true;
    // Forgets the completion of the first computation, so the empty check below speaks about the
    // failed one.
    m_Recorder.completed.clear();
    uint32_t output = 10;
    ASSERT_EQ(kOK, HandlePushOutputs(m_Handle, kOutputsByIdentifier, &output, 1, nullptr));
    EXPECT_EQ(kErrorMemory, HandleStart(m_Handle, 0));
    // Still the count from the first computation: without a limit, the failed allocation does not
    // trigger budget requests.
    EXPECT_EQ(3, m_Recorder.raises);
    EXPECT_TRUE(m_Recorder.completed.empty());
    OutputPixels none = {};
    // The failed output has no result to hand over, so fetching it is refused too.
    EXPECT_NE(kOK, HandleGetOutputs(m_Handle, kOutputsByIdentifier, 10, 1, &none));
    // Unknown outputs are refused at the push.
    output = 77;
    EXPECT_NE(kOK, HandlePushOutputs(m_Handle, kOutputsByIdentifier, &output, 1, nullptr));
}

TEST_F(SubstanceKitTest, DamagedPackagesAreRefused)
{
    const struct
    {
        const char* name;
        // A std::string, because one case has a nul byte in the middle, where a plain character
        // pointer would end the text early.
        std::string text;
    } cases[] = {
        {"no header", "graph g\ninput 1 a 3\noutput 2 o fill a\n"},
        {"wrong header", "orvun-package 2\ngraph g\n"},
        {"no graph", "orvun-package 1\n"},
        {"line before a graph", "orvun-package 1\ninput 1 a 3\n"},
        {"identifier zero", "orvun-package 1\ngraph g\ninput 0 a 3\n"},
        {"identifier twice", "orvun-package 1\ngraph g\ninput 1 a 3\noutput 1 o fill a\n"},
        {"negative identifier", "orvun-package 1\ngraph g\ninput -1 a 3\n"},
        {"unknown type", "orvun-package 1\ngraph g\ninput 1 a 6\n"},
        {"five values", "orvun-package 1\ngraph g\ninput 1 a 3 1 2 3 4 5\n"},
        {"bad value", "orvun-package 1\ngraph g\ninput 1 a 3 x\n"},
        {"infinite value", "orvun-package 1\ngraph g\ninput 1 a 3 1e99\n"},
        {"unknown operation", "orvun-package 1\ngraph g\ninput 1 a 3\noutput 2 o blur a\n"},
        {"operand missing", "orvun-package 1\ngraph g\ninput 1 a 3\noutput 2 o fill b\n"},
        {"operand count", "orvun-package 1\ngraph g\ninput 1 a 3\noutput 2 o fill a a\n"},
        {"operand type", "orvun-package 1\ngraph g\ninput 1 a 4\noutput 2 o fill a\n"},
        {"image too large", "orvun-package 1\ngraph g\nimage 1 p 0 4096 4\n"},
        {"nul byte", std::string("orvun-package 1\ngraph g") + '\0' + "\n"},
        {"long word", "orvun-package 1\ngraph " + std::string(200, 'x') + "\n"},
    };
    // Some cases exceed a bound rather than the grammar: 4096 is above the image side limit of
    // 2048, a 200-letter name above the limit of 128, and 1e99 does not fit a finite float.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kErrorData, Push(c.text));
    }
    // Nothing joined the run.
    EXPECT_NE(kOK, LinkerHandleSelectOutputs(m_Linker, kSelectSelect, 2));
    const uint8_t* data = nullptr;
    size_t length = 0;
    EXPECT_NE(kOK, LinkerHandleLink(m_Linker, &data, &length));
}

TEST_F(SubstanceKitTest, DamagedLinkedDataIsRefused)
{
    ASSERT_EQ(kOK, Push(kPackage));
    LinkAndOpen({10});
    HandleRelease(m_Handle);
    m_Handle = nullptr;
    // One byte short, so the length no longer agrees with the body length stored in the header.
    std::vector<uint8_t> shortData(m_Linked.begin(), m_Linked.end() - 1);
    EXPECT_NE(kOK, HandleInit(&m_Handle, m_Context, shortData.data(), shortData.size(), nullptr));
    std::vector<uint8_t> badMagic = m_Linked;
    badMagic[0] = 'X';
    EXPECT_NE(kOK, HandleInit(&m_Handle, m_Context, badMagic.data(), badMagic.size(), nullptr));
    // Five bytes cannot hold the 12-byte header.
    EXPECT_NE(kOK, HandleInit(&m_Handle, m_Context, m_Linked.data(), 5, nullptr));
    // Each failed open leaves the pointer null, so TearDown has no handle to release.
    EXPECT_EQ(nullptr, m_Handle);
    Context* context = nullptr;
    // The version must match the kit's own; 0x10001 is the linker's version, not the context's.
    EXPECT_EQ(kErrorVersion, ContextInit(&context, nullptr, 0x10001, 0));
    EXPECT_EQ(nullptr, context);
}
}
