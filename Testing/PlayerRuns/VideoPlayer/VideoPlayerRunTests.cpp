// The video player and the video texture cache in a running player: the tests drive a VideoPlayer
// (nothing in the system makes one) over fixture movies on the host's frame clock, and read each
// texture back by drawing it into a framebuffer of their own on Mesa's OpenGL ES 2.0.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/CMVideoSampling.h"
#include "Classes/MovieSound.h"
#include "Classes/Orvun/DisplayManager.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"
#include "Classes/VideoPlayer.h"
#include "Kits/Audio/ChannelGroup.h"
#include "Kits/Audio/System.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/MovieAsset.h"
#include "Kits/Host/PixelBuffer.h"
#include "Kits/Host/Testing/MovieFixture.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"
#include "Runtime/Graphics/Testing/TextureSampler.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Testing/LoopbackHttpServer.h"

namespace
{
using Rgb = std::array<int, 3>;

struct Recorder : VideoPlayerDelegate
{
    int ready = 0;
    int finished = 0;
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
};

// The texture drawn over a 4 x 4 framebuffer of its own, and the pixel of column `x` of its
// third row read back (the middle by default).
Rgb TexturePixel(GLuint texture, int x = 2)
{
    GLuint target = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    glViewport(0, 0, 4, 4);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    {
        SampleProgram program;
        program.Draw(texture, 0.0f, false);
    }
    unsigned char pixel[4] = {};
    glReadPixels(x, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    // The engine's device tracks its GL state; it was changed behind its back.
    if (GfxDevice* device = CurrentGfxDevice())
        device->InvalidateState();
    return {pixel[0], pixel[1], pixel[2]};
}

void ExpectColour(const std::array<uint8_t, 3>& expected, const Rgb& pixel, const char* what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(expected[c], pixel[c], 8) << what << ", channel " << c;
}

// Whether a new web camera texture may be made non-readable, and what was logged on the way.
bool WebCamMayBeNonReadable(std::vector<std::string>& messages)
{
    WebCamTexture* texture = static_cast<WebCamTexture*>(
        CreateObjectFromClassId(WebCamTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->ResetDefaults();
    LogCapture log;
    const bool allowed = texture->CanSetReadable(false);
    messages = log.Messages();
    Orvun::DestroyObjectWithChecks(texture);
    return allowed;
}

// The frames of the movie fixture: 64 x 48, a colour per half second at 30 frames a second.
MovieFixture SmallMovie()
{
    MovieFixture fixture;
    fixture.width = 64;
    fixture.height = 48;
    return fixture;
}

class VideoPlayerRunTest : public PlayerRunTest
{
protected:
    // The child's side: the player started, the movie written, its file URL returned.
    std::string StartWithMovie(OrvunPlayer& player, const MovieFixture& fixture, const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> arguments = {"--frames", "400"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        Start(player, arguments);
        const std::string path = GetChildFolder() + "/movie.mp4";
        std::string error;
        EXPECT_TRUE(WriteMovieFixture(path, fixture, error)) << error;
        return "file://" + path;
    }

    // Frames run until the condition holds, at most `most` of them; false when it never did.
    static bool RunUntil(OrvunPlayer& player, const std::function<bool()>& done, int most = 120)
    {
        for (int frame = 0; frame < most && !done(); ++frame)
            if (!player.RunFrame())
                return false;
        return done();
    }

    // Frames run until the host's clock has passed `seconds` after `start`.
    static void RunUntilTime(OrvunPlayer& player, double start, double seconds)
    {
        FrameClock& clock = player.GetHost().GetFrameClock();
        RunUntil(player, [&] { return clock.GetTimestamp() - start >= seconds; }, 1000);
    }

    // Loads the movie and waits for the player to be ready.
    static void LoadAndWait(OrvunPlayer& player, VideoPlayer& video, Recorder& recorder, const std::string& url)
    {
        video.delegate = &recorder;
        ASSERT_TRUE(video.loadVideo(url));
        EXPECT_FALSE(video.readyToPlay()) << "the keys load on a later turn";
        ASSERT_TRUE(RunUntil(player, [&] { return recorder.ready > 0; }));
        EXPECT_EQ(1, recorder.ready);
        EXPECT_TRUE(video.readyToPlay());
    }
};
}  // namespace

TEST_F(VideoPlayerRunTest, TexturesFollowTheMoviesFramesAsThePlayersTimeAdvances)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    const MovieFixture fixture = SmallMovie();
    const std::string url = StartWithMovie(player, fixture);
    VideoPlayer video;
    EXPECT_FALSE(video.playToTexture()) << "not ready";
    Recorder recorder;
    LoadAndWait(player, video, recorder, url);
    EXPECT_EQ(64.0f, video.videoSize().width);
    EXPECT_EQ(48.0f, video.videoSize().height);
    EXPECT_NEAR(2.0f, video.durationSeconds(), 0.05f);
    EXPECT_EQ(0u, video.curFrameTexture()) << "no reader before playing to a texture";

    FrameClock& clock = player.GetHost().GetFrameClock();
    const double start = clock.GetTimestamp();
    ASSERT_TRUE(video.playToTexture());
    EXPECT_TRUE(video.isPlaying());
    // The texture's pixels follow the colours as the time passes each half second. The frame
    // taken is the first one later than the player's time: at 29/60 s (0.483, between the last
    // frame of the first colour at 0.467 and the first of the second at 0.5) the second colour.
    const struct
    {
        double time;
        size_t colour;
    } samples[] = {{0.25, 0}, {0.48, 1}, {0.75, 1}, {1.25, 2}, {1.75, 3}};
    for (const auto& sample : samples)
    {
        SCOPED_TRACE(sample.time);
        RunUntilTime(player, start, sample.time);
        const GLuint texture = video.curFrameTexture();
        ASSERT_NE(0u, texture);
        ExpectColour(fixture.colours[sample.colour], TexturePixel(texture), "the frame at its time");
        // The same name at the same player time, and the same picture.
        EXPECT_EQ(texture, video.curFrameTexture());
        ExpectColour(fixture.colours[sample.colour], TexturePixel(video.curFrameTexture()), "asked again");
    }

    // Paused, the time stands still and so does the texture.
    video.pause();
    EXPECT_FALSE(video.isPlaying());
    const GLuint held = video.curFrameTexture();
    RunUntilTime(player, start, 2.5);
    EXPECT_EQ(held, video.curFrameTexture());
    EXPECT_EQ(0, recorder.finished);
    video.resume();
    EXPECT_TRUE(video.isPlaying());

    // The end: the delegate hears of it once, the player stops, the stream's end gives 0.
    ASSERT_TRUE(RunUntil(player, [&] { return recorder.finished > 0; }, 60));
    EXPECT_FALSE(video.isPlaying());
    EXPECT_EQ(0u, video.curFrameTexture());
    RunUntilTime(player, start, 3.5);
    EXPECT_EQ(1, recorder.finished);

    // Unloaded, it is empty again.
    video.unloadPlayer();
    EXPECT_FALSE(video.readyToPlay());
    EXPECT_EQ(0.0f, video.durationSeconds());
    EXPECT_EQ(0.0f, video.videoSize().width);
    EXPECT_FALSE(video.playToTexture());
    RunToTheEnd(player);
}

TEST_F(VideoPlayerRunTest, SeekingKeepsWholeSecondsAndTheTextureSkipsAhead)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    const MovieFixture fixture = SmallMovie();
    const std::string url = StartWithMovie(player, fixture);
    VideoPlayer video;
    Recorder recorder;
    LoadAndWait(player, video, recorder, url);
    FrameClock& clock = player.GetHost().GetFrameClock();
    double start = clock.GetTimestamp();
    ASSERT_TRUE(video.playToTexture());
    RunUntilTime(player, start, 0.2);
    ExpectColour(fixture.colours[0], TexturePixel(video.curFrameTexture()), "before the seek");

    // 1.7 s is 1 s: the third colour (1 to 1.5 s), not the fourth.
    video.seekTo(1.7f);
    start = clock.GetTimestamp() - 1.0;
    RunUntilTime(player, start, 1.1);
    ExpectColour(fixture.colours[2], TexturePixel(video.curFrameTexture()), "after seeking to 1.7");
    RunUntilTime(player, start, 1.6);
    ExpectColour(fixture.colours[3], TexturePixel(video.curFrameTexture()), "half a second on");

    // A timestamp keeps its fraction: 1.9 s is 0.1 s before the end.
    video.seekToTimestamp(MediaTimeMake(19, 10));
    EXPECT_EQ(0, recorder.finished);
    ASSERT_TRUE(RunUntil(player, [&] { return recorder.finished > 0; }, 12));
    EXPECT_EQ(1, recorder.finished);

    // Rewound, the player plays on from the start and reaches the end again two seconds later.
    video.rewind();
    video.resume();
    EXPECT_TRUE(video.isPlaying());
    start = clock.GetTimestamp();
    RunUntilTime(player, start, 1.9);
    EXPECT_EQ(1, recorder.finished);
    ASSERT_TRUE(RunUntil(player, [&] { return recorder.finished > 1; }, 12));
    RunToTheEnd(player);
}

TEST_F(VideoPlayerRunTest, ASeekBackOrARewindReadsTheTexturesFromTheSoughtTime)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    const MovieFixture fixture = SmallMovie();
    const std::string url = StartWithMovie(player, fixture);
    VideoPlayer video;
    Recorder recorder;
    LoadAndWait(player, video, recorder, url);
    FrameClock& clock = player.GetHost().GetFrameClock();
    double start = clock.GetTimestamp();
    ASSERT_TRUE(video.playToTexture());
    RunUntilTime(player, start, 1.25);
    ExpectColour(fixture.colours[2], TexturePixel(video.curFrameTexture()), "before the seek");

    // Back from 1.25 s to 0.6 s: the second colour, not the frames after where the reader stood.
    video.seekToTimestamp(MediaTimeMake(6, 10));
    start = clock.GetTimestamp() - 0.6;
    RunUntilTime(player, start, 0.75);
    ASSERT_NE(0u, video.curFrameTexture());
    ExpectColour(fixture.colours[1], TexturePixel(video.curFrameTexture()), "after seeking back to 0.6");

    // Played to the end and rewound, the movie's frames come again from the first.
    ASSERT_TRUE(RunUntil(player, [&] { return recorder.finished > 0; }, 120));
    EXPECT_EQ(0u, video.curFrameTexture());
    video.rewind();
    video.resume();
    start = clock.GetTimestamp();
    RunUntilTime(player, start, 0.25);
    ASSERT_NE(0u, video.curFrameTexture()) << "a texture again after the rewind";
    ExpectColour(fixture.colours[0], TexturePixel(video.curFrameTexture()), "the first colour again");
    RunUntilTime(player, start, 1.25);
    ExpectColour(fixture.colours[2], TexturePixel(video.curFrameTexture()), "and on");
    RunToTheEnd(player);
}

TEST_F(VideoPlayerRunTest, ADelegateMayUnloadThePlayerWhenItHearsOfTheEnd)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    const std::string url = StartWithMovie(player, SmallMovie());
    VideoPlayer video;
    struct Unloader : Recorder
    {
        VideoPlayer* video = nullptr;
        void onPlayerDidFinishPlayingVideo() override
        {
            Recorder::onPlayerDidFinishPlayingVideo();
            video->unloadPlayer();
        }
    } unloader;
    unloader.video = &video;
    LoadAndWait(player, video, unloader, url);
    ASSERT_TRUE(video.playToTexture());
    video.seekToTimestamp(MediaTimeMake(19, 10));
    ASSERT_TRUE(RunUntil(player, [&] { return unloader.finished > 0; }, 12));
    EXPECT_FALSE(video.readyToPlay());
    EXPECT_EQ(0u, video.curFrameTexture());
    player.RunFrame();
    EXPECT_EQ(1, unloader.finished);
    RunToTheEnd(player);
}

