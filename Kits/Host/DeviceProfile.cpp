/*
 * Turns a JSON device profile into DeviceProfile values. LoadFile reads the file and works out its
 * folder, then LoadText parses the text and looks each key up in two tables that pair it with a
 * reader and a description of the accepted value. A reader checks the JSON value before it calls a
 * setter, and works on a copy of the profile. The copy replaces the live object only after the
 * last key has passed, so a refused file changes nothing. The setters can also be called directly,
 * without any file.
 */
#include "Kits/Host/DeviceProfile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Kits/Host/HostFiles.h"

namespace
{
using nlohmann::json;

// The type test comes first because get_ref throws when the value is not a string. `out` is
// written only on success.
bool ReadText(const json& value, std::string& out)
{
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        return false;
    out = value.get<std::string>();
    return true;
}

// The range is tested in 64 bits before narrowing, so 2147483648 is refused instead of wrapping to
// a negative int. A number written as 2.0 is a floating-point value to the library and is refused
// too.
bool ReadPositive(const json& value, int& out)
{
    if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > INT32_MAX)
        return false;
    out = value.get<int>();
    return true;
}

// Collects into a local list, so a bad element halfway through leaves `out` as it was.
bool ReadLanguages(const json& value, std::vector<std::string>& out)
{
    if (!value.is_array() || value.empty())
        return false;
    std::vector<std::string> languages;
    for (const json& element : value)
    {
        std::string language;
        if (!ReadText(element, language))
            return false;
        languages.push_back(std::move(language));
    }
    out = std::move(languages);
    return true;
}

// Points become pixels by the scale; past a few times a phone's there is no such screen, and a
// huge number would be an infinity as a float.
constexpr double kMaxScreenScale = 16.0;

// Takes whole and fractional numbers alike: 2 and 2.0 both give 2.0f. The limits are compared as
// double, before the conversion to float.
bool ReadScale(const json& value, float& out)
{
    if (!value.is_number() || !(value.get<double>() > 0.0) || value.get<double>() > kMaxScreenScale)
        return false;
    out = value.get<float>();
    return true;
}

// [{"name": text, "front": bool (optional), "video": path}, ...]
bool ReadCameras(const json& value, std::vector<CameraDescription>& out)
{
    if (!value.is_array())
        return false;
    std::vector<CameraDescription> cameras;
    for (const json& element : value)
    {
        CameraDescription camera;
        // The order of the tests matters: operator[] on a const json needs the key to exist, so
        // contains comes before each lookup and is_object before both.
        if (!element.is_object() || !element.contains("name") || !ReadText(element["name"], camera.name) ||
            !element.contains("video") || !ReadText(element["video"], camera.video))
            return false;
        if (element.contains("front"))
        {
            if (!element["front"].is_boolean())
                return false;
            camera.front = element["front"].get<bool>();
        }
        // A field outside these three refuses the whole list, so a misspelt "front" is reported
        // instead of quietly leaving the camera with the default false.
        for (const auto& [key, field] : element.items())
            if (key != "name" && key != "video" && key != "front")
                return false;
        cameras.push_back(std::move(camera));
    }
    out = std::move(cameras);
    return true;
}

// Each reader checks its value and stores it into the profile through the setters.
struct ProfileKey
{
    // Compared with the JSON key exactly, case included.
    const char* key;
    // Ends the error sentence that LoadText builds, as in: "memoryMB" must be a whole number of 1
    // or more.
    const char* expected;
    // Returns false to refuse the value. It is a plain function pointer, so the lambdas in the
    // tables cannot capture anything.
    bool (*read)(const json& value, DeviceProfile& profile);
};

// The setter is a template argument, not a parameter, so each instantiation is a function of its
// own with the signature ProfileKey::read needs.
template <void (DeviceProfile::*Set)(const std::string&)>
bool ReadTextInto(const json& value, DeviceProfile& profile)
{
    std::string text;
    if (!ReadText(value, text))
        return false;
    (profile.*Set)(text);
    return true;
}

