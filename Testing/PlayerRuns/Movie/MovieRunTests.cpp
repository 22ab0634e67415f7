// A full-screen movie as the player program plays it: the test game's script starts the bundle's
// intro movie (written into a copy of the game's bundle by the tests' movie writer) at frame 10;
// the scenario takes a screenshot while it plays and taps the screen to end it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/MovieRenderer.h"
#include "Kits/Host/Testing/MovieFixture.h"
#include "Kits/Host/Tests/ReadPng.h"
#include "Testing/LoopbackHttpServer.h"

namespace
{
std::vector<std::string> ProbeLines(const std::string& output)
{
    return TextAfterMarker(output, "probe: ");
}

void ExpectColour(const RgbaImage& image, int x, int y, const std::array<uint8_t, 3>& colour)
{
    const uint8_t* pixel = image.PixelAt(x, y);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(colour[c], pixel[c], 8) << "channel " << c << " at " << x << "," << y;
}
}  // namespace

TEST(MovieRunTest, AMoviePausesTheGameShowsItsFramesAndATapEndsIt)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string bundle = folder + "/MovieGame";
    std::filesystem::copy(ORVUN_MOVIE_GAME_BUNDLE, bundle, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(bundle + "/Data/Raw");
    std::string error;
    ASSERT_TRUE(WriteMovieFixture(bundle + "/Data/Raw/intro.mp4", MovieFixture(), error)) << error;
    const std::string screenshot = folder + "/movie.png";
    std::ofstream(folder + "/scenario.jsonl")
        << "{\"frame\": 20, \"screenshot\": \"" << screenshot << "\"}\n"
        << "{\"frame\": 40, \"touch\": {\"phase\": \"began\", \"finger\": 1, \"x\": 160, \"y\": 284}}\n"
        << "{\"frame\": 41, \"touch\": {\"phase\": \"ended\", \"finger\": 1, \"x\": 160, \"y\": 284}}\n";

    const std::string outputPath = folder + "/output.txt";
    const int status = RunPlayerProgram(
        {"--home", folder + "/home", "--frames", "50", "--scenario", folder + "/scenario.jsonl", bundle}, outputPath);
    const std::string output = ReadTextFile(outputPath);
    ASSERT_EQ(0, status) << output;

    // The game's frames stop while the movie plays (ticks 11 to 40, the engine's clock paused with
    // it) and go on after the tap: the last ten ticks run the engine's frames 11 to 20.
    const std::vector<std::string> lines = ProbeLines(output);
    std::vector<std::string> expected;
    for (int frame = 1; frame <= 10; ++frame)
        expected.push_back("frame " + std::to_string(frame));
    expected.push_back("pause True");
    expected.push_back("started True");
    expected.push_back("pause False");
    for (int frame = 11; frame <= 20; ++frame)
        expected.push_back("frame " + std::to_string(frame));
    EXPECT_EQ(expected, lines) << output;

    // The first colour in the fitted rectangle of the 640 x 1136 screen, black bars above and below.
    RgbaImage image;
    ASSERT_TRUE(ReadPng(screenshot, image)) << output;
    ASSERT_EQ(640, image.width);
    ASSERT_EQ(1136, image.height);
    const MovieRectangle rect = ComputeMovieRectangle(1, 320, 240, 640, 1136);
    const std::array<uint8_t, 3> first = MovieFixture().colours[0];
    ExpectColour(image, 320, 568, first);
    ExpectColour(image, 2, static_cast<int>(rect.y) + 2, first);
    ExpectColour(image, 637, static_cast<int>(rect.y + rect.height) - 3, first);
    ExpectColour(image, 320, static_cast<int>(rect.y) - 3, {0, 0, 0});
    ExpectColour(image, 320, static_cast<int>(rect.y + rect.height) + 2, {0, 0, 0});
    ExpectColour(image, 5, 5, {0, 0, 0});
}

namespace
{
// The grey of the brightest pixel within 2 pixels of the point.
int Brightest(const RgbaImage& image, int x, int y)
{
    int grey = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            grey = std::max(grey, static_cast<int>(image.PixelAt(x + dx, y + dy)[0]));
    return grey;
}
}  // namespace

