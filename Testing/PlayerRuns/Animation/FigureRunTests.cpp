// The stage's figure played by the player program: its script reports the avatar the content tool
// built and one it builds from the figure's own transforms, which agree (their human scales too),
// and the builder's refusal of a description without hips is logged once; the stage frame shows the
// figure in its T-pose, the same on two runs. Its animator, on from the next frame, plays the
// humanoid controller "FigureMoves": from the idle it walks by root motion at the speed of the walk
// clips blended by "Speed", computed by hand, and the slow walk's step event reaches the script in
// the frame whose time holds it; the same figure played without a transform hierarchy bakes to the
// same vertices; the director's wave and hand reach follow its calls, and the drawn arm follows its
// bones in the sample scenario's pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/SampleFrameProbes.h"

namespace
{
struct Report
{
    std::string text;
    float lowerArm = 0;
    float head = 0;
    float scale = 0;
};

// "Figure: the <how> avatar is valid and human; LeftLowerArm axis length A, Head axis length B,
// human scale S"
Report FindReport(const std::string& output, const std::string& how)
{
    Report report;
    const std::string marker = "Figure: the " + how + " avatar is ";
    const size_t at = output.find(marker);
    if (at == std::string::npos)
        return report;
    report.text = output.substr(at + marker.size(), output.find('\n', at) - at - marker.size());
    std::sscanf(report.text.c_str(), "valid and human; LeftLowerArm axis length %f, Head axis length %f, human scale %f",
                &report.lowerArm, &report.head, &report.scale);
    return report;
}

struct FigureFrame
{
    int frame = 0;
    double played = 0;
    double x = 0, y = 0, z = 0;
    double leg[4] = {};
    double speed = 0;
    // Each layer's current state's name hash, and the next one's during a transition (else 0).
    int64_t state[2] = {}, next[2] = {};
    double hand = 0;
    // The base layer's current state's clips and, during a transition, the next state's, by weight.
    std::map<std::string, double> clips, nextClips;
};

// "Figure: frame F time T at X Y Z leg QX QY QZ QW speed S states A/B C/D hand H clips NAME W ...
// next NAME W ...", one per frame from the stage's first.
std::vector<FigureFrame> FindFigureFrames(const std::string& output)
{
    std::vector<FigureFrame> frames;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        const size_t at = line.find("Figure: frame ");
        if (at == std::string::npos)
            continue;
        FigureFrame f;
        long long hashes[4];
        int used = 0;
        if (std::sscanf(line.c_str() + at,
                        "Figure: frame %d time %lf at %lf %lf %lf leg %lf %lf %lf %lf speed %lf states %lld/%lld "
                        "%lld/%lld hand %lf clips%n",
                        &f.frame, &f.played, &f.x, &f.y, &f.z, &f.leg[0], &f.leg[1], &f.leg[2], &f.leg[3], &f.speed,
                        &hashes[0], &hashes[1], &hashes[2], &hashes[3], &f.hand, &used) != 15 ||
            used == 0)
            continue;
        f.state[0] = hashes[0], f.next[0] = hashes[1], f.state[1] = hashes[2], f.next[1] = hashes[3];
        std::istringstream clips(line.substr(at + size_t(used)));
        std::map<std::string, double>* into = &f.clips;
        for (std::string name; clips >> name;)
        {
            double weight = 0;
            if (name == "next")
                into = &f.nextClips;
            else if (clips >> weight)
                (*into)[name] = weight;
        }
        frames.push_back(f);
    }
    return frames;
}

// A state's name hash as scripts see it: the CRC-32 of its name, as a signed int.
int64_t NameHash(const char* name)
{
    return int32_t(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)))));
}

// The sample played to frame 320, with the frames the stage's figure is seen at.
struct FigureRun
{
    std::string output;
    std::vector<FigureFrame> frames;
    std::string folder;

    const FigureFrame& At(int frame) const
    {
        for (const FigureFrame& f : frames)
            if (f.frame == frame)
                return f;
        throw std::out_of_range("no frame " + std::to_string(frame));
    }
};

// The frames the sample's scenario takes its pictures of, "Figure<frame>.png" in the working folder.
constexpr int kShotFrames[] = {150, 205, 240, 300};

