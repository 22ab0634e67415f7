/*
 * Turns scenario text into ScenarioEvent values, or into reasons why lines are bad. Parse splits
 * the text and hands each non-blank line to ParseLine, which reads the JSON and the stamp, then
 * looks up the one remaining key in kPayloadKinds to choose the function that fills the event.
 * Those functions share one signature, and object payloads with fixed keys go through FieldReader.
 * Failure travels back as false plus a reason; the JSON library's exceptions from parsing a line
 * are caught in ParseLine and worded the same way. A bad line does not stop the reading of later
 * ones.
 */
#include "Kits/Host/ScenarioParser.h"

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "Kits/Host/HostFiles.h"

namespace
{
using nlohmann::json;

// Pairs a word of the scenario format with its value. FindNamed and ListNames both work from such
// tables, so a new row is accepted and shown in the error messages at once.
template <class T>
struct NamedValue
{
    const char* name;
    T value;
};

const NamedValue<TouchPhase> kTouchPhases[] = {
    {"began", TouchPhase::kBegan},
    {"moved", TouchPhase::kMoved},
    {"stationary", TouchPhase::kStationary},
    {"ended", TouchPhase::kEnded},
    {"cancelled", TouchPhase::kCancelled},
};

const NamedValue<LifecycleEvent> kLifecycleEvents[] = {
    {"resignActive", LifecycleEvent::kResignActive},
    {"becomeActive", LifecycleEvent::kBecomeActive},
    {"enterBackground", LifecycleEvent::kEnterBackground},
    {"enterForeground", LifecycleEvent::kEnterForeground},
    {"memoryWarning", LifecycleEvent::kMemoryWarning},
    {"terminate", LifecycleEvent::kTerminate},
};

// The numbers are the orientation codes described at ScenarioEvent::orientation; its default of 0
// has no word here.
const NamedValue<int> kOrientations[] = {
    {"portrait", 1},
    {"portraitUpsideDown", 2},
    {"landscapeLeft", 3},
    {"landscapeRight", 4},
    {"faceUp", 5},
    {"faceDown", 6},
};

// kNone has no word: it is what an event keeps when its line gives no "action".
const NamedValue<KeyboardAction> kKeyboardActions[] = {
    {"done", KeyboardAction::kDone},
    {"cancel", KeyboardAction::kCancel},
};

// The table is taken by reference so that its length N is deduced. kKeyboardActions gives "done,
// cancel".
template <class T, size_t N>
std::string ListNames(const NamedValue<T> (&table)[N])
{
    std::string names;
    for (size_t i = 0; i < N; ++i)
        names += (i == 0 ? "" : ", ") + std::string(table[i].name);
    return names;
}

// Gives false both for a value that is not a string and for an unknown word, so callers need one
// message for the two cases. `out` is written only on a match and otherwise keeps its default.
template <class T, size_t N>
bool FindNamed(const json& value, const NamedValue<T> (&table)[N], T& out)
{
    if (!value.is_string())
        return false;
    for (const NamedValue<T>& entry : table)
    {
        // get_ref compares without copying the string, but it throws on another type, hence the
        // is_string test first.
        if (value.get_ref<const std::string&>() == entry.name)
        {
            out = entry.value;
            return true;
        }
    }
    return false;
}

// Readings are kept as floats: a larger number would become an infinity.
const char kFloatRange[] = "must be a number from -3.4e38 to 3.4e38";

// Tested on the double, before narrowing: 1e39 is refused here, while as a float it would no
// longer be a finite number.
bool FitsFloat(double value)
{
    return std::fabs(value) <= std::numeric_limits<float>::max();
}

// Reads the members of one event's object; every reason names the event.
class FieldReader
{
public:
    // Keeps references to the JSON value and the reason, so both must outlive the reader. The
    // readers write to `reason` through Fail alone, and leave it untouched on success.
    FieldReader(const json& object, const char* event, std::string& reason)
        : m_Object(object), m_Event(event), m_Reason(reason)
    {
    }

    // Returns false every time, so a check can end in `return Fail(...)` or be chained as
    // `condition || Fail(...)`.
    bool Fail(const std::string& text)
    {
        m_Reason = std::string(m_Event) + ": " + text;
        return false;
    }

