// The game's sample codecs and voice packing, run in a script runtime with the audio module, beside
// libavcodec's codecs and zlib's gzip members.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Game/Tests/Reference/VoiceCodecReference.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Objects/GameManagerTable.h"

namespace
{
using namespace VoiceCodecReference;

// Gtest calls SetUp once before the first test and TearDown once after the last, so the tests here
// share one script runtime. If the start fails, the ASSERT leaves SetUp before a manager exists
// and gtest runs no test.
class Environment : public testing::Environment
{
public:
    void SetUp() override
    {
        ConnectAudio();
        // Collects the log from here on, so that a failed start prints what was logged along the
        // way.
        LogCapture capture;
        const std::string folder =
            ScriptingHost::MakeTemporaryDataFolder({"OrvunEngine.dll", "OrvunGame.dll", "VoiceCodecScripts.dll"});
        ASSERT_TRUE(ScriptingHost::Start(folder, {"OrvunEngine.dll", "", "OrvunGame.dll", "VoiceCodecScripts.dll"}))
            << capture.AllText();
        // Clips need the audio manager's kit; it mixes into nothing.
        m_Manager = static_cast<AudioManager*>(CreateGameManagerFromCode(AudioManager::kClassID));
        SetGameManager(kAudioManagerSlot, m_Manager);
    }

    void TearDown() override
    {
        // The slot is emptied before the object goes, so the table never holds a pointer to a
        // destroyed manager. The runtime stops last, after the object made while it ran.
        SetGameManager(kAudioManagerSlot, nullptr);
        DestroyObjectLocked(m_Manager);
        ScriptingHost::Stop();
    }

private:
    AudioManager* m_Manager = nullptr;
};

// Registered during static initialization, before main runs the tests. Gtest owns the environment
// and deletes it, so nothing here may.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new Environment);

struct Signal
{
    const char* name;
    Samples samples;
};

// Three frames of the SSI encoder (2,048 samples each, 3,072 bytes in all).
std::vector<Signal> Signals()
{
    // Must stay a multiple of 2048: EncodeWithLibavcodec answers empty for a partial frame.
    constexpr size_t kCount = 3 * 2048;
    Samples noise(kCount), sine(kCount), silence(kCount), square(kCount), noisySine(kCount);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    uint32_t state = 162;
    for (size_t i = 0; i < kCount; ++i)
    {
        state = state * 1664525u + 1013904223u;
        // The upper 16 bits are taken because the low bits of such a generator repeat after short
        // periods.
        noise[i] = static_cast<int16_t>(state >> 16);
        const double tone = std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 8000.0);
        sine[i] = static_cast<int16_t>(std::lround(20000.0 * tone));
        // The noise is cut to an eighth, -4096 to 4095, so the sum stays within about 16,096
        // either way and cannot overflow 16 bits.
        noisySine[i] = static_cast<int16_t>(std::lround(12000.0 * tone) + static_cast<int16_t>(state >> 16) / 8);
        // 40 samples high, then 40 low: a jump over the whole 16-bit range at each edge, the
        // hardest step for an adaptive codec to follow.
        square[i] = (i / 40) % 2 == 0 ? INT16_MAX : INT16_MIN;
    }
    return {{"noise", noise}, {"sine", sine}, {"silence", silence}, {"full-scale square", square},
            {"noisy sine", noisySine}};
}
} // namespace

