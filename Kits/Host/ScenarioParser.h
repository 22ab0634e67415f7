#pragma once
// Reads a scenario: JSON Lines, one event per line, each stamped with the frame ("frame", the
// number Time.frameCount gives it) or the time ("time": seconds of the frame clock from the
// start; Time.time is 0.02 s ahead) at which it happens, for example
//   {"frame":120,"screenshot":"out.png"}
//   {"time":2.5,"touch":{"phase":"began","finger":0,"x":160,"y":240}}
// The events ([] optional, positions in the view's points from the top left):
//   "touch": {"phase": began|moved|stationary|ended|cancelled, ["finger": 0], "x", "y", ["taps": 1]}
//   "accelerometer": [x, y, z]
//   "gyroscope": {["rotationRate": [x,y,z]], ["gravity"], ["userAcceleration"], ["attitude": [x,y,z,w]]}
//   "location": {"latitude", "longitude", ["altitude"], ["horizontalAccuracy"], ["verticalAccuracy"],
//                ["timestamp"]} | {"error": why the position is unknown}
//   "heading": {"magnetic", ["true"], ["raw": [x,y,z]], ["timestamp"]}
//   "language": "pt-BR"
//   "keyboard": {["text": typed text], ["action": done|cancel],
//                ["composition": the input method's text still being composed; "" ends it]}
//   "lifecycle": resignActive|becomeActive|enterBackground|enterForeground|memoryWarning|terminate
//   "orientation": portrait|portraitUpsideDown|landscapeLeft|landscapeRight|faceUp|faceDown
//   "alert": {"button": index}            (the answer to the alert or confirm box shown)
//   "webPage": {"body": page text[, "url": its address (default: the view's own)]} | {"error": load error} |
//              {"close": true}
//   "screenshot": "file.png"               (the picture of that frame)
//   "quit": true                           (the run ends after that frame)
//   "remoteRegistration": {"token": hex digits} | {"error": why}
//                                          (the answer to the registration for remote notifications)
//   "remoteNotification": {payload}        (a remote notification arrives)
//   "openURL": {"url", ["sourceApplication"], ["annotation"]}
//                                          (another application asks this one to open the URL)
//   "microphone": {"name", "file"}         (a record device reading a WAV file; every device
//                                           is there from the start, whatever its stamp)
// Blank lines are skipped. Every bad line is reported with its number and the reason; a
// scenario with any bad line is refused as a whole, so a run never plays half a script. Given the
// screen's size, a touch outside it is played but warned about with its line number.

#include <string>
#include <vector>

#include "Kits/Host/ScenarioEvent.h"

struct ScenarioError
{
    int line = 0;
    std::string reason;
};

class ScenarioParser
{
public:
    // False when any line is bad; the good lines' events are still in GetEvents().
    bool Parse(const std::string& text);
    // As Parse; a file that cannot be read is one error on line 0, naming the path.
    bool ParseFile(const std::string& path);

    // In the order of their lines.
    const std::vector<ScenarioEvent>& GetEvents() const { return m_Events; }
    const std::vector<ScenarioError>& GetErrors() const { return m_Errors; }
    // One "source:line: reason" line per error.
    std::string FormatErrors(const std::string& source) const { return Format(m_Errors, source); }

    static bool ParseLine(const std::string& line, int lineNumber, ScenarioEvent& event, std::string& reason);

private:
    static std::string Format(const std::vector<ScenarioError>& list, const std::string& source);
    std::vector<ScenarioEvent> m_Events;
    std::vector<ScenarioError> m_Errors;
};
