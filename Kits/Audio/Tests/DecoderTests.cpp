/*
 * Each test produces sound data, from a generated tone, a committed fixture or bytes written out
 * in the test, opens it through the system and compares what the sound reports with figures worked
 * out from the input. Files go through the fixture's Load or CreateSound by path; memory data goes
 * through CreateSound with its length in the create info. The first test walks a table of formats
 * in three opening modes, and the others each take one edge of parsing, such as signedness,
 * padding, damage or file regions. Sounds that open are released at the end of the test that made
 * them.
 */
#include <cstring>

#include "KitTestSupport.h"

using namespace AudioKit;
using KitTest::KitFixture;

namespace
{
// Adds nothing to KitFixture, whose m_System, m_Folder and Load the tests use; it only gives them
// their own suite name.
class DecoderTest : public KitFixture
{
};

struct FormatCase
{
    const char* name;
    const char* file;
    // For an ogg case this describes the intermediate WAV, not the encoded file.
    const char* soxFormat;  // null: a committed fixture
    bool ogg;
    SoundType type;
    SoundFormat format;
    int channels;
    int rate;
    // The least length accepted: half a second at the case's rate, so 22050 Hz gives 11025.
    unsigned int frames;
    unsigned int slack;  // MPEG frames are padded by the encoder
};

const FormatCase kFormats[] = {
    {"wav8", "t8.wav", "-r 22050 -c 1 -b 8", false, kTypeWAV, kFormatPCM8, 1, 22050, 11025, 0},
    {"wav16", "t16.wav", "-r 44100 -c 2 -b 16", false, kTypeWAV, kFormatPCM16, 2, 44100, 22050, 0},
    {"wav24", "t24.wav", "-r 48000 -c 1 -b 24", false, kTypeWAV, kFormatPCM24, 1, 48000, 24000, 0},
    {"wav32", "t32.wav", "-r 32000 -c 2 -b 32 -e signed-integer", false, kTypeWAV, kFormatPCM32, 2, 32000, 16000, 0},
    {"wavfloat", "tf.wav", "-r 44100 -c 1 -b 32 -e floating-point", false, kTypeWAV, kFormatPCMFloat, 1, 44100,
     22050, 0},
    {"ogg", "t.ogg", "-r 44100 -c 2 -b 16", true, kTypeOggVorbis, kFormatPCM16, 2, 44100, 22050, 0},
    {"mpeg", "tone-22050-mono.mp3", nullptr, false, kTypeMPEG, kFormatPCM16, 1, 22050, 11025, 2 * 1152},
};

// Returns the path of the case's file, or an empty string when a tool step fails, which the caller
// must check. The ogg case takes two steps: a WAV is made first, then encoded under the case's
// name.
std::string Prepare(const KitTest::FixtureFolder& folder, const FormatCase& c)
{
    if (!c.soxFormat)
        return KitTest::FixturePath(c.file);
    if (!c.ogg)
        return folder.Tone(c.file, c.soxFormat, 0.5) ? folder / c.file : "";
    return folder.Tone("source.wav", c.soxFormat, 0.5) && folder.Ogg(c.file, "source.wav") ? folder / c.file : "";
}

TEST_F(DecoderTest, EveryFormatReportsItsLengthFormatAndRate)
{
    for (const FormatCase& c : kFormats)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Prepare(m_Folder, c);
        ASSERT_FALSE(path.empty());
        // 0 sets neither flag, so each file is opened the plain way, as a stream and as a
        // compressed sample, and all three must report the same figures.
        for (uint32_t how : {0u, static_cast<uint32_t>(kCreateStream), static_cast<uint32_t>(kCreateCompressedSample)})
        {
            Sound* sound = Load(path, kSoftware | how);
            ASSERT_NE(nullptr, sound);
            SoundType type;
            SoundFormat format;
            int channels = 0, bits = 0;
            ASSERT_EQ(kOK, sound->GetFormat(&type, &format, &channels, &bits));
            EXPECT_EQ(c.type, type);
            EXPECT_EQ(c.format, format);
            EXPECT_EQ(c.channels, channels);
            EXPECT_EQ(BytesPerSample(c.format) * 8, bits);
            float frequency = 0;
            sound->GetDefaults(&frequency, nullptr, nullptr, nullptr);
            EXPECT_EQ(c.rate, static_cast<int>(frequency));
            unsigned int frames = 0, ms = 0;
            ASSERT_EQ(kOK, sound->GetLength(&frames, kTimeUnitPCM));
            EXPECT_GE(frames, c.frames);
            // Without slack the two bounds meet and the count must be exact; the MPEG case may
            // report 11025 to 13329 frames.
            EXPECT_LE(frames, c.frames + c.slack);
            sound->GetLength(&ms, kTimeUnitMs);
            // One millisecond allows for rounding, and the slack is turned into time: 2304 frames
            // at 22050 Hz add about 104.5 ms.
            EXPECT_NEAR(500.0, ms, 1.0 + c.slack * 1000.0 / c.rate);
            sound->Release();
        }
    }
}