    // Comes first in the parsers that use it: the other readers look members up by key, which
    // needs an object. Refusing unknown keys means a misspelt optional one, such as "tap" for
    // "taps", is reported rather than quietly leaving the default in place.
    bool IsObjectWithOnly(std::initializer_list<const char*> keys)
    {
        if (!m_Object.is_object())
            return Fail("must be an object");
        for (const auto& item : m_Object.items())
        {
            bool known = false;
            for (const char* key : keys)
                known |= item.key() == key;
            if (!known)
                return Fail("unknown key \"" + item.key() + "\"");
        }
        return true;
    }

    bool Has(const char* key) const { return m_Object.contains(key); }

    // A missing optional key counts as success and leaves `out` as it was, so the defaults in
    // ScenarioEvent.h apply. A key that is present must have the right type, optional or not.
    bool Number(const char* key, double& out, bool required)
    {
        if (!Has(key))
            return !required || Fail(std::string("needs \"") + key + "\"");
        // On a const object the library's operator[] requires the key to exist, so the Has test
        // above has to stay ahead of it.
        const json& value = m_Object[key];
        if (!value.is_number())
            return Fail(std::string("\"") + key + "\" must be a number");
        out = value.get<double>();
        return true;
    }

    bool Integer(const char* key, int& out, bool required)
    {
        if (!Has(key))
            return !required || Fail(std::string("needs \"") + key + "\"");
        const json& value = m_Object[key];
        // A number written with a fraction, even 2.0, is not an integer to the library and is
        // refused. The range is checked in 64 bits before the value is narrowed: 3000000000 fails
        // here instead of wrapping in an int.
        if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > INT32_MAX)
            return Fail(std::string("\"") + key + "\" must be a whole number of 0 or more");
        out = value.get<int>();
        return true;
    }

    bool Float(const char* key, float& out, bool required)
    {
        // Starts from the current value so that an absent optional key passes through Number
        // unchanged and writes the same default back.
        double number = out;
        if (!Number(key, number, required))
            return false;
        if (!FitsFloat(number))
            return Fail(std::string("\"") + key + "\" " + kFloatRange);
        out = static_cast<float>(number);
        return true;
    }

    // Has no `required` flag: a missing key is a failure. For an optional string the caller tests
    // Has first.
    bool String(const char* key, std::string& out)
    {
        if (!Has(key) || !m_Object[key].is_string())
            return Fail(std::string("\"") + key + "\" must be a string");
        out = m_Object[key].get<std::string>();
        return true;
    }

    // An absent key is accepted and leaves the floats alone, so the arrays read through here are
    // optional.
    bool Floats(const char* key, float* out, size_t count)
    {
        return !Has(key) || ReadFloats(m_Object[key], out, count, key);
    }

    // Takes the value itself rather than looking it up, which also serves a payload that is a bare
    // array; `key` is then null and the message says "the reading". `out` must have room for
    // `count` floats, and those before a bad element have already been written when it fails.
    bool ReadFloats(const json& value, float* out, size_t count, const char* key)
    {
        const std::string name = key ? "\"" + std::string(key) + "\"" : std::string("the reading");
        if (!value.is_array() || value.size() != count)
            return Fail(name + " must be an array of " + std::to_string(count) + " numbers");
        for (size_t i = 0; i < count; ++i)
        {
            if (!value[i].is_number())
                return Fail(name + " must be an array of " + std::to_string(count) + " numbers");
            if (!FitsFloat(value[i].get<double>()))
                return Fail(name + " " + kFloatRange);
            out[i] = value[i].get<float>();
        }
        return true;
    }

private:
    const json& m_Object;
    const char* m_Event;
    std::string& m_Reason;
};

// "phase", "x" and "y" are required; without "finger" and "taps" the touch is finger 0 with one
// tap. The && chain stops at the first bad member, so a line gets one reason.
bool ParseTouch(const json& value, ScenarioEvent& event, std::string& reason)
{
    FieldReader reader(value, "touch", reason);
    TouchReading& touch = event.touch;
    if (!reader.IsObjectWithOnly({"phase", "finger", "x", "y", "taps"}))
        return false;
    if (!reader.Has("phase") || !FindNamed(value["phase"], kTouchPhases, touch.phase))
        return reader.Fail("\"phase\" must be one of " + ListNames(kTouchPhases));
    return reader.Integer("finger", touch.finger, false) && reader.Float("x", touch.x, true) &&
           reader.Float("y", touch.y, true) && reader.Integer("taps", touch.tapCount, false);
}

