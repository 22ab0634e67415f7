// The Options screen's device services in player runs of the sample: the "Movie" button plays the
// bundle's intro full screen until a tap, and the version label names the device's model and
// generation on each device profile.

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/Options/OptionsRun.h"
#include "Kits/Host/MovieRenderer.h"
#include "Kits/Host/Testing/MovieFixture.h"

namespace
{
using nlohmann::json;

// The movie button's lines in their order: "frame N" for each engine frame it logged, "paused
// True N" / "paused False N" for the pauses with the engine's frame then.
std::vector<std::string> MovieLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("Sample: frame ", 0) == 0)
            lines.push_back(line.substr(8));
        const std::string paused = "Sample: paused ";
        if (line.rfind(paused, 0) == 0)
        {
            const size_t at = line.find(" at frame ");
            lines.push_back("paused " + line.substr(paused.size(), at - paused.size()) + " " + line.substr(at + 10));
        }
    }
    return lines;
}

Rgb Colour(const std::array<uint8_t, 3>& c) { return Rgb{c[0], c[1], c[2]}; }
}  // namespace

// The tap on "Movie" pauses the game until a tap ends the movie: the engine's frame stands still
// (nothing more is logged) while the player runs on, and goes on from there after the resume. Ten
// frames after the tap the movie's first colour fills its aspect-fitted rectangle on black; after
// the end the screen is the game's again.
TEST(OptionsRunTest, TheMovieButtonPlaysTheIntroUntilATapAndTheGameResumes)
{
    const json description = Description();
    const int movie = ReleaseOn(OptionsObjects(description), "Movie Button");
    ASSERT_GT(movie, 0) << "the scenario taps Movie";
    const int end = ReleaseAfter(movie);
    ASSERT_GT(end, movie + 10) << "a later tap ends the movie";
    const PlayerRunResult run =
        RunOptions(MakeTemporaryFolder() + "/home", ORVUN_OPTIONS_SCENARIO, end + 10, {movie - 2, movie + 10, end + 8});
    EXPECT_EQ(1u, Count(run.output, "Sample: movie Intro.mp4 started True")) << run.output;

    const std::vector<std::string> lines = MovieLines(run.output);
    ASSERT_FALSE(lines.empty()) << run.output;
    ASSERT_EQ(0u, lines[0].rfind("paused True ", 0)) << "the click pauses the game at once: " << run.output;
    const int paused = std::atoi(lines[0].c_str() + 12);
    std::vector<std::string> expected = {"paused True " + std::to_string(paused)};
    // The frame of the click may finish its scripts before the engine stops.
    if (lines.size() > 1 && lines[1] == "frame " + std::to_string(paused))
        expected.push_back(lines[1]);
    expected.push_back("paused False " + std::to_string(paused));
    for (int frame = paused + 1; frame <= paused + 3; ++frame)
        expected.push_back("frame " + std::to_string(frame));
    EXPECT_EQ(expected, lines) << run.output;
    EXPECT_LT(run.output.find("Sample: paused True"), run.output.find("Sample: movie Intro.mp4 started True"));

    const RgbaImage& before = run.frames[0];
    const RgbaImage& playing = run.frames[1];
    const RgbaImage& after = run.frames[2];
    const MovieRectangle rect = ComputeMovieRectangle(1, 320, 240, playing.width, playing.height);
    const Rgb first = Colour(MovieFixture().colours[0]);
    const Rgb black{0, 0, 0};
    const int top = int(rect.y), bottom = int(rect.y + rect.height);
    const struct
    {
        int x, row;
        Rgb colour;
    } probes[] = {
        {playing.width / 2, playing.height / 2, first}, {2, top + 2, first}, {playing.width - 3, bottom - 3, first},
        {playing.width / 2, top - 3, black},             {playing.width / 2, bottom + 2, black}, {5, 5, black},
    };
    for (const auto& probe : probes)
    {
        const Rgb seen = PixelAt(playing, probe.x, probe.row);
        EXPECT_TRUE(Near(seen, probe.colour, 8)) << "at " << probe.x << ", " << probe.row << ": " << Show(seen);
    }
    // The backdrop's left edge is as it was before the movie.
    for (int row : {5, after.height / 2, after.height - 5})
    {
        const Rgb was = PixelAt(before, 1, row), seen = PixelAt(after, 1, row);
        EXPECT_TRUE(Near(seen, was, 2)) << "the screen again at row " << row << ": " << Show(seen) << " for " << Show(was);
        EXPECT_FALSE(Near(seen, black, 8)) << "not the movie's bars at row " << row;
    }
}

// The version label reads the device profile: "iPhone5,2" is generation 13, "iPad3,4" 16.
TEST(OptionsRunTest, TheVersionLabelNamesTheModelAndItsGeneration)
{
    const json description = Description();
    for (const Profile& profile : Profiles())
    {
        const PlayerRunResult run = RunOptions(MakeTemporaryFolder() + "/home", OpeningScenario(description, profile),
                                               100, std::vector<int>{}, DeviceOptions(profile));
        const std::string line =
            std::string("Sample: version label '") + profile.model + " " + std::to_string(profile.generation) + "'";
        EXPECT_EQ(1u, Count(run.output, line)) << profile.name << ": " << run.output;
    }
}
