#pragma once
// Whole player runs for the tests. Each run needs a fresh process (the script runtime starts once
// per process), so a test runs itself again as a child that drives an OrvunPlayer frame by frame
// with real assertions, while the parent checks the child's exit status and output.
//
// The bundle the runs play is written once by the parent: Info.json, a "mainData" with the five
// managers the engine reads before graphics and the script manager, an empty level "level1", and
// the engine assembly.

#include <string>
#include <vector>

class PlayerSettings;
class QualitySettings;

// Changes the stored settings of a bundle before they are written.
typedef void (*TestSettingsAdjustment)(PlayerSettings& player, QualitySettings& quality);
// A bundle like the one of the runs at the path, its settings changed by adjust (when given).
void WriteTestBundle(const std::string& bundlePath, TestSettingsAdjustment adjust);

// The bundle of the runs (read-only; each run has its own home).
std::string GetTestBundlePath();
std::string GetTestBundleIdentifier();

bool IsTestChild();
// Runs the current test again in a child with the environment assignments ("NAME=value ..."),
// under the wrapper command when one is given (e.g. "xvfb-run -a"); its standard output and error
// go to outputPath. The child's exit status.
int RunThisTestInChild(const std::string& environment, const std::string& outputPath,
                       const std::string& wrapper = "");
// The player program itself, its standard output and error into one file, or each into its own
// (errorPath given), or its standard output through a pipe (throughPipe).
int RunPlayerProgram(const std::vector<std::string>& arguments, const std::string& outputPath,
                     const std::string& errorPath = "", bool throughPipe = false);
// The player program run from the folder (a scenario's screenshots are written there), its standard
// output and error into one file.
int RunPlayerProgramIn(const std::string& folder, const std::vector<std::string>& arguments,
                       const std::string& outputPath);
// A copy of the scenario without its screenshots, for a run that takes its own: those the scenario
// asks for after the run's last frame would fail it.
std::string ScenarioWithoutScreenshots(const std::string& scenarioPath);
// The player program started beside the test, its standard output and error into the file: its
// process ID (-1 when it could not start). WaitForPlayerProgram gives its exit status (-1 when a
// signal ended it).
int StartPlayerProgram(const std::vector<std::string>& arguments, const std::string& outputPath);
int WaitForPlayerProgram(int processID);

// folder/<prefix><frame>.png: where AddScreenshots has the player write the frame's screenshot.
std::string ScreenshotPath(const std::string& folder, const std::string& prefix, int frame);
// Adds the player's "--screenshot" arguments for the frames, each to its ScreenshotPath.
void AddScreenshots(std::vector<std::string>& arguments, const std::string& folder, const std::string& prefix,
                    const std::vector<int>& frames);

std::string ReadTextFile(const std::string& path);
// The text's lines, without their newlines.
std::vector<std::string> TextLines(const std::string& text);
// The lines of a run's output that start with the prefix ("physics:"), each with its newline.
std::string LinesStartingWith(const std::string& output, const std::string& prefix);
// Those of each prefix in turn: all of the first's, then all of the second's, and so on.
std::string LinesStartingWith(const std::string& output, const std::vector<std::string>& prefixes);
// What follows the marker ("probe: ") on each line of a run's output holding it, in order.
std::vector<std::string> TextAfterMarker(const std::string& output, const std::string& marker);
// The rest of each line of a run's output that begins with the prefix ("Clock: frame "), in order.
std::vector<std::string> TextAfterPrefix(const std::string& output, const std::string& prefix);
// The log entries of a player's output, in order. Each entry ends with its "(Filename: ... Line:
// N)" line; a one-line message is the line before the entry's blank one, and an entry with a
// stack (an exception's) is given by its last stack line.
std::vector<std::string> LogEntryMessages(const std::string& output);
// A fresh temporary folder, deleted by the parent at the end of the test binary.
std::string MakeTemporaryFolder();

// The folder the parent made for the current test, as the child sees it.
std::string GetChildFolder();
// The player's command line for a run of the bundle (by default the test bundle) with the home in
// the folder.
std::vector<std::string> PlayerArguments(const std::string& folder, const std::vector<std::string>& extra,
                                         const std::string& bundlePath = "");
