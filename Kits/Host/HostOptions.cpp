/*
 * Turns the command line into a filled HostOptions, or into a sentence saying what is wrong with
 * it. Parse walks the arguments once from left to right and stops at the first fault, so the
 * reported error is the earliest one. Numbers go through ParseCount and picture requests through
 * ParseScreenshot, while OptionKey supplies the spelling by which a repeat is noticed. Only the
 * form of the arguments is judged here: no path is opened or checked for existence.
 */
#include "Kits/Host/HostOptions.h"

#include <charconv>
#include <strings.h>

#include <set>

namespace
{
// Accepts a whole decimal number within minimum and maximum, both included, and leaves `out` alone
// on failure, so a default such as -1 survives. from_chars skips no blanks and takes no plus sign,
// so " 5" and "+5" fail; "12x" fails because reading stops before the end; a number too large for
// 64 bits fails through result.ec. Leading zeros are fine: "007" gives 7.
bool ParseCount(const std::string& text, int64_t minimum, int64_t& out, int64_t maximum = HostOptions::kLastFrame)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value < minimum ||
        value > maximum)
        return false;
    out = value;
    return true;
}

// The engine's flags, written with their dash in any letter case.
bool IsEngineFlag(const std::string& argument)
{
    return strcasecmp(argument.c_str(), "-batchmode") == 0 || strcasecmp(argument.c_str(), "-automated") == 0;
}

bool ParseScreenshot(const std::string& text, ScreenshotRequest& request)
{
    // The first colon splits the text, so the file name may hold more of them: "3:a:b.png" is
    // frame 3 and file "a:b.png". "3:" is refused for want of a file name.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        return false;
    // The word must match whole and in lower case; "Launch:x.png" goes on to ParseCount and fails
    // there. For a launch request `frame` stays 0, which is also a valid frame number, so `launch`
    // has to be tested first.
    request.launch = text.compare(0, colon, "launch") == 0;
    if (!request.launch && !ParseCount(text.substr(0, colon), 0, request.frame))
        return false;
    request.path = text.substr(colon + 1);
    return true;
}

// The name a repeat is recognised by: the engine's flags in any letter case are one flag.
std::string OptionKey(const std::string& argument)
{
    // "-BatchMode" and "-batchmode" both give "-batchmode", so the second counts as a repeat.
    // Other options come back unchanged, since their letter case matters.
    std::string key = argument;
    if (IsEngineFlag(argument))
        for (char& c : key)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return key;
}
}

// The ranges written here repeat the limits Parse hands to ParseCount, and its error texts repeat
// them again, so a changed limit has to be changed in all three. As an example of the timing rule
// at the end: a target of 25 gives 60 / 25 = 2.4, so N is 2, and headless frame 32 comes (32 - 2)
// * 2 / 60 = 1 second after the start.
const char* HostOptions::Usage()
{
    return "usage: orvun-player [--data DIR] [--home DIR] [--scenario FILE] [--device FILE] [--window]\n"
           "                    [--game-center FILE] [--frames N] [--screenshot FRAME:FILE|launch:FILE]... [--audio-out FILE]\n"
           "                    [--verbose] [--seed N] [--job-workers N] [--stats-url URL --stats-salt TEXT] [-batchmode]\n"
           "                    [-automated] BUNDLE\n"
           "       orvun-player --help\n"
           "  BUNDLE                  the bundle folder, holding Info.json and the Data folder\n"
           "  --data DIR              the Data folder to run instead of the bundle's own\n"
           "  --home DIR              the sandbox folder (default: a folder per bundle identifier under\n"
           "                          $XDG_DATA_HOME, or ~/.local/share)\n"
           "  --scenario FILE         JSON Lines of input events, each stamped with a frame or a time\n"
           "  --device FILE           JSON overriding the device profile (model, screen, languages, ...)\n"
           "  --game-center FILE      JSON of the Game Center players, achievements and leaderboards (none\n"
           "                          without it); the sandbox keeps it with the reports, and a later\n"
           "                          run with the same home reads the kept one\n"
           "  --window                show the frames in a window and run in real time (headless otherwise,\n"
           "                          on a virtual clock that gives every run the same times)\n"
           "  --frames N              end the run after frame N (1 to 2147483647)\n"
           "  --screenshot FRAME:FILE write the picture of frame FRAME as a PNG file; may be repeated;\n"
           "                          launch:FILE writes the launch screen as it shows before the\n"
           "                          engine starts (the launch image and activity indicator)\n"
           "  --audio-out FILE        write the sound mix as a 16-bit stereo WAV file (headless: by the\n"
           "                          frame, the same bytes on every run)\n"
           "  --seed N                seed the scripts' random generator with N (0 to 4294967295) before\n"
           "                          the first level, instead of the calendar time, so a run draws the\n"
           "                          same numbers every time\n"
           "  --job-workers N         run the engine's jobs on N worker threads (0 to 128; 0: all on the\n"
           "                          main thread); without it $ORVUN_JOB_WORKERS, else one fewer than\n"
           "                          the processors the player may run on (its affinity mask and CPU quota)\n"
           "  --stats-url URL         send the one-time hardware report there (none without it)\n"
           "  --stats-salt TEXT       the salt of the report's hash, shared with the statistics service\n"
           "  --verbose               also print the graphics driver's names and extension list, and\n"
           "                          the touches that hit nothing\n"
           "  --help                  print this text and end\n"
           "Every option but --screenshot is given once at most.\n"
           "The frame rate: the display link fires on every Nth refresh of a 60 Hz display, N (the frame\n"
           "interval) being the integer part of 60 / the target frame rate (Application.targetFrameRate,\n"
           "1 to 60; 0, the default, gives 30 frames a second at the start and 60 when a script sets it).\n"
           "Frame numbers, here and in a scenario's \"frame\", are Time.frameCount's: the engine runs\n"
           "frames 1 and 2 as it starts and the display link's first tick is frame 3 (what is due before\n"
           "it happens then). Headless, frame F comes (F - 2) * N / 60 seconds after the start, on the\n"
           "clock of a scenario's \"time\"; Time.time is 0.02 s ahead of it (frame 2 is a nominal step).\n";
}

