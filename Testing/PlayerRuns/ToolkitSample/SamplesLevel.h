#pragma once
// What the player runs of the sample's Samples level read: its objects in the content description
// (Content/Sample/Sample.json), its scenario (Content/Sample/Scenarios/Samples.jsonl) and where the
// description puts things on the default phone's screen.

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/SampleFrameProbes.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

inline json Description()
{
    std::ifstream in(ORVUN_SAMPLE_DESCRIPTION);
    return json::parse(in);
}

inline const json& SamplesObjects(const json& description)
{
    for (const json& level : description["levels"])
        if (level.value("scene", "") == "Assets/Scenes/Samples.scene")
            return level["objects"];
    throw std::runtime_error("the description has no Samples level");
}

inline const json& Object(const json& objects, const std::string& name)
{
    const json* found = FindObject(objects, name);
    if (!found)
        throw std::runtime_error("the description has no object " + name);
    return *found;
}

inline std::vector<json> Scenario()
{
    std::vector<json> events;
    std::ifstream in(ORVUN_SAMPLES_SCENARIO);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            events.push_back(json::parse(line));
    return events;
}

// The screen's pixels (y up from the bottom) of the level's interface units and of the world seen by
// its character camera, on the default phone.
struct Screen
{
    float width = 640, height = 1136;
    float uiPixels, worldPixels, cameraX, cameraY;

    explicit Screen(const json& objects)
    {
        uiPixels = height / ComponentFields(Object(objects, "UI Root"), "manualHeight")["manualHeight"].get<float>();
        const json& camera = Object(objects, "Character Camera");
        worldPixels = height * 0.5f / camera["components"][0]["fields"]["orthographic size"].get<float>();
        cameraX = Field(camera, "m_LocalPosition", 0, 0.0f);
        cameraY = Field(camera, "m_LocalPosition", 1, 0.0f);
    }

    float UiX(float x) const { return width * 0.5f + x * uiPixels; }
    float UiY(float y) const { return height * 0.5f + y * uiPixels; }
    float WorldX(float x) const { return width * 0.5f + (x - cameraX) * worldPixels; }
    float WorldY(float y) const { return height * 0.5f + (y - cameraY) * worldPixels; }
};

inline float X(const json& object) { return Field(object, "m_LocalPosition", 0, 0.0f); }
inline float Y(const json& object) { return Field(object, "m_LocalPosition", 1, 0.0f); }

inline Rgb At(const RgbaImage& frame, float x, float y) { return PixelAt(frame, int(x), frame.height - 1 - int(y)); }

inline std::string Show(const Rgb& c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }

// The scenario visits the level twice: the inventory, the tray and the language on the first visit;
// the behaviours page on the second, which begins with the menu's link again at this frame.
const int kSecondVisitFrame = 400;

inline std::vector<json> FirstVisit()
{
    std::vector<json> events;
    for (const json& event : Scenario())
        if (event["frame"].get<int>() < kSecondVisitFrame)
            events.push_back(event);
    return events;
}

// The second visit, moved earlier so that its link is tapped at the first visit's frame.
inline std::vector<json> SecondVisit()
{
    const std::vector<json> all = Scenario();
    const int shift = kSecondVisitFrame - all.front()["frame"].get<int>();
    std::vector<json> events;
    for (json event : all)
        if (event["frame"].get<int>() >= kSecondVisitFrame)
        {
            event["frame"] = event["frame"].get<int>() - shift;
            events.push_back(event);
        }
    return events;
}

// Writes the events as a scenario file into the folder: its path.
inline std::string WriteScenario(const std::vector<json>& events, const std::string& folder)
{
    const std::string path = folder + "/scenario.jsonl";
    std::ofstream out(path);
    for (const json& event : events)
        out << event.dump() << "\n";
    return path;
}