TEST_F(VideoPlayerRunTest, BeforeFiveTheTwoNamesSwapSoTheNewestFrameIsFirst)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    std::ofstream(GetChildFolder() + "/device.json") << "{\"systemVersion\": \"4.3\"}";
    OrvunPlayer player;
    const MovieFixture fixture = SmallMovie();
    const std::string url = StartWithMovie(player, fixture, {"--device", GetChildFolder() + "/device.json"});
    EXPECT_FALSE(IsCVTextureCacheSupported());
    EXPECT_EQ(nullptr, CreateCVTextureCache());
    EXPECT_EQ(0u, GetCVTextureName(nullptr));
    // The web camera's non-readable road needs the cache.
    std::vector<std::string> messages;
    EXPECT_FALSE(WebCamMayBeNonReadable(messages));
    EXPECT_EQ(std::vector<std::string>{"Can't change readable state because CVOpenGLESTextureCache is not supported."},
              messages);
    VideoPlayer video;
    Recorder recorder;
    LoadAndWait(player, video, recorder, url);
    FrameClock& clock = player.GetHost().GetFrameClock();
    const double start = clock.GetTimestamp();
    ASSERT_TRUE(video.playToTexture());

    RunUntilTime(player, start, 0.25);
    const GLuint first = video.curFrameTexture();
    ASSERT_NE(0u, first);
    RunUntilTime(player, start, 0.75);
    const GLuint second = video.curFrameTexture();
    ASSERT_NE(0u, second);
    EXPECT_NE(first, second);
    // The newest frame is in the name given out; the other still holds the frame before.
    ExpectColour(fixture.colours[1], TexturePixel(second), "the newest");
    ExpectColour(fixture.colours[0], TexturePixel(first), "the one before");
    RunUntilTime(player, start, 1.25);
    EXPECT_EQ(first, video.curFrameTexture());
    ExpectColour(fixture.colours[2], TexturePixel(first), "the newest again");
    ExpectColour(fixture.colours[1], TexturePixel(second), "the one before again");
    RunToTheEnd(player);
}

