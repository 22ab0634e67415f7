/*
 * Plays short player runs in child processes and checks, frame by frame, how events from the host
 * reach the engine and its scripts: touches, a lost finger, opened URLs, lifecycle changes, and
 * script classes called by name. In each test the parent half only starts the child and checks
 * that it passed; everything below that block runs in the child. Where a scenario is used, it is
 * written before Start gets its path. The expectations count on the first RunFrame after Start
 * being frame 3, so a line for frame 4 shows its effect after the second call.
 */
#include <gtest/gtest.h>

#include <mono/metadata/object.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Classes/CrashReports.h"
#include "Classes/LibEntryPoints.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"
#include "Classes/ScreenManagerIPhone.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/NotificationCenter.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/TouchTable.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
class InputRunTest : public PlayerRunTest
{
};

TEST_F(InputRunTest, TheCursorFlagFollowsTheTouchesOntoTheScreenEdgeAndOffIt)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    // The main view is 320 x 568 points on a 640 x 1136 pixel screen; a touch at the view's right
    // edge is at x 640, on the screen; one beyond it is off.
    WriteScenario("{\"frame\":4,\"touch\":{\"phase\":\"began\",\"finger\":0,\"x\":320,\"y\":0}}\n"
                  "{\"frame\":5,\"touch\":{\"phase\":\"moved\",\"finger\":0,\"x\":330,\"y\":0}}\n"
                  "{\"frame\":6,\"touch\":{\"phase\":\"moved\",\"finger\":0,\"x\":0,\"y\":568}}\n");
    OrvunPlayer player;
    Start(player, {"--frames", "10", "--scenario", GetChildFolder() + "/scenario.jsonl"});
    const ScreenManagerIPhone& screen = static_cast<const ScreenManagerIPhone&>(GetScreenManager());
    ASSERT_EQ(640, screen.GetWidth());
    ASSERT_EQ(1136, screen.GetHeight());
    // The frame's touches move the mouse before the loop looks at it; (0, 0) is on the screen.
    const struct
    {
        // Expected mouse pixels: the touch's points times 2, with y counted up from the bottom. So
        // (320, 0) gives (640, 1136), (330, 0) gives (660, 1136) and (0, 568) gives (0, 0).
        float x;
        float y;
        // The far edge counts as inside: x 640 on a 640-pixel width is still in, 660 is out.
        bool inside;
    } frames[] = {{0, 0, true}, {640, 1136, true}, {660, 1136, false}, {0, 0, true}};
    // The first row is frame 3, before any touch; the other three are the scenario's frames 4, 5
    // and 6.
    for (const auto& frame : frames)
    {
        ASSERT_TRUE(player.RunFrame());
        EXPECT_EQ(frame.x, GetInputManager().GetMousePosition().x);
        EXPECT_EQ(frame.y, GetInputManager().GetMousePosition().y);
        EXPECT_EQ(frame.inside, screen.GetCursorInsideWindow()) << frame.x;
    }
    RunToTheEnd(player);
}

// The host drops finger 7 without an end or cancel for it. The loss comes to light only when
// another finger is delivered; the engine then sees finger 7 cancelled for one frame, beside the
// new finger, and gone in the next.
TEST_F(InputRunTest, AFingerTheHostLosesIsCancelledOnceThroughTheView)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "8"});
    ASSERT_TRUE(player.RunFrame());
    Host& host = GetShellHost();
    TouchReading finger;
    finger.finger = 7;
    host.GetTouchSource().Deliver(finger, 1.0);
    ASSERT_TRUE(player.RunFrame());
    ASSERT_EQ(1, GetTouchCount());
    host.GetTouchSource().Drop(7);
    // Capturing starts after the drop, so the single message counted below comes from delivering
    // finger 8.
    LogCapture log;
    finger.finger = 8;
    host.GetTouchSource().Deliver(finger, 1.1);
    EXPECT_EQ(1, log.Count("Stale touch detected!"));
    ASSERT_TRUE(player.RunFrame());
    TouchInfo touch;
    // Both fingers share this frame: the cancelled one at index 0 and the new one after it.
    ASSERT_EQ(2, GetTouchCount());
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(kTouchCancelled, touch.phase);
    ASSERT_TRUE(player.RunFrame());
    // The cancelled touch lasts one frame only, so finger 8 moves up to index 0.
    ASSERT_EQ(1, GetTouchCount());
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(kTouchStationary, touch.phase);
    // The engine's own finger id, not the host's number 8: this touch arrived while the lost one
    // was still in the table.
    EXPECT_EQ(1, touch.fingerId);
    RunToTheEnd(player);
}