std::string ShotPath(const FigureRun& run, int frame)
{
    return run.folder + "/Figure" + std::to_string(frame) + ".png";
}

// The sample's own run, its scenario played from a fresh folder.
FigureRun RunFigure()
{
    FigureRun run;
    run.folder = MakeTemporaryFolder();
    EXPECT_EQ(0, RunPlayerProgramIn(run.folder,
                                    {"--home", run.folder + "/home", "--frames", "320", "--scenario",
                                     ORVUN_SAMPLE_SCENARIO, ORVUN_SAMPLE_BUNDLE},
                                    run.folder + "/output.txt"));
    run.output = ReadTextFile(run.folder + "/output.txt");
    run.frames = FindFigureFrames(run.output);
    return run;
}

std::vector<double> FindNumbersAfter(const std::string& output, const std::string& marker)
{
    std::vector<double> numbers;
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1))
        numbers.push_back(std::atof(output.c_str() + at + marker.size()));
    return numbers;
}

std::vector<std::string> FigureLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (const size_t at = line.find("Figure: "); at != std::string::npos)
            lines.push_back(line.substr(at));
    return lines;
}

size_t CountEntries(const std::vector<std::string>& entries, const std::string& message)
{
    return size_t(std::count(entries.begin(), entries.end(), message));
}

// "Figure: bones at frame F lower arm M16 hand M16 ball X Y Z camera M16 screen W H", the matrices
// row by row: the left forearm's and hand's bones as the skin takes them and the main camera's
// world-to-clip matrix, logged in the frames the screenshots are taken of.
struct BoneShot
{
    double lowerArm[16] = {}, hand[16] = {}, ball[3] = {}, camera[16] = {};
    int width = 0, height = 0;

    // A point in a bone's space, in the world.
    static void Transform(const double (&m)[16], const double (&local)[3], double (&world)[3])
    {
        for (int row = 0; row < 3; ++row)
            world[row] = m[row * 4] * local[0] + m[row * 4 + 1] * local[1] + m[row * 4 + 2] * local[2] + m[row * 4 + 3];
    }

    // The screenshot pixel (column, row from the top) a world point is drawn at.
    void Project(const double (&world)[3], int& x, int& row) const
    {
        double clip[4];
        for (int r = 0; r < 4; ++r)
            clip[r] = camera[r * 4] * world[0] + camera[r * 4 + 1] * world[1] + camera[r * 4 + 2] * world[2] +
                      camera[r * 4 + 3];
        x = int(std::floor((clip[0] / clip[3] * 0.5 + 0.5) * width));
        row = int(std::floor((0.5 - clip[1] / clip[3] * 0.5) * height));
    }
};

bool FindBoneShot(const std::string& output, int frame, BoneShot& shot)
{
    const std::string marker = "Figure: bones at frame " + std::to_string(frame) + " ";
    const size_t at = output.find(marker);
    if (at == std::string::npos)
        return false;
    std::istringstream in(output.substr(at + marker.size(), output.find('\n', at) - at - marker.size()));
    std::string word, second;
    auto numbers = [&in](double* into, int count) {
        for (int i = 0; i < count; ++i)
            in >> into[i];
    };
    in >> word >> second;
    numbers(shot.lowerArm, 16);
    in >> word;
    numbers(shot.hand, 16);
    in >> word;
    numbers(shot.ball, 3);
    in >> word;
    numbers(shot.camera, 16);
    in >> word >> shot.width >> shot.height;
    return bool(in) && word == "screen";
}

// The figure's light blue lit by the stage's white to blue lights and ambient: red about 0.35 to
// 0.72 of green, blue at least green. The ball's orange, the floor's checker and the backdrop
// behind the reaching arm lie outside it.
bool IsSkin(const Rgb& pixel)
{
    return pixel.g >= 20 && pixel.b >= pixel.g && pixel.r >= 0.35 * pixel.g && pixel.r <= 0.72 * pixel.g;
}

// The pixel and its eight neighbours.
bool IsSkinAround(const RgbaImage& image, int x, int row)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (!IsSkin(PixelAt(image, x + dx, row + dy)))
                return false;
    return true;
}