TEST_F(VideoPlayerRunTest, LoadFailuresLeaveThePlayerNotReadyAndAnAddressGivesNoTexture)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    const MovieFixture fixture = SmallMovie();
    const std::string url = StartWithMovie(player, fixture);
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture(url));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("FILE:///m.mp4"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("http://127.0.0.1/m.mp4"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("/m.mp4"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("file://"));

    LogCapture log;
    Recorder recorder;
    VideoPlayer missing;
    missing.delegate = &recorder;
    const std::string path = GetChildFolder() + "/none.mp4";
    ASSERT_TRUE(missing.loadVideo("file://" + path));
    RunUntil(player, [&] { return log.Count("[prepareAsset]Error: ") > 0; });
    EXPECT_EQ((std::vector<std::string>{"[prepareAsset]Error: The movie " + path + " could not be loaded.\n",
                                        "cannot open: No such file or directory\n"}),
              log.Messages());
    EXPECT_EQ(0, recorder.ready);
    EXPECT_FALSE(missing.readyToPlay());
    EXPECT_FALSE(missing.playToTexture());
    EXPECT_FALSE(missing.setAudioVolume(0.5f));
    EXPECT_FALSE(missing.isPlaying());

    // Only sound: the keys load, but the item cannot be played.
    MovieFixture soundOnly = fixture;
    soundOnly.video = false;
    soundOnly.loudness = {0.5f};
    const std::string soundPath = GetChildFolder() + "/sound.mp4";
    std::string error;
    ASSERT_TRUE(WriteMovieFixture(soundPath, soundOnly, error)) << error;
    log.Clear();
    ASSERT_TRUE(missing.loadVideo("file://" + soundPath));
    RunUntil(player, [&] { return log.Count("[prepareAsset]Error: ") > 0; });
    EXPECT_EQ(std::vector<std::string>{"[prepareAsset]Error: Item cannot be played\n"}, log.Messages());
    EXPECT_FALSE(missing.readyToPlay());

    log.Clear();
    EXPECT_FALSE(missing.loadVideo("ftp://127.0.0.1/m.mp4"));
    EXPECT_EQ(std::vector<std::string>{"[loadVideo]Error: not a file, http or https URL: ftp://127.0.0.1/m.mp4\n"},
              log.Messages());

    // A file gone since it loaded plays, but gives no texture: reading it does not start.
    VideoPlayer gone;
    Recorder goneRecorder;
    const std::string gonePath = GetChildFolder() + "/gone.mp4";
    ASSERT_TRUE(WriteMovieFixture(gonePath, fixture, error)) << error;
    LoadAndWait(player, gone, goneRecorder, "file://" + gonePath);
    ASSERT_EQ(0, std::remove(gonePath.c_str()));
    log.Clear();
    EXPECT_TRUE(gone.playToTexture());
    player.RunFrame();
    EXPECT_EQ(0u, gone.curFrameTexture());
    EXPECT_EQ(std::vector<std::string>{"[prepareReader]Error: cannot open: No such file or directory\n"},
              log.Messages());
    gone.unloadPlayer();

    // An address plays, but not to a texture.
    std::ifstream file(url.substr(7), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LoopbackHttpServer server;
    server.Route("/m.mp4", [&](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Reply reply;
        reply.body = bytes;
        reply.contentType = "video/mp4";
        return reply;
    });
    VideoPlayer remote;
    Recorder remoteRecorder;
    log.Clear();
    LoadAndWait(player, remote, remoteRecorder, server.Url("/m.mp4"));
    EXPECT_TRUE(remote.playToTexture());
    EXPECT_TRUE(remote.isPlaying());
    EXPECT_EQ(std::vector<std::string>{"[prepareReader]Error: non-file url. no video to texture.\n"}, log.Messages());
    player.RunFrame();
    EXPECT_EQ(0u, remote.curFrameTexture());
    remote.unloadPlayer();
    RunToTheEnd(player);
}

namespace
{
// The root mean square of the mix's last 2048 left samples.
float MixLevel()
{
    AudioKit::ChannelGroup* master = nullptr;
    MovieMixerSystem()->GetMasterChannelGroup(&master);
    std::vector<float> samples(2048);
    master->GetWaveData(samples.data(), static_cast<int>(samples.size()), 0);
    double sum = 0.0;
    for (float sample : samples)
        sum += double(sample) * sample;
    return static_cast<float>(std::sqrt(sum / samples.size()));
}
}  // namespace

TEST_F(VideoPlayerRunTest, TheSoundPlaysInTheMixAtTheVolumeSet)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    MovieFixture fixture = SmallMovie();
    fixture.loudness = {0.5f, 0.5f, 0.5f, 0.5f};
    const std::string url = StartWithMovie(player, fixture);
    ASSERT_NE(nullptr, MovieMixerSystem());
    MixLevel();
    VideoPlayer video;
    Recorder recorder;
    LoadAndWait(player, video, recorder, url);
    player.RunFrame();
    EXPECT_LT(MixLevel(), 0.001f) << "silent before it plays";

    // Into a view: the view holds the player, which plays its sound; no texture is read.
    FrameClock& clock = player.GetHost().GetFrameClock();
    const double start = clock.GetTimestamp();
    auto view = std::make_unique<VideoPlayerView>(320.0f, 240.0f);
    ASSERT_TRUE(video.playToView(view.get()));
    ASSERT_NE(nullptr, view->player());
    EXPECT_TRUE(video.isPlaying());
    RunUntilTime(player, start, 0.4);
    EXPECT_EQ(0u, video.curFrameTexture());
    const float full = MixLevel();
    // A tone of amplitude 0.5 has a level of 0.5 / sqrt(2).
    EXPECT_NEAR(0.354f, full, 0.05f);

    ASSERT_TRUE(video.setAudioVolume(0.25f));
    RunUntilTime(player, start, 0.8);
    EXPECT_NEAR(full * 0.25f, MixLevel(), 0.02f);

    // Paused it is silent; resumed and seeked it sounds at the volume set.
    video.pause();
    RunUntilTime(player, start, 1.2);
    EXPECT_LT(MixLevel(), 0.001f);
    video.seekTo(1.0f);
    video.resume();
    RunUntilTime(player, start, 1.6);
    EXPECT_NEAR(full * 0.25f, MixLevel(), 0.02f);
    // Unloaded, the player's sound stops with it, though the view is still there.
    video.unloadPlayer();
    RunUntilTime(player, start, 2.0);
    EXPECT_LT(MixLevel(), 0.001f);
    view.reset();
    RunToTheEnd(player);
}

TEST_F(VideoPlayerRunTest, TheCacheMakesTexturesOfPixelBuffersAndAFlushDeletesTheReleasedOnes)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "4"});
    ASSERT_TRUE(IsCVTextureCacheSupported());
    std::vector<std::string> messages;
    EXPECT_TRUE(WebCamMayBeNonReadable(messages));
    EXPECT_EQ(std::vector<std::string>{}, messages);
    CVTextureCacheRef cache = CreateCVTextureCache();
    ASSERT_NE(nullptr, cache);
    // A 2 x 1 picture in BGRA: red, then blue; drawn, the middle of the left half is red.
    CVPixelBufferRef image = CreatePixelBuffer(2, 1);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(8, image->bytesPerRow);
    const uint8_t pixels[] = {0, 0, 255, 255, 255, 0, 0, 255};
    std::copy(pixels, pixels + 8, image->bgra.begin());
    CVTextureRef texture = CreateCVTextureFromImage(cache, image, 1, 1, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    const GLuint name = GetCVTextureName(texture);
    ASSERT_NE(0u, name);
    ExpectColour({255, 0, 0}, TexturePixel(name), "the top left pixel");
    CVTextureRef whole = CreateCVTextureFromImage(cache, image, 2, 1, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    ASSERT_NE(0u, GetCVTextureName(whole));
    EXPECT_NE(name, GetCVTextureName(whole));

    // Released, a texture's name stays until the cache is flushed.
    texture.reset();
    EXPECT_TRUE(glIsTexture(name));
    FlushCVTextureCache(cache);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_TRUE(glIsTexture(GetCVTextureName(whole)));
    // The cache lives while a texture of it does; the last one deletes what is left.
    const GLuint kept = GetCVTextureName(whole);
    cache.reset();
    EXPECT_TRUE(glIsTexture(kept));
    whole.reset();
    EXPECT_FALSE(glIsTexture(kept));

    LogCapture log;
    cache = CreateCVTextureCache();
    struct Case
    {
        const char* name;
        CVPixelBufferRef image;
        int width;
        GLenum internalFormat;
        GLenum format;
        GLenum type;
        const char* message;
    };
    const Case cases[] = {
        {"no picture", nullptr, 1, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
         "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661\n"},
        {"wider than the picture", image, 3, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
         "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6680\n"},
        {"RGBA source", image, 2, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE,
         "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6680\n"},
        {"16-bit pixels", image, 2, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_SHORT_4_4_4_4,
         "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6680\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        EXPECT_EQ(nullptr, CreateCVTextureFromImage(cache, c.image, c.width, 1, c.internalFormat, c.format, c.type));
        EXPECT_EQ(std::vector<std::string>{c.message}, log.Messages());
    }
    EXPECT_EQ(0u, GetCVTextureName(nullptr));
    EXPECT_EQ(nullptr, CreatePixelBuffer(0, 4));
    RunToTheEnd(player);
}

TEST_F(VideoPlayerRunTest, WithoutACacheTheSamplesGoIntoGLTexturesOfTheirOwn)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "4"});
    ASSERT_TRUE(IsCVTextureCacheSupported());
    VideoSample sample;
    sample.imageBuffer = CreatePixelBuffer(2, 1);
    ASSERT_NE(nullptr, sample.imageBuffer);
    const uint8_t pixels[] = {0, 0, 255, 255, 255, 0, 0, 255};
    std::copy(pixels, pixels + 8, sample.imageBuffer->bgra.begin());
    // Without the main display the cache cannot be made; the frames still become textures.
    DisplayManager::Destroy();
    LogCapture log;
    CMVideoSampling sampling;
    VideoSamplingInit(&sampling);
    EXPECT_EQ(nullptr, sampling.cvTextureCache);
    EXPECT_EQ(std::vector<std::string>{"Error at CVOpenGLESTextureCacheCreate: -6661\n"}, log.Messages());
    const GLuint texture = VideoSamplingTextureForSample(&sampling, sample, 1, 1);
    ASSERT_NE(0u, texture);
    EXPECT_EQ(texture, VideoSamplingLastTexture(&sampling));
    ExpectColour({255, 0, 0}, TexturePixel(texture), "the frame");
    EXPECT_EQ(1u, log.Messages().size()) << "one error, at the cache";
    VideoSamplingRelease(&sampling);
    EXPECT_FALSE(glIsTexture(texture));
    DisplayManager::Initialize(player.GetHost());
    RunToTheEnd(player);
}

