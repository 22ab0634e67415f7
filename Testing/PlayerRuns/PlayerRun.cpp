/*
 * Prepares one game bundle for the whole test binary, runs the player or the current test in
 * separate processes, and picks apart the text they print. The environment fills s_BundlePath
 * before the tests run: the parent writes the bundle into a temporary folder, and a child takes
 * the path from its environment variables. Most runs build a shell command that sends output to a
 * file, which callers then read back and filter by line. Temporary folders belong to one static
 * list, so their paths stay usable until the environment's tear-down or the process's exit.
 */
#include "Testing/PlayerRuns/PlayerRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Rendering/GraphicsSettings.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Testing/TempFolder.h"

#include <nlohmann/json.hpp>

namespace
{
constexpr const char* kBundleIdentifier = "com.orvun.shelltest";
std::string s_BundlePath;
// Static, so that they go at exit too when the environment's tear-down is never reached.
std::vector<std::unique_ptr<TempFolder>> s_TemporaryFolders;

// The player fixture's object model, used once outside a test to write the main data file.
class MainDataWriter : public PlayerTest
{
public:
    // Needed only so that the class can be instantiated; Write is called directly and no test body
    // runs.
    void TestBody() override {}

    // GoogleTest doesn't drive this object, so the fixture's SetUp and TearDown are called by
    // hand. The destination folder must exist and hold neither file yet, since copy_file refuses
    // to overwrite.
    void Write(const std::string& destination, TestSettingsAdjustment adjust)
    {
        SetUp();
        const std::string path = PathOf("mainData");
        // The script manager names the assemblies the engine loads.
        MonoManager* scripts = MakeInFile<MonoManager>(path, 6);
        scripts->SetAssemblyNames({"OrvunEngine.dll"});
        QualitySettings* quality = MakeInFile<QualitySettings>(path, 5);
        quality->ResetDefaults();
        PlayerSettings* player = MakeInFile<PlayerSettings>(path, 1);
        // Runs after ResetDefaults and before the write, so the changes win over the defaults and
        // reach the file.
        if (adjust)
            adjust(*player, *quality);
        // Listed by identifier, 1 to 6, though they are created in another order.
        const std::vector<Object*> managers = {player, MakeInFile<InputManager>(path, 2),
                                               MakeInFile<BuildSettings>(path, 3),
                                               MakeInFile<GraphicsSettings>(path, 4), quality,
                                               scripts};
        ASSERT_TRUE(WriteToDisk(path, managers));
        std::filesystem::copy_file(path, destination + "/mainData");
        // A level of its own for loads while the game runs; it holds nothing.
        const std::string level = PathOf("level1");
        ASSERT_TRUE(WriteToDisk(level, {}));
        std::filesystem::copy_file(level, destination + "/level1");
        TearDown();
    }
};

class BundleEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The main data holds the graphics settings, a class of a module above the player.
        AnnounceRenderingClasses();
        if (IsTestChild())
        {
            const char* bundle = getenv("ORVUN_TEST_BUNDLE");
            // Stops here when the variable is unset: a std::string must not be built from a null
            // pointer.
            ASSERT_NE(nullptr, bundle);
            s_BundlePath = bundle;
            return;
        }
        s_BundlePath = MakeTemporaryFolder() + "/Game.app";
        WriteTestBundle(s_BundlePath, nullptr);
    }

    void TearDown() override
    {
        if (IsTestChild())
            return;
        s_TemporaryFolders.clear();
    }
};

// Registered during static initialisation, before the tests are run. GoogleTest takes ownership of
// the environment and deletes it.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new BundleEnvironment);

int StatusOf(int result)
{
    // Decodes a wait status, as system and waitpid give it. On Linux an exit code of 3 arrives as
    // 768 (3 << 8) and comes back as 3; death by a signal, or a -1 from system itself, gives -1.
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}
}  // namespace

