#pragma once
// One input event of a run: read from a scenario line or made from the window's mouse and
// keyboard. Only the reading of `kind` is meaningful; the others keep their defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class ScenarioEventKind
{
    kTouch,
    kAccelerometer,
    kGyroscope,
    kLocation,
    kHeading,
    kLanguage,
    kKeyboard,
    kLifecycle,
    kOrientation,
    kAlert,
    kWebPage,
    kScreenshot,
    kQuit,
    kMicrophone,
    kScreen,
    // The Game Center view shown is closed, as by its Done button.
    kGameCenter,
    // The advert's action the user is in (a touched banner's, a shown interstitial) ends.
    kAdvert,
    // The answer to the application's registration for remote notifications: a token or an error.
    kRemoteRegistration,
    // A remote notification's payload arrives.
    kRemoteNotification,
    // Another application asks this one to open a URL.
    kOpenURL,
    kCount
};

// The platform's touch-phase values.
enum class TouchPhase
{
    kBegan = 0,
    kMoved = 1,
    kStationary = 2,
    kEnded = 3,
    kCancelled = 4,
};

enum class LifecycleEvent
{
    kResignActive,
    kBecomeActive,
    kEnterBackground,
    kEnterForeground,
    kMemoryWarning,
    kTerminate,
};

enum class KeyboardAction
{
    kNone,
    kDone,
    kCancel,
};

enum class WebPageEvent
{
    kLoaded,
    kFailed,
    kClosed,
};

struct HostVector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct HostQuaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

struct TouchReading
{
    TouchPhase phase = TouchPhase::kBegan;
    // Identifies the finger across its events (the platform's touch object), not a slot.
    int finger = 0;
    // In the rendering view's points, origin at the top left, as the platform reports them.
    float x = 0.0f;
    float y = 0.0f;
    int tapCount = 1;
};

struct MotionReading
{
    HostVector3 rotationRate;
    HostVector3 gravity;
    HostVector3 userAcceleration;
    HostQuaternion attitude;
};

struct LocationReading
{
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    double horizontalAccuracy = 0.0;
    double verticalAccuracy = 0.0;
    // Seconds since 1970.
    double timestamp = 0.0;
    // The platform could not find the position (the reason is the event's text).
    bool failed = false;
};

struct HeadingReading
{
    double magneticHeading = 0.0;
    double trueHeading = 0.0;
    HostVector3 raw;
    double timestamp = 0.0;
};

// A second screen connecting (its size in pixels and its scale), or the last connected one going.
struct ScreenChange
{
    bool disconnect = false;
    int width = 0;
    int height = 0;
    float scale = 1.0f;
};

struct ScenarioEvent
{
    ScenarioEventKind kind = ScenarioEventKind::kQuit;
    // Due at the first frame whose number is at least `frame`, or whose time is at least `time`.
    bool stampedByTime = false;
    int64_t frame = 0;
    double time = 0.0;
    // Scenario line the event came from; 0 for events made by the host itself.
    int line = 0;

    TouchReading touch;
    HostVector3 acceleration;
    MotionReading motion;
    LocationReading location;
    HeadingReading heading;
    LifecycleEvent lifecycle = LifecycleEvent::kBecomeActive;
    KeyboardAction keyboardAction = KeyboardAction::kNone;
    WebPageEvent webPage = WebPageEvent::kLoaded;
    // Device orientation code: 1 portrait, 2 upside down, 3 and 4 the landscapes, 5 face up, 6 face down.
    int orientation = 0;
    int alertButton = 0;
    ScreenChange screen;
    // The language code, the location failure, the typed keyboard text, the web page's body or
    // load error, the screenshot's file, the microphone's name, a registration's error, a remote
    // notification's payload (its JSON text) or the URL to open.
    std::string text;
    // The application that asks to open the URL and its annotation, each only when the line gives it.
    std::optional<std::string> urlSource;
    std::optional<std::string> urlAnnotation;
    // A registration's device token; `registrationFailed` when the answer is the error in `text`.
    std::vector<uint8_t> bytes;
    bool registrationFailed = false;
    // The WAV file a microphone records from.
    std::string file;
    // The address of a loaded web page; empty for the view's opening address.
    std::string webPageUrl;
    // A keyboard event's input-method composition text, when `composes`; empty ends the composition.
    std::string composition;
    bool composes = false;
    // The letters a keyboard event moves the caret first, towards the text's end when positive;
    // a move past either end stops there (kCaretToEnd takes it all the way).
    int caretMove = 0;
    // The characters a keyboard event then erases before the caret, as the keyboard's erase key
    // does, and after it, as a forward delete does, before its text is typed at the caret.
    int erase = 0;
    int eraseAfter = 0;
};

constexpr int kCaretToEnd = 1 << 30;