TEST(MovieRunTest, InAWindowAMovieWaitingForItsAddressShowsTheIndicatorUntilItEnds)
{
    // The address answers only after four seconds, and then with a 404: the movie ends unplayed.
    LoopbackHttpServer server;
    server.Route("/slow.mp4", [](const LoopbackHttpServer::Request&) {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        LoopbackHttpServer::Reply reply;
        reply.status = 404;
        return reply;
    });
    const std::string folder = MakeTemporaryFolder();
    const std::string bundle = folder + "/MovieGame";
    std::filesystem::copy(ORVUN_MOVIE_GAME_BUNDLE, bundle, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(bundle + "/Data/Raw");
    std::ofstream(bundle + "/Data/Raw/address.txt") << server.Url("/slow.mp4");
    // A window in real time: the movie's clock does not wait for the decoder there.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const int status = RunPlayerProgram({"--home", folder + "/home", "--window", "--frames", "330", "--screenshot",
                                         "20:" + folder + "/waiting.png", "--screenshot", "320:" + folder + "/after.png",
                                         bundle},
                                        folder + "/output.txt");
    unsetenv("SDL_VIDEODRIVER");
    const std::string output = ReadTextFile(folder + "/output.txt");
    ASSERT_EQ(0, status) << output;
    EXPECT_EQ(1, server.CountRequests("/slow.mp4"));
    EXPECT_NE(std::string::npos, output.find("ended early")) << output;
    const std::vector<std::string> lines = ProbeLines(output);
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "pause False")) << output;

    // The large white indicator at the centre of the 640 x 1136 screen: twelve spokes from 17 to 34
    // pixels out, each a step fainter behind the leading one, on the movie's black background.
    RgbaImage waiting, after;
    ASSERT_TRUE(ReadPng(folder + "/waiting.png", waiting)) << output;
    ASSERT_TRUE(ReadPng(folder + "/after.png", after)) << output;
    const double step = 2.0 * M_PI / 12.0;
    for (int spoke = 0; spoke < 12; ++spoke)
    {
        SCOPED_TRACE(spoke);
        const int x = 320 + static_cast<int>(std::lround(25.0 * std::sin(spoke * step)));
        const int y = 568 - static_cast<int>(std::lround(25.0 * std::cos(spoke * step)));
        const int xBetween = 320 + static_cast<int>(std::lround(25.0 * std::sin((spoke + 0.5) * step)));
        const int yBetween = 568 - static_cast<int>(std::lround(25.0 * std::cos((spoke + 0.5) * step)));
        EXPECT_GT(Brightest(waiting, x, y), 50) << "a spoke";
        EXPECT_LT(waiting.PixelAt(xBetween, yBetween)[0], 10) << "between two spokes";
        // Gone with the movie: the game's frame shows no spokes.
        EXPECT_EQ(after.PixelAt(x, y)[0], after.PixelAt(xBetween, yBetween)[0]);
    }
    EXPECT_LT(waiting.PixelAt(320, 568)[0], 10) << "the indicator's middle";
    EXPECT_LT(waiting.PixelAt(320, 300)[0], 10) << "the background away from it";
}

namespace
{
constexpr int kRate = 44100;
constexpr int kMovieStartTick = 11;
constexpr int16_t kLoud = 3000;

// The left channel of a run's 16-bit stereo mix.
std::vector<int16_t> ReadMixLeft(const std::string& path)
{
    const std::string bytes = ReadTextFile(path);
    std::vector<int16_t> left;
    for (size_t at = 44; at + 4 <= bytes.size(); at += 4)
        left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8));
    return left;
}

// Seconds of the first loud sample in [from, to) seconds, or -1.
double FirstLoud(const std::vector<int16_t>& mix, double from, double to)
{
    for (size_t i = static_cast<size_t>(from * kRate); i < std::min(mix.size(), static_cast<size_t>(to * kRate)); ++i)
        if (std::abs(mix[i]) > kLoud)
            return static_cast<double>(i) / kRate;
    return -1.0;
}

bool QuietBetween(const std::vector<int16_t>& mix, double from, double to)
{
    return FirstLoud(mix, from, to) < 0.0;
}

struct MovieRun
{
    std::string output;
    std::vector<std::string> probe;
    std::vector<int16_t> mix;
    std::string folder;
    // The mix's time at frames 9 and 10, as the script read it: the mix runs a frame behind the
    // scripts, up to the previous tick's time.
    std::vector<double> dsp;

    // The mix's time of a tick: the clock steps a frame's time a tick.
    double TickSeconds(int tick) const
    {
        if (dsp.size() != 2)
            return -1.0;
        const double frame = dsp[1] - dsp[0];
        return dsp[1] + frame + (tick - 10) * frame;
    }
};

// Four colours of half a second, a tone under the second and the fourth.
MovieFixture ControlsMovie()
{
    MovieFixture fixture;
    fixture.loudness = {0.0f, 0.5f, 0.0f, 0.5f};
    return fixture;
}