void WriteTestBundle(const std::string& bundlePath, TestSettingsAdjustment adjust)
{
    // Comes first, because neither the stream nor copy_file creates missing folders.
    std::filesystem::create_directories(bundlePath + "/Data/Managed");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(bundlePath + "/Info.json") << "{\"CFBundleIdentifier\":\"" << kBundleIdentifier << "\"}";
    std::filesystem::copy_file(std::string(ORVUN_MANAGED_DIR) + "/OrvunEngine.dll",
                               bundlePath + "/Data/Managed/OrvunEngine.dll");
    MainDataWriter().Write(bundlePath + "/Data", adjust);
}

std::string GetTestBundlePath()
{
    return s_BundlePath;
}

std::string GetTestBundleIdentifier()
{
    return kBundleIdentifier;
}

bool IsTestChild()
{
    const char* child = getenv("ORVUN_TEST_CHILD");
    return child && std::string(child) == "1";
}

// Must be called from within a running test, since the filter is built from the current test's
// suite and name.
int RunThisTestInChild(const std::string& environment, const std::string& outputPath, const std::string& wrapper)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    // Resolved here, in this process: within the shell command the same link would name another
    // program.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    // The wrapper comes first so that env and the test binary both run under it. The environment
    // text is left unquoted so the shell splits it into separate assignments, so values with
    // spaces need their own quotes, as PlayerRunTest gives its folder.
    const std::string command = wrapper + (wrapper.empty() ? "" : " ") + "env ORVUN_TEST_CHILD=1 ORVUN_TEST_BUNDLE='" +
                                s_BundlePath + "' " + environment + " '" + self + "' --gtest_filter='" + filter + "' --gtest_brief=1 > '" + outputPath +
                                "' 2>&1";
    return StatusOf(std::system(command.c_str()));
}

namespace
{
// Single quotes keep spaces and dollar signs literal, so an argument must not contain a single
// quote itself.
std::string PlayerCommand(const std::vector<std::string>& arguments)
{
    std::string command = std::string("'") + ORVUN_PLAYER + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    return command;
}
}  // namespace

int RunPlayerProgram(const std::vector<std::string>& arguments, const std::string& outputPath,
                     const std::string& errorPath, bool throughPipe)
{
    std::string command = PlayerCommand(arguments);
    const std::string errors = errorPath.empty() ? " 2>&1" : " 2> '" + errorPath + "'";
    // Redirections apply from left to right, so " 2>&1" follows the file redirection. In the piped
    // form it stands before the bar and sends errors into the pipe as well. The shell then reports
    // the status of cat, not the player's.
    command += throughPipe ? errors + " | cat > '" + outputPath + "'" : " > '" + outputPath + "'" + errors;
    return StatusOf(std::system(command.c_str()));
}

int RunPlayerProgramIn(const std::string& folder, const std::vector<std::string>& arguments,
                       const std::string& outputPath)
{
    // A relative outputPath is resolved after the cd, so it lands in the folder. If the cd fails,
    // the player isn't started and the status is non-zero.
    const std::string command = "cd '" + folder + "' && " + PlayerCommand(arguments) + " > '" + outputPath + "' 2>&1";
    return StatusOf(std::system(command.c_str()));
}

std::string ScenarioWithoutScreenshots(const std::string& scenarioPath)
{
    const std::string path = MakeTemporaryFolder() + "/scenario.jsonl";
    std::ofstream out(path);
    // Kept lines are copied as they were, not written anew from the parsed JSON. Empty lines skip
    // the parser, which would throw on them.
    for (const std::string& line : TextLines(ReadTextFile(scenarioPath)))
        if (line.empty() || !nlohmann::json::parse(line).contains("screenshot"))
            out << line << "\n";
    return path;
}

int StartPlayerProgram(const std::vector<std::string>& arguments, const std::string& outputPath)
{
    // The pointers borrow from arguments, which outlives their use here. execv needs the program
    // name first and a null pointer last.
    std::vector<char*> argv{const_cast<char*>(ORVUN_PLAYER)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        // Standard error is duplicated after standard output has been reopened, so both reach the
        // file.
        if (!freopen(outputPath.c_str(), "w", stdout) || dup2(1, 2) < 0)
            _exit(127);
        execv(ORVUN_PLAYER, argv.data());
        // Reached only when execv fails. _exit skips static destructors, which in this forked copy
        // would delete the parent's temporary folders.
        _exit(127);
    }
    return child;
}