// The payload is an array, not an object, so the key checks are skipped and the three numbers are
// read directly.
bool ParseAccelerometer(const json& value, ScenarioEvent& event, std::string& reason)
{
    float xyz[3];
    if (!FieldReader(value, "accelerometer", reason).ReadFloats(value, xyz, 3, nullptr))
        return false;
    event.acceleration = {xyz[0], xyz[1], xyz[2]};
    return true;
}

// Each reading is optional, but an empty object is refused because it would carry no reading at
// all.
bool ParseGyroscope(const json& value, ScenarioEvent& event, std::string& reason)
{
    FieldReader reader(value, "gyroscope", reason);
    MotionReading& motion = event.motion;
    if (!reader.IsObjectWithOnly({"rotationRate", "gravity", "userAcceleration", "attitude"}))
        return false;
    if (value.empty())
        return reader.Fail("needs at least one of rotationRate, gravity, userAcceleration, attitude");
    // Each array is written through the address of `x`, so element order follows member order: x,
    // y, z in HostVector3 and x, y, z, w in HostQuaternion. Reordering or inserting members there
    // would change what a scenario means.
    return reader.Floats("rotationRate", &motion.rotationRate.x, 3) && reader.Floats("gravity", &motion.gravity.x, 3) &&
           reader.Floats("userAcceleration", &motion.userAcceleration.x, 3) &&
           reader.Floats("attitude", &motion.attitude.x, 4);
}

// Has two forms, a position or an "error". The key check covers both, and the branch below decides
// which members are read.
bool ParseLocation(const json& value, ScenarioEvent& event, std::string& reason)
{
    FieldReader reader(value, "location", reason);
    LocationReading& location = event.location;
    if (!reader.IsObjectWithOnly(
            {"latitude", "longitude", "altitude", "horizontalAccuracy", "verticalAccuracy", "timestamp", "error"}))
        return false;
    // With "error" present the position members are not read, and latitude and longitude are no
    // longer required.
    if (reader.Has("error"))
    {
        location.failed = true;
        return reader.String("error", event.text);
    }
    return reader.Number("latitude", location.latitude, true) && reader.Number("longitude", location.longitude, true) &&
           reader.Number("altitude", location.altitude, false) &&
           reader.Number("horizontalAccuracy", location.horizontalAccuracy, false) &&
           reader.Number("verticalAccuracy", location.verticalAccuracy, false) &&
           reader.Number("timestamp", location.timestamp, false);
}

bool ParseHeading(const json& value, ScenarioEvent& event, std::string& reason)
{
    FieldReader reader(value, "heading", reason);
    HeadingReading& heading = event.heading;
    if (!reader.IsObjectWithOnly({"magnetic", "true", "raw", "timestamp"}) ||
        !reader.Number("magnetic", heading.magneticHeading, true))
        return false;
    // Set before the optional "true" is read, so that a missing one falls back to the magnetic
    // heading: {"magnetic": 90} gives 90 for both, and {"magnetic": 90, "true": 85} gives 90 and
    // 85.
    heading.trueHeading = heading.magneticHeading;
    return reader.Number("true", heading.trueHeading, false) && reader.Floats("raw", &heading.raw.x, 3) &&
           reader.Number("timestamp", heading.timestamp, false);
}

// For payloads that are a single string. There is no FieldReader here, so `name` puts the event's
// key into the message.
bool ParseNonEmptyText(const json& value, const char* name, std::string& out, std::string& reason)
{
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
    {
        reason = std::string(name) + " must be a non-empty string";
        return false;
    }
    out = value.get<std::string>();
    return true;
}

bool ParseLanguage(const json& value, ScenarioEvent& event, std::string& reason)
{
    return ParseNonEmptyText(value, "language", event.text, reason);
}