// Starts from default values, so nothing from an earlier call remains. After a false result the
// fields hold whatever was read before the fault and should not be used.
bool HostOptions::Parse(int argc, const char* const* argv, std::string& error)
{
    *this = HostOptions();
    bool hasBundle = false;
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // Succeeds even without a bundle folder, so a caller must test `help` before using
        // bundlePath. A fault earlier on the line still wins, and in "--data --help" the word is
        // taken as the value of --data and never gets here.
        if (argument == "--help")
        {
            help = true;
            return true;
        }
        const bool takesValue = argument == "--data" || argument == "--home" || argument == "--scenario" || argument == "--device" ||
                                argument == "--game-center" || argument == "--frames" || argument == "--screenshot" || argument == "--audio-out" ||
                                argument == "--seed" || argument == "--job-workers" || argument == "--stats-url" || argument == "--stats-salt";
        const bool isOption = takesValue || argument == "--window" || argument == "--verbose" || IsEngineFlag(argument);
        // insert reports false in `second` when the key was already present. --screenshot is
        // tested first and so never enters the set, which is what lets it repeat. This check
        // precedes the one for a value, so "--data a --data" is reported as a repeat.
        if (isOption && argument != "--screenshot" && !given.insert(OptionKey(argument)).second)
        {
            error = argument + " is given twice; give it once";
            return false;
        }
        // The bounds test must come first, as it keeps argv[i + 1] from being read past the last
        // argument. An empty value is refused too, because an empty string in these fields means
        // the option was not given.
        if (takesValue && (i + 1 >= argc || argv[i + 1][0] == '\0'))
        {
            error = argument + " needs a value";
            return false;
        }
        // Advancing i here consumes the value, so the loop does not read it again as an option or
        // a bundle. A value may begin with a dash: "--home -x" sets home to "-x".
        const std::string value = takesValue ? argv[++i] : std::string();
        if (argument == "--data")
            dataPath = value;
        else if (argument == "--home")
            home = value;
        else if (argument == "--scenario")
            scenarioPath = value;
        else if (argument == "--device")
            devicePath = value;
        else if (argument == "--game-center")
            gameCenterPath = value;
        else if (argument == "--window")
            window = true;
        else if (argument == "--verbose")
            verbose = true;
        else if (argument == "--audio-out")
            audioOutPath = value;
        else if (argument == "--stats-url")
            statsUrl = value;
        else if (argument == "--stats-salt")
            statsSalt = value;
        else if (argument == "--frames")
        {
            if (!ParseCount(value, 1, frames))
            {
                error = "--frames needs a whole number from 1 to 2147483647, not \"" + value + "\"";
                return false;
            }
        }
        else if (argument == "--seed")
        {
            // The minimum of 0 keeps a given seed apart from -1, the mark for no seed; the top
            // value needs the 64-bit field.
            if (!ParseCount(value, 0, seed, 4294967295))
            {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + value + "\"";
                return false;
            }
        }
        else if (argument == "--job-workers")
        {
            // 0 is a real choice here, unlike in `frames`, where it means no limit and is refused
            // as input.
            if (!ParseCount(value, 0, jobWorkers, 128))
            {
                error = "--job-workers needs a whole number from 0 to 128, not \"" + value + "\"";
                return false;
            }
        }
        else if (argument == "--screenshot")
        {
            ScreenshotRequest request;
            if (!ParseScreenshot(value, request))
            {
                error = "--screenshot needs FRAME:FILE with a frame number from 0 to 2147483647, or launch:FILE, not \"" +
                        value + "\"";
                return false;
            }
            // Requests keep their command line order, and two for the same frame are both kept.
            screenshots.push_back(request);
        }
        else if (IsEngineFlag(argument))
            engineArguments.push_back(argument);
        else if (argument.empty() || argument[0] == '-')
        {
            // The engine's flags were matched above, so any other argument with a leading dash
            // ends here, a lone "-" included. A bundle folder whose name starts with a dash can be
            // given as "./-name".
            error = argument.empty() ? "an empty argument is no bundle folder" : "unknown option " + argument;
            return false;
        }
        else if (hasBundle)
        {
            error = "one bundle folder only: \"" + bundlePath + "\" and \"" + argument + "\"";
            return false;
        }
        else
        {
            bundlePath = argument;
            hasBundle = true;
        }
    }
    if (!hasBundle)
    {
        error = "no bundle folder given";
        return false;
    }
    return true;
}