int WaitForPlayerProgram(int processID)
{
    int status = 0;
    // Blocks until the process ends and reaps it, so a second wait for the same ID gives -1.
    if (waitpid(processID, &status, 0) != processID)
        return -1;
    return StatusOf(status);
}

std::string ScreenshotPath(const std::string& folder, const std::string& prefix, int frame)
{
    return folder + "/" + prefix + std::to_string(frame) + ".png";
}

void AddScreenshots(std::vector<std::string>& arguments, const std::string& folder, const std::string& prefix,
                    const std::vector<int>& frames)
{
    // Frame 12 with folder "out" and prefix "f" adds "--screenshot" and "12:out/f12.png".
    for (int frame : frames)
        arguments.insert(arguments.end(),
                         {"--screenshot", std::to_string(frame) + ":" + ScreenshotPath(folder, prefix, frame)});
}

// A file that can't be opened reads as an empty string.
std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string LinesStartingWith(const std::string& output, const std::string& prefix)
{
    std::istringstream lines(output);
    std::string line, kept;
    // Searching backwards from position 0 can match only at the line's start, so this is a prefix
    // test.
    while (std::getline(lines, line))
        if (line.rfind(prefix, 0) == 0)
            kept += line + "\n";
    return kept;
}

// A line that matches two of the prefixes appears twice.
std::string LinesStartingWith(const std::string& output, const std::vector<std::string>& prefixes)
{
    std::string kept;
    for (const std::string& prefix : prefixes)
        kept += LinesStartingWith(output, prefix);
    return kept;
}

std::vector<std::string> TextAfterMarker(const std::string& output, const std::string& marker)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        // The first occurrence counts: with the marker "probe: ", the line "x probe: a probe: b"
        // gives "a probe: b".
        const size_t at = line.find(marker);
        if (at != std::string::npos)
            lines.push_back(line.substr(at + marker.size()));
    }
    return lines;
}

std::vector<std::string> TextAfterPrefix(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

// "a\n\nb\n" gives "a", "" and "b": inner empty lines stay, and the final newline adds none.
std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> LogEntryMessages(const std::string& output)
{
    const std::vector<std::string> lines = TextLines(output);
    std::vector<std::string> messages;
    // Starts at 2 because an entry's closing line is read together with the two lines before it.
    for (size_t i = 2; i < lines.size(); ++i)
    {
        if (lines[i].rfind("(Filename: ", 0) != 0 && lines[i].rfind("(Error: ", 0) != 0)
            continue;
        // The message and its stack are written with a space after them.
        const std::string& before = lines[i - 1];
        // For "Hello", " ", "(Filename: ..." the line before is a lone space, so "Hello" is taken.
        // For "at Run () ", "(Filename: ..." that line itself is taken, less its last character.
        messages.push_back(before == " " ? lines[i - 2] : before.substr(0, before.size() - 1));
    }
    return messages;
}

std::string MakeTemporaryFolder()
{
    s_TemporaryFolders.push_back(std::make_unique<TempFolder>("shell-player"));
    return s_TemporaryFolders.back()->Path();
}

std::string GetChildFolder()
{
    const char* folder = getenv("ORVUN_TEST_FOLDER");
    return folder ? folder : "";
}

std::vector<std::string> PlayerArguments(const std::string& folder, const std::vector<std::string>& extra,
                                         const std::string& bundlePath)
{
    // The first element stands for the program name, as OrvunPlayer::Start receives it.
    // RunPlayerProgram and StartPlayerProgram add the program themselves, so their arguments leave
    // it out.
    std::vector<std::string> arguments = {"orvun-player", "--home", folder + "/home"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(bundlePath.empty() ? GetTestBundlePath() : bundlePath);
    return arguments;
}