// Another application asking the game to open a URL reaches the application controller, which
// posts it with the keys the request gave, at the frame of its line.
TEST_F(InputRunTest, AURLAnotherApplicationOpensIsPostedAtItsFrameWithTheKeysItGave)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    WriteScenario("{\"frame\":3,\"openURL\":{\"url\":\"orvun://shop/cap?colour=red\","
                  "\"sourceApplication\":\"com.example.mail\",\"annotation\":\"from the newsletter\"}}\n"
                  "{\"frame\":5,\"openURL\":{\"url\":\"https://example.org/invite/7\"}}\n");
    OrvunPlayer player;
    Start(player, {"--frames", "8", "--scenario", GetChildFolder() + "/scenario.jsonl"});
    struct Posted
    {
        // Stays -1 until the loop below dates the post after its frame has run.
        int frame;
        std::map<std::string, std::string> keys;
    };
    std::vector<Posted> posted;
    // Added before the first RunFrame, since that call already plays the line for frame 3. The
    // observer writes to posted by reference, so posted has to live as long as posts can arrive.
    GetShellHost().GetNotificationCenter().AddObserver(
        "kOrvunOnOpenURL", [&](const Notification& n) { posted.push_back({-1, n.userInfo}); });
    // A frame's scenario lines are played before its clock moves on: each post is dated by the
    // frame count its frame's scripts read.
    while (player.RunFrame())
        for (Posted& post : posted)
            if (post.frame < 0)
                post.frame = GetTimeManager().GetFrameCount();
    // The loop above has already run the player to its last frame, so only Finish is left.
    EXPECT_EQ(0, player.Finish());
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(3, posted[0].frame);
    EXPECT_EQ(5, posted[1].frame);
    EXPECT_EQ((std::map<std::string, std::string>{{"url", "orvun://shop/cap?colour=red"},
                                                   {"sourceApplication", "com.example.mail"},
                                                   {"annotation", "from the newsletter"}}),
              posted[0].keys);
    // Comparing the whole map also shows that keys the request left out are absent, not present
    // with empty values.
    EXPECT_EQ((std::map<std::string, std::string>{{"url", "https://example.org/invite/7"}}), posted[1].keys);
}

TEST_F(InputRunTest, NoFrameAdvancesTheTouchesWhileTheApplicationIsInactive)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    // The touch begins at frame 5, between losing and regaining the active state, so it arrives
    // while no frame may take it in.
    WriteScenario("{\"frame\":4,\"lifecycle\":\"resignActive\"}\n"
                  "{\"frame\":5,\"touch\":{\"phase\":\"began\",\"finger\":0,\"x\":10,\"y\":10}}\n"
                  "{\"frame\":7,\"lifecycle\":\"becomeActive\"}\n");
    OrvunPlayer player;
    Start(player, {"--frames", "9", "--scenario", GetChildFolder() + "/scenario.jsonl"});
    ASSERT_TRUE(player.RunFrame());
    // The table's number after frame 3, the last active frame before the pause.
    const uint32_t frame = GetTouchTable().GetFrameNumber();
    // These are frames 4, 5 and 6. RunFrame still returns true, but the table stands still and the
    // touch of frame 5 stays uncounted.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(player.RunFrame());
        EXPECT_EQ(frame, GetTouchTable().GetFrameNumber());
        EXPECT_EQ(0, GetTouchCount());
    }
    ASSERT_TRUE(player.RunFrame());
    // Frame 7 makes the application active again. The table moves on by one, not by the four
    // frames played since, and the waiting touch appears now.
    EXPECT_EQ(frame + 1, GetTouchTable().GetFrameNumber());
    EXPECT_EQ(1, GetTouchCount());
    RunToTheEnd(player);
}