// Adding a key takes one entry here or in kNetworkKeys; the `expected` text has to be kept in step
// with what the reader accepts.
const ProfileKey kProfileKeys[] = {
    {"model", "a non-empty string", ReadTextInto<&DeviceProfile::SetModel>},
    {"deviceName", "a non-empty string", ReadTextInto<&DeviceProfile::SetDeviceName>},
    {"systemName", "a non-empty string", ReadTextInto<&DeviceProfile::SetSystemName>},
    {"systemVersion", "a non-empty string", ReadTextInto<&DeviceProfile::SetSystemVersion>},
    {"languages", "a non-empty list of non-empty strings",
     [](const json& v, DeviceProfile& p) {
         std::vector<std::string> languages;
         return ReadLanguages(v, languages) && p.SetLanguages(languages);
     }},
    {"memoryMB", "a whole number of 1 or more",
     [](const json& v, DeviceProfile& p) {
         int megabytes = 0;
         if (!ReadPositive(v, megabytes))
             return false;
         p.SetSystemMemoryMB(megabytes);
         return true;
     }},
    {"processorCount", "a whole number of 1 or more",
     [](const json& v, DeviceProfile& p) {
         int count = 0;
         if (!ReadPositive(v, count))
             return false;
         p.SetProcessorCount(count);
         return true;
     }},
    {"screenWidth", "a whole number of pixels, 1 or more",
     [](const json& v, DeviceProfile& p) {
         int width = 0;
         if (!ReadPositive(v, width))
             return false;
         // The screen has one setter for three keys, so each entry passes the other two values
         // back unchanged. The keys can then come in any order or alone: only "screenWidth": 1536
         // over the defaults gives 1536 x 1136 at scale 2.
         p.SetScreen(width, p.GetScreenHeight(), p.GetScreenScale());
         return true;
     }},
    {"screenHeight", "a whole number of pixels, 1 or more",
     [](const json& v, DeviceProfile& p) {
         int height = 0;
         if (!ReadPositive(v, height))
             return false;
         p.SetScreen(p.GetScreenWidth(), height, p.GetScreenScale());
         return true;
     }},
    {"cameras", "a list of {\"name\": text, \"front\": true or false, \"video\": file}",
     [](const json& v, DeviceProfile& p) {
         std::vector<CameraDescription> cameras;
         if (!ReadCameras(v, cameras))
             return false;
         p.SetCameras(std::move(cameras));
         return true;
     }},
    {"screenScale", "a number above 0 and at most 16",
     [](const json& v, DeviceProfile& p) {
         float scale = 0.0f;
         if (!ReadScale(v, scale))
             return false;
         p.SetScreen(p.GetScreenWidth(), p.GetScreenHeight(), scale);
         return true;
     }},
};

// Identifiers may be absent: the empty text is allowed.
template <void (DeviceProfile::*Set)(const std::string&)>
bool ReadOptionalTextInto(const json& value, DeviceProfile& profile)
{
    // Differs from ReadText only in letting the empty string through, which is how a profile
    // clears a value that has a default.
    if (!value.is_string())
        return false;
    (profile.*Set)(value.get<std::string>());
    return true;
}

const ProfileKey kNetworkKeys[] = {
    {"vendorIdentifier", "a string (empty: none)", ReadOptionalTextInto<&DeviceProfile::SetVendorIdentifier>},
    {"advertisingIdentifier", "a string (empty: none)",
     ReadOptionalTextInto<&DeviceProfile::SetAdvertisingIdentifier>},
    {"advertisingTracking", "true or false",
     [](const json& v, DeviceProfile& p) {
         if (!v.is_boolean())
             return false;
         p.SetAdvertisingTracking(v.get<bool>());
         return true;
     }},
    {"interfaceAddress", "six hexadecimal bytes such as \"00:1B:63:84:45:E6\", or empty",
     [](const json& v, DeviceProfile& p) { return v.is_string() && p.SetInterfaceAddress(v.get<std::string>()); }},
    {"advertLoadSeconds", "a number from 0 to 3600",
     [](const json& v, DeviceProfile& p) {
         if (!v.is_number() || !(v.get<double>() >= 0.0) || v.get<double>() > 3600.0)
             return false;
         p.SetAdvertLoadSeconds(v.get<double>());
         return true;
     }},
    {"advertError", "a string (empty: adverts load)", ReadOptionalTextInto<&DeviceProfile::SetAdvertError>},
    {"reachabilityFlags", "a whole number from 0 to 4294967295",
     [](const json& v, DeviceProfile& p) {
         // Tested as a signed 64-bit number before narrowing: 4294967296 is refused instead of
         // becoming 0, and an unsigned value too large for int64_t turns negative and fails the
         // first test.
         if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > UINT32_MAX)
             return false;
         p.SetReachabilityFlags(v.get<uint32_t>());
         return true;
     }},
};

// Searches both tables in turn. The result points into a static table, so it stays valid and is
// not to be freed; null means the key is unknown.
const ProfileKey* FindProfileKey(const std::string& key)
{
    for (const ProfileKey& entry : kProfileKeys)
    {
        if (key == entry.key)
            return &entry;
    }
    for (const ProfileKey& entry : kNetworkKeys)
    {
        if (key == entry.key)
            return &entry;
    }
    return nullptr;
}
}