// 8-bit WAV samples are unsigned with silence at 128, while the kit's PCM8 is signed, so decoded
// silence must read as 0. Data copied through unchanged would read as -128.
TEST_F(DecoderTest, EightBitWavDataBecomesSigned)
{
    ASSERT_TRUE(m_Folder.Tone("silence.wav", "-r 8000 -c 1 -b 8", 0.01, 0));
    Sound* sound = Load(m_Folder / "silence.wav");
    ASSERT_NE(nullptr, sound);
    void *p1, *p2;
    unsigned int l1, l2;
    // The range is in bytes; 0.01 s at 8000 Hz is 80 one-byte frames, so 16 bytes lie well inside
    // the sound.
    ASSERT_EQ(kOK, sound->Lock(0, 16, &p1, &p2, &l1, &l2));
    for (unsigned int i = 0; i < l1; ++i)
        EXPECT_EQ(0, static_cast<int8_t*>(p1)[i]);
    sound->Release();
}

TEST_F(DecoderTest, RawDataTakesItsLayoutFromTheCreateInfo)
{
    ASSERT_TRUE(m_Folder.Tone("tone.raw", "-t raw -r 16000 -c 2 -b 16 -e signed-integer", 0.25));
    CreateSoundInfo info;
    // Raw data has no header, so format, channels and rate must all be set here before the open.
    info.format = kFormatPCM16;
    info.numChannels = 2;
    info.defaultFrequency = 16000;
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, m_System->CreateSound((m_Folder / "tone.raw").c_str(), kOpenRaw, &info, &sound));
    unsigned int frames = 0;
    sound->GetLength(&frames, kTimeUnitPCM);
    // 0.25 s at 16000 Hz; a wrong channel count or sample size would change it, as mono would give
    // 8000.
    EXPECT_EQ(4000u, frames);
    SoundType type;
    sound->GetFormat(&type, nullptr, nullptr, nullptr);
    EXPECT_EQ(kTypeRaw, type);
    sound->Release();
}

TEST_F(DecoderTest, MemoryDataDecodesLikeTheFile)
{
    ASSERT_TRUE(m_Folder.Tone("tone.wav", "-r 44100 -c 1 -b 16", 0.1));
    const std::vector<char> bytes = KitTest::ReadFile(m_Folder / "tone.wav");
    CreateSoundInfo info;
    // A memory open gets only a pointer, so the size has to travel in the info.
    info.length = static_cast<unsigned int>(bytes.size());
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, m_System->CreateSound(bytes.data(), kOpenMemory, &info, &sound));
    void *p1, *p2;
    unsigned int l1, l2;
    ASSERT_EQ(kOK, sound->Lock(0, 8820, &p1, &p2, &l1, &l2));
    EXPECT_EQ(8820u, l1);
    // 0.1 s of mono 16-bit sound is 4410 frames, or 8820 bytes, and they start after a 44-byte
    // header: 12 for RIFF, 24 for the format chunk and 8 for the data chunk's head.
    EXPECT_EQ(0, std::memcmp(p1, bytes.data() + 44, 8820));
    sound->Release();
}

// MPEG frames may change their channel mode on the way: the sound keeps the layout it opened
// with, so the later frames are not counted as more frames of it.
TEST_F(DecoderTest, MpegFramesThatTurnStereoKeepTheSoundsLayout)
{
    std::vector<char> bytes = KitTest::ReadFile(KitTest::FixturePath("tone-22050-mono.mp3"));
    ASSERT_GT(bytes.size(), 1000u);
    // The second half's frame headers say joint stereo instead of mono.
    int changed = 0;
    // The bound keeps bytes[i + 3] inside the buffer.
    for (size_t i = bytes.size() / 2; i + 4 <= bytes.size(); ++i)
    {
        if (static_cast<uint8_t>(bytes[i]) == 0xFF && static_cast<uint8_t>(bytes[i + 1]) == 0xF3 &&
            (static_cast<uint8_t>(bytes[i + 3]) >> 6) == 3)
        {
            // The top two bits of a header's fourth byte hold the channel mode, 3 for mono and 1
            // for joint stereo; the low six stay as they were. For example 0xC4 becomes 0x44.
            bytes[i + 3] = static_cast<char>((static_cast<uint8_t>(bytes[i + 3]) & 0x3F) | 0x40);
            ++changed;
        }
    }
    // Guards the test itself: with no headers changed, the checks below would pass without a
    // layout change ever being met.
    ASSERT_GT(changed, 3);
    CreateSoundInfo info;
    info.length = static_cast<unsigned int>(bytes.size());
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, m_System->CreateSound(bytes.data(), kOpenMemory, &info, &sound));
    int channels = 0;
    unsigned int frames = 0;
    ASSERT_EQ(kOK, sound->GetFormat(nullptr, nullptr, &channels, nullptr));
    ASSERT_EQ(kOK, sound->GetLength(&frames, kTimeUnitPCM));
    EXPECT_EQ(1, channels);
    // Counting the stereo half twice would give around 16500 frames, well over this limit of
    // 13329.
    EXPECT_LE(frames, 11025u + 2 * 1152);
    sound->Release();
}

