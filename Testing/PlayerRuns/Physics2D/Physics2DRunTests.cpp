// 2D physics as the player runs it (Physics2DGame/Game.json): sprite crates and balls with 2D rigid
// bodies fall from their starting poses onto a ground box and an edge ramp under an orthographic
// camera, the blue ball through a trigger zone; an L-shaped polygon crate lands tilted and settles
// on both its pieces, a pendulum of three hinged links swings from a world pivot and a slider's
// motor drives a platform to its limit. The game's watcher script (Physics2DGame/Watcher.cs) logs
// each body's landing frame, its poses at frames 60, 150 and 300 and the frames of the collisions
// and triggers it enters; the screenshots must show each body's colour where its pose projects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
struct Rgb
{
    int r, g, b;
};

// The bodies of Game.json: where they start and the colour their sprite is tinted.
struct Body
{
    const char* name;
    float startX, startY;
    Rgb colour;
};
const Body kBodies[] = {
    {"Red Crate", -2.2f, 3.5f, {255, 0, 0}},      {"Green Crate", 0.4f, 5.5f, {0, 255, 0}},
    {"Magenta Crate", 2.0f, 4.5f, {255, 0, 255}}, {"Blue Ball", -1.1f, 7.0f, {0, 0, 255}},
    {"Yellow Ball", -2.2f, 7.5f, {255, 255, 0}},
};
const Rgb kOrange = {255, 128, 0};
const Rgb kPink = {255, 128, 128};
const Rgb kCyan = {0, 255, 255};
// The pendulum's world pivot and the slider platform's limit.
const float kPivotX = 1.5f;
const float kSliderLimitX = 0.5f;
// The tap crate of Game.json, tinted (0.6, 0.3, 0.1), and the tap on it where it rests, in screen
// points; the default device draws two pixels per point.
const Rgb kTapCrateColour = {153, 77, 26};
const float kTapCrateStartX = 3.8f, kTapCrateStartY = 1.5f;
const int kTapX = 295, kTapY = 408;
const int kPixelsPerPoint = 2;
// The camera of Game.json: at (0, 4), orthographic, 8 units from the middle to the top.
const float kCameraY = 4.0f;
const float kOrthographicSize = 8.0f;

struct Pose
{
    float x, y, angle;
};

// The text after the tag of each line carrying it.
std::vector<std::string> TaggedLines(const std::string& output, const std::string& tag)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t at = line.find(tag);
        if (at != std::string::npos)
            lines.push_back(line.substr(at + tag.size()));
    }
    return lines;
}

// The frames at which the body entered the message's contacts, in log order.
std::vector<int> EnterFrames(const std::vector<std::string>& contacts, const std::string& body,
                             const std::string& message)
{
    std::vector<int> frames;
    const std::string head = body + " " + message + " at frame ";
    for (const std::string& line : contacts)
        if (line.compare(0, head.size(), head) == 0)
            frames.push_back(std::stoi(line.substr(head.size())));
    return frames;
}