// Plays the test game with "controls.mp4" (full controls), by default the controls movie, with the
// scenario's lines and screenshots.
MovieRun PlayControlsMovie(const std::string& scenario, int frames, const std::vector<int>& shots,
                           const MovieFixture& fixture = ControlsMovie())
{
    MovieRun run;
    run.folder = MakeTemporaryFolder();
    const std::string bundle = run.folder + "/MovieGame";
    std::filesystem::copy(ORVUN_MOVIE_GAME_BUNDLE, bundle, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(bundle + "/Data/Raw");
    std::string error;
    EXPECT_TRUE(WriteMovieFixture(bundle + "/Data/Raw/controls.mp4", fixture, error)) << error;
    std::ofstream(run.folder + "/scenario.jsonl") << scenario;
    std::vector<std::string> arguments = {"--home", run.folder + "/home", "--frames", std::to_string(frames),
                                          "--scenario", run.folder + "/scenario.jsonl", "--audio-out", run.folder + "/mix.wav"};
    AddScreenshots(arguments, run.folder, "", shots);
    arguments.push_back(bundle);
    const int status = RunPlayerProgram(arguments, run.folder + "/output.txt");
    run.output = ReadTextFile(run.folder + "/output.txt");
    EXPECT_EQ(0, status) << run.output;
    for (const std::string& line : ProbeLines(run.output))
    {
        if (line.rfind("dsp ", 0) == 0)
            run.dsp.push_back(std::stod(line.substr(4)));
        else
            run.probe.push_back(line);
    }
    EXPECT_EQ(2u, run.dsp.size()) << run.output;
    run.mix = ReadMixLeft(run.folder + "/mix.wav");
    return run;
}

std::string Tap(int frame, float x, float y)
{
    std::ostringstream lines;
    lines << "{\"frame\": " << frame << ", \"touch\": {\"phase\": \"began\", \"finger\": 1, \"x\": " << x << ", \"y\": " << y << "}}\n"
          << "{\"frame\": " << frame << ", \"touch\": {\"phase\": \"ended\", \"finger\": 1, \"x\": " << x << ", \"y\": " << y << "}}\n";
    return lines.str();
}

// The tick the movie ended at: the engine's frames 11 on ran on the ticks after it.
int EndTick(const MovieRun& run, int frames)
{
    int last = 0;
    for (const std::string& line : run.probe)
        if (line.rfind("frame ", 0) == 0)
            last = std::stoi(line.substr(6));
    return frames - (last - 10);
}

bool Near(const RgbaImage& image, int x, int y, const std::array<uint8_t, 3>& colour)
{
    const uint8_t* pixel = image.PixelAt(x, y);
    for (int c = 0; c < 3; ++c)
        if (std::abs(pixel[c] - colour[c]) > 8)
            return false;
    return true;
}

// The stop control at the top left, play/pause at the bottom left, in points.
constexpr float kStopX = 22.0f, kStopY = 22.0f;
constexpr float kPlayPauseX = 22.0f, kPlayPauseY = 546.0f;
}  // namespace

TEST(MovieRunTest, TheMoviesSoundIsMixedWithItsPicturesAndItsStopControlEndsItEarly)
{
    // The game runs 30 frames a second: a tick is 1/30 s, and the second colour is due at tick 26.
    std::vector<int> shots;
    for (int tick = 20; tick <= 32; ++tick)
        shots.push_back(tick);
    const int frames = 80;
    const MovieRun run = PlayControlsMovie(Tap(62, kStopX, kStopY), frames, shots);
    ASSERT_EQ(2u, run.dsp.size());
    EXPECT_NEAR(1.0 / 30.0, run.dsp[1] - run.dsp[0], 1e-6);

    // The second colour's first picture and the tone under it are within 40 ms of each other.
    const std::array<uint8_t, 3> second = MovieFixture().colours[1];
    int firstSecond = 0;
    for (const int tick : shots)
    {
        RgbaImage image;
        ASSERT_TRUE(ReadPng(run.folder + "/" + std::to_string(tick) + ".png", image)) << run.output;
        if (Near(image, 320, 568, second))
        {
            firstSecond = tick;
            break;
        }
    }
    ASSERT_GT(firstSecond, shots.front()) << "the second colour never showed, or showed too early";
    const double start = run.TickSeconds(kMovieStartTick);
    ASSERT_TRUE(QuietBetween(run.mix, 0.0, start + 0.45)) << "nothing sounds before the tone";
    const double onset = FirstLoud(run.mix, 0.0, start + 1.0);
    ASSERT_GT(onset, 0.0) << "the movie's tone is not in the mix";
    EXPECT_NEAR(run.TickSeconds(firstSecond), onset, 0.040);
    EXPECT_NEAR(start + 0.5, onset, 0.005) << "the tone is half a second into the movie";
    EXPECT_TRUE(QuietBetween(run.mix, start + 1.02, start + 1.48)) << "the third colour is silent";
    EXPECT_NEAR(start + 1.5, FirstLoud(run.mix, start + 1.02, start + 2.0), 0.005) << "the fourth colour's tone";

    // The stop tap at tick 62 (1.7 s in) ends the movie and its sound there, 0.3 s early: tick 61
    // was its last.
    EXPECT_EQ(61, EndTick(run, frames)) << run.output;
    EXPECT_GT(FirstLoud(run.mix, run.TickSeconds(60), run.TickSeconds(61)), 0.0);
    EXPECT_TRUE(QuietBetween(run.mix, run.TickSeconds(61) + 0.005, run.TickSeconds(frames)))
        << "the tone goes on after the stop";

    // The controls were drawn over the picture: the stop sign and the two bars.
    RgbaImage image;
    ASSERT_TRUE(ReadPng(run.folder + "/20.png", image));
    EXPECT_TRUE(Near(image, 44, 44, {255, 255, 255}));
    EXPECT_TRUE(Near(image, 320, 44, {38, 38, 38}));
    EXPECT_TRUE(Near(image, 320, 1130, {38, 38, 38}));
}

