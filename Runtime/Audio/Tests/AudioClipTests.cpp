/*
 * Drives audio clips from generated WAV and Ogg files through sample access, load modes, storage
 * on disk and downloads. Most tests make a tone of known rate and length, load it in one of
 * several ways, and compare sample counts, play positions or log messages with numbers worked out
 * from that rate and length. Play positions follow from frames of a sixtieth of a second, so a
 * 22050 Hz clip moves 367.5 samples a frame. Download tests use an in-memory download whose bytes
 * arrive in steps, and they count its references to see that a clip takes one and gives it back.
 */
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "AudioTestFixture.h"
#include "Kits/Audio/Sound.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/ScriptBufferCache.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/AudioDownload.h"

namespace
{
class AudioClipTest : public AudioTest
{
};

struct FormatCase
{
    const char* name;
    const char* sox;
    // The format the clip must report before any sample is compared, so that each row really
    // exercises its own conversion.
    int format;
    float tolerance;  // one step of the format
};

// Every sample format round-trips what it can hold; values past full scale saturate.
TEST_F(AudioClipTest, DataRoundTripsInEveryFormat)
{
    const FormatCase cases[] = {
        {"8-bit", "-r 8000 -c 1 -b 8", AudioKit::kFormatPCM8, 1.0f / 128.0f},
        {"16-bit", "-r 8000 -c 1 -b 16", AudioKit::kFormatPCM16, 1.0f / 32768.0f},
        {"32-bit", "-r 8000 -c 1 -b 32 -e signed-integer", AudioKit::kFormatPCM32, 1e-7f},
        {"float", "-r 8000 -c 1 -b 32 -e floating-point", AudioKit::kFormatPCMFloat, 0.0f},
    };
    // Indexes 4 and 5 are full scale on either side; the last two lie beyond it, so 3.0 must come
    // back as 1.0 from an integer format and as 3.0 from float.
    const float written[] = {0.0f, 0.25f, -0.5f, 0.999f, -1.0f, 1.0f, 3.0f, -3.0f};
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioClip* clip = Clip(Tone(std::string(c.name) + ".wav", c.sox, 0.1));
        ASSERT_EQ(c.format, clip->GetFormat());
        clip->SetData(written, 8, 100);
        float read[8] = {};
        clip->GetData(read, 8, 100);
        for (int i = 0; i < 8; ++i)
        {
            // Float data holds the written value exactly, hence its zero tolerance; the integer
            // formats can hold nothing past full scale.
            const float expected = c.format == AudioKit::kFormatPCMFloat ? written[i]
                                                                         : std::clamp(written[i], -1.0f, 1.0f);
            EXPECT_NEAR(expected, read[i], c.tolerance) << i;
        }
        // Full scale stays on its own side.
        EXPECT_GT(read[5], 0.99f);
    }
}

TEST_F(AudioClipTest, WavKeptCompressedStillGivesItsSamples)
{
    // A WAV stays open to sample access in this mode, unlike an Ogg clip, which becomes a stream
    // and refuses it.
    AudioClip* clip = Clip(Tone("k.wav", "-r 8000 -c 1 -b 16", 0.1), AudioClip::kCompressedInMemory);
    float data[8] = {};
    LogCapture capture;
    clip->GetData(data, 8, 0);
    EXPECT_TRUE(capture.Messages().empty());
    // The second sample is tested because a tone may start at zero.
    EXPECT_NE(0.0f, data[1]);
}

TEST_F(AudioClipTest, TwentyFourBitSetDataChangesNothing)
{
    AudioClip* clip = Clip(Tone("t24.wav", "-r 8000 -c 1 -b 24", 0.1));
    float before[4] = {}, after[4] = {};
    clip->GetData(before, 4, 10);
    const float zeros[4] = {};
    LogCapture capture;
    clip->SetData(zeros, 4, 10);
    clip->GetData(after, 4, 10);
    // The write is dropped silently: neither the samples nor the log show it.
    EXPECT_TRUE(capture.Messages().empty());
    EXPECT_EQ(0, std::memcmp(before, after, sizeof(before)));
    // Were the tone silent here, the zeros written above would match it and the comparison would
    // prove nothing.
    EXPECT_NE(0.0f, before[1]);
}