Rgb PixelAt(const RgbaImage& image, float worldX, float worldY)
{
    const float aspect = float(image.width) / float(image.height);
    const int x = int((0.5f + worldX / (2.0f * kOrthographicSize * aspect)) * image.width);
    const int y = int((0.5f - (worldY - kCameraY) / (2.0f * kOrthographicSize)) * image.height);
    const size_t at = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

Rgb PixelAtTouch(const RgbaImage& image)
{
    const size_t at = (size_t(kTapY * kPixelsPerPoint) * size_t(image.width) + size_t(kTapX * kPixelsPerPoint)) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

bool Near(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8;
}

class Physics2DRunTest : public testing::Test
{
protected:
    struct Run
    {
        std::string output;
        std::vector<std::string> lines;
        std::vector<std::string> contacts;
        // What the scripts read from the messages' parameters, the rays, the slider and the tap.
        std::vector<std::string> reports;
        std::map<int, std::string> shots;  // frame -> path
    };

    Run Play()
    {
        Run run;
        const std::string folder = MakeTemporaryFolder();
        std::string scenario;
        for (int frame : {10, 60, 150, 300})
        {
            run.shots[frame] = folder + "/frame" + std::to_string(frame) + ".png";
            scenario += "{\"frame\":" + std::to_string(frame) + ",\"screenshot\":\"" + run.shots[frame] + "\"}\n";
        }
        // A tap on the tap crate's child collider where the crate rests.
        for (const char* phase : {"began", "ended"})
            scenario += std::string("{\"frame\":") + (phase[0] == 'b' ? "200" : "202") +
                        ",\"touch\":{\"phase\":\"" + phase + "\",\"finger\":1,\"x\":" + std::to_string(kTapX) +
                        ",\"y\":" + std::to_string(kTapY) + "}}\n";
        scenario += "{\"frame\":302,\"quit\":true}\n";
        std::ofstream(folder + "/scenario.jsonl") << scenario;
        const int status = RunPlayerProgram({"--home", folder + "/home", "--scenario", folder + "/scenario.jsonl",
                                             ORVUN_PHYSICS2D_GAME_BUNDLE},
                                            folder + "/output.txt");
        run.output = ReadTextFile(folder + "/output.txt");
        EXPECT_EQ(0, status) << run.output;
        run.lines = TaggedLines(run.output, "body: ");
        run.contacts = TaggedLines(run.output, "contact: ");
        for (const char* tag : {"report: ", "ray: ", "slider: ", "mouse: "})
            for (const std::string& line : TaggedLines(run.output, tag))
                run.reports.push_back(tag + line);
        return run;
    }

    // The body's poses by frame, from its "at frame F is at" lines.
    static std::map<int, Pose> PosesOf(const Run& run, const std::string& body)
    {
        std::map<int, Pose> poses;
        const std::string head = body + " at frame ";
        for (const std::string& line : run.lines)
        {
            if (line.compare(0, head.size(), head) != 0)
                continue;
            std::istringstream in(line.substr(head.size()));
            int frame = 0;
            std::string is, at;
            Pose pose;
            in >> frame >> is >> at >> pose.x >> pose.y >> pose.angle;
            poses[frame] = pose;
        }
        return poses;
    }

    static RgbaImage Shot(const Run& run, int frame)
    {
        RgbaImage image;
        EXPECT_TRUE(ReadPng(run.shots.at(frame), image)) << frame;
        return image;
    }

    static std::map<std::string, Pose> RestingPoses(const Run& run)
    {
        std::map<std::string, Pose> poses;
        for (const std::string& line : run.lines)
        {
            const size_t at = line.find(" rests at ");
            if (at == std::string::npos)
                continue;
            Pose pose;
            std::istringstream(line.substr(at + 10)) >> pose.x >> pose.y >> pose.angle;
            poses[line.substr(0, at)] = pose;
        }
        return poses;
    }
};

TEST_F(Physics2DRunTest, BodiesFallAndComeToRestOnTheGroundAndTheRamp)
{
    const Run run = Play();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(std::string::npos, run.output.find("slot empty")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Rigidbody2D on")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("has no shape")) << run.output;

    const std::map<std::string, Pose> poses = RestingPoses(run);
    RgbaImage early, resting;
    ASSERT_TRUE(ReadPng(run.shots.at(10), early)) << run.output;
    ASSERT_TRUE(ReadPng(run.shots.at(150), resting)) << run.output;
    for (const Body& body : kBodies)
    {
        SCOPED_TRACE(body.name);
        EXPECT_NE(std::string::npos, run.output.find(std::string("body: ") + body.name + " landed at frame"))
            << run.output;
        ASSERT_EQ(1u, poses.count(body.name)) << run.output;
        const Pose& pose = poses.at(body.name);
        // Fallen onto something: below the start, on or above the ground's top (y = 0).
        EXPECT_LT(pose.y, body.startY - 1.0f);
        EXPECT_GT(pose.y, 0.3f);
        // Just after the start the sprite still covers its starting point; at rest it has left it
        // and covers its printed pose.
        EXPECT_TRUE(Near(body.colour, PixelAt(early, body.startX, body.startY)));
        EXPECT_FALSE(Near(body.colour, PixelAt(resting, body.startX, body.startY)));
        const Rgb atPose = PixelAt(resting, pose.x, pose.y);
        EXPECT_TRUE(Near(body.colour, atPose)) << atPose.r << "," << atPose.g << "," << atPose.b;
    }
    // The magenta crate rests on the ramp (1.85 to 2.2 high), the yellow ball on the red crate.
    EXPECT_GT(poses.at("Magenta Crate").y, 2.2f);
    EXPECT_NEAR(1.5f, poses.at("Yellow Ball").y, 0.05f);
}

TEST_F(Physics2DRunTest, ScriptsHearTheCollisionsAndTheTriggerTheyEnter)
{
    const Run run = Play();
    if (HasFatalFailure())
        return;
    std::map<std::string, int> landed;
    for (const std::string& line : run.lines)
    {
        const size_t at = line.find(" landed at frame ");
        if (at != std::string::npos)
            landed[line.substr(0, at)] = std::stoi(line.substr(at + 17));
    }
    for (const Body& body : kBodies)
    {
        SCOPED_TRACE(body.name);
        const std::vector<int> frames = EnterFrames(run.contacts, body.name, "OnCollisionEnter2D");
        ASSERT_FALSE(frames.empty()) << run.output;
        // Still falling at frame 10; touching first no later than it stops falling.
        EXPECT_GT(frames.front(), 10);
        ASSERT_EQ(1u, landed.count(body.name)) << run.output;
        EXPECT_LE(frames.front(), landed.at(body.name));
    }
    // The yellow ball lands on the red crate after the crate has landed.
    EXPECT_GT(EnterFrames(run.contacts, "Yellow Ball", "OnCollisionEnter2D").front(),
              EnterFrames(run.contacts, "Red Crate", "OnCollisionEnter2D").front());
    // Only the blue ball falls through the zone, once, before it lands.
    const std::vector<int> zone = EnterFrames(run.contacts, "Blue Ball", "OnTriggerEnter2D");
    ASSERT_EQ(1u, zone.size()) << run.output;
    EXPECT_LT(zone.front(), EnterFrames(run.contacts, "Blue Ball", "OnCollisionEnter2D").front());
    for (const Body& body : kBodies)
    {
        if (std::string(body.name) != "Blue Ball")
        {
            EXPECT_TRUE(EnterFrames(run.contacts, body.name, "OnTriggerEnter2D").empty()) << body.name;
        }
    }
}

TEST_F(Physics2DRunTest, PolygonsAndJointsHoldTheirBodiesAsTheScreenshotsShow)
{
    const Run run = Play();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(std::string::npos, run.output.find("has no joint")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Cannot create 2D joint")) << run.output;

    // The L lands on one corner, then tips onto its other piece: a second entry into the ground,
    // which the parameterless handler hears too.
    std::vector<int> landings;
    const std::string ground = "report: L Crate meets Ground with ";
    for (const std::string& line : run.reports)
        if (line.compare(0, ground.size(), ground) == 0)
            landings.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
    ASSERT_EQ(2u, landings.size()) << run.output;
    EXPECT_LT(landings[0], landings[1]);
    const std::vector<int> entries = EnterFrames(run.contacts, "L Crate", "OnCollisionEnter2D");
    ASSERT_GE(entries.size(), 2u) << run.output;
    EXPECT_EQ(landings, std::vector<int>(entries.begin(), entries.begin() + 2));
    const std::map<int, Pose> crate = PosesOf(run, "L Crate");
    for (int frame : {60, 150, 300})
    {
        SCOPED_TRACE(frame);
        ASSERT_EQ(1u, crate.count(frame)) << run.output;
        const Pose& pose = crate.at(frame);
        // Flat on the ground: the base's bottom on y = 0, both arms drawn and the notch empty.
        EXPECT_NEAR(0.5f, pose.y, 0.03f);
        EXPECT_NEAR(0.0f, std::remainder(pose.angle, 360.0f), 1.0f);
        const RgbaImage image = Shot(run, frame);
        EXPECT_TRUE(Near(kOrange, PixelAt(image, pose.x + 0.25f, pose.y - 0.25f)));
        EXPECT_TRUE(Near(kOrange, PixelAt(image, pose.x - 0.25f, pose.y + 0.25f)));
        EXPECT_FALSE(Near(kOrange, PixelAt(image, pose.x + 0.25f, pose.y + 0.25f)));
    }

    // The last link swings across below its pivot, three links from it at most.
    const std::map<int, Pose> link = PosesOf(run, "Link 3");
    bool left = false, right = false;
    for (int frame : {60, 150, 300})
    {
        SCOPED_TRACE(frame);
        ASSERT_EQ(1u, link.count(frame)) << run.output;
        const Pose& pose = link.at(frame);
        left = left || pose.x < kPivotX;
        right = right || pose.x > kPivotX;
        EXPECT_LT(std::hypot(pose.x - kPivotX, pose.y - 11.0f), 3.0f);
        EXPECT_TRUE(Near(kPink, PixelAt(Shot(run, frame), pose.x, pose.y)));
    }
    EXPECT_TRUE(left && right);

    // The slider's motor drives the platform along x, level, until its limit holds it.
    const std::map<int, Pose> platform = PosesOf(run, "Slider Platform");
    ASSERT_EQ(3u, platform.size()) << run.output;
    EXPECT_LT(platform.at(60).x, platform.at(150).x - 0.5f);
    EXPECT_LT(platform.at(150).x, kSliderLimitX - 0.5f);
    EXPECT_NEAR(kSliderLimitX, platform.at(300).x, 0.01f);
    for (const auto& [frame, pose] : platform)
    {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(-2.5f, pose.y, 0.01f);
        EXPECT_TRUE(Near(kCyan, PixelAt(Shot(run, frame), pose.x, pose.y)));
    }
}

// The game's second script takes the messages' Collision2D and Collider2D, casts rays down from the
// crates and drives the slider; a tap on a crate's child collider reaches the crate's body object.
TEST_F(Physics2DRunTest, ScriptsReadCollisionsRaysJointsAndTapsThroughThe2DClasses)
{
    const Run run = Play();
    if (HasFatalFailure())
        return;
    auto has = [&run](const std::string& line) {
        return std::find(run.reports.begin(), run.reports.end(), line) != run.reports.end();
    };
    for (const Body& body : kBodies)
    {
        SCOPED_TRACE(body.name);
        // One report for each parameterless entry, at the same frames.
        std::vector<int> frames;
        const std::string head = std::string("report: ") + body.name + " meets ";
        for (const std::string& line : run.reports)
            if (line.compare(0, head.size(), head) == 0)
            {
                EXPECT_EQ(std::string::npos, line.find("with 0 contacts")) << line;
                frames.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
            }
        EXPECT_EQ(EnterFrames(run.contacts, body.name, "OnCollisionEnter2D"), frames) << run.output;
    }
    // Landing flat on the ground: the normal points up at the crate, which was falling onto it.
    const std::string landing = "report: Red Crate meets Ground with ";
    const auto red = std::find_if(run.reports.begin(), run.reports.end(),
                                  [&](const std::string& line) { return line.compare(0, landing.size(), landing) == 0; });
    ASSERT_NE(run.reports.end(), red) << run.output;
    float nx = 0, ny = 0, vx = 0, vy = 0;
    ASSERT_EQ(4, std::sscanf(red->c_str() + red->find("normal ("), "normal (%f, %f), relative velocity (%f, %f)", &nx,
                             &ny, &vx, &vy))
        << *red;
    EXPECT_NEAR(0.0f, nx, 0.05f);
    EXPECT_NEAR(1.0f, ny, 0.05f);
    EXPECT_LT(vy, -1.0f);
    const std::vector<int> zone = EnterFrames(run.contacts, "Blue Ball", "OnTriggerEnter2D");
    ASSERT_EQ(1u, zone.size()) << run.output;
    EXPECT_TRUE(has("report: Trigger Zone holds Blue Ball's CircleCollider2D at frame " + std::to_string(zone[0])))
        << run.output;
    for (const char* ray : {"ray: Red Crate sees Ground below", "ray: Green Crate sees Ground below",
                            "ray: Magenta Crate sees Ramp below", "ray: L Crate sees Ground below"})
        EXPECT_TRUE(has(ray)) << ray << "\n" << run.output;
    int limitFrame = 0;
    for (const std::string& line : run.reports)
        if (line.rfind("slider: Slider Platform reached its limit at frame ", 0) == 0)
            limitFrame = std::stoi(line.substr(line.rfind(' ') + 1));
    EXPECT_GT(limitFrame, 150) << run.output;
    EXPECT_LT(limitFrame, 300) << run.output;
    EXPECT_TRUE(has("mouse: Tap Crate OnMouseDown at frame 200") || has("mouse: Tap Crate OnMouseDown at frame 201"))
        << run.output;
    // The tap lands where the crate rests: just after the start the crate still covers its
    // starting point and not yet the tapped one, which it covers at rest, before and after the tap.
    const RgbaImage early = Shot(run, 10);
    EXPECT_TRUE(Near(kTapCrateColour, PixelAt(early, kTapCrateStartX, kTapCrateStartY)));
    EXPECT_FALSE(Near(kTapCrateColour, PixelAtTouch(early)));
    for (int frame : {150, 300})
    {
        const Rgb pixel = PixelAtTouch(Shot(run, frame));
        EXPECT_TRUE(Near(kTapCrateColour, pixel)) << frame << ": " << pixel.r << "," << pixel.g << "," << pixel.b;
    }
}

TEST_F(Physics2DRunTest, TwoRunsLogAndShowTheSame)
{
    const Run first = Play();
    const Run second = Play();
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(first.lines.empty()) << first.output;
    EXPECT_EQ(first.lines, second.lines);
    ASSERT_FALSE(first.contacts.empty()) << first.output;
    EXPECT_EQ(first.contacts, second.contacts);
    ASSERT_FALSE(first.reports.empty()) << first.output;
    EXPECT_EQ(first.reports, second.reports);
    for (const auto& [frame, path] : first.shots)
    {
        SCOPED_TRACE(frame);
        const std::string a = ReadTextFile(path);
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == ReadTextFile(second.shots.at(frame)));
    }
}
}  // namespace
