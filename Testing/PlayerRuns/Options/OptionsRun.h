#pragma once
// Player runs of the built sample's Options screen for the tests: its description
// (Content/Sample/Sample.json), its scenario (Content/Sample/Scenarios/Options.jsonl) and variants
// of it, and the screen's units worked out from the description and a screenshot.

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/SampleFrameProbes.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// The screen's touches are in points, two pixels each, from the top left.
const float kPixelsPerPoint = 2.0f;

inline const nlohmann::json& Object(const nlohmann::json& objects, const std::string& name)
{
    const nlohmann::json* found = FindObject(objects, name);
    if (!found)
        throw std::runtime_error("the description has no object " + name);
    return *found;
}

inline float X(const nlohmann::json& object) { return Field(object, "m_LocalPosition", 0, 0.0f); }
inline float Y(const nlohmann::json& object) { return Field(object, "m_LocalPosition", 1, 0.0f); }
inline float ScaleY(const nlohmann::json& object) { return Field(object, "m_LocalScale", 1, 1.0f); }

inline nlohmann::json Description()
{
    std::ifstream in(ORVUN_SAMPLE_DESCRIPTION);
    return nlohmann::json::parse(in);
}

inline const nlohmann::json& LevelObjects(const nlohmann::json& description, const std::string& scene)
{
    for (const nlohmann::json& level : description["levels"])
        if (level.value("scene", "") == scene)
            return level["objects"];
    throw std::runtime_error("the description has no level " + scene);
}

inline const nlohmann::json& OptionsObjects(const nlohmann::json& description)
{
    return LevelObjects(description, "Assets/Scenes/Options.scene");
}

inline std::vector<nlohmann::json> Scenario()
{
    std::vector<nlohmann::json> events;
    std::ifstream in(ORVUN_OPTIONS_SCENARIO);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            events.push_back(nlohmann::json::parse(line));
    return events;
}

inline void WriteScenario(const std::string& path, const std::vector<nlohmann::json>& events)
{
    std::ofstream out(path);
    for (const nlohmann::json& event : events)
        out << event.dump() << "\n";
}

struct PlayerRunResult
{
    std::string output;
    // The screenshots in the order of their frames; frame is the first.
    std::vector<RgbaImage> frames;
    RgbaImage frame;
};

// A run of the bundle with screenshots at the frames, with further options (a device profile).
inline PlayerRunResult RunOptions(const std::string& home, const std::string& scenario, int frames,
                                  const std::vector<int>& shots, const std::vector<std::string>& extra = {})
{
    const std::string folder = MakeTemporaryFolder();
    std::vector<std::string> arguments = {"--home", home, "--frames", std::to_string(frames), "--scenario", scenario};
    AddScreenshots(arguments, folder, "", shots);
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(ORVUN_SAMPLE_BUNDLE);
    PlayerRunResult run;
    const int status = RunPlayerProgram(arguments, folder + "/output.txt");
    run.output = ReadTextFile(folder + "/output.txt");
    EXPECT_EQ(0, status) << run.output;
    for (int shot : shots)
    {
        run.frames.emplace_back();
        EXPECT_TRUE(ReadPng(folder + "/" + std::to_string(shot) + ".png", run.frames.back())) << run.output;
    }
    if (!run.frames.empty())
        run.frame = run.frames.front();
    return run;
}

inline PlayerRunResult RunOptions(const std::string& home, const std::string& scenario, int frames, int shot)
{
    return RunOptions(home, scenario, frames, std::vector<int>{shot});
}

// Units of a scale root to pixels: the root is 2 / height world units per unit and the UI camera's
// orthographic size 1 spans the screen's height; (0, 0) is the screen's centre.
struct Screen
{
    float pixelsPerUnit;
    float width, height;

    float PixelX(float x) const { return width * 0.5f + x * pixelsPerUnit; }
    float PixelY(float y) const { return height * 0.5f + y * pixelsPerUnit; }
};

// The screen of the level's "UI Root" at that size in pixels.
inline Screen ScreenFor(const nlohmann::json& objects, int width, int height)
{
    const float manual = ComponentFields(Object(objects, "UI Root"), "manualHeight")["manualHeight"].get<float>();
    return {height / manual, float(width), float(height)};
}

inline Screen ScreenOf(const nlohmann::json& objects, const RgbaImage& frame)
{
    return ScreenFor(objects, frame.width, frame.height);
}

// The pixel at a point in pixels from the bottom left.
inline Rgb At(const RgbaImage& frame, float x, float y)
{
    return PixelAt(frame, int(x), frame.height - 1 - int(y));
}