// The members may be combined in one event, and at least one must be there. They are stored
// separately, so their order in the line does not matter.
bool ParseKeyboard(const json& value, ScenarioEvent& event, std::string& reason)
{
    FieldReader reader(value, "keyboard", reason);
    if (!reader.IsObjectWithOnly({"text", "action", "composition", "erase"}))
        return false;
    if (value.empty())
        return reader.Fail("needs \"text\", \"action\", \"composition\" or \"erase\"");
    if (!reader.Integer("erase", event.erase, false))
        return false;
    if (reader.Has("text") && !reader.String("text", event.text))
        return false;
    // Presence is recorded apart from the text, because an empty composition has a meaning of its
    // own: "" sets `composes` with an empty string, while a missing key leaves `composes` false.
    event.composes = reader.Has("composition");
    if (event.composes && !reader.String("composition", event.composition))
        return false;
    if (reader.Has("action") && !FindNamed(value["action"], kKeyboardActions, event.keyboardAction))
        return reader.Fail("\"action\" must be one of " + ListNames(kKeyboardActions));
    return true;
}

// The payload is the bare word, so `value` itself is looked up; anything but a listed string gets
// the list of accepted words.
bool ParseLifecycle(const json& value, ScenarioEvent& event, std::string& reason)
{
    if (FindNamed(value, kLifecycleEvents, event.lifecycle))
        return true;
    reason = "lifecycle must be one of " + ListNames(kLifecycleEvents);
    return false;
}

bool ParseOrientation(const json& value, ScenarioEvent& event, std::string& reason)
{
    if (FindNamed(value, kOrientations, event.orientation))
        return true;
    reason = "orientation must be one of " + ListNames(kOrientations);
    return false;
}

// "button" is required, although the field has a default of 0: an answer must say which button it
// means.
bool ParseAlert(const json& value, ScenarioEvent& event, std::string& reason)
{
    FieldReader reader(value, "alert", reason);
    return reader.IsObjectWithOnly({"button"}) && reader.Integer("button", event.alertButton, true);
}

bool ParseWebPage(const json& value, ScenarioEvent& event, std::string& reason)
{
    FieldReader reader(value, "webPage", reason);
    if (!reader.IsObjectWithOnly({"body", "error", "close", "url"}))
        return false;
    // Unknown keys are already refused, so counting members is enough. Without "url" there must be
    // one; with it, two. {"body", "error"} fails with 2 against 1, and "url" alone fails with 1
    // against 2.
    if (value.size() != (reader.Has("url") ? 2u : 1u))
        return reader.Fail("needs exactly one of \"body\" (a page loaded), \"error\" (a page failed) or \"close\"");
    // Catches what the count lets through: "url" paired with "error" or "close".
    if (reader.Has("url") && !reader.Has("body"))
        return reader.Fail("\"url\" is the address of a loaded page: it goes with \"body\"");
    if (reader.Has("body"))
    {
        event.webPage = WebPageEvent::kLoaded;
        return reader.String("body", event.text) && (!reader.Has("url") || reader.String("url", event.webPageUrl));
    }
    if (reader.Has("error"))
    {
        event.webPage = WebPageEvent::kFailed;
        return reader.String("error", event.text);
    }
    event.webPage = WebPageEvent::kClosed;
    // Neither "body", "error" nor "url" is present by now and there is exactly one member, so
    // "close" must exist and the lookup is valid. Comparing JSON with `true` is false for other
    // types, so 1 or "true" is refused.
    return value["close"] == true || reader.Fail("\"close\" must be true");
}

bool ParseScreenshot(const json& value, ScenarioEvent& event, std::string& reason)
{
    return ParseNonEmptyText(value, "screenshot", event.text, reason);
}

// Carries no data, so the event is left alone; ParseLine has already set its kind. Requiring
// `true` keeps {"quit": false} from ending a run.
bool ParseQuit(const json& value, ScenarioEvent&, std::string& reason)
{
    if (value == true)
        return true;
    reason = "quit must be true";
    return false;
}

bool ParseGameCenter(const json& value, ScenarioEvent&, std::string& reason)
{
    if (value == "close")
        return true;
    reason = "gameCenter must be \"close\"";
    return false;
}

bool ParseAdvert(const json& value, ScenarioEvent&, std::string& reason)
{
    if (value == "finish")
        return true;
    reason = "advert must be \"finish\"";
    return false;
}