bool DeviceProfile::LoadFile(const std::string& path, std::string& error)
{
    std::string text;
    if (!HostFiles::ReadTextFile(path, text, error))
        return false;
    // "phones/a.json" gives the folder "phones"; a bare "a.json" gives ".", the current folder.
    const size_t slash = path.rfind('/');
    if (LoadText(text, slash == std::string::npos ? "." : path.substr(0, slash), error))
        return true;
    // LoadText knows nothing of the file, so its reason gets the path in front here.
    error = path + ": " + error;
    return false;
}

bool DeviceProfile::LoadText(const std::string& text, const std::string& folder, std::string& error)
{
    json document;
    try
    {
        document = json::parse(text);
    }
    catch (const json::exception& exception)
    {
        // After the library's id: where and what, or the number that does not fit.
        const std::string what = exception.what();
        // The library's messages start with an id in brackets, such as
        // "[json.exception.parse_error.101] "; the text is kept from two characters past the
        // bracket, or whole if there is none.
        const size_t tag = what.find("] ");
        error = "not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2));
        return false;
    }
    if (!document.is_object())
    {
        error = "a device profile must be a JSON object";
        return false;
    }
    // Starting from the current values keeps every setting the text does not mention. A failure at
    // a later key drops this copy, along with the keys already applied to it.
    DeviceProfile updated = *this;
    for (const auto& [key, value] : document.items())
    {
        const ProfileKey* entry = FindProfileKey(key);
        if (!entry)
        {
            error = "unknown key \"" + key + "\"";
            return false;
        }
        if (!entry->read(value, updated))
        {
            error = "\"" + key + "\" must be " + entry->expected;
            return false;
        }
    }
    // Done only when this text brought its own cameras: those kept from an earlier load already
    // have their folder in front and would get a second one. With the folder "phones",
    // "Camera.mp4" becomes "phones/Camera.mp4", while "/v/a.mp4" stays. ReadCameras refuses an
    // empty path, so front() has a character to read.
    if (!folder.empty() && document.contains("cameras"))
        for (CameraDescription& camera : updated.m_Cameras)
            if (camera.video.front() != '/')
                camera.video = folder + "/" + camera.video;
    *this = std::move(updated);
    return true;
}

bool DeviceProfile::SetLanguages(const std::vector<std::string>& languages)
{
    if (languages.empty())
        return false;
    m_Languages = languages;
    return true;
}

// Removing the language first keeps it from appearing twice: "de" on {"en", "fr", "de"} gives
// {"de", "en", "fr"}. A language not yet in the list is simply added at the front.
void DeviceProfile::SetPreferredLanguage(const std::string& language)
{
    m_Languages.erase(std::remove(m_Languages.begin(), m_Languages.end(), language), m_Languages.end());
    m_Languages.insert(m_Languages.begin(), language);
}

void DeviceProfile::SetScreen(int width, int height, float scale)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    m_ScreenScale = scale;
}

// `address` must have room for six bytes and is left untouched when the result is false.
bool DeviceProfile::GetInterfaceAddress(unsigned char address[6]) const
{
    if (!m_HasInterfaceAddress)
        return false;
    std::copy(m_InterfaceAddress, m_InterfaceAddress + 6, address);
    return true;
}

bool DeviceProfile::SetInterfaceAddress(const std::string& address)
{
    if (address.empty())
    {
        // Only the flag is cleared; the old bytes remain, but GetInterfaceAddress tests the flag
        // before it copies them.
        m_HasInterfaceAddress = false;
        return true;
    }
    unsigned char bytes[6];
    // Six pairs of digits and five colons: 6 * 2 + 5 = 17.
    if (address.size() != 17)
        return false;
    for (int i = 0; i < 6; ++i)
    {
        // A pair and its colon take three characters, so pair 5 starts at 15 and ends the text;
        // that is why no colon is asked for after it.
        const char* pair = address.c_str() + i * 3;
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])) ||
            (i < 5 && pair[2] != ':'))
            return false;
        // Both characters are known to be hexadecimal digits here, so stoi cannot throw or take a
        // sign or a space; "1B" gives 27.
        bytes[i] = static_cast<unsigned char>(std::stoi(std::string(pair, 2), nullptr, 16));
    }
    // Reached only after all six pairs have passed, so a refused text keeps the previous address.
    std::copy(bytes, bytes + 6, m_InterfaceAddress);
    m_HasInterfaceAddress = true;
    return true;
}