// Where the left forearm's box (Figure.obj: 0.25 m from elbow to wrist, about its bone's axis) and
// the hand's (0.12 m on past the wrist) are drawn: points a fifth, half and four fifths down the
// forearm and the hand's middle.
std::vector<std::pair<int, int>> ArmProbes(const BoneShot& shot)
{
    std::vector<std::pair<int, int>> probes;
    for (double along : {0.2, 0.5, 0.8})
    {
        double world[3];
        BoneShot::Transform(shot.lowerArm, {-0.25 * along, 0, 0}, world);
        int x = 0, row = 0;
        shot.Project(world, x, row);
        probes.push_back({x, row});
    }
    double middle[3];
    BoneShot::Transform(shot.hand, {-0.06, 0, 0}, middle);
    int x = 0, row = 0;
    shot.Project(middle, x, row);
    probes.push_back({x, row});
    return probes;
}
}  // namespace

TEST(FigureRunTest, TheToolBuiltAndScriptBuiltAvatarsAgreeAndTheStageDrawsAlikeOnEveryRun)
{
    std::string frames[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        const std::string folder = MakeTemporaryFolder();
        ASSERT_EQ(0, RunPlayerProgram({"--home", folder + "/home", "--frames", "152", "--screenshot",
                                       "152:" + folder + "/stage.png", ORVUN_SAMPLE_BUNDLE},
                                      folder + "/output.txt"));
        const std::string output = ReadTextFile(folder + "/output.txt");
        const Report tool = FindReport(output, "tool-built");
        const Report script = FindReport(output, "script-built");
        ASSERT_EQ(0u, tool.text.rfind("valid and human; ", 0)) << output;
        ASSERT_EQ(0u, script.text.rfind("valid and human; ", 0)) << output;
        // The figure's lower arm runs from its elbow at 0.45 m to its hand at 0.7 m.
        EXPECT_NEAR(0.25f, tool.lowerArm, 1e-6f);
        EXPECT_NEAR(tool.lowerArm, script.lowerArm, 1e-6f);
        EXPECT_NEAR(tool.head, script.head, 1e-6f);
        // The human scale is the T-pose's mass centre height, near the hips' 1 m.
        EXPECT_GT(tool.scale, 0.9f);
        EXPECT_LT(tool.scale, 1.2f);
        EXPECT_NEAR(tool.scale, script.scale, 1e-6f);
        EXPECT_GT(tool.head, 0.0f);
        const std::vector<std::string> entries = LogEntryMessages(output);
        EXPECT_EQ(1u, CountEntries(entries, "Figure: human bone 24 is Left Thumb Proximal")) << output;
        EXPECT_EQ(1u, CountEntries(entries, "AvatarBuilder 'Figure': Required human bone 'Hips' not found")) << output;
        EXPECT_EQ(std::string::npos, output.find("AvatarBuilder", output.find("AvatarBuilder") + 1)) << output;
        EXPECT_EQ(1u, CountEntries(entries, "Figure: without the hips the avatar is not valid")) << output;
        frames[run] = ReadTextFile(folder + "/stage.png");
        ASSERT_FALSE(frames[run].empty());
        // The stage frame shows the figure in its T-pose: its left forearm and hand unturned, the
        // forearm level, and the arm drawn straight out along it from the elbow inwards (the GUI
        // frame's border covers the rest of the forearm).
        BoneShot shot;
        ASSERT_TRUE(FindBoneShot(output, 152, shot)) << output;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                EXPECT_NEAR(row == column ? 1.0 : 0.0, shot.lowerArm[row * 4 + column], 1e-6);
                EXPECT_NEAR(row == column ? 1.0 : 0.0, shot.hand[row * 4 + column], 1e-6);
            }
        EXPECT_NEAR(shot.lowerArm[7], shot.hand[7], 1e-6);
        RgbaImage stage;
        ASSERT_TRUE(ReadPng(folder + "/stage.png", stage));
        for (double along : {0.2, 0.1, -0.05})
        {
            double world[3];
            BoneShot::Transform(shot.lowerArm, {along, 0, 0}, world);
            int x = 0, row = 0;
            shot.Project(world, x, row);
            const Rgb pixel = PixelAt(stage, x, row);
            EXPECT_TRUE(IsSkinAround(stage, x, row))
                << "at " << x << ", " << row << ": " << pixel.r << " " << pixel.g << " " << pixel.b;
        }
    }
    EXPECT_TRUE(frames[0] == frames[1]) << "the two runs drew different frames";
}