TEST_F(AudioClipTest, OffsetsOutsideTheClipAreRefused)
{
    AudioClip* clip = Clip(Tone("t.wav", "-r 8000 -c 1 -b 16", 0.1));  // 800 samples
    // No sample reads as 9.0, so the value surviving shows that a refused read leaves the caller's
    // buffer alone.
    float data[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    LogCapture capture;
    clip->GetData(data, 4, -1);
    clip->GetData(data, 4, 800);
    EXPECT_EQ(9.0f, data[0]);
    // One message for each read: -1 lies before the clip, and 800 is the first offset past the
    // last sample, 799.
    EXPECT_EQ(2, capture.Count("Cannot lock the audio data"));
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    clip->SetData(ones, 4, 5000);
    float check[4] = {};
    clip->GetData(check, 4, 0);
    // A write from beyond the end must not land at the start of the clip either.
    EXPECT_NE(1.0f, check[3]);
}

// A stored form's sample format may disagree with the data the kit decoded: the samples are read
// and written in the kit's own format, never past its data.
TEST_F(AudioClipTest, StoredFormatOtherThanTheDataReadsTheDataAsItIs)
{
    const std::string path = Tone("t.wav", "-r 8000 -c 1 -b 16", 0.1);  // 800 samples
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AudioClip* told = Create<AudioClip>();
    // The bytes are a 16-bit WAV, but the stored format passed with them claims float.
    ASSERT_TRUE(told->InitFromMemory(bytes.data(), bytes.size(), false, false, AudioClip::kDecompressOnLoad, false,
                                     AudioKit::kTypeWAV, AudioKit::kFormatPCMFloat));
    AudioClip* plain = Clip(path);
    float expected[4] = {}, read[4] = {};
    // Samples 796 to 799 are the last four. At two bytes each the data ends at byte 1600, whereas
    // float addressing would begin at byte 3184.
    plain->GetData(expected, 4, 796);
    told->GetData(read, 4, 796);
    EXPECT_EQ(0, std::memcmp(expected, read, sizeof(read)));
    const float written[4] = {0.5f, -0.5f, 0.25f, 3.0f};
    told->SetData(written, 4, 796);
    told->GetData(read, 4, 796);
    // The tolerance is a 16-bit step and 3.0 comes back as 1.0, because the write too goes by the
    // decoded data and not by the claimed float.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(std::clamp(written[i], -1.0f, 1.0f), read[i], 1.0f / 32768.0f) << i;
}

TEST_F(AudioClipTest, ReadPastTheEndWrapsToTheStart)
{
    AudioClip* clip = Clip(Tone("t.wav", "-r 8000 -c 1 -b 16", 0.1));
    float start[4] = {}, wrapped[8] = {};
    clip->GetData(start, 4, 0);
    // Of the eight samples asked for, 796 to 799 fill the first half and 0 to 3 the second.
    clip->GetData(wrapped, 8, 796);
    EXPECT_EQ(0, std::memcmp(start, wrapped + 4, sizeof(start)));
}

TEST_F(AudioClipTest, StreamsRefuseSampleAccess)
{
    // The WAV has to be written first, since the Ogg file is made from it by name.
    const std::string wav = Tone("s.wav", "-r 44100 -c 1 -b 16", 0.2);
    AudioClip* clip = Clip(Ogg("s.ogg", "s.wav"), AudioClip::kCompressedInMemory);
    EXPECT_TRUE(clip->GetSound()->IsStream());
    LogCapture capture;
    float data[4];
    clip->GetData(data, 4, 0);
    clip->SetData(data, 4, 0);
    // Comparing the whole list pins one message per call, in call order, and nothing else logged.
    EXPECT_EQ((std::vector<std::string>{"Cannot get data from streamed sample", "Cannot set data on streamed sample"}),
              capture.Messages());
}

TEST_F(AudioClipTest, StreamedClipGivesEachSourceAnInstance)
{
    Tone("s.wav", "-r 44100 -c 1 -b 16", 0.5);
    AudioClip* clip = Clip(Ogg("s.ogg", "s.wav"), AudioClip::kCompressedInMemory);
    AudioSource& first = Source(clip, "first");
    AudioSource& second = Source(clip, "second");
    first.Play();
    second.Play();
    // Two sources playing the same stream need separate read positions, so each has an instance of
    // its own.
    EXPECT_EQ(2u, clip->GetStreamInstanceCount());
    // 31 frames last about 0.517 s, just past the end of the 0.5 s clip.
    Frames(31);
    EXPECT_FALSE(first.IsPlaying());
    AudioSource& third = Source(clip, "third");
    third.Play();
    // The count staying at two shows that the third source did not add an instance on top of those
    // of the finished ones.
    EXPECT_EQ(2u, clip->GetStreamInstanceCount());
    EXPECT_TRUE(third.IsPlaying());
}

TEST_F(AudioClipTest, EveryLoadModePlaysWavAndOgg)
{
    const std::string wav = Tone("m.wav", "-r 22050 -c 2 -b 16", 0.5);
    const std::string ogg = Ogg("m.ogg", "m.wav");
    for (const std::string& path : {wav, ogg})
    {
        for (int mode : {AudioClip::kDecompressOnLoad, AudioClip::kCompressedInMemory})
        {
            SCOPED_TRACE(path + " mode " + std::to_string(mode));
            AudioClip* clip = Clip(path, mode);
            EXPECT_EQ(22050, clip->GetFrequency());
            EXPECT_EQ(2, clip->GetChannelCount());
            // The Ogg copy must report the same length as the WAV it was made from, within a
            // millisecond.
            EXPECT_NEAR(0.5f, clip->GetLengthSec(), 0.001f);
            AudioSource& source = Source(clip);
            source.Play();
            Frames(10);
            EXPECT_TRUE(source.IsPlaying());
            // Ten frames at 22050 / 60 = 367.5 samples each; the position counts samples per
            // channel, so stereo does not double it.
            EXPECT_EQ(3675u, source.GetTimeSamples());
            source.Stop(true);
        }
    }
}

// A level's clips are read on the loading thread and handed to the main thread; a clip read either
// way is awake with its sound made, so it reports its format and plays.
TEST_F(AudioClipTest, AClipReadFromItsFileHasItsSoundOnEitherThread)
{
    const std::string wav = Tone("f.wav", "-r 22050 -c 2 -b 16", 0.1);
    const std::string ogg = Ogg("f.ogg", "f.wav");
    PersistentManager& files = *GetPersistentManager();
    int index = 0;
    for (const std::string& file : {wav, ogg})
    {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (int mode : {AudioClip::kDecompressOnLoad, AudioClip::kCompressedInMemory})
        {
            for (bool loadingThread : {false, true})
            {
                SCOPED_TRACE(file + " mode " + std::to_string(mode) +
                             (loadingThread ? " read on the loading thread" : " read on the main thread"));
                // The running index gives each of the eight combinations a file of its own.
                const std::string path = PathOf("clips" + std::to_string(index++) + ".assets");
                AudioClip* stored = MakeInFile<AudioClip>(path, 1);
                stored->SetStoredAudio(AudioClip::TypeFromExtension(file), 0, false, mode, bytes.data(),
                                       bytes.size());
                // The id is the one link to the clip once the object is gone, so it is taken
                // before the destruction below.
                const int instanceID = stored->GetInstanceID();
                ASSERT_TRUE(WriteToDisk(path, {stored}));
                // With the original destroyed, the lookup by id further down can find nothing but
                // the object read back from the file.
                DestroyObjectLocked(stored);

                if (loadingThread)
                {
                    // Joining before the integration keeps the two steps in order: the read has
                    // finished on the other thread before the main thread takes the object over.
                    std::thread([&] { files.LoadObjectThreaded(instanceID); }).join();
                    files.IntegrateAllThreadLoadedObjects();
                }
                else
                    files.LoadObjectNow(instanceID);
                AudioClip* clip = dynamic_cast<AudioClip*>(Object::IDToPointer(instanceID));
                ASSERT_NE(nullptr, clip);
                // 22050 Hz for 0.1 s, counted per channel.
                EXPECT_EQ(2205u, clip->GetSampleCount());
                EXPECT_EQ(22050, clip->GetFrequency());
                EXPECT_EQ(2, clip->GetChannelCount());
                EXPECT_NEAR(0.1f, clip->GetLengthSec(), 0.001f);
                AudioSource& source = Source(clip);
                source.Play();
                EXPECT_TRUE(source.IsPlaying());
                Frames(2);
                // Two frames of 367.5 samples.
                EXPECT_EQ(735u, source.GetTimeSamples());
                source.Stop(true);
            }
        }
    }
}

TEST_F(AudioClipTest, CompanionFileRegionStreams)
{
    const std::string wav = Tone("r.wav", "-r 44100 -c 1 -b 16", 0.5);
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    {
        // The inner scope closes the stream, so all bytes are in the file before the clip opens
        // it.
        std::ofstream out(PathOf("data.resS"), std::ios::binary);
        // The 64 bytes of padding put the WAV header away from the start, so the clip can find it
        // only by honouring the offset it is given.
        out << std::string(64, '\0') << bytes;
    }
    AudioClip* clip = Create<AudioClip>();
    clip->SetResourceLocation(PathOf("data.resS"), 64, static_cast<unsigned int>(bytes.size()));
    ASSERT_TRUE(clip->LoadSound());
    EXPECT_TRUE(clip->GetSound()->IsStream());
    EXPECT_EQ(22050u, clip->GetSampleCount());
}

// Damaged bytes in a stored clip leave it silent; the load says so rather than keeping the kit's
// reason in the manager.
TEST_F(AudioClipTest, AStoredClipTheKitCannotDecodeIsReportedWhenItLoads)
{
    const std::string noise(4000, '\x5a');
    for (const int loadMode : {AudioClip::kDecompressOnLoad, AudioClip::kCompressedInMemory})
    {
        SCOPED_TRACE(loadMode);
        const std::string path = PathOf("clips" + std::to_string(loadMode) + ".assets");
        AudioClip* stored = MakeInFile<AudioClip>(path, 1);
        stored->SetName("Beat");
        // The failed decode leaves an object that can still be written, which is how the damaged
        // bytes get into the file.
        EXPECT_FALSE(stored->InitFromMemory(noise.data(), noise.size(), false, false, loadMode, false,
                                            AudioKit::kTypeOggVorbis, 0));
        const int instanceID = stored->GetInstanceID();
        ASSERT_TRUE(WriteToDisk(path, {stored}));
        DestroyObjectLocked(stored);

        // Capturing starts after the first failure, so the count below belongs to the load alone.
        LogCapture capture;
        AudioClip* loaded = dynamic_cast<AudioClip*>(GetPersistentManager()->LoadObjectNow(instanceID));
        ASSERT_NE(nullptr, loaded);
        // The object itself loads; what it lacks is the sound.
        EXPECT_EQ(nullptr, loaded->GetSound());
        EXPECT_EQ(1, capture.Count("The audio clip 'Beat' could not be loaded: ")) << capture.AllText();
    }
}

// A damaged stored type no decoder has is refused like any undecodable clip (under UBSan, also
// without an out-of-range enum value on the way).
TEST_F(AudioClipTest, AStoredTypeNoDecoderHasIsRefused)
{
    const std::string wav = Tone("t.wav", "-r 22050 -c 1 -b 16", 0.1);
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes are a sound WAV file, so the type is the sole ground for refusal; the values
    // include one too large for a byte and a negative one.
    for (const int type : {37, 300, -5})
    {
        SCOPED_TRACE(type);
        AudioClip* clip = Create<AudioClip>();
        EXPECT_FALSE(clip->InitFromMemory(bytes.data(), bytes.size(), false, false, AudioClip::kDecompressOnLoad,
                                          false, type, 0));
        EXPECT_EQ(nullptr, clip->GetSound());
    }
}

TEST_F(AudioClipTest, UserSoundSizeIsWorkedOutInSixtyFourBits)
{
    AudioClip* clip = Create<AudioClip>();
    LogCapture capture;
    // 8 x 2^28 x 4 bytes wraps to 0 in 32 bits.
    EXPECT_FALSE(clip->CreateUserSound("huge", 1 << 28, 8, 44100, false, true));
    // The true size is 2^33 bytes. A size wrapped to 0 would pass a limit check, so the message
    // shows that the full product was compared.
    EXPECT_EQ(1, capture.Count("more than an audio clip can hold"));
    EXPECT_EQ(nullptr, clip->GetSound());
    // A refused size does not spoil the clip: the same object then accepts 4410 samples of two
    // channels, 35280 bytes as float.
    EXPECT_TRUE(clip->CreateUserSound("small", 4410, 2, 44100, false, true));
    EXPECT_EQ(4410u, clip->GetSampleCount());
    EXPECT_EQ(AudioKit::kFormatPCMFloat, clip->GetFormat());
}

TEST_F(AudioClipTest, ScriptReadersAreAskedInPiecesTheirArrayHolds)
{
    std::vector<std::pair<size_t, size_t>> pieces;
    ScriptBufferCache::ReadInPieces(10000, [&](size_t offset, size_t length) {
        pieces.emplace_back(offset, length);
        return true;
    });
    // No piece exceeds 4096, the pieces follow on without gaps, and the last takes the rest: 10000
    // - 8192 = 1808.
    EXPECT_EQ((std::vector<std::pair<size_t, size_t>>{{0, 4096}, {4096, 4096}, {8192, 1808}}), pieces);
    pieces.clear();
    ScriptBufferCache::ReadInPieces(9000, [&](size_t offset, size_t length) {
        pieces.emplace_back(offset, length);
        return false;  // a script that threw: the rest is not asked for
    });
    EXPECT_EQ((std::vector<std::pair<size_t, size_t>>{{0, 4096}}), pieces);
}

TEST_F(AudioClipTest, ExtensionsNameTheirTypes)
{
    struct Case
    {
        const char* url;
        int type;
    };
    // Case is ignored, a query after '?' is cut off, and a dot counts only in the last path part,
    // so "dir.v2/file" has no type. Zero means unknown.
    const Case cases[] = {{"http://x/song.MP3", AudioKit::kTypeMPEG}, {"a.ogg", AudioKit::kTypeOggVorbis},
                          {"a.wav?x=1", AudioKit::kTypeWAV},      {"a.mp2", AudioKit::kTypeMPEG},
                          {"t.xm", AudioKit::kTypeXM},             {"t.it", AudioKit::kTypeIT},
                          {"t.s3m", AudioKit::kTypeS3M},           {"t.mod", AudioKit::kTypeMOD},
                          {"noext", 0},                            {"dir.v2/file", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(c.type, AudioClip::TypeFromExtension(c.url));
    }
    AudioModule module;
    EXPECT_TRUE(module.IsFormatSupported("a.wav"));
    // Having a type is not enough: Ogg is recognised above, yet the module does not report it as
    // supported.
    EXPECT_FALSE(module.IsFormatSupported("a.ogg"));
    EXPECT_FALSE(module.IsFormatSupported("a.txt"));
}

// A download held in memory: bytes arrive when the test says so.
class MemoryDownload : public AudioDownload
{
public:
    MemoryDownload(std::string url, std::string bytes) : m_Url(std::move(url)), m_Bytes(std::move(bytes)) {}
    std::string GetUrl() const override { return m_Url; }
    // The mutex is not recursive, so a thread holding this lock must not call Arrive, which takes
    // it too. The getters take no lock themselves; a reader racing with Arrive has to hold it
    // around them.
    void Lock() override { m_Mutex.lock(); }
    void Unlock() override { m_Mutex.unlock(); }
    // Points at the whole buffer from the start; GetSize tells how much of it counts as arrived,
    // and a reader must stop there.
    const uint8_t* GetData() const override { return reinterpret_cast<const uint8_t*>(m_Bytes.data()); }
    size_t GetSize() const override { return m_Arrived; }
    // An empty download reports progress 0 although IsDone is true for it, as 0 of 0 bytes have
    // arrived; the test avoids dividing by zero.
    float GetProgress() const override { return m_Bytes.empty() ? 0.0f : float(m_Arrived) / m_Bytes.size(); }
    bool IsDone() const override { return m_Arrived == m_Bytes.size(); }
    void Retain() override { ++m_References; }
    // Counts without deleting, since the tests own the object on the stack and read the count
    // afterwards.
    void Release() override { --m_References; }
    void SetAudioClip(Object* clip) override { m_Clip = clip; }

    void Arrive(size_t bytes)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Sets the total arrived so far rather than adding to it; SIZE_MAX is cut to the full size
        // and so means "everything".
        m_Arrived = std::min(bytes, m_Bytes.size());
    }

    // Starts with the test's own reference, so a clip holding the download makes it 2.
    int m_References = 1;
    Object* m_Clip = nullptr;

private:
    std::mutex m_Mutex;
    std::string m_Url;
    std::string m_Bytes;
    size_t m_Arrived = 0;
};

// Opened as binary so the bytes stay as they are on disk; a file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(AudioClipTest, DownloadedClipPlaysOnceComplete)
{
    MemoryDownload download("http://host/tone.wav", ReadAll(Tone("d.wav", "-r 44100 -c 1 -b 16", 0.5)));
    AudioModule module;
    AudioClip* clip = static_cast<AudioClip*>(module.CreateAudioClipFromStream(&download, false, false, 0));
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(clip, download.m_Clip);
    EXPECT_EQ(2, download.m_References);
    EXPECT_FALSE(clip->ReadyToPlay());
    download.Arrive(1000);
    // 1000 of 44144 bytes include the header and some samples, but a clip not asked to stream
    // waits for the last byte.
    EXPECT_FALSE(clip->ReadyToPlay());
    download.Arrive(SIZE_MAX);
    EXPECT_TRUE(clip->ReadyToPlay());
    EXPECT_EQ(22050u, clip->GetSampleCount());
    DestroyAndDeleteObject(clip);
    // Destroying the clip returns its reference and clears the download's pointer to it, which
    // would otherwise dangle.
    EXPECT_EQ(1, download.m_References);
    EXPECT_EQ(nullptr, download.m_Clip);
}

TEST_F(AudioClipTest, StreamingDownloadPlaysWhatHasArrived)
{
    MemoryDownload download("http://host/tone.wav", ReadAll(Tone("d.wav", "-r 44100 -c 1 -b 16", 1.0)));
    // The 44-byte WAV header plus ten frames of 735 two-byte samples: 14744 bytes, or 7350 samples
    // of sound.
    download.Arrive(44 + 735 * 2 * 10);
    AudioModule module;
    AudioClip* clip = static_cast<AudioClip*>(module.CreateAudioClipFromStream(&download, false, true, 0));
    ASSERT_NE(nullptr, clip);
    AudioSource& source = Source(clip);
    source.Play();
    Frames(20);
    EXPECT_TRUE(source.IsPlaying());
    // Twenty frames would reach sample 14700 if all data were there. The position must stay near
    // the 7350 that arrived, with 4096 samples of leeway, while the source goes on playing.
    EXPECT_LE(source.GetTimeSamples(), 7350u + 4096u);
    download.Arrive(SIZE_MAX);
    Frames(10);
    // Ten more frames with the whole file present must carry the position past 11446, so playback
    // resumed instead of ending at the gap.
    EXPECT_GT(source.GetTimeSamples(), 7350u + 4096u);
    source.Stop(true);
    DestroyAndDeleteObject(clip);
}

TEST_F(AudioClipTest, DownloadsThatCannotBeClipsAreRefused)
{
    struct Case
    {
        const char* url;
        bool stream;
        const char* message;
    };
    // The Ogg row is refused even without streaming, while the tracker row is refused because it
    // asks for streaming.
    const Case cases[] = {
        {"http://host/noext", false, "Unable to determine the audio type from the URL (http://host/noext) . Please "
                                     "specify the type."},
        {"http://host/a.ogg", false, "Streaming of 'ogg' on this platform is not supported"},
        {"http://host/a.xm", true, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully "
                                   "downloaded before they can play."},
    };
    AudioModule module;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        MemoryDownload download(c.url, "bytes");
        LogCapture capture;
        // Passing 0 as the type leaves it to be found from the URL, which the first row makes
        // impossible.
        EXPECT_EQ(nullptr, module.CreateAudioClipFromStream(&download, false, c.stream, 0));
        EXPECT_EQ(std::vector<std::string>{c.message}, capture.Messages());
        // A refusal must leave no reference behind, as no clip exists that could return it.
        EXPECT_EQ(1, download.m_References);
    }
    // Fully downloading a tracker file is allowed to start.
    MemoryDownload tracker("http://host/a.xm", "bytes");
    // No byte has arrived yet, so the clip exists before its data and nothing has been decoded.
    Object* clip = module.CreateAudioClipFromStream(&tracker, false, false, 0);
    EXPECT_NE(nullptr, clip);
    DestroyAndDeleteObject(clip);
}

TEST_F(AudioClipTest, OggDownloadBecomesACompressedClip)
{
    Tone("o.wav", "-r 44100 -c 1 -b 16", 0.5);
    MemoryDownload download("http://host/music/song.ogg", ReadAll(Ogg("o.ogg", "o.wav")));
    // Everything has arrived before the call, because the Ogg clip is made from the full bytes at
    // once.
    download.Arrive(SIZE_MAX);
    AudioModule module;
    AudioClip* clip = static_cast<AudioClip*>(module.CreateOggVorbisClip(download));
    ASSERT_NE(nullptr, clip);
    // The name is the last part of the URL path with its extension kept.
    EXPECT_STREQ("song.ogg", clip->GetName());
    EXPECT_EQ(AudioClip::kCompressedInMemory, clip->GetLoadMode());
    EXPECT_EQ(22050u, clip->GetSampleCount());
    MemoryDownload broken("http://host/bad.ogg", "not ogg at all");
    broken.Arrive(SIZE_MAX);
    EXPECT_EQ(nullptr, module.CreateOggVorbisClip(broken));
}
}  // namespace