inline std::string Show(const Rgb& c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// The frame of the scenario's first release after a frame that lies in the box of half sizes around
// a point (in units of a root like the "UI Root") on the default phone's screen, or -1.
inline int ReleaseIn(const nlohmann::json& objects, float x, float y, float halfWidth, float halfHeight, int after = 0)
{
    const Screen screen = ScreenFor(objects, 640, 1136);
    for (const nlohmann::json& event : Scenario())
    {
        if (!event.contains("touch") || event["touch"]["phase"] != "ended" || event["frame"].get<int>() <= after)
            continue;
        const float tx = (event["touch"]["x"].get<float>() * kPixelsPerPoint - screen.width * 0.5f) / screen.pixelsPerUnit;
        const float ty = (screen.height * 0.5f - event["touch"]["y"].get<float>() * kPixelsPerPoint) / screen.pixelsPerUnit;
        if (std::abs(tx - x) <= halfWidth && std::abs(ty - y) <= halfHeight)
            return event["frame"].get<int>();
    }
    return -1;
}

// The same for the named object of the level: a box of its scale around its position.
inline int ReleaseOn(const nlohmann::json& objects, const std::string& name, int after = 0)
{
    const nlohmann::json& object = Object(objects, name);
    return ReleaseIn(objects, X(object), Y(object), Field(object, "m_LocalScale", 0, 1.0f) * 0.5f,
                     ScaleY(object) * 0.5f, after);
}

// The frame of the scenario's first release after a frame, or -1.
inline int ReleaseAfter(int after)
{
    for (const nlohmann::json& event : Scenario())
        if (event.contains("touch") && event["touch"]["phase"] == "ended" && event["frame"].get<int>() > after)
            return event["frame"].get<int>();
    return -1;
}

// A drag of the scenario as a scroll panel or a camera pan receives it, along the screen's x (pixels
// to the right) or y (pixels up). A first drag message comes once the finger's travel passes the
// touch drag distance, 40 pixels; the panel starts the drag from there and the pan swallows that
// message, so that travel moves neither. Each later move adds 0.67 x 0.01 x coastStrength of its
// offset to the momentum, which decays by 0.991 per millisecond at each frame's end while held, a
// frame being 1000 / 30 ms on the headless clock at the default target frame rate.
struct TrackedDrag
{
    float drag = 0.0f;
    // At the release, in pixels per millisecond step.
    double momentum = 0.0;
    int lastMoveFrame = 0, releaseFrame = 0;
};

// The last press of the events up to a frame, followed to its release.
inline TrackedDrag TrackDrag(const std::vector<nlohmann::json>& events, int until, char axis, float coastStrength)
{
    const float kDragDistance = 40.0f;
    const double frameDecay = std::pow(0.991, 1000.0 / 30.0);
    TrackedDrag tracked;
    float start = 0.0f, last = 0.0f;
    bool dragging = false;
    int lastFrame = 0;
    for (const nlohmann::json& event : events)
    {
        const int frame = event["frame"];
        if (!event.contains("touch") || frame > until)
            continue;
        const nlohmann::json& touch = event["touch"];
        const std::string phase = touch["phase"];
        const float at = (axis == 'x' ? touch["x"].get<float>() : -touch["y"].get<float>()) * kPixelsPerPoint;
        if (phase == "began")
        {
            tracked = TrackedDrag();
            start = last = at;
            dragging = false;
            lastFrame = frame;
            continue;
        }
        for (int f = lastFrame + 1; f < frame; ++f)
            tracked.momentum *= frameDecay;
        lastFrame = frame;
        if (phase == "moved")
        {
            if (dragging)
            {
                const float offset = at - last;
                tracked.drag += offset;
                tracked.momentum += 0.67 * 0.01 * coastStrength * offset;
            }
            else if (std::fabs(at - start) > kDragDistance)
                dragging = true;
            last = at;
            tracked.momentum *= frameDecay;
            tracked.lastMoveFrame = frame;
        }
        else if (phase == "ended")
            tracked.releaseFrame = frame;
    }
    EXPECT_GT(tracked.releaseFrame, 0) << "the scenario's drag ends by frame " << until;
    return tracked;
}

// A device profile of the runs: its screen in pixels, its model and that model's generation.
struct Profile
{
    const char* name;
    int width, height;
    // The device file's contents, empty for the default device.
    std::string device;
    const char* model;
    int generation;
};

inline const std::vector<Profile>& Profiles()
{
    static const std::vector<Profile> profiles = {
        {"the default phone", 640, 1136, "", "iPhone5,2", 13},
        {"a tablet", 1536, 2048, R"({"model": "iPad3,4", "screenWidth": 1536, "screenHeight": 2048})", "iPad3,4", 16},
    };
    return profiles;
}

inline std::vector<std::string> DeviceOptions(const Profile& profile)
{
    if (profile.device.empty())
        return {};
    const std::string path = MakeTemporaryFolder() + "/device.json";
    std::ofstream(path) << profile.device;
    return {"--device", path};
}

// The scenario's first tap, on the menu's "Options" button wherever that lies on the screen.
inline std::string OpeningScenario(const nlohmann::json& description, const Profile& profile)
{
    const nlohmann::json& menu = LevelObjects(description, "Assets/Scenes/Menu.scene");
    const Screen screen = ScreenFor(menu, profile.width, profile.height);
    const nlohmann::json& button = Object(menu, "Options");
    const float x = screen.PixelX(X(button)) / kPixelsPerPoint;
    const float y = (screen.height - screen.PixelY(Y(button))) / kPixelsPerPoint;
    std::vector<nlohmann::json> taps;
    for (nlohmann::json event : Scenario())
        if (event.contains("touch") && event["frame"].get<int>() < 80)
        {
            event["touch"]["x"] = x;
            event["touch"]["y"] = y;
            taps.push_back(event);
        }
    EXPECT_EQ(2u, taps.size()) << "the scenario taps Options first";
    const std::string path = MakeTemporaryFolder() + "/open.jsonl";
    WriteScenario(path, taps);
    return path;
}