// Both members are required. The name may be empty, the file may not.
bool ParseMicrophone(const json& value, ScenarioEvent& event, std::string& reason)
{
    FieldReader reader(value, "microphone", reason);
    if (!reader.IsObjectWithOnly({"name", "file"}) || !reader.String("name", event.text) ||
        !reader.String("file", event.file))
        return false;
    return !event.file.empty() || reader.Fail("\"file\" must name a WAV file");
}

// {"width": W, "height": H, "scale": S} connects a screen; "disconnect" takes the last one away.
bool ParseScreen(const json& value, ScenarioEvent& event, std::string& reason)
{
    if (value == "disconnect")
    {
        event.screen.disconnect = true;
        return true;
    }
    // Any other string than "disconnect" also arrives here and is refused as not being an object.
    FieldReader reader(value, "screen", reason);
    ScreenChange& screen = event.screen;
    if (!reader.IsObjectWithOnly({"width", "height", "scale"}) || !reader.Integer("width", screen.width, true) ||
        !reader.Integer("height", screen.height, true) || !reader.Float("scale", screen.scale, false))
        return false;
    // Integer already refuses negative numbers but lets 0 through, so the lower bound is still
    // needed here.
    if (screen.width < 1 || screen.height < 1 || screen.width > 16384 || screen.height > 16384)
        return reader.Fail("\"width\" and \"height\" must be 1 to 16384 pixels");
    // Checked after reading, so the default scale of 1 passes when the key is absent. Zero is
    // refused, 8 is accepted.
    if (!(screen.scale > 0.0f && screen.scale <= 8.0f))
        return reader.Fail("\"scale\" must be above 0 and at most 8");
    return true;
}

