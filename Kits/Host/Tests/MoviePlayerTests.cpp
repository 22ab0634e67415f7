/*
 * Checks movie layout, decoding and playback against small movies that the tests generate into
 * temporary folders. The decoder tests pull frames and sound from a MovieDecoder at chosen movie
 * times. The player tests feed a MoviePlayer made-up clock values through Advance and watch the
 * frame time, the pause state and the finish handler. The pixel tests also draw into a GL
 * framebuffer and compare what they read back with the rectangle from ComputeMovieRectangle. The
 * default movie behind most of the numbers is 320 by 240, 30 frames a second and 2 s long, in four
 * flat colours of half a second each.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Kits/Host/Display.h"
#include "Kits/Host/MoviePlayer.h"
#include "Kits/Host/Testing/MovieFixture.h"
#include "Testing/TempFolder.h"

namespace
{
// MPEG-4 at the fixture's quality stays this close to the colour it was given.
constexpr int kCodecTolerance = 8;
// Two ticks pass for each frame of the 30-a-second default movie: tick 30 is 0.5 s and frame 15.
constexpr double kTick = 1.0 / 60.0;

// The file name is fixed, so a second call with the same folder writes to the same path, and some
// tests build that path themselves. A failed write is recorded but does not stop the test; the
// path comes back either way.
std::string WriteFixture(const TempFolder& folder, const MovieFixture& fixture = MovieFixture())
{
    const std::string path = folder.Path() + "/movie.mp4";
    std::string error;
    EXPECT_TRUE(WriteMovieFixture(path, fixture, error)) << error;
    return path;
}

// Reads in binary so that no byte is translated on the way. A file that can't be opened gives an
// empty string, not a failure.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Mode 1 is the fitted layout. Waiting for frames is switched on because the tests look at the
// shown frame straight after a single Advance, with no time left for a worker to catch up.
MoviePlayer::Request FileRequest(const std::string& path, int scalingMode = 1)
{
    MoviePlayer::Request request;
    request.source.location = path;
    request.scalingMode = scalingMode;
    request.waitForFrames = true;
    return request;
}

// Plays until the movie ends or the frame budget is spent; the ticks it took.
int PlayToEnd(MoviePlayer& player, int maxTicks)
{
    // The clock starts at 0 and moves one tick a call. A result below maxTicks proves that the
    // movie ended; a result equal to it leaves that open.
    int tick = 0;
    for (; player.IsPlaying() && tick < maxTicks; ++tick)
        player.Advance(tick * kTick);
    return tick;
}

// What a finish handler has seen: the number of calls, and the error text of the latest one, empty
// for a movie that ended normally.
struct Finishes
{
    int count = 0;
    std::string error;
};

// The handler writes through a reference into the test's own object, so a second finish shows up
// as a count of 2 and is not lost.
void CountFinishes(MoviePlayer& player, Finishes& finishes)
{
    player.SetFinishHandler([&finishes](const std::string& error) {
        ++finishes.count;
        finishes.error = error;
    });
}
}  // namespace

// All cases lay out a 320 by 240 picture. Fitting takes the smaller of the two scales: on 640 by
// 1136 these are 2 and 4.733, so the picture becomes 640 by 480 and starts at (1136 - 480) / 2 =
// 328. Mode 2 takes the larger: 320 * 4.733 = 1514.667 wide, with x at (640 - 1514.667) / 2 =
// -437.333, so the sides hang over the screen.
TEST(MovieRectangleTest, EachScalingCodeHasItsRectangle)
{
    struct Case
    {
        int mode;
        int screenWidth, screenHeight;
        float x, y, width, height;
    };
    const Case cases[] = {
        {0, 640, 480, 160.0f, 120.0f, 320.0f, 240.0f},   // natural size, centred
        {1, 640, 1136, 0.0f, 328.0f, 640.0f, 480.0f},    // fit: the width decides
        {1, 1136, 640, 141.333f, 0.0f, 853.333f, 640.0f},  // fit: the height decides
        {2, 640, 1136, -437.333f, 0.0f, 1514.667f, 1136.0f},  // fill keeping the shape
        {3, 640, 1136, 0.0f, 0.0f, 640.0f, 1136.0f},     // fill
        {7, 640, 1136, 0.0f, 328.0f, 640.0f, 480.0f},    // an unknown code fits
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const MovieRectangle rect = ComputeMovieRectangle(c.mode, 320, 240, c.screenWidth, c.screenHeight);
        // The expected values are rounded to three decimals, which the tolerance of 0.01 absorbs.
        EXPECT_NEAR(c.x, rect.x, 0.01f);
        EXPECT_NEAR(c.y, rect.y, 0.01f);
        EXPECT_NEAR(c.width, rect.width, 0.01f);
        EXPECT_NEAR(c.height, rect.height, 0.01f);
    }
}

// Steps through the movie at its own frame rate and checks the order, plane sizes and count of the
// frames, and the colour of one of them.
TEST(MovieDecoderTest, DecodesEveryFrameWithItsTimeAndColour)
{
    const TempFolder folder("movie-decoder");
    const std::string path = WriteFixture(folder);
    MovieDecoder decoder;
    MovieDecoder::Source source;
    source.location = path;
    decoder.Start(source);
    int frames = 0;
    // Below zero, so that the first frame, at time 0, passes the strictly-later check.
    double lastTime = -1.0;
    const std::array<uint8_t, 3> secondYuv = MovieFixtureYuv(MovieFixture().colours[1]);
    int checked = 0;
    // 300 steps cover 10 s of movie time. The bound turns a decoder that never finishes into a
    // failed check after the loop instead of an endless one.
    for (int step = 0; !decoder.IsFinished() && step < 300; ++step)
    {
        // The extra microsecond puts the request just past the frame's own time, so rounding in
        // step / 30 can't make a frame seem not yet due.
        std::unique_ptr<MovieFrame> frame = decoder.TakeFrameDue(step / 30.0 + 1e-6, true);
        if (!frame)
            continue;
        ++frames;
        EXPECT_GT(frame->time, lastTime);
        lastTime = frame->time;
        EXPECT_EQ(320, frame->width);
        EXPECT_EQ(240, frame->height);
        // The two colour planes have half the picture's width and half its height: 160 by 120 for
        // 320 by 240.
        EXPECT_EQ(160, frame->planeWidth[1]);
        EXPECT_EQ(120, frame->planeHeight[2]);
        // 0.6 s is frame 18, well inside the second colour (0.5 to 1 s). The window of 0.01 s is
        // narrower than the 0.033 s between frames, so exactly one frame can match, which the
        // check on the counter confirms.
        if (std::fabs(frame->time - 0.6) < 0.01)
        {
            ++checked;
            EXPECT_NEAR(secondYuv[0], frame->planes[0][1000], kCodecTolerance);
            EXPECT_NEAR(secondYuv[1], frame->planes[1][500], kCodecTolerance);
            EXPECT_NEAR(secondYuv[2], frame->planes[2][500], kCodecTolerance);
        }
    }
    EXPECT_TRUE(decoder.IsFinished());
    EXPECT_EQ("", decoder.GetError());
    EXPECT_EQ(60, frames);
    EXPECT_EQ(1, checked);
    // Frames count from 0, so the sixtieth has the time 59 / 30 = 1.967 s, not 2 s.
    EXPECT_NEAR(59.0 / 30.0, lastTime, 1e-6);
}

TEST(MovieDecoderTest, StopsAfterTheFramesAskedFor)
{
    const TempFolder folder("movie-decoder-count");
    MovieDecoder decoder;
    MovieDecoder::Source source;
    source.location = WriteFixture(folder);
    // The default movie has 60 frames, so a total of 5 can only come from this cap.
    source.maxFrames = 5;
    decoder.Start(source);
    int frames = 0;
    for (int step = 0; !decoder.IsFinished() && step < 300; ++step)
        frames += decoder.TakeFrameDue(step / 30.0 + 1e-6, true) ? 1 : 0;
    EXPECT_EQ(5, frames);
}

// Runs inputs that must fail with a reason, then one damaged movie for which only the ending is
// required.
TEST(MovieDecoderTest, FailuresEndTheWorkerWithTheirReason)
{
    const TempFolder folder("movie-decoder-failures");
    folder.Write("text.mp4", "this is no movie at all, only a few words of text");
    std::string damaged;
    {
        // The path returned here is movie.mp4, which stays in the folder for the list file written
        // below. From a third of the way in, every seventh byte is changed; XOR with a non-zero
        // value never leaves a byte as it was.
        damaged = ReadFile(WriteFixture(folder));
        // Keep the header, break the video data.
        for (size_t i = damaged.size() / 3; i < damaged.size(); i += 7)
            damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
        folder.Write("damaged.mp4", damaged);
    }
    // The list names the movie.mp4 that already lies beside it, so a decoder that took the name
    // for a protocol and followed the list could reach a real movie.
    folder.Write("concat:list.txt", "file movie.mp4\n");
    struct Case
    {
        const char* name;
        std::string location;
    };
    const Case cases[] = {
        {"missing", folder.Path() + "/none.mp4"},
        {"not a movie", folder.Path() + "/text.mp4"},
        {"a folder", folder.Path()},
        {"a protocol's name in a file name", folder.Path() + "/concat:list.txt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MovieDecoder decoder;
        MovieDecoder::Source source;
        source.location = c.location;
        decoder.Start(source);
        // 1e9 s lies past any frame here, so nothing is held back as not yet due. The loop has no
        // step limit and relies on the decoder finishing after a failure.
        while (!decoder.IsFinished())
            decoder.TakeFrameDue(1e9, true);
        EXPECT_NE("", decoder.GetError());
    }
    // Damaged data may decode into something or end early; it always ends.
    MovieDecoder decoder;
    MovieDecoder::Source source;
    source.location = folder.Path() + "/damaged.mp4";
    decoder.Start(source);
    // No check on the error text follows, as both a clean end and a reported error are accepted
    // here.
    for (int i = 0; i < 1000 && !decoder.IsFinished(); ++i)
        decoder.TakeFrameDue(i, true);
    EXPECT_TRUE(decoder.IsFinished());
}

TEST(MovieDecoderTest, AFrameWiderThanTheLimitEndsTheMovie)
{
    const TempFolder folder("movie-decoder-wide");
    MovieFixture wide;
    // Only the width goes over the limit. With a height of 16 the picture's area stays small, so
    // the refusal has to come from the length of a side.
    wide.width = MovieDecoder::kMaxFrameSide + 16;
    wide.height = 16;
    wide.secondsPerColour = 0.1;
    wide.colours.resize(1);
    MovieDecoder decoder;
    MovieDecoder::Source source;
    source.location = WriteFixture(folder, wide);
    decoder.Start(source);
    // One waiting call is enough: it returns null once the worker has given up, and the finished
    // state and the error can be read right after it.
    EXPECT_EQ(nullptr, decoder.TakeFrameDue(1e9, true));
    EXPECT_TRUE(decoder.IsFinished());
    EXPECT_EQ("unsupported picture format or size", decoder.GetError());
}

// Network access is allowed in these cases, so the refusal must come from the protocol itself. Two
// of the addresses point at a movie that exists, so a missing file can't be the cause either.
TEST(MovieDecoderTest, AnAddressOfAnotherProtocolIsNotOpened)
{
    const TempFolder folder("movie-decoder-protocols");
    const std::string path = WriteFixture(folder);
    // The literals are wrapped in std::string because the loop's braced list needs all its
    // elements to have one type.
    for (const std::string& address : {"file:" + path, std::string("pipe:0"), "concat:" + path, std::string("ftp://127.0.0.1/m.mp4")})
    {
        SCOPED_TRACE(address);
        MovieDecoder decoder;
        MovieDecoder::Source source;
        source.location = address;
        source.network = true;
        decoder.Start(source);
        EXPECT_EQ(nullptr, decoder.TakeFrameDue(1e9, true));
        EXPECT_TRUE(decoder.IsFinished());
        EXPECT_NE("", decoder.GetError());
    }
}

TEST(MoviePlayerTest, PlaysOneMovieAtATimeAndFinishesOnceAfterItsLastFrame)
{
    const TempFolder folder("movie-player");
    MoviePlayer player;
    Finishes finishes;
    CountFinishes(player, finishes);
    ASSERT_TRUE(player.Play(FileRequest(WriteFixture(folder))));
    // A second Play is turned down while the first movie runs, and the checks below show that the
    // first one plays on undisturbed.
    EXPECT_FALSE(player.Play(FileRequest(folder.Path() + "/movie.mp4")));
    // The first Advance sets the movie's zero, whatever the clock says: 100.0 shows the frame at
    // 0, and 100.5 the one at 0.5 s.
    player.Advance(100.0);
    EXPECT_EQ(0.0, player.GetShownFrameTime());
    player.Advance(100.0 + 0.5);
    EXPECT_NEAR(0.5, player.GetShownFrameTime(), 1e-6);
    // 2 s of movie: the last frame (1.967 s) stays its 1/30 s.
    for (int tick = 31; tick < 120; ++tick)
        player.Advance(100.0 + tick * kTick);
    EXPECT_TRUE(player.IsPlaying());
    player.Advance(100.0 + 120 * kTick);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(1, finishes.count);
    EXPECT_EQ("", finishes.error);
    // Stopping a movie that has already ended must not call the handler again.
    player.Stop();
    EXPECT_EQ(1, finishes.count);
}

// Plays the same movie with the option on and off and sends each the same touch.
TEST(MoviePlayerTest, ATouchEndsItOnlyWithCancelOnTouch)
{
    const TempFolder folder("movie-player-touch");
    const std::string path = WriteFixture(folder);
    for (const bool cancelOnTouch : {true, false})
    {
        SCOPED_TRACE(cancelOnTouch);
        MoviePlayer player;
        Finishes finishes;
        CountFinishes(player, finishes);
        MoviePlayer::Request request = FileRequest(path);
        request.cancelOnTouch = cancelOnTouch;
        ASSERT_TRUE(player.Play(request));
        player.Advance(0.0);
        TouchSource touches;
        touches.SetTarget(&player, &player);
        // Both phases of the touch are delivered, and the count of 1 shows that the pair ends the
        // movie once, not once for each phase. No Advance follows, so the finish has to be
        // reported during the delivery itself.
        touches.Deliver(TouchReading{TouchPhase::kBegan, 0, 10.0f, 10.0f, 1}, 0.0);
        touches.Deliver(TouchReading{TouchPhase::kEnded, 0, 10.0f, 10.0f, 1}, 0.1);
        EXPECT_EQ(!cancelOnTouch, player.IsPlaying());
        EXPECT_EQ(cancelOnTouch ? 1 : 0, finishes.count);
    }
}

TEST(MoviePlayerTest, AFailedMovieFinishesWithItsReason)
{
    const TempFolder folder("movie-player-failure");
    folder.Write("bad.mp4", std::string(4096, '\x17'));
    MoviePlayer player;
    Finishes finishes;
    CountFinishes(player, finishes);
    // Play accepts the request even though the file is no movie. The failure arrives later,
    // through the finish handler while the player is being advanced.
    ASSERT_TRUE(player.Play(FileRequest(folder.Path() + "/bad.mp4")));
    // A result under the budget means that the player stopped by itself; 600 ticks are 10 s of
    // clock time.
    EXPECT_LT(PlayToEnd(player, 600), 600);
    EXPECT_EQ(1, finishes.count);
    EXPECT_NE("", finishes.error);
    EXPECT_EQ(0, player.GetShownFrameCount());
}

// On Mesa's true ES 2.0 context: the planes through the shader, read back from the framebuffer.
class MoviePixelTest : public testing::Test
{
protected:
    // The window is upright while the movie is wide, so a fitted picture leaves background above
    // and below: the scale is 200 / 320 = 0.625, giving 200 by 150 at y = 75.
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 300;

    // A fatal failure here makes the test framework skip the test body, so no test draws without
    // an open display.
    void SetUp() override
    {
        Display::Settings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        std::string error;
        ASSERT_TRUE(m_Display.Open(settings, error)) << error;
        m_Path = WriteFixture(m_Folder);
    }

    // The tick count is inclusive: 0 still advances once, so that there is a frame to draw, and 30
    // ends on the clock value 0.5 s. The framebuffer is bound before Draw, which is told only a
    // size and not a target.
    RgbaImage Show(MoviePlayer& player, int ticks)
    {
        for (int tick = 0; tick <= ticks; ++tick)
            player.Advance(tick * kTick);
        m_Display.GetSystemFramebuffer().Bind();
        player.Draw(kWidth, kHeight);
        RgbaImage image;
        std::string error;
        EXPECT_TRUE(m_Display.GetSystemFramebuffer().ReadPixels(image, error)) << error;
        return image;
    }

    // Every pixel inside the rectangle (one pixel in from its edges, where filtering blends)
    // has the movie's colour, every pixel outside it the background.
    void ExpectPicture(const RgbaImage& image, const MovieRectangle& rect, const std::array<uint8_t, 3>& inside,
                       const std::array<uint8_t, 3>& outside)
    {
        // Counts wrong channel values, not pixels, so one bad pixel can add up to three.
        int wrong = 0;
        for (int y = 0; y < image.height; ++y)
        {
            for (int x = 0; x < image.width; ++x)
            {
                // Positions are taken at pixel centres, the points at which a picture's coverage
                // is decided.
                const float cx = x + 0.5f;
                const float cy = y + 0.5f;
                const bool in = cx > rect.x + 1 && cx < rect.x + rect.width - 1 && cy > rect.y + 1 &&
                                cy < rect.y + rect.height - 1;
                const bool out = cx < rect.x - 1 || cx > rect.x + rect.width + 1 || cy < rect.y - 1 ||
                                 cy > rect.y + rect.height + 1;
                // Skips the band around each edge. With the top edge at y = 75, row 73 (centre
                // 73.5) counts as outside and row 76 (centre 76.5) as inside, while rows 74 and 75
                // are left out.
                if (!in && !out)
                    continue;
                const std::array<uint8_t, 3>& expected = in ? inside : outside;
                const uint8_t* pixel = image.PixelAt(x, y);
                for (int c = 0; c < 3; ++c)
                {
                    // The counter moves only when the tolerance is exceeded, as the second
                    // condition isn't evaluated otherwise. The first five misses are printed and
                    // the rest only counted, which keeps a wholly wrong picture from flooding the
                    // log.
                    if (std::abs(pixel[c] - expected[c]) > kCodecTolerance && wrong++ < 5)
                        ADD_FAILURE() << (in ? "inside" : "outside") << " at " << x << "," << y << " channel " << c
                                      << ": " << int(pixel[c]) << " for " << int(expected[c]);
                }
            }
        }
        EXPECT_EQ(0, wrong);
    }

    // The tests create their players as locals of the test body, so those are destroyed before
    // this display and its GL context.
    Display m_Display;
    TempFolder m_Folder{"movie-pixels"};
    std::string m_Path;
};

// Sets a blue background so that the bands above and below the picture prove that the request's
// colour is used. The next test leaves the colour alone and expects black.
TEST_F(MoviePixelTest, TheFirstColourFillsTheFittedRectangleOnTheBackground)
{
    MoviePlayer player;
    MoviePlayer::Request request = FileRequest(m_Path, 1);
    request.background[0] = 0.0f;
    request.background[1] = 0.0f;
    request.background[2] = 1.0f;
    ASSERT_TRUE(player.Play(request));
    const RgbaImage image = Show(player, 0);
    ExpectPicture(image, ComputeMovieRectangle(1, 320, 240, kWidth, kHeight), MovieFixture().colours[0], {0, 0, 255});
}

TEST_F(MoviePixelTest, HalfASecondInTheSecondColourShows)
{
    MoviePlayer player;
    ASSERT_TRUE(player.Play(FileRequest(m_Path, 1)));
    // 30 ticks are exactly 0.5 s, the time of the first frame in the second colour.
    const RgbaImage image = Show(player, 30);
    ExpectPicture(image, ComputeMovieRectangle(1, 320, 240, kWidth, kHeight), MovieFixture().colours[1], {0, 0, 0});
}

// On 200 by 300, mode 0 keeps 320 by 240 at (-60, 30), so white shows only above and below. Mode 2
// gives 400 by 300 at x = -100 and mode 3 the whole screen, so neither leaves any background to
// check.
TEST_F(MoviePixelTest, EveryScalingCodeFillsItsRectangle)
{
    for (const int mode : {0, 2, 3})
    {
        SCOPED_TRACE(mode);
        MoviePlayer player;
        MoviePlayer::Request request = FileRequest(m_Path, mode);
        request.background[0] = 1.0f;
        request.background[1] = 1.0f;
        request.background[2] = 1.0f;
        ASSERT_TRUE(player.Play(request));
        const RgbaImage image = Show(player, 0);
        ExpectPicture(image, ComputeMovieRectangle(mode, 320, 240, kWidth, kHeight), MovieFixture().colours[0],
                      {255, 255, 255});
    }
}

TEST_F(MoviePixelTest, DrawingLeavesTheStateItFound)
{
    // These values differ from the ones a full-window draw needs, so a draw that sets its own and
    // doesn't put these back is caught below.
    glEnable(GL_BLEND);
    glViewport(3, 4, 5, 6);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    MoviePlayer player;
    ASSERT_TRUE(player.Play(FileRequest(m_Path, 1)));
    Show(player, 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(3, viewport[0]);
    EXPECT_EQ(6, viewport[3]);
    // Starts at -1 so that a query that writes nothing can't pass for program 0.
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(0, program);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(0.5f, clear[1]);
    // Catches a GL error raised along the way that left none of the checked state changed.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

namespace
{
// Decoded sound split by channel. Both lists have the same length, and an index divided by 44100
// is the time in seconds.
struct Sound
{
    std::vector<float> left;
    std::vector<float> right;
};

// The decoder's sound, read as a mixer would, in its 4096-frame chunks.
Sound ReadSound(MovieDecoder& decoder, double seconds)
{
    // Reads whole chunks until there is enough, so the result may run over: 2.2 s is 97020 frames,
    // which takes 24 chunks or 98304 frames. The loop goes by length and not by the decoder's end,
    // so a caller can read past the end of the movie and check what comes there.
    Sound sound;
    const size_t frames = static_cast<size_t>(seconds * 44100);
    std::vector<float> chunk(4096 * MovieDecoder::kAudioChannels);
    while (sound.left.size() < frames)
    {
        // The buffer is reused without clearing, so each read has to fill all 4096 frames;
        // otherwise samples of the previous chunk would be taken for new ones.
        decoder.ReadAudio(chunk.data(), 4096, true);
        for (size_t i = 0; i < 4096; ++i)
        {
            // Left and right samples alternate in the buffer.
            sound.left.push_back(chunk[i * 2]);
            sound.right.push_back(chunk[i * 2 + 1]);
        }
    }
    return sound;
}

// Seconds of the first sample from `from` on that is louder than the level.
double FirstLoud(const std::vector<float>& samples, double from, float level = 0.1f)
{
    // A 440 Hz sine with a peak of 0.5 climbs from zero past 0.1 in less than 0.1 ms, so the delay
    // added by the level is far below the 5 ms the tests allow.
    for (size_t i = static_cast<size_t>(from * 44100); i < samples.size(); ++i)
        if (std::fabs(samples[i]) > level)
            return i / 44100.0;
    // No time in a movie is negative, so a sound that never comes fails the callers' comparison.
    return -1.0;
}

// The largest absolute sample from the first time up to, but not including, the second. The range
// isn't checked against the list, so the caller must have read at least that many seconds.
float Peak(const std::vector<float>& samples, double from, double to)
{
    float peak = 0.0f;
    for (size_t i = static_cast<size_t>(from * 44100); i < static_cast<size_t>(to * 44100); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// Counts sign changes between neighbouring samples, which is why it starts one sample in. Zero
// counts as positive, so falling to zero and rising again is no crossing.
int Crossings(const std::vector<float>& samples, double from, double to)
{
    int crossings = 0;
    for (size_t i = static_cast<size_t>(from * 44100) + 1; i < static_cast<size_t>(to * 44100); ++i)
        crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f);
    return crossings;
}

// Touches the middle of the box and lets go 0.05 s later. A new TouchSource for each tap means
// that no touch state carries over from the one before.
void Tap(MoviePlayer& player, const MovieControls::Box& box, double time)
{
    TouchSource touches;
    touches.SetTarget(&player, &player);
    const float x = box.x + box.width * 0.5f;
    const float y = box.y + box.height * 0.5f;
    touches.Deliver(TouchReading{TouchPhase::kBegan, 0, x, y, 1}, time);
    touches.Deliver(TouchReading{TouchPhase::kEnded, 0, x, y, 1}, time + 0.05);
}
}  // namespace

TEST(MovieDecoderTest, TheSoundIsLaidOutFromTheFirstPictureAndKeepsItsTimes)
{
    const TempFolder folder("movie-sound");
    MovieFixture fixture;
    // One loudness for each half-second colour: silence, tone, silence, tone. The measuring
    // windows below stop short of the changes at 0.5, 1, 1.5 and 2 s, so the changes themselves
    // aren't measured as level.
    fixture.loudness = {0.0f, 0.5f, 0.0f, 0.5f};
    MovieDecoder decoder;
    MovieDecoder::Source source;
    source.location = WriteFixture(folder, fixture);
    source.audioRate = 44100;
    decoder.Start(source);
    // Read alone, without taking a picture: the pictures queue past their bound for it.
    const Sound sound = ReadSound(decoder, 2.2);
    EXPECT_LT(Peak(sound.left, 0.0, 0.49), 0.02f);
    EXPECT_NEAR(0.5, FirstLoud(sound.left, 0.0), 0.005);
    EXPECT_NEAR(0.5, FirstLoud(sound.right, 0.0), 0.005);
    EXPECT_NEAR(0.5f, Peak(sound.left, 0.55, 0.95), 0.05f);
    // A 440 Hz tone: two crossings a period.
    EXPECT_NEAR(2 * 440 * 0.4, Crossings(sound.left, 0.55, 0.95), 4);
    EXPECT_LT(Peak(sound.left, 1.02, 1.48), 0.02f);
    EXPECT_NEAR(1.5, FirstLoud(sound.left, 1.02), 0.005);
    // The movie ends at 2 s, and reading beyond that gives silence.
    EXPECT_LT(Peak(sound.left, 2.05, 2.2), 0.02f);
    // Every picture is still there to take.
    int frames = 0;
    // 90 steps reach 3 s, past the last frame, so the decoder can also report that it has
    // finished.
    for (int step = 0; step < 90; ++step)
        frames += decoder.TakeFrameDue(step / 30.0 + 1e-6, true) ? 1 : 0;
    EXPECT_EQ(60, frames);
    EXPECT_TRUE(decoder.IsFinished());
}

TEST(MovieDecoderTest, ASoundStampedMoreThanASecondAfterTheFirstPictureStartsThen)
{
    const TempFolder folder("movie-late-sound");
    MovieFixture fixture;
    // The tone is loud for all the colours, so silence at the start can only come from the late
    // stamp.
    fixture.loudness.assign(fixture.colours.size(), 0.5f);
    // 1.8 s is 54 frames in, fewer than the 64 that the next test gives as the length of the
    // pictures' queue. That test covers a stamp beyond it.
    fixture.soundStartSeconds = 1.8;
    MovieDecoder decoder;
    MovieDecoder::Source source;
    source.location = WriteFixture(folder, fixture);
    source.audioRate = 44100;
    decoder.Start(source);
    const Sound sound = ReadSound(decoder, 2.5);
    EXPECT_LT(Peak(sound.left, 0.0, 1.75), 0.02f);
    EXPECT_NEAR(1.8, FirstLoud(sound.left, 0.0), 0.005);
}

TEST(MovieDecoderTest, ASoundStampedLaterThanThePicturesQueueReachesStartsOnItsStampWhenReadWithThem)
{
    // Sound stamped 2.5 s in lies past the pictures' queue (64 frames, 2.13 s): the reader, asked
    // for sound the worker has not reached, is given silence in its place while the player takes
    // its pictures, as the player's frames take them and then mix theirs.
    const TempFolder folder("movie-later-sound");
    MovieFixture fixture;
    // Four colours of 1 s make a movie of 4 s, long enough for the stamp at 2.5 s to fall inside
    // it.
    fixture.secondsPerColour = 1.0;
    fixture.loudness.assign(fixture.colours.size(), 0.5f);
    fixture.soundStartSeconds = 2.5;
    MovieDecoder decoder;
    MovieDecoder::Source source;
    source.location = WriteFixture(folder, fixture);
    source.audioRate = 44100;
    decoder.Start(source);
    std::vector<float> left;
    // 735 frames are one tick of sound: 44100 / 60.
    std::vector<float> chunk(735 * MovieDecoder::kAudioChannels);
    // 180 ticks are 3 s, half a second more than the stamp.
    for (int tick = 0; tick < 180; ++tick)
    {
        // The picture is taken before the sound is read. Taking it makes room in the pictures'
        // queue, so the worker can go on towards the sound that lies behind them.
        decoder.TakeFrameDue(tick / 60.0, true);
        decoder.ReadAudio(chunk.data(), 735, true);
        for (size_t i = 0; i < 735; ++i)
            left.push_back(chunk[i * 2]);
    }
    EXPECT_LT(Peak(left, 0.0, 2.45), 0.02f);
    // The silence given out meanwhile has to count as time passed; if it merely pushed the sound
    // back, the tone would start later than its stamp.
    EXPECT_NEAR(2.5, FirstLoud(left, 0.0), 0.005);
}

TEST(MovieDecoderTest, AMovieWithoutSoundOrNotAskedForItReadsSilenceAtOnce)
{
    const TempFolder folder("movie-silent");
    MovieFixture loud;
    loud.loudness = {0.5f, 0.5f, 0.5f, 0.5f};
    struct Case
    {
        const char* name;
        MovieFixture fixture;
        int audioRate;
    };
    // Silence for two different reasons: the default movie has no sound at all, and the loud one
    // is opened with a rate of 0, which leaves its sound out.
    const Case cases[] = {{"no sound stream", MovieFixture(), 44100}, {"sound not asked for", loud, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MovieDecoder decoder;
        MovieDecoder::Source source;
        source.location = WriteFixture(folder, c.fixture);
        source.audioRate = c.audioRate;
        decoder.Start(source);
        const Sound sound = ReadSound(decoder, 1.0);
        // Exactly zero is expected here, where the tests with decoded sound allow 0.02, because no
        // decoded sample is involved.
        EXPECT_EQ(0.0f, Peak(sound.left, 0.0, 1.0));
        // Reading a second of silence must not use up pictures: the first one taken is still the
        // frame at time 0.
        std::unique_ptr<MovieFrame> first = decoder.TakeFrameDue(0.0, true);
        ASSERT_TRUE(first);
        EXPECT_EQ(0.0, first->time);
    }
}

TEST(MovieControlsTest, EachStyleHasItsControlsWhereItPutsThem)
{
    struct Case
    {
        int style;
        // The control at the top left, the bottom left and the bottom right corners.
        MovieControls::Control topLeft, bottomLeft, bottomRight;
    };
    using C = MovieControls::Control;
    // Style 3 stands for a code without controls of its own and behaves like style 0.
    const Case cases[] = {
        {2, C::kStop, C::kPlayPause, C::kNone},
        {1, C::kNone, C::kPlayPause, C::kStop},
        {0, C::kNone, C::kNone, C::kNone},
        {3, C::kNone, C::kNone, C::kNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        MovieControls controls;
        controls.Layout(c.style, 320.0f, 568.0f);
        // The probes lie 20 points in from the corners of a 320 by 568 screen; the last one is its
        // centre, which must stay free of controls in all the styles.
        EXPECT_EQ(c.topLeft, controls.HitTest(20.0f, 20.0f));
        EXPECT_EQ(c.bottomLeft, controls.HitTest(20.0f, 548.0f));
        EXPECT_EQ(c.bottomRight, controls.HitTest(300.0f, 548.0f));
        EXPECT_EQ(C::kNone, controls.HitTest(160.0f, 284.0f));
        // Something is drawn only for the two styles that have controls, so what can be seen and
        // what can be touched agree.
        EXPECT_EQ(c.style == 1 || c.style == 2, !controls.Shapes(2.0f, false, 0.5f).empty());
    }
}

// Goes through one whole session for each style that has controls: a stray tap, pause, a long
// wait, resume, then stop.
TEST(MoviePlayerTest, AStopTapEndsTheMovieAndPlayPauseHoldsItsClock)
{
    const TempFolder folder("movie-player-controls");
    const std::string path = WriteFixture(folder);
    for (const int style : {1, 2})
    {
        SCOPED_TRACE(style);
        MoviePlayer player;
        // The controls are laid out from these bounds, and the taps below take their positions
        // from the boxes that result.
        player.SetBounds(320.0f, 568.0f);
        Finishes finishes;
        CountFinishes(player, finishes);
        MoviePlayer::Request request = FileRequest(path);
        request.controlStyle = style;
        ASSERT_TRUE(player.Play(request));
        const MovieControls& controls = player.GetControls();
        player.Advance(0.0);
        // A tap away from the controls changes nothing.
        Tap(player, {150.0f, 270.0f, 20.0f, 20.0f}, 0.01);
        EXPECT_FALSE(player.IsPaused());

        player.Advance(0.2);
        Tap(player, controls.GetBox(MovieControls::Control::kPlayPause), 0.21);
        EXPECT_TRUE(player.IsPaused());
        const double held = player.GetShownFrameTime();
        // The clock runs on to 4.75 s, more than twice the movie's length, so a player that kept
        // counting while paused would have ended.
        for (double now = 0.25; now < 5.0; now += 0.25)
            player.Advance(now);
        EXPECT_EQ(held, player.GetShownFrameTime()) << "a paused movie takes no frame";
        EXPECT_TRUE(player.IsPlaying()) << "nor does it end";
        Tap(player, controls.GetBox(MovieControls::Control::kPlayPause), 4.8);
        EXPECT_FALSE(player.IsPaused());
        // Paused from 0.2 (its last tick before the tap) to 4.75: 0.5 s later it is at 0.7.
        player.Advance(5.25);
        // 0.7 s is exactly where frame 21 begins, so rounding may leave frame 20 on screen; the
        // tolerance is therefore one frame.
        EXPECT_NEAR(0.7, player.GetShownFrameTime(), 1.0 / 30.0);

        Tap(player, controls.GetBox(MovieControls::Control::kStop), 5.3);
        EXPECT_FALSE(player.IsPlaying());
        // A stop tap is reported like a normal end: one call with no error.
        EXPECT_EQ(1, finishes.count);
        EXPECT_EQ("", finishes.error);
    }
}

TEST(MoviePlayerTest, AMoviePausedBeforeItsFirstFrameStartsWhereItIsResumed)
{
    const TempFolder folder("movie-player-paused-early");
    MoviePlayer player;
    player.SetBounds(320.0f, 568.0f);
    MoviePlayer::Request request = FileRequest(WriteFixture(folder));
    request.controlStyle = 2;
    ASSERT_TRUE(player.Play(request));
    // Paused before the first Advance, so the movie has no clock to hold yet.
    player.SetPaused(true);
    player.Advance(100.0);
    player.Advance(103.0);
    EXPECT_EQ(0, player.GetShownFrameCount());
    player.SetPaused(false);
    player.Advance(103.5);
    // The position stays at 0 up to the last paused tick at 103.0, so 103.5 is half a second in.
    // Counting from 100.0 would put it past the end of the movie.
    EXPECT_NEAR(0.5, player.GetShownFrameTime(), 1e-6);
}

TEST_F(MoviePixelTest, TheControlsAreDrawnOverThePictureAndShowThePause)
{
    MoviePlayer player;
    // Two pixels a point, as on the phone.
    player.SetBounds(kWidth / 2.0f, kHeight / 2.0f);
    MoviePlayer::Request request = FileRequest(m_Path, 3);
    request.controlStyle = 2;
    ASSERT_TRUE(player.Play(request));
    const MovieControls& controls = player.GetControls();
    // Near the colour: the shader's float precision may round a level either way.
    const auto pixel = [](const RgbaImage& image, const MovieControls::Box& box, float fx, float fy) {
        // fx and fy are fractions of the box, which is in points; the factor of 2 turns points
        // into pixels.
        const uint8_t* p = image.PixelAt(static_cast<int>((box.x + box.width * fx) * 2),
                                         static_cast<int>((box.y + box.height * fy) * 2));
        // Dividing by 4 puts four neighbouring levels together: 36 to 39 all become 9, like the
        // bar's 38, and 252 to 255 become 63.
        return std::array<int, 3>{p[0] / 4, p[1] / 4, p[2] / 4};
    };
    const std::array<int, 3> bar = {38 / 4, 38 / 4, 38 / 4};
    const std::array<int, 3> white = {255 / 4, 255 / 4, 255 / 4};
    const MovieControls::Box stop = controls.GetBox(MovieControls::Control::kStop);
    const MovieControls::Box playPause = controls.GetBox(MovieControls::Control::kPlayPause);
    RgbaImage image = Show(player, 0);
    EXPECT_EQ(white, pixel(image, stop, 0.5f, 0.5f));
    // Near its left edge the stop box shows the plain bar, so the sign doesn't fill the box.
    EXPECT_EQ(bar, pixel(image, stop, 0.1f, 0.5f));
    EXPECT_EQ(bar, pixel(image, {0, 0, kWidth / 2.0f, MovieControls::kBarHeight}, 0.9f, 0.5f)) << "the top bar";
    // Playing: the pause sign's two bars, with the bar's colour between them.
    EXPECT_EQ(white, pixel(image, playPause, 0.35f, 0.5f));
    EXPECT_EQ(bar, pixel(image, playPause, 0.5f, 0.5f));
    // The picture shows between the bars.
    const uint8_t* middle = image.PixelAt(kWidth / 2, kHeight / 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(MovieFixture().colours[0][c], middle[c], kCodecTolerance);

    // Drawn again without an Advance, so only the pause state has changed and the sign has to
    // follow it at once.
    player.SetPaused(true);
    m_Display.GetSystemFramebuffer().Bind();
    player.Draw(kWidth, kHeight);
    std::string error;
    ASSERT_TRUE(m_Display.GetSystemFramebuffer().ReadPixels(image, error)) << error;
    // The same point lay between the pause sign's two bars a moment ago, which is what tells the
    // two signs apart.
    EXPECT_EQ(white, pixel(image, playPause, 0.5f, 0.5f)) << "paused: the play sign";
    EXPECT_EQ(bar, pixel(image, playPause, 0.62f, 0.35f));
}

TEST(MovieDecoderTest, SoundFromALaterTimeStartsThereAndTheSoundAloneLeavesThePicturesOut)
{
    const TempFolder folder("movie-sound-from");
    MovieFixture fixture;
    fixture.loudness = {0.0f, 0.0f, 0.5f, 0.0f};
    MovieDecoder decoder;
    MovieDecoder::Source source;
    source.location = WriteFixture(folder, fixture);
    source.audioRate = 44100;
    // Times are counted from here: the tone at 1 to 1.5 s of the movie is heard at 0.25 to 0.75 s,
    // and the check for silence starts at 0.8.
    source.soundFrom = 0.75;
    source.pictures = false;
    decoder.Start(source);
    // The loud third half second (1 to 1.5 s) comes a quarter second in.
    const Sound sound = ReadSound(decoder, 1.2);
    EXPECT_LT(Peak(sound.left, 0.0, 0.23), 0.02f);
    EXPECT_NEAR(0.25, FirstLoud(sound.left, 0.0), 0.005);
    EXPECT_LT(Peak(sound.left, 0.8, 1.2), 0.02f);
    // Leaving the pictures out is no failure: the call returns null, the decoder is finished and
    // the error stays empty.
    EXPECT_EQ(nullptr, decoder.TakeNextFrame());
    EXPECT_TRUE(decoder.IsFinished());
    EXPECT_EQ("", decoder.GetError());
}

TEST(MovieDecoderTest, TheNextFrameComesInOrderWhateverTheTime)
{
    const TempFolder folder("movie-next");
    MovieDecoder decoder;
    MovieDecoder::Source source;
    source.location = WriteFixture(folder);
    decoder.Start(source);
    int frames = 0;
    double last = -1.0;
    // Null marks the end of the movie. No time is passed in, so no frame can be skipped as
    // overdue, and frame n has to carry the time n / 30.
    while (std::unique_ptr<MovieFrame> frame = decoder.TakeNextFrame())
    {
        EXPECT_NEAR(frames / 30.0, frame->time, 1e-6);
        EXPECT_GT(frame->time, last);
        last = frame->time;
        ++frames;
    }
    EXPECT_EQ(60, frames);
    EXPECT_TRUE(decoder.IsFinished());
}

TEST(MovieDecoderTest, TheNextFrameReachesTheEndThoughTheSoundIsNeverRead)
{
    // 16 s of sound nobody reads is more than the sound's queue holds while frames are wanted.
    const TempFolder folder("movie-next-unread-sound");
    MovieFixture fixture;
    fixture.width = 64;
    fixture.height = 48;
    // Ten small frames a second keep the decoding light: four colours of 4 s make 16 s, or about
    // 160 frames.
    fixture.framesPerSecond = 10;
    fixture.secondsPerColour = 4.0;
    fixture.loudness.assign(fixture.colours.size(), 0.5f);
    const std::string path = WriteFixture(folder, fixture);
    // Every frame in order, with the sound decoded at that rate (0: left out) and never read.
    auto count = [&path](int audioRate) {
        // Each call opens a new decoder on the same file, so the two runs differ in nothing but
        // the sound rate.
        MovieDecoder decoder;
        MovieDecoder::Source source;
        source.location = path;
        source.audioRate = audioRate;
        decoder.Start(source);
        int frames = 0;
        while (std::unique_ptr<MovieFrame> frame = decoder.TakeNextFrame())
        {
            EXPECT_NEAR(frames / 10.0, frame->time, 1e-6);
            ++frames;
        }
        EXPECT_TRUE(decoder.IsFinished());
        EXPECT_EQ("", decoder.GetError());
        return frames;
    };
    const int pictures = count(0);
    // Makes sure that the reference run really went through the long movie; two runs that both
    // stopped early could otherwise agree.
    EXPECT_GT(pictures, 150);
    EXPECT_EQ(pictures, count(44100));
}

TEST(MovieDecoderTest, AProbeTellsTheSizeLengthAndSoundWithoutDecoding)
{
    const TempFolder folder("movie-probe");
    MovieFixture fixture;
    fixture.width = 64;
    fixture.height = 48;
    fixture.loudness = {0.5f};
    struct Case
    {
        const char* name;
        bool pictures;
        bool sound;
    };
    const Case cases[] = {{"pictures and sound", true, true}, {"pictures", true, false}, {"sound", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Works on a copy, so that what one case removes is back for the next. Clearing the
        // loudness leaves the movie without a sound track.
        MovieFixture made = fixture;
        made.video = c.pictures;
        if (!c.sound)
            made.loudness.clear();
        MovieDecoder::Source source;
        source.location = WriteFixture(folder, made);
        MovieDecoder::MovieInfo info;
        std::string error;
        ASSERT_TRUE(MovieDecoder::Probe(source, info, error)) << error;
        // A file with sound alone is still probed successfully, but counts as not playable and has
        // a size of 0 by 0.
        EXPECT_EQ(c.pictures, info.playable);
        EXPECT_EQ(c.pictures ? 64 : 0, info.width);
        EXPECT_EQ(c.pictures ? 48 : 0, info.height);
        EXPECT_EQ(c.sound ? 1 : 0, info.audioTracks);
        // The length must come out at 2 s whichever tracks the file has, including the case with
        // sound alone.
        EXPECT_NEAR(2.0, info.duration, 0.05);
    }
    MovieDecoder::Source missing;
    missing.location = folder.Path() + "/none.mp4";
    MovieDecoder::MovieInfo info;
    std::string error;
    // A missing file makes the probe return false, with the system's own reason after the prefix.
    EXPECT_FALSE(MovieDecoder::Probe(missing, info, error));
    EXPECT_EQ("cannot open: No such file or directory", error);
}