namespace
{
// The driver's extensions without the BGRA texture formats.
const GLubyte* GL_APIENTRY ExtensionsWithoutBGRA(GLenum name)
{
    const GLubyte* text = GetLibraryGLES20Functions().GetString(name);
    if (name != GL_EXTENSIONS || !text)
        return text;
    static std::string filtered;
    filtered = reinterpret_cast<const char*>(text);
    for (const std::string extension : {"GL_EXT_texture_format_BGRA8888", "GL_APPLE_texture_format_BGRA8888"})
        for (size_t at = filtered.find(extension); at != std::string::npos; at = filtered.find(extension))
            filtered.erase(at, extension.size());
    return reinterpret_cast<const GLubyte*>(filtered.c_str());
}
}  // namespace

TEST_F(VideoPlayerRunTest, WithoutTheBGRAExtensionThePixelsAreSwappedIntoRGBA)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    // The driver answers without the extension from the start, as one lacking it would.
    GLCallCounter counter;
    counter.GetForwardTable().GetString = ExtensionsWithoutBGRA;
    OrvunPlayer player;
    Start(player, {"--frames", "4"});
    ASSERT_FALSE(GetGLExtensionFlags().hasBGRATextures);
    CVTextureCacheRef cache = CreateCVTextureCache();
    ASSERT_NE(nullptr, cache);
    // A 2 x 1 picture in BGRA: red, then blue.
    CVPixelBufferRef image = CreatePixelBuffer(2, 1);
    ASSERT_NE(nullptr, image);
    const uint8_t pixels[] = {0, 0, 255, 255, 255, 0, 0, 255};
    std::copy(pixels, pixels + 8, image->bgra.begin());
    LogCapture log;
    CVTextureRef texture = CreateCVTextureFromImage(cache, image, 2, 1, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    const GLuint name = GetCVTextureName(texture);
    ASSERT_NE(0u, name);
    EXPECT_EQ(std::vector<std::string>{}, log.Messages());
    ExpectColour({255, 0, 0}, TexturePixel(name, 0), "the left pixel");
    ExpectColour({0, 0, 255}, TexturePixel(name, 3), "the right pixel");
    texture.reset();
    cache.reset();
    RunToTheEnd(player);
}