struct DamagedCase
{
    const char* name;
    // A std::string built with an explicit length, since the data holds zero bytes that would end
    // a C string early.
    std::string bytes;
};

TEST_F(DecoderTest, DamagedDataIsRefusedWithAReason)
{
    const std::string wavHead = std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20);
    // The WAV cases after the first share a valid head and a 16-byte format body; each then spoils
    // one thing, so a refusal points to that check.
    const DamagedCase cases[] = {
        {"empty riff", std::string("RIFF\0\0\0\0WAVE", 12)},
        {"no data chunk", wavHead + std::string("\1\0\1\0\x44\xac\0\0\x88\x58\1\0\2\0\x10\0", 16)},
        {"zero channels",
         wavHead + std::string("\1\0\0\0\x44\xac\0\0\x88\x58\1\0\2\0\x10\0data\4\0\0\0\0\0\0\0", 28)},
        {"odd bit depth",
         wavHead + std::string("\1\0\1\0\x44\xac\0\0\x88\x58\1\0\2\0\x0c\0data\4\0\0\0\0\0\0\0", 28)},
        {"compressed wav",
         wavHead + std::string("\x55\0\1\0\x44\xac\0\0\x88\x58\1\0\2\0\x10\0data\4\0\0\0\0\0\0\0", 28)},
        {"ogg page garbage", std::string("OggS\0\2\0\0\0\0\0\0\0\0garbage-garbage-garbage", 38)},
        {"text", "this is not audio at all"},
    };
    for (const DamagedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CreateSoundInfo info;
        info.length = static_cast<unsigned int>(c.bytes.size());
        Sound* sound = nullptr;
        const Result result = m_System->CreateSound(c.bytes.data(), kOpenMemory, &info, &sound);
        EXPECT_NE(kOK, result);
        // A refused open must also leave the caller's pointer null.
        EXPECT_EQ(nullptr, sound);
    }
}

// Every chunk, the format chunk too, is padded to an even size.
TEST_F(DecoderTest, OddSizedFormatChunkIsFollowedByItsPadByte)
{
    // The format chunk declares 17 bytes, so one pad byte stands before "data". A reader that does
    // not skip it looks for the next chunk one byte early and misses the samples. The 4 data bytes
    // are two mono 16-bit frames.
    const std::string bytes("RIFF\x2a\0\0\0WAVEfmt \x11\0\0\0"
                            "\1\0\1\0\x44\xac\0\0\x88\x58\1\0\2\0\x10\0\0"
                            "\0data\4\0\0\0\1\0\2\0",
                            50);
    CreateSoundInfo info;
    info.length = static_cast<unsigned int>(bytes.size());
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, m_System->CreateSound(bytes.data(), kOpenMemory, &info, &sound));
    unsigned int frames = 0;
    ASSERT_EQ(kOK, sound->GetLength(&frames, kTimeUnitPCM));
    EXPECT_EQ(2u, frames);
    sound->Release();
}

TEST_F(DecoderTest, MissingFileSaysSo)
{
    Sound* sound = nullptr;
    EXPECT_EQ(kErrFileNotFound, m_System->CreateSound((m_Folder / "none.wav").c_str(), 0, nullptr, &sound));
    // The code needs a text of its own, not the general one.
    EXPECT_STRNE("Unknown error.", ResultText(kErrFileNotFound));
}

TEST_F(DecoderTest, FileRegionReadsOnlyItsBytes)
{
    ASSERT_TRUE(m_Folder.Tone("tone.wav", "-r 44100 -c 1 -b 16", 0.1));
    const std::vector<char> wav = KitTest::ReadFile(m_Folder / "tone.wav");
    {
        // The inner scope closes the file, so all its bytes are written before the sound is
        // opened.
        std::ofstream out(m_Folder / "pack.bin", std::ios::binary);
        out << std::string(100, 'x');
        out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
        out << std::string(50, 'y');
    }
    CreateSoundInfo info;
    info.fileOffset = 100;
    // Together with the offset this fences off the 100 bytes before and the 50 after the WAV; 4410
    // frames, 0.1 s, must come out.
    info.length = static_cast<unsigned int>(wav.size());
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, m_System->CreateSound((m_Folder / "pack.bin").c_str(), kCreateStream, &info, &sound));
    unsigned int frames = 0;
    sound->GetLength(&frames, kTimeUnitPCM);
    EXPECT_EQ(4410u, frames);
    EXPECT_TRUE(sound->IsStream());
    sound->Release();
}
}  // namespace
