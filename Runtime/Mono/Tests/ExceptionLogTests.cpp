/*
 * Checks how managed exceptions and their stack traces reach the log: the message, the script file
 * and line named, and the copy passed to a registered callback. Several tests throw from the
 * Thrower script and find the expected line by searching its source for a marker, so the running
 * assembly must match that source. Two groups feed text straight to the trace parser and the trace
 * postprocessor. The last one lets an exception out of Update over several frames beside a healthy
 * script.
 */
#include <gtest/gtest.h>
#include <mono/metadata/object.h>

#include <fstream>
#include <thread>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "ScriptComponentFixture.h"
#include "ScriptingTestEnvironment.h"

namespace
{
const char* const kThrowerSource = "Runtime/Mono/Tests/Managed/Thrower.cs";

// The line of the script source that holds the marker, so the test follows edits of the script.
int SourceLineOf(const char* marker)
{
    // The source tree has to be present when the tests run. A file that cannot be opened yields no
    // lines and so ends in -1, just as an absent marker does.
    std::ifstream source(std::string(ORVUN_SOURCE_DIR) + "/" + kThrowerSource);
    std::string text;
    for (int line = 1; std::getline(source, text); ++line)
        if (text.find(marker) != std::string::npos)
            return line;
    return -1;
}

struct ScriptLogEntry
{
    std::string message;
    std::string stack;
    int type;
};
// The callback captures nothing and therefore leaves its entries in this global; SetUp empties it
// so that a test does not see those of the one before.
std::vector<ScriptLogEntry> s_ScriptLog;

class ManagedExceptionLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_ScriptLog.clear();
        SetScriptLogCallback(
            [](const std::string& message, const std::string& stack, int type) {
                s_ScriptLog.push_back({message, stack, type});
            },
            false);
    }
    void TearDown() override { SetScriptLogCallback(nullptr, false); }
};

TEST_F(ManagedExceptionLogTest, LogsAScriptExceptionWithTheScriptFileAndLine)
{
    const int line = SourceLineOf("THROW-LINE");
    // Stops here when the source or marker is missing, rather than failing later with a puzzling
    // line of -1.
    ASSERT_GT(line, 0);
    LogCapture capture;
    ScriptingInvocation invocation("ScriptingTests", "Thrower", "ThrowFromScript");
    invocation.logInstanceID = 17;
    EXPECT_EQ(invocation.Invoke(), nullptr);

    ASSERT_EQ(capture.Entries().size(), 1u);
    const std::string& text = capture.Entries()[0].text;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this message.
    EXPECT_EQ(text.rfind("InvalidOperationException: thrown by a script\n", 0), 0u) << text;
    EXPECT_NE(text.find("(Filename: " + std::string(kThrowerSource) + " Line: " + std::to_string(line) + ")"),
              std::string::npos)
        << text;
    ASSERT_EQ(s_ScriptLog.size(), 1u);
    EXPECT_EQ(s_ScriptLog[0].type, kLogTypeException);
    // The same place is written in two forms: "(Filename: file Line: n)" in the log text, and "(at
    // file:n)" in the stack passed to the callback.
    EXPECT_NE(s_ScriptLog[0].stack.find("ScriptingTests.Thrower.ThrowFromScript () (at " + std::string(kThrowerSource) +
                                        ":" + std::to_string(line) + ")"),
              std::string::npos)
        << s_ScriptLog[0].stack;
}

TEST_F(ManagedExceptionLogTest, NamesTheInnermostExceptionAndKeepsTheWholeChain)
{
    LogCapture capture;
    ScriptingInvocation invocation("ScriptingTests", "Thrower", "ThrowWrapped");
    EXPECT_EQ(invocation.Invoke(), nullptr);
    ASSERT_EQ(s_ScriptLog.size(), 1u);
    // The message is that of the inner exception, while the outer ArgumentException survives in
    // the stack as a "Rethrow as" line. The location logged is likewise the original throw, not
    // the place that wrapped it.
    EXPECT_EQ(s_ScriptLog[0].message, "InvalidOperationException: thrown by a script");
    EXPECT_NE(s_ScriptLog[0].stack.find("Rethrow as ArgumentException: wrapped"), std::string::npos);
    EXPECT_EQ(capture.Count("(Filename: " + std::string(kThrowerSource) + " Line: " +
                            std::to_string(SourceLineOf("THROW-LINE")) + ")"),
              1)
        << capture.AllText();
}

TEST_F(ManagedExceptionLogTest, LocatesAnExceptionOfAScriptCallbackRunByTheEngine)
{
    MonoObject* font = NewScriptingObject(GetMonoManager().GetEngineClass("Font", false));
    ScriptingInvocation install("ScriptingTests", "Thrower", "ThrowInsideEngineCallback");
    install.Arguments().AddObject(font);
    install.Invoke();
    // The method invoked belongs to the engine and reaches the script through the callback
    // installed above. The log must still name the script line marked CALLBACK-LINE.
    ScriptingInvocation rebuild(GetScriptingManager().GetCommonClasses().invokeFontTextureRebuildCallback);
    rebuild.object = font;
    // Created after the install call, so that the counts cover the rebuild alone.
    LogCapture capture;
    ASSERT_TRUE(rebuild.Check());
    EXPECT_EQ(rebuild.Invoke(), nullptr);
    EXPECT_EQ(capture.Count("NotSupportedException: from a callback"), 1);
    EXPECT_EQ(capture.Count("(Filename: " + std::string(kThrowerSource) + " Line: " +
                            std::to_string(SourceLineOf("CALLBACK-LINE")) + ")"),
              1)
        << capture.AllText();
}