TEST(MovieRunTest, ThePlayPauseControlHoldsThePicturesAndTheSoundAlike)
{
    const int frames = 120;
    // Paused in the second colour's tone, from tick 29 (the tick before the tap) to tick 44.
    const MovieRun run = PlayControlsMovie(Tap(30, kPlayPauseX, kPlayPauseY) + Tap(45, kPlayPauseX, kPlayPauseY),
                                           frames, {38});
    ASSERT_EQ(2u, run.dsp.size());
    EXPECT_GT(FirstLoud(run.mix, run.TickSeconds(28), run.TickSeconds(29)), 0.0);
    EXPECT_TRUE(QuietBetween(run.mix, run.TickSeconds(29) + 0.005, run.TickSeconds(44) - 0.005))
        << "the tone sounds while paused";
    EXPECT_GT(FirstLoud(run.mix, run.TickSeconds(44), run.TickSeconds(44) + 0.01), 0.0)
        << "the tone goes on after the pause";
    RgbaImage image;
    ASSERT_TRUE(ReadPng(run.folder + "/38.png", image));
    EXPECT_TRUE(Near(image, 320, 568, MovieFixture().colours[1])) << "the paused picture";
    EXPECT_TRUE(Near(image, 44, 1092, {255, 255, 255})) << "the play sign";
    // Two seconds of movie (60 ticks) and the 15 ticks paused: its last tick is 85.
    EXPECT_EQ(kMovieStartTick + 60 + 15 - 1, EndTick(run, frames)) << run.output;
    // The fourth colour's tone comes the paused half second later.
    EXPECT_NEAR(run.TickSeconds(kMovieStartTick) + 1.5 + 0.5, FirstLoud(run.mix, run.TickSeconds(60), 10.0), 0.005);
}

TEST(MovieRunTest, ARunEndingWhileTheMovieSoundsEndsCleanlyWithTheSameSoundEveryTime)
{
    // Ends at tick 40, in the second colour's tone: the player exits 0 and the file keeps the tone.
    const MovieRun run = PlayControlsMovie("", 40, {});
    EXPECT_NEAR(run.TickSeconds(kMovieStartTick) + 0.5, FirstLoud(run.mix, 0.0, 10.0), 0.005) << run.output;
    EXPECT_GE(run.mix.size(), static_cast<size_t>(run.TickSeconds(39) * kRate));
    // The mix waits for the decoder, whatever its speed.
    EXPECT_TRUE(run.mix == PlayControlsMovie("", 40, {}).mix);
}

TEST(MovieRunTest, ASoundStampedLaterThanThePicturesQueueReachesSoundsOnItsStamp)
{
    // Sound from 2.5 s on, past the 2.13 s of pictures the decoder queues ahead: the mix asks for
    // it while the worker is still at the pictures before it.
    MovieFixture fixture;
    fixture.secondsPerColour = 1.0;
    fixture.loudness.assign(fixture.colours.size(), 0.5f);
    fixture.soundStartSeconds = 2.5;
    const MovieRun run = PlayControlsMovie("", 110, {}, fixture);
    const double start = run.TickSeconds(kMovieStartTick);
    ASSERT_GT(start, 0.0) << run.output;
    EXPECT_TRUE(QuietBetween(run.mix, 0.0, start + 2.45)) << "the sound starts early";
    EXPECT_NEAR(start + 2.5, FirstLoud(run.mix, 0.0, 10.0), 0.005);
}