TEST_F(VideoPlayerRunTest, ASurfaceOnTheCacheRendersIntoTheCachesTextureAndShowsIt)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "12"}, ORVUN_SAMPLE_BUNDLE);
    DisplayConnection& main = *DisplayManager::Instance()->MainDisplay();
    OrvunRenderingSurface& surface = main.GetSurface();
    ASSERT_EQ(0u, surface.targetFB);
    // A render plug-in asks for the cache each time the main surface is made again.
    struct CacheDelegate : RenderPluginDelegate
    {
        using RenderPluginDelegate::RenderPluginDelegate;
        bool useCache = true;
        int recreated = 0;
        unsigned RespondsTo() const override { return kOnBeforeMainDisplaySurfaceRecreate; }
        void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
        {
            params->useCVTextureCache = useCache;
            ++recreated;
        }
    } delegate(player.GetHost().GetNotificationCenter());
    SetRenderDelegate(&delegate);
    const int systemW = static_cast<int>(surface.systemW);
    const int systemH = static_cast<int>(surface.systemH);
    // The scripts' resolution of the main display, applied through the screen's manager.
    auto resolution = [&](int width, int height) {
        SetDisplayRenderingResolution(&main.GetScreen(), width, height);
        return RunUntil(player, [&] { return surface.targetW == static_cast<uint32_t>(width); }, 4);
    };
    ASSERT_TRUE(resolution(systemW / 2, systemH / 2));
    EXPECT_GT(delegate.recreated, 0);
    ASSERT_NE(nullptr, surface.cvTextureCache);
    ASSERT_NE(nullptr, surface.cvPixelBuffer);
    EXPECT_EQ(static_cast<int>(surface.targetW), surface.cvPixelBuffer->width);
    ASSERT_NE(0u, surface.targetFB);
    EXPECT_EQ(GetCVTextureName(surface.cvTextureCacheTexture), surface.targetColorRT);

    // What the engine draws into the target reaches the screen.
    BindRenderingFramebuffer(surface);
    EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PreparePresent(surface);
    glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB);
    unsigned char pixel[4] = {};
    glReadPixels(surface.systemW / 2, surface.systemH / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ((Rgb{0, 255, 0}), (Rgb{pixel[0], pixel[1], pixel[2]}));
    if (GfxDevice* device = CurrentGfxDevice())
        device->InvalidateState();

    // Another resolution keeps the cache: the surface is made again at that size on it.
    const int before = delegate.recreated;
    ASSERT_TRUE(resolution(systemW / 4, systemH / 4));
    EXPECT_GT(delegate.recreated, before);
    EXPECT_NE(nullptr, surface.cvTextureCache);
    EXPECT_EQ(GetCVTextureName(surface.cvTextureCacheTexture), surface.targetColorRT);

    // Without the cache the cache's texture goes.
    const GLuint cached = surface.targetColorRT;
    delegate.useCache = false;
    ASSERT_TRUE(resolution(systemW / 2, systemH / 2));
    EXPECT_EQ(nullptr, surface.cvTextureCache);
    EXPECT_FALSE(glIsTexture(cached));
    SetRenderDelegate(nullptr);
    RunToTheEnd(player);
}