TEST(ParseStackTraceLocationTest, PrefersTheFirstFrameOfTheGameScripts)
{
    const std::string base = GetBaseFolder();
    struct Case
    {
        const char* name;
        std::string trace;
        bool result;
        std::string file;
        int line;
    };
    // In these cases the result describes the first frame with a location, not the one returned:
    // true when it lies outside the game scripts, false when it is a script's or there is none.
    // With A.cs:10 before Assets/B.cs:34 the result is true, yet file and line are those of B.cs.
    // Relative paths and paths under the base folder count as scripts, and backslashes come back
    // as slashes. A location cut off before its line number is passed over, which leaves A.cs:10.
    const Case cases[] = {
        {"no location", "Foo:Bar()\n", false, "", -1},
        {"engine frame, then a script", "E:A() (at /build/Engine/A.cs:10)\nS:B() (at Assets/B.cs:34)\n", true,
         "Assets/B.cs", 34},
        {"engine frames only", "E:A() (at /build/Engine/A.cs:10)\nE:C() (at /build/Engine/C.cs:3)\n", true,
         "/build/Engine/A.cs", 10},
        {"script first", "S:B() (at Assets\\Sub\\B.cs:7)\nE:A() (at /build/A.cs:1)\n", false, "Assets/Sub/B.cs", 7},
        {"under the base folder", "G:A() (at " + base + "/G.cs:5)\nS:B() (at Assets/B.cs:34)\n", false,
         base + "/G.cs", 5},
        {"incomplete second location", "E:A() (at /build/A.cs:10)\nS:B() (at Assets/B.cs", true, "/build/A.cs", 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string file;
        int line = -1;
        EXPECT_EQ(ParseStackTraceLocation(c.trace, line, file), c.result);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(line, c.line);
    }
}

TEST(PostprocessStackTraceTest, TurnsRuntimeFramesIntoTheEngineForm)
{
    std::string out;
    // The first frame loses its leading "at", the bracketed offset and the trailing space, and "in
    // file:21" becomes "(at file:21)". The runtime-invoke wrapper is dropped whole, so two frames
    // give one line.
    PostprocessStackTrace("  at Game.Player.Jump (System.Int32 height) [0x0000c] in /src/Game/Player.cs:21 \n"
                          "  at (wrapper runtime-invoke) object.runtime_invoke_void (object,intptr,intptr,intptr) "
                          "[0x00020] in <a1b2c3>:0 \n",
                          out);
    EXPECT_EQ(out, "Game.Player.Jump (System.Int32 height) (at /src/Game/Player.cs:21)\n");
}

// The runtime cannot be called from a thread it does not know: the answer is the empty text, never
// what the caller held before.
TEST(PostprocessStackTraceTest, OnAThreadTheRuntimeDoesNotKnowTheAnswerIsEmpty)
{
    LogCapture capture;
    std::string out = "a stale trace";
    // The thread is joined within this statement, so out may be captured by reference and read
    // below.
    std::thread([&] { PostprocessStackTrace("  at Game.Player.Jump () [0x0000c] in /src/Game/Player.cs:21 \n", out); })
        .join();
    EXPECT_EQ(out, "");
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{kThreadNotAttachedMessage});
}
}

namespace
{
class ScriptUpdateExceptionTest : public ScriptComponentTest
{
};

// The per-frame calls take a faster path than other script calls; an exception thrown there is
// still logged with the script's own location, every frame, and the other behaviours still run.
TEST_F(ScriptUpdateExceptionTest, AnUpdateThatThrowsIsLoggedWithItsLocationEachFrameAndOthersStillRun)
{
    Orvun::GameObject& throwing = MakeGameObject("Throwing");
    MonoBehaviour* thrower = AddScript(throwing, "ThrowingUpdate");
    Orvun::GameObject& watched = MakeGameObject("Watched");
    ASSERT_NE(AddScript(watched, "LifeCycle"), nullptr);
    ASSERT_NE(thrower, nullptr);
    // Drops the events of the set-up, so that the record below begins with Start.
    TakeEvents();
    LogCapture capture;
    // The third frame repeats the second's calls without walking the behaviours.
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(capture.Count("InvalidOperationException: thrown by a script"), 3) << capture.AllText();
    EXPECT_EQ(capture.Count("(Filename: " + std::string(kThrowerSource) + " Line: " +
                            std::to_string(SourceLineOf("THROW-LINE")) + ")"),
              3)
        << capture.AllText();
    // The engine's loop over the calls is no frame of the script's trace.
    EXPECT_EQ(capture.Count("ScriptCallBatch:"), 0) << capture.AllText();
    // A throwing script stays enabled, which is why the exception is counted once for each of the
    // three frames.
    EXPECT_TRUE(thrower->GetEnabled());
    // One Start, then three rounds of FixedUpdate, Update and LateUpdate, one for each frame. A
    // missing round would mean that the other script's exception had cut the calls short.
    EXPECT_EQ(TakeEvents(),
              "Start,FixedUpdate,Update,LateUpdate,FixedUpdate,Update,LateUpdate,FixedUpdate,Update,LateUpdate");
}
}  // namespace