// {"token": hex digits} or {"error": why}: the answer to the application's registration.
bool ParseRemoteRegistration(const json& value, ScenarioEvent& event, std::string& reason)
{
    FieldReader reader(value, "remoteRegistration", reason);
    if (!reader.IsObjectWithOnly({"token", "error"}))
        return false;
    // With one member and unknown keys refused, the payload holds either "error" or "token", so
    // the code after the "error" branch may take "token" for granted.
    if (value.size() != 1)
        return reader.Fail("needs exactly one of \"token\" (the device token in hexadecimal) or \"error\"");
    if (reader.Has("error"))
    {
        event.registrationFailed = true;
        return reader.String("error", event.text);
    }
    std::string hex;
    if (!reader.String("token", hex))
        return false;
    // Both tests protect the loop below: an odd length would leave a last byte of one digit, and
    // std::stoi throws on text that does not start with a number.
    if (hex.empty() || hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return reader.Fail("\"token\" must be an even number of hexadecimal digits");
    // Two digits make one byte, in the order written: "0aFF" becomes 0x0a, 0xff.
    for (size_t i = 0; i < hex.size(); i += 2)
        event.bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return true;
}

// The payload as the push service delivers it: a JSON object.
bool ParseRemoteNotification(const json& value, ScenarioEvent& event, std::string& reason)
{
    if (!value.is_object())
    {
        reason = "remoteNotification must be an object (the notification's payload)";
        return false;
    }
    // The payload's content is not checked. It is written back as compact JSON, with the keys in
    // the library's sorted order, which may differ from the order in the scenario.
    event.text = value.dump();
    return true;
}

// {"url": text, ["sourceApplication": text], ["annotation": text]}: what another application asks
// this one to open.
bool ParseOpenURL(const json& value, ScenarioEvent& event, std::string& reason)
{
    FieldReader reader(value, "openURL", reason);
    if (!reader.IsObjectWithOnly({"url", "sourceApplication", "annotation"}) || !reader.String("url", event.text))
        return false;
    if (event.text.empty())
        return reader.Fail("\"url\" must not be empty");
    // emplace runs only when the key is present, so an absent key leaves the optional empty, while
    // "annotation": "" gives an optional holding an empty string.
    for (auto [key, out] : {std::pair{"sourceApplication", &event.urlSource}, std::pair{"annotation", &event.urlAnnotation}})
        if (reader.Has(key) && !reader.String(key, out->emplace()))
            return false;
    return true;
}

using PayloadParser = bool (*)(const json& value, ScenarioEvent& event, std::string& reason);

// Ties a line's event key to the kind it sets and the function that reads its payload. A parser
// returns false with `reason` set, and need not set `kind`, since ParseLine does.
struct PayloadKind
{
    const char* key;
    ScenarioEventKind kind;
    PayloadParser parse;
};

// In the order of ScenarioEventKind.
const PayloadKind kPayloadKinds[] = {
    {"touch", ScenarioEventKind::kTouch, ParseTouch},
    {"accelerometer", ScenarioEventKind::kAccelerometer, ParseAccelerometer},
    {"gyroscope", ScenarioEventKind::kGyroscope, ParseGyroscope},
    {"location", ScenarioEventKind::kLocation, ParseLocation},
    {"heading", ScenarioEventKind::kHeading, ParseHeading},
    {"language", ScenarioEventKind::kLanguage, ParseLanguage},
    {"keyboard", ScenarioEventKind::kKeyboard, ParseKeyboard},
    {"lifecycle", ScenarioEventKind::kLifecycle, ParseLifecycle},
    {"orientation", ScenarioEventKind::kOrientation, ParseOrientation},
    {"alert", ScenarioEventKind::kAlert, ParseAlert},
    {"webPage", ScenarioEventKind::kWebPage, ParseWebPage},
    {"screenshot", ScenarioEventKind::kScreenshot, ParseScreenshot},
    {"quit", ScenarioEventKind::kQuit, ParseQuit},
    {"microphone", ScenarioEventKind::kMicrophone, ParseMicrophone},
    {"screen", ScenarioEventKind::kScreen, ParseScreen},
    {"gameCenter", ScenarioEventKind::kGameCenter, ParseGameCenter},
    {"advert", ScenarioEventKind::kAdvert, ParseAdvert},
    {"remoteRegistration", ScenarioEventKind::kRemoteRegistration, ParseRemoteRegistration},
    {"remoteNotification", ScenarioEventKind::kRemoteNotification, ParseRemoteNotification},
    {"openURL", ScenarioEventKind::kOpenURL, ParseOpenURL},
};
// A new ScenarioEventKind without a row here fails to compile. Only the numbers of rows and kinds
// are compared, so each row's key, kind and parser must still be matched by hand.
static_assert(std::size(kPayloadKinds) == static_cast<size_t>(ScenarioEventKind::kCount),
              "every event kind needs its scenario key");

// Key comparison is exact, including case. The pointer goes into the constant table, so it stays
// valid; null means the key names no event.
const PayloadKind* FindPayloadKind(const std::string& key)
{
    for (const PayloadKind& kind : kPayloadKinds)
    {
        if (key == kind.key)
            return &kind;
    }
    return nullptr;
}

std::string PayloadKeyList()
{
    std::string keys;
    for (const PayloadKind& kind : kPayloadKinds)
        keys += (keys.empty() ? "" : ", ") + std::string(kind.key);
    return keys;
}

// Fills `frame` or `time` and sets `stampedByTime` to match, which is what ScenarioFeed uses to
// pick a queue.
bool ParseStamp(const json& object, ScenarioEvent& event, std::string& reason)
{
    const bool hasFrame = object.contains("frame");
    const bool hasTime = object.contains("time");
    // Equal flags mean both stamps or neither; the message then tells the two apart.
    if (hasFrame == hasTime)
    {
        reason = hasFrame ? "has both a \"frame\" and a \"time\" stamp" : "needs a \"frame\" or a \"time\" stamp";
        return false;
    }
    if (hasFrame)
    {
        const json& frame = object["frame"];
        // Frame numbers are kept in 64 bits, so FieldReader's int limit does not apply. Frame 0 is
        // valid, 12.0 is not a whole number to the library.
        if (!frame.is_number_integer() || frame.get<int64_t>() < 0)
        {
            reason = "\"frame\" must be a whole number of 0 or more";
            return false;
        }
        event.frame = frame.get<int64_t>();
        return true;
    }
    const json& time = object["time"];
    // Whole numbers are fine here: "time": 2 is read as 2.0. The negated comparison would also
    // refuse a NaN, which `< 0.0` would let pass.
    if (!time.is_number() || !(time.get<double>() >= 0.0))
    {
        reason = "\"time\" must be a number of seconds, 0 or more";
        return false;
    }
    event.stampedByTime = true;
    event.time = time.get<double>();
    return true;
}

std::string DescribeSyntaxError(const json::parse_error& error)
{
    // The library's text starts with its own id and "line 1, column N", which here is the column.
    std::string text = error.what();
    // Cuts after the first ": ", which ends the library's position prefix, so the column is not
    // told twice. If the text has no such mark it is kept whole.
    const size_t detail = text.find(": ");
    text = detail == std::string::npos ? text : text.substr(detail + 2);
    return "not valid JSON at column " + std::to_string(error.byte) + ": " + text;
}

// Other errors of the reader (a number too large for a double) have only the library's id before
// their text.
std::string DescribeReadError(const json::exception& error)
{
    // The id is in square brackets, so the text is taken from after the first "] ".
    std::string text = error.what();
    const size_t tag = text.find("] ");
    return "not valid JSON: " + (tag == std::string::npos ? text : text.substr(tag + 2));
}

// Counts '\r' as blank because std::getline leaves it at the end of each line of a file with CRLF
// endings. An empty string is blank too.
bool IsBlank(const std::string& line)
{
    return line.find_first_not_of(" \t\r") == std::string::npos;
}
}