TEST(FigureRunTest, TheFigureWalksByTheRootMotionOfItsBlendedWalksAndStepsOnTime)
{
    const FigureRun runs[2] = {RunFigure(), RunFigure()};
    const FigureRun& run = runs[0];
    const std::string& output = run.output;
    ASSERT_GE(run.frames.size(), 200u) << output;
    const std::vector<double> scales = FindNumbersAfter(output, "Figure: human scale ");
    ASSERT_EQ(1u, scales.size()) << output;
    const double scale = scales[0];
    EXPECT_GT(scale, 0.5);
    // The director turns the animator on at frame 153: until then the figure stands in its T-pose
    // (every bone's local rotation the identity) where the stage put it.
    const int64_t idle = NameHash("Idle"), walk = NameHash("Walk");
    for (const FigureFrame& f : run.frames)
        if (f.frame < 153)
        {
            SCOPED_TRACE(f.frame);
            EXPECT_EQ(-2.8, f.z);
            EXPECT_EQ(0.0, f.leg[0]);
            EXPECT_EQ(1.0, f.leg[3]);
            EXPECT_TRUE(f.clips.empty());
        }
    // Its first evaluation, with "Speed" at 0.88, starts the idle's transition to the walk (a quarter
    // of a second): the walk's 1D tree has the slow walk at "Speed" 0 and the fast one at 1.5, and
    // plays them by those weights while coming in, alone at "Speed" 1 and, going out to the idle from
    // frame 180, at "Speed" 0.
    const FigureFrame& started = run.At(153);
    EXPECT_EQ(idle, started.state[0]);
    EXPECT_EQ(walk, started.next[0]);
    int first = 0;
    for (const FigureFrame& f : run.frames)
        if (!first && f.state[0] == walk && f.next[0] == 0)
            first = f.frame;
    ASSERT_GT(first, 153) << output;
    ASSERT_LE(first, 162) << output;
    size_t weighed = 0;
    std::set<double> speeds;
    for (const FigureFrame& f : run.frames)
    {
        if (f.frame < 153 || f.frame > 190)
            continue;
        SCOPED_TRACE(f.frame);
        const std::map<std::string, double>* walking = f.state[0] == walk   ? &f.clips
                                                       : f.next[0] == walk ? &f.nextClips
                                                                           : nullptr;
        if (!walking)
            continue;
        if (f.frame < first || f.frame >= 180)
        {
            EXPECT_NE(0, f.next[0]);
        }
        else
        {
            ASSERT_EQ(walk, f.state[0]);
            ASSERT_EQ(0, f.next[0]);
        }
        // Each clip's weight is its share of the walk times the walk's share of the transition.
        auto weight = [&](const char* clip) { return walking->count(clip) ? walking->at(clip) : 0.0; };
        const double walkWeight = weight("FigureWalkFast") + weight("FigureWalkSlow");
        if (walkWeight == 0)
            continue;
        EXPECT_NEAR(f.speed / 1.5, weight("FigureWalkFast") / walkWeight, 1e-5);
        EXPECT_NEAR(1 - f.speed / 1.5, weight("FigureWalkSlow") / walkWeight, 1e-5);
        EXPECT_EQ(0.0, weight("FigureRun"));
        ++weighed;
        speeds.insert(f.speed);
    }
    EXPECT_GE(weighed, 27u);
    // The weights were seen at "Speed" 0, 1 and several between.
    EXPECT_GE(speeds.size(), 5u);
    EXPECT_EQ(1u, speeds.count(0.0));
    // At "Speed" 1 (from the end of the transition to frame 179) the walk carries the figure forward
    // by that blend of the slow (0.3) and fast (0.6) walks' body root travel a second, in human
    // scales: 0.5.
    const int last = 179;
    const FigureFrame& from = run.At(first);
    const FigureFrame& to = run.At(last);
    ASSERT_EQ(1.0, from.speed);
    const double seconds = to.played - from.played;
    ASSERT_GT(seconds, 0.5);
    const double travelled = to.z - from.z;
    EXPECT_NEAR(scale * 0.5 * seconds, travelled, 1e-3);
    for (double alone : {0.3, 0.6})
        EXPECT_GT(std::fabs(scale * alone * seconds - travelled), 1e-2) << alone;
    EXPECT_NEAR(from.x, to.x, 1e-4);
    EXPECT_EQ(0.0, to.y);
    // "Speed" 0 from frame 180: the walk hands over to the idle, which stands still.
    const FigureFrame& standing = run.At(200);
    EXPECT_EQ(idle, standing.state[0]);
    EXPECT_EQ(standing.z, run.At(300).z);
    // The legs swing while it walks.
    double difference = 0;
    for (int frame = first; frame <= last; ++frame)
        for (int c = 0; c < 4; ++c)
            difference = std::max(difference, std::fabs(run.At(frame).leg[c] - from.leg[c]));
    EXPECT_GT(difference, 0.1);

    // The slow walk steps at 0.3 and 0.8 of each of its cycles, which began with the transition: its
    // clock starts at the time frame 152 ended. A step is reported from the first frame whose
    // evaluation passes it, before that frame's time is added: while the walk plays (it goes out by
    // frame 187) it steps twice.
    const double walkStart = run.At(152).played;
    const double frameTime = 1.0 / 30;
    const std::vector<double> steps = FindNumbersAfter(output, "Figure: step after ");
    ASSERT_EQ(2u, steps.size()) << output;
    for (size_t k = 0; k < steps.size(); ++k)
    {
        SCOPED_TRACE(k);
        const double at = 0.3 + 0.5 * double(k);
        const double before = steps[k] - walkStart;
        EXPECT_LT(before, at);
        EXPECT_GE(before + frameTime, at - 1e-6);
    }

    // "FigureOptimized" plays the same controller without a transform hierarchy; its skin, taken
    // from the animator's pose, lies where the figure's bone transforms put the figure's.
    struct Bake
    {
        int frame = 0, vertices = 0, optimized = 0;
        double difference = 1, moved = 0;
    };
    std::vector<Bake> bakes;
    const std::string bakeMarker = "Figure: baked at frame ";
    for (size_t found = output.find(bakeMarker); found != std::string::npos; found = output.find(bakeMarker, found + 1))
    {
        Bake bake;
        if (std::sscanf(output.c_str() + found, "Figure: baked at frame %d %d vertices, %d optimized, largest difference "
                                                "%lf, moved %lf",
                        &bake.frame, &bake.vertices, &bake.optimized, &bake.difference, &bake.moved) == 5)
            bakes.push_back(bake);
    }
    ASSERT_EQ(2u, bakes.size()) << output;
    // Both bakes come after the animators start (frame 153), so the figures agree on a played pose.
    EXPECT_EQ(158, bakes[0].frame);
    EXPECT_EQ(170, bakes[1].frame);
    for (const Bake& bake : bakes)
    {
        SCOPED_TRACE(bake.frame);
        EXPECT_GT(bake.vertices, 0);
        EXPECT_EQ(bake.vertices, bake.optimized);
        EXPECT_LT(bake.difference, 1e-4);
    }
    // Between the two bakes the body moved, so their agreement says something.
    EXPECT_GT(bakes[1].moved, 0.1);

    EXPECT_EQ(FigureLines(output), FigureLines(runs[1].output)) << "the two runs played the figure differently";
}