TEST_F(InputRunTest, TheOlderSettingsAskForLandscapeLeftAndAMissingReportsFolderListsNothing)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "4"});
    ASSERT_TRUE(player.RunFrame());
    uint8_t vertical = 0;
    // Mono takes a value-type argument by address, so changing vertical below is enough to change
    // what the second call passes.
    void* arguments[] = {&vertical};
    CallStaticMethodByClassName("iPhoneSettings", "set_verticalOrientation", arguments);
    EXPECT_EQ(kLandscapeLeft, GetScreenManagerPtr()->GetRequestedOrientation());
    vertical = 1;
    CallStaticMethodByClassName("iPhoneSettings", "set_verticalOrientation", arguments);
    EXPECT_EQ(kPortrait, GetScreenManagerPtr()->GetRequestedOrientation());

    // With the folder itself gone, the script must still get an array, of length 0 and not null.
    std::filesystem::remove_all(GetCrashReportsDirectory());
    MonoObject* reports = CallStaticMethodByClassName("CrashReport", "get_reports", nullptr);
    ASSERT_NE(nullptr, reports);
    EXPECT_EQ(0u, GetManagedArrayLength(reinterpret_cast<MonoArray*>(reports)));
    RunToTheEnd(player);
}

TEST_F(InputRunTest, TheCrashReportClassListsReportsOldestFirstAndRemovesThem)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "4"});
    ASSERT_TRUE(player.RunFrame());
    const std::string folder = GetCrashReportsDirectory();
    std::filesystem::create_directories(folder);
    // The file names sort against the times: "a-late" is 100 seconds younger than "b-early", so a
    // listing ordered by name would fail below.
    std::ofstream(folder + "/a-late.report") << "OrvunCrashReport 1\ntime 1700000100\nsignal 6\nframe 0x4011a0\nend\n";
    std::ofstream(folder + "/b-early.report") << "OrvunCrashReport 1\ntime 1700000000\nsignal 11\nframe 0x4011a0\nend\n";
    // Breaks off inside the time line and has no end line, which makes it the damaged report.
    std::ofstream(folder + "/cut.report") << "OrvunCrashReport 1\ntime 17";

    // Has to exist before get_reports runs, because the failure is logged during that call.
    LogCapture log;
    MonoArray* reports = reinterpret_cast<MonoArray*>(CallStaticMethodByClassName("CrashReport", "get_reports", nullptr));
    ASSERT_NE(nullptr, reports);
    // The damaged report is counted too; it is listed rather than left out.
    ASSERT_EQ(3u, GetManagedArrayLength(reports));
    EXPECT_EQ(1, log.Count("CrashReporter: failed to init crash report"));
    // The damaged one keeps 1970 and no text, so it sorts first.
    const char* expected[] = {"cut.report", "b-early.report", "a-late.report"};
    for (size_t i = 0; i < 3; ++i)
    {
        MonoObject* report = *GetManagedObjectArraySlot(reports, i);
        MonoClass* klass = mono_object_get_class(report);
        MonoString* id = nullptr;
        MonoString* text = nullptr;
        mono_field_get_value(report, mono_class_get_field_from_name(klass, "id"), &id);
        mono_field_get_value(report, mono_class_get_field_from_name(klass, "text"), &text);
        EXPECT_EQ(expected[i], ConvertManagedString(id));
        // Only the first entry, the damaged one, may lack its text.
        EXPECT_EQ(i == 0, text == nullptr) << i;
    }
    CallStaticMethodByClassName("CrashReport", "RemoveAll", nullptr);
    EXPECT_TRUE(ListCrashReports().empty());
    // Asks for a new array, because the earlier one keeps its three elements whatever happens to
    // the files.
    reports = reinterpret_cast<MonoArray*>(CallStaticMethodByClassName("CrashReport", "get_reports", nullptr));
    EXPECT_EQ(0u, GetManagedArrayLength(reports));
    RunToTheEnd(player);
}
}  // namespace