// Works on one line without touching the parser's lists. On false, `event` may be partly filled
// and should be discarded, as Parse does; `reason` is meaningful only then.
bool ScenarioParser::ParseLine(const std::string& line, int lineNumber, ScenarioEvent& event, std::string& reason)
{
    json object;
    try
    {
        object = json::parse(line);
    }
    catch (const json::parse_error& error)
    {
        reason = DescribeSyntaxError(error);
        return false;
    }
    catch (const json::exception& error)
    {
        reason = DescribeReadError(error);
        return false;
    }
    if (!object.is_object())
    {
        reason = "an event must be a JSON object";
        return false;
    }
    // Starts from the defaults even if the caller reuses an event, since the readers leave absent
    // members untouched. A line that is not a JSON object returns before this and leaves `event`
    // as it was.
    event = ScenarioEvent();
    event.line = lineNumber;
    if (!ParseStamp(object, event, reason))
        return false;

    const PayloadKind* payload = nullptr;
    std::string payloadKey;
    // Whatever is not a stamp must be the event, and there must be exactly one. Items come in the
    // library's sorted key order, so a line with "touch" and "alert" is reported as "alert" and
    // "touch".
    for (const auto& item : object.items())
    {
        if (item.key() == "frame" || item.key() == "time")
            continue;
        const PayloadKind* kind = FindPayloadKind(item.key());
        if (!kind)
        {
            reason = "unknown key \"" + item.key() + "\" (events are " + PayloadKeyList() + ")";
            return false;
        }
        if (payload)
        {
            reason = "has two events, \"" + payloadKey + "\" and \"" + item.key() + "\"; write one per line";
            return false;
        }
        payload = kind;
        payloadKey = item.key();
    }
    if (!payload)
    {
        reason = "has no event (events are " + PayloadKeyList() + ")";
        return false;
    }
    event.kind = payload->kind;
    return payload->parse(object[payloadKey], event, reason);
}

// Starts afresh on each call, dropping the events and errors of an earlier one. Empty or entirely
// blank text is a success with no events.
bool ScenarioParser::Parse(const std::string& text)
{
    m_Events.clear();
    m_Errors.clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        if (IsBlank(line))
            continue;
        // Declared inside the loop because both are moved from below, and each line needs an empty
        // reason.
        ScenarioEvent event;
        std::string reason;
        if (ParseLine(line, number, event, reason))
            m_Events.push_back(std::move(event));
        else
            m_Errors.push_back({number, std::move(reason)});
    }
    return m_Errors.empty();
}

bool ScenarioParser::ParseFile(const std::string& path)
{
    std::string text;
    std::string error;
    if (!HostFiles::ReadTextFile(path, text, error))
    {
        // Parse is not reached on this path, so the results of an earlier call must be cleared
        // here.
        m_Events.clear();
        m_Errors.assign(1, {0, error});
        return false;
    }
    return Parse(text);
}

// Each error ends with a newline, and an empty list gives an empty string.
std::string ScenarioParser::Format(const std::vector<ScenarioError>& list, const std::string& source)
{
    std::string text;
    for (const ScenarioError& error : list)
        text += (error.line > 0 ? source + ":" + std::to_string(error.line) + ": " : std::string()) + error.reason + "\n";
    return text;
}
