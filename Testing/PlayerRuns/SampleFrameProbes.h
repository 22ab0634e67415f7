#pragma once
// What the tests of the sample's frames read: pixels of a player's screenshot, objects and fields of
// the sample's content description, and lines of a run's output.

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Kits/Host/Tests/ReadPng.h"

#include <nlohmann/json.hpp>

struct Rgb
{
    int r, g, b;
};

// The pixel at x of the image's row, rows counted from the top.
inline Rgb PixelAt(const RgbaImage& image, int x, int row)
{
    const size_t i = (size_t(row) * size_t(image.width) + size_t(x)) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

// Pixels with any channel further than the tolerance from the reference.
inline size_t CountDifferentPixels(const RgbaImage& frame, const RgbaImage& reference, int tolerance)
{
    size_t different = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4)
    {
        bool far = false;
        for (size_t c = 0; c < 4; ++c)
            far = far || std::abs(int(frame.pixels[i + c]) - int(reference.pixels[i + c])) > tolerance;
        different += far ? 1 : 0;
    }
    return different;
}

inline bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A description's colour as bytes.
inline Rgb Bytes(const nlohmann::json& colour)
{
    auto byte = [&colour](int i) { return int(std::lround(colour[i].get<float>() * 255.0f)); };
    return {byte(0), byte(1), byte(2)};
}

// The first object of that name among the objects and their children, or none.
inline const nlohmann::json* FindObject(const nlohmann::json& objects, const std::string& name)
{
    for (const nlohmann::json& object : objects)
    {
        if (object.value("name", "") == name)
            return &object;
        if (object.contains("children"))
            if (const nlohmann::json* found = FindObject(object["children"], name))
                return found;
    }
    return nullptr;
}

// One axis of a transform field of the object, or the fallback when the description leaves it out.
inline float Field(const nlohmann::json& object, const char* field, int axis, float fallback)
{
    const nlohmann::json& transform = object.value("transform", nlohmann::json::object());
    const nlohmann::json& fields = transform.value("fields", nlohmann::json::object());
    return fields.contains(field) ? fields[field][axis].get<float>() : fallback;
}

// The first component of the object whose fields hold the field.
inline const nlohmann::json& ComponentFields(const nlohmann::json& object, const char* field)
{
    // Read with contains: a missing key read through a constant object is undefined.
    if (object.contains("components"))
        for (const nlohmann::json& component : object["components"])
            if (component.contains("fields") && component["fields"].contains(field))
                return component["fields"];
    throw std::runtime_error(std::string("no component has ") + field);
}

inline size_t Count(const std::string& text, const std::string& line)
{
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}