// The director's run: the upper layer's wave follows its trigger from the first evaluation after
// it, the left hand reaches the ball while its IK weight is 1, the drawn arm lies where its logged
// bones put it, covering the ball once the hand holds it, and the frames match their references on
// every run.
TEST(FigureRunTest, TheDirectorsWaveAndHandReachFollowItsCallsAndTheFramesRepeat)
{
    const FigureRun runs[2] = {RunFigure(), RunFigure()};
    const FigureRun& run = runs[0];
    ASSERT_GE(run.frames.size(), 200u) << run.output;
    const int64_t empty = NameHash("Empty"), wave = NameHash("Wave");
    const std::vector<std::string> entries = LogEntryMessages(run.output);
    EXPECT_EQ(1u, CountEntries(entries, "Figure: wave set at frame 200")) << run.output;
    for (const FigureFrame& f : run.frames)
    {
        SCOPED_TRACE(f.frame);
        if (f.frame < 200)
        {
            EXPECT_EQ(empty, f.state[1]);
            EXPECT_EQ(0, f.next[1]);
        }
        else if (f.frame == 200)
        {
            // Set in Update, the trigger starts the transition in that frame's evaluation.
            EXPECT_EQ(empty, f.state[1]);
            EXPECT_EQ(wave, f.next[1]);
        }
        else if (f.frame >= 210)
        {
            EXPECT_EQ(wave, f.state[1]);
            EXPECT_EQ(0, f.next[1]);
        }
        // The ball is placed at frame 250 beside the standing figure and reached from frame 260.
        if (f.frame >= 250 && f.frame < 260)
        {
            EXPECT_GT(f.hand, 0.05);
        }
        if (f.frame >= 260)
        {
            EXPECT_LT(f.hand, 1e-3);
        }
    }
    EXPECT_EQ(FigureLines(run.output), FigureLines(runs[1].output));
    for (int frame : kShotFrames)
    {
        SCOPED_TRACE(frame);
        RgbaImage shots[2];
        for (int r = 0; r < 2; ++r)
            ASSERT_TRUE(ReadPng(ShotPath(runs[r], frame), shots[r]));
        EXPECT_TRUE(shots[0].pixels == shots[1].pixels) << "the two runs drew different frames";
    }
    // The drawn arm follows its bones in the shots after the T-pose (whose forearm lies under the GUI
    // frame's border; the stage run checks it), and in frame 300, where the IK has put the wrist on
    // the ball (smaller than the wrist), the hand hides the ball's middle.
    for (int frame : {205, 240, 300})
    {
        SCOPED_TRACE(frame);
        BoneShot shot;
        ASSERT_TRUE(FindBoneShot(run.output, frame, shot)) << run.output;
        RgbaImage image;
        ASSERT_TRUE(ReadPng(ShotPath(run, frame), image));
        ASSERT_EQ(image.width, shot.width);
        ASSERT_EQ(image.height, shot.height);
        for (const auto& [x, row] : ArmProbes(shot))
        {
            ASSERT_TRUE(x > 0 && x < image.width - 1 && row > 0 && row < image.height - 1) << x << ", " << row;
            const Rgb pixel = PixelAt(image, x, row);
            EXPECT_TRUE(IsSkinAround(image, x, row))
                << "at " << x << ", " << row << ": " << pixel.r << " " << pixel.g << " " << pixel.b;
        }
    }
    BoneShot reached;
    ASSERT_TRUE(FindBoneShot(run.output, 300, reached));
    int ballX = 0, ballRow = 0;
    reached.Project(reached.ball, ballX, ballRow);
    RgbaImage reaching, before;
    ASSERT_TRUE(ReadPng(ShotPath(run, 300), reaching));
    ASSERT_TRUE(ReadPng(ShotPath(run, 240), before));
    EXPECT_TRUE(IsSkinAround(reaching, ballX, ballRow)) << "the ball shows at " << ballX << ", " << ballRow;
    // In frame 240, before the reach, those pixels show what lies behind the arm.
    std::vector<std::pair<int, int>> reachedPixels = ArmProbes(reached);
    reachedPixels.push_back({ballX, ballRow});
    for (const auto& [x, row] : reachedPixels)
        EXPECT_FALSE(IsSkin(PixelAt(before, x, row))) << x << ", " << row;

    // Frame 300 against the reference beside this file, remade by hand after a look at it, from the
    // top folder (the scenario writes its pictures into the folder the player runs in):
    //   mkdir -p /tmp/figure && (cd /tmp/figure && "$OLDPWD"/build/default/Classes/orvun-player --home home
    //       --frames 300 --scenario "$OLDPWD"/Content/Sample/Scenarios/Sample.jsonl "$OLDPWD"/build/default/Content/Bundle)
    //       && cp /tmp/figure/Figure300.png Testing/PlayerRuns/Animation/
    RgbaImage frame, reference;
    ASSERT_TRUE(ReadPng(ShotPath(run, 300), frame));
    ASSERT_TRUE(ReadPng(ORVUN_FIGURE_REFERENCE, reference));
    ASSERT_EQ(reference.width, frame.width);
    ASSERT_EQ(reference.height, frame.height);
    EXPECT_LE(CountDifferentPixels(frame, reference, 3), size_t(frame.width) * size_t(frame.height) / 1000);
}