TEST(VoiceCodecReferenceTest, AdpcmBytesAreLibavcodecsWithTheNibblesSwappedAndDecodeAlike)
{
    for (const Signal& signal : Signals())
    {
        SCOPED_TRACE(signal.name);
        const Bytes ours = FromManaged<uint8_t>(Call("AdpcmEncode", ToManaged(signal.samples)));
        const Bytes theirs = EncodeWithLibavcodec(AV_CODEC_ID_ADPCM_IMA_SSI, signal.samples);
        // Two samples fit in a byte, so 6,144 samples give 3,072 bytes. Checked first because a
        // call that threw comes back as an empty vector, which would equal an encoder result that
        // failed too.
        ASSERT_EQ(signal.samples.size() / 2, ours.size());
        // The two pack the pair of samples in opposite halves: 0x1F here is 0xF1 there.
        EXPECT_EQ(theirs, SwapNibbles(ours));
        const Samples decoded = FromManaged<int16_t>(Call("AdpcmDecode", ToManaged(ours)));
        EXPECT_EQ(DecodeWithLibavcodec(AV_CODEC_ID_ADPCM_IMA_SSI, SwapNibbles(ours)), decoded);
    }
}

TEST(VoiceCodecReferenceTest, PackedVoicesAreGzipMembersBothWays)
{
    for (const Signal& signal : Signals())
    {
        SCOPED_TRACE(signal.name);
        const Bytes adpcm = FromManaged<uint8_t>(Call("AdpcmEncode", ToManaged(signal.samples)));
        Bytes inflated;
        // True needs a complete member with no bytes left over, so trailing data after the gzip
        // end fails here as well.
        EXPECT_TRUE(GunzipWithZlib(FromManaged<uint8_t>(Call("Compress", ToManaged(adpcm))), &inflated));
        EXPECT_EQ(adpcm, inflated);
        // zlib's member through the game's whole decode: libavcodec's samples.
        const Samples decoded = FromManaged<int16_t>(Call("DecodeClipSamples", ToManaged(GzipWithZlib(adpcm))));
        EXPECT_EQ(DecodeWithLibavcodec(AV_CODEC_ID_ADPCM_IMA_SSI, SwapNibbles(adpcm)), decoded);
    }
    Bytes nothing;
    // An empty input must still give a header and trailer. A call that threw yields no bytes at
    // all, which zlib refuses, so the two cases stay apart.
    EXPECT_TRUE(GunzipWithZlib(FromManaged<uint8_t>(Call("Compress", ToManaged(Bytes()))), &nothing))
        << "the member of no content";
    EXPECT_TRUE(nothing.empty());
}

TEST(VoiceCodecReferenceTest, MuLawDecodesAsLibavcodecAndEncodesToItsCodeOrANeighbour)
{
    // A code is one byte, so these 256 values cover the whole decoding table.
    Bytes codes(256);
    for (int i = 0; i < 256; ++i)
        codes[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(DecodeWithLibavcodec(AV_CODEC_ID_PCM_MULAW, codes),
              FromManaged<int16_t>(Call("MuLawDecode", ToManaged(codes))));

    // Each 16-bit value once, in rising order: index 0 holds -32768 and index 65535 holds 32767.
    Samples every(65536);
    for (int i = 0; i < 65536; ++i)
        every[i] = static_cast<int16_t>(i - 32768);
    const Bytes ours = FromManaged<uint8_t>(Call("MuLawEncode", ToManaged(every)));
    const Bytes theirs = EncodeWithLibavcodec(AV_CODEC_ID_PCM_MULAW, every);
    // Both sizes are asserted before the loop, which indexes the two results by the same i.
    ASSERT_EQ(every.size(), ours.size());
    ASSERT_EQ(every.size(), theirs.size());
    int differing = 0;
    for (size_t i = 0; i < every.size(); ++i)
    {
        if (ours[i] == theirs[i])
            continue;
        ++differing;
        // The bytes are promoted to int before the subtraction, so codes 3 and 4 give -1 and not a
        // wrapped 255. This bounds the size of each difference; the total below pins how many
        // there are.
        EXPECT_EQ(1, std::abs(ours[i] - theirs[i])) << "sample " << every[i];
    }
    // FFmpeg rounds to the nearest level where the game truncates the mantissa; the inputs in the
    // upper half of a level's span above the bias land one code apart.
    EXPECT_EQ(851, differing);
}
