/*
 * Covers the services that stand in for parts of a device: the profile's network values, the
 * keyboard, rotation of the interface, external screens, and the record of vibrations and opened
 * URLs. The keyboard tests share a fixture whose host posts notifications that the fixture records
 * in order, and typing reaches the service as scenario events. The remaining tests build their own
 * object and watch it through callbacks, notifications or captured standard output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Host/Host.h"
#include "Kits/Host/ScenarioEvent.h"

namespace
{
TEST(DeviceProfileNetworkTest, IdentifiersAddressAndReachabilityComeFromTheProfile)
{
    DeviceProfile profile;
    unsigned char address[6];
    // Without a configured address the call reports failure, so the array is not read until a
    // later call has succeeded.
    EXPECT_FALSE(profile.GetInterfaceAddress(address));
    EXPECT_FALSE(profile.GetVendorIdentifier().empty());
    EXPECT_TRUE(profile.GetAdvertisingIdentifier().empty());
    EXPECT_EQ(2u, profile.GetReachabilityFlags());

    std::string error;
    ASSERT_TRUE(profile.LoadText("{\"vendorIdentifier\":\"\",\"advertisingIdentifier\":\"AD-1\","
                                 "\"advertisingTracking\":true,\"interfaceAddress\":\"00:1B:63:84:45:E6\","
                                 "\"reachabilityFlags\":262146}",
                                 error))
        << error;
    EXPECT_TRUE(profile.GetVendorIdentifier().empty());
    EXPECT_EQ("AD-1", profile.GetAdvertisingIdentifier());
    EXPECT_TRUE(profile.IsAdvertisingTrackingEnabled());
    ASSERT_TRUE(profile.GetInterfaceAddress(address));
    // The six pairs are hexadecimal and stored in written order: the second, 1B, is at index 1 and
    // the last, E6, at index 5.
    EXPECT_EQ(0x1B, address[1]);
    EXPECT_EQ(0xE6, address[5]);
    // 262146 is 262144 + 2, which is 0x40002 in hexadecimal.
    EXPECT_EQ(0x40002u, profile.GetReachabilityFlags());

    // In order: five pairs instead of six, the wrong separator, a digit that is not hexadecimal, a
    // negative number, 2^32 (one more than 32 unsigned bits can hold), and a number where a
    // boolean is required.
    const char* bad[] = {"{\"interfaceAddress\":\"00:1B:63:84:45\"}", "{\"interfaceAddress\":\"00-1B-63-84-45-E6\"}",
                         "{\"interfaceAddress\":\"0g:1B:63:84:45:E6\"}", "{\"reachabilityFlags\":-1}",
                         "{\"reachabilityFlags\":4294967296}", "{\"advertisingTracking\":1}"};
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(profile.LoadText(text, error));
        // The same profile is used throughout, so this shows that a refused text keeps what the
        // earlier successful load set.
        EXPECT_EQ("AD-1", profile.GetAdvertisingIdentifier());
    }
}

struct Recorded
{
    std::vector<std::string> names;
    std::vector<std::string> frames;
};

class KeyboardServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Subscribes to these three names only, so the recorded sequence holds nothing else. `at`
        // throws when the key is missing, which means that each of the three must carry the end
        // frame.
        for (const char* name :
             {kKeyboardDidShowNotification, kKeyboardWillHideNotification, kKeyboardDidChangeFrameNotification})
        {
            m_Host.GetNotificationCenter().AddObserver(name, [this](const Notification& n) {
                m_Seen.names.push_back(n.name);
                m_Seen.frames.push_back(n.userInfo.at(kKeyboardFrameEndUserInfoKey));
            });
        }
        // The keyboard's frame is worked out from this size, so it is set before any test brings
        // the keyboard up.
        m_Keyboard.SetViewSize(320.0f, 568.0f);
    }

    Host m_Host;
    // Bound from m_Host, and members are initialised in order of declaration, so it has to stay
    // below the host.
    KeyboardService& m_Keyboard = m_Host.GetKeyboard();
    Recorded m_Seen;
};

TEST_F(KeyboardServiceTest, TheFirstResponderBringsTheKeyboardUpAndResigningTakesItDown)
{
    m_Keyboard.BecomeFirstResponder(m_Keyboard.GetTextField());
    EXPECT_TRUE(m_Keyboard.IsKeyboardVisible());
    // The text view is not the first responder, so its resigning must leave the keyboard up and
    // post nothing.
    m_Keyboard.ResignFirstResponder(m_Keyboard.GetTextView());
    EXPECT_TRUE(m_Keyboard.IsKeyboardVisible());
    m_Keyboard.ResignFirstResponder(m_Keyboard.GetTextField());
    EXPECT_FALSE(m_Keyboard.IsKeyboardVisible());
    EXPECT_EQ((std::vector<std::string>{kKeyboardDidShowNotification, kKeyboardDidChangeFrameNotification,
                                        kKeyboardWillHideNotification, kKeyboardDidChangeFrameNotification}),
              m_Seen.names);
    // The frame is written as x, y, width and height. Shown, the keyboard of height 216 stands on
    // the bottom edge: 568 - 216 = 352. Hidden, it has the same size but starts at 568, just below
    // the view.
    EXPECT_EQ("0 352 320 216", m_Seen.frames[0]);
    EXPECT_EQ("0 568 320 216", m_Seen.frames[3]);
    KeyboardRect rect;
    ASSERT_TRUE(ParseKeyboardRect(m_Seen.frames[1], rect));
    EXPECT_EQ(352.0f, rect.y);
    // The parser wants exactly four numbers: three are too few, and a fifth is an error rather
    // than ignored.
    EXPECT_FALSE(ParseKeyboardRect("1 2 3", rect));
    EXPECT_FALSE(ParseKeyboardRect("1 2 3 4 5", rect));
}

TEST_F(KeyboardServiceTest, TypingGoesToTheFirstResponderAndTheActionsPressTheButtons)
{
    std::vector<std::string> pressed;
    m_Keyboard.SetActions({[&] { pressed.push_back("done"); }, [&] { pressed.push_back("cancel"); }});
    ScenarioEvent typed;
    typed.kind = ScenarioEventKind::kKeyboard;
    typed.text = "ab";
    // Nobody is first responder yet, so the text is dropped. It is not saved up either: the final
    // text is "abc", with a single "ab".
    m_Keyboard.HandleScenarioEvent(typed);
    EXPECT_TRUE(m_Keyboard.GetTextView().text.empty());

    m_Keyboard.BecomeFirstResponder(m_Keyboard.GetTextView());
    m_Keyboard.HandleScenarioEvent(typed);
    // One event can carry both text and a button. "c" is added to the "ab" typed before it and
    // done is pressed; the cancel event that follows has no text and leaves the typed text alone.
    typed.text = "c";
    typed.keyboardAction = KeyboardAction::kDone;
    m_Keyboard.HandleScenarioEvent(typed);
    typed.text.clear();
    typed.keyboardAction = KeyboardAction::kCancel;
    m_Keyboard.HandleScenarioEvent(typed);
    EXPECT_EQ("abc", m_Keyboard.GetTextView().text);
    EXPECT_EQ((std::vector<std::string>{"done", "cancel"}), pressed);
}

// The caret moves by whole characters and stops at the text's ends; the erase key takes whole
// characters before it, a forward delete those after it, as many as pressed and no more than there
// are; then the event's text goes in at the caret, which stands after it. A caret never set, or
// one past a text written since, stands at the end, and one inside a character at its start.
TEST_F(KeyboardServiceTest, TheCaretMovesByWholeCharactersAndErasingAndTypingHappenAtIt)
{
    m_Keyboard.BecomeFirstResponder(m_Keyboard.GetTextField());
    // Stands for a caret that was never set.
    constexpr size_t kEnd = std::string::npos;
    // Carets are byte offsets into UTF-8 text, whereas moves and erasures count characters.
    // Erasing one from "ab\xC3\xA9" therefore takes two bytes, and moving left from offset 4 over
    // a four-byte character lands on 0. Some literals are split before a "b" because it is a
    // hexadecimal digit and would otherwise be taken into the escape in front of it.
    const struct
    {
        const char* before;
        size_t caret;
        // Negative moves go left and positive ones right. The move comes before the typing: "abc"
        // with the caret at its end, moved by -1 and given "x", puts the caret at 2 and becomes
        // "abxc" with the caret at 3.
        int move;
        int erase;
        // Counted forward from the caret, apart from `erase`. With "abcd" and the caret at 2, one
        // of each takes "b" and "c" and leaves "ad" with the caret at 1; typing "x" there gives
        // "axd" and the caret at 2.
        int eraseAfter;
        const char* typed;
        const char* after;
        size_t caretAfter;
    } cases[] = {
        {"abc", kEnd, 0, 1, 0, "", "ab", 2},
        {"ab\xC3\xA9", kEnd, 0, 1, 0, "", "ab", 2},
        {"a\xF0\x9F\x98\x80", kEnd, 0, 1, 0, "z", "az", 2},
        {"ab", kEnd, 0, 5, 0, "x", "x", 1},
        {"", kEnd, 0, 1, 1, "", "", 0},
        {"ab", kEnd, 0, 0, 0, "c", "abc", 3},
        {"ab", 9, 0, 0, 0, "c", "abc", 3},
        // Left over a two-byte letter, a four-byte one and a plain one.
        {"a\xC3\xA9", kEnd, -1, 0, 0, "", "a\xC3\xA9", 1},
        {"\xF0\x9F\x98\x80" "b", 4, -1, 0, 0, "x", "x\xF0\x9F\x98\x80" "b", 1},
        {"abc", kEnd, -1, 0, 0, "x", "abxc", 3},
        // Right over a two-byte letter; past the end it stops there.
        {"\xC3\xA9" "b", 0, 1, 0, 0, "x", "\xC3\xA9" "xb", 3},
        {"ab", 1, 5, 0, 0, "x", "abx", 3},
        {"ab", 1, -5, 0, 0, "x", "xab", 1},
        {"ab\xC3\xA9", 1, -kCaretToEnd, 0, 0, "", "ab\xC3\xA9", 0},
        {"ab\xC3\xA9", 1, kCaretToEnd, 0, 0, "", "ab\xC3\xA9", 4},
        // Forward delete takes the letter after the caret, whole, and nothing at the end.
        {"a\xC3\xA9" "b", 1, 0, 0, 1, "", "ab", 1},
        {"abc", 0, 0, 0, 2, "", "c", 0},
        {"ab", kEnd, 0, 0, 1, "", "ab", 2},
        {"ab", 0, 0, 1, 0, "", "ab", 0},
        // Erasing before and after the caret in one event.
        {"abcd", 2, 0, 1, 1, "x", "axd", 2},
        // A caret inside a letter stands at its start.
        {"\xC3\xA9" "b", 1, 0, 0, 0, "x", "x\xC3\xA9" "b", 1},
    };
    for (const auto& c : cases)
    {
        KeyboardService::TextInput& field = m_Keyboard.GetTextField();
        // Text and caret are written straight into the field, as a program would do it, so each
        // case starts afresh while the field remains first responder.
        field.text = c.before;
        field.caret = c.caret;
        ScenarioEvent event;
        event.kind = ScenarioEventKind::kKeyboard;
        event.caretMove = c.move;
        event.erase = c.erase;
        event.eraseAfter = c.eraseAfter;
        event.text = c.typed;
        m_Keyboard.HandleScenarioEvent(event);
        EXPECT_EQ(c.after, field.text) << c.before << " at " << c.caret << " moved " << c.move;
        // Compares the caret as CaretOf resolves it, not the stored value: a caret that was never
        // set counts as the text's length, which is 2 for "ab".
        EXPECT_EQ(c.caretAfter, KeyboardService::CaretOf(field)) << c.before << " at " << c.caret << " moved " << c.move;
    }
}

TEST_F(KeyboardServiceTest, ACompositionStaysUntilTheNextWithOrWithoutAnInput)
{
    ScenarioEvent composing;
    composing.kind = ScenarioEventKind::kKeyboard;
    // Marks the event as one that sets the composition. The typed event below lacks the flag, and
    // that is why "ka" survives it.
    composing.composes = true;
    composing.composition = "ka";
    m_Keyboard.HandleScenarioEvent(composing);
    EXPECT_EQ("ka", m_Keyboard.GetComposition());

    m_Keyboard.BecomeFirstResponder(m_Keyboard.GetTextField());
    ScenarioEvent typed;
    typed.kind = ScenarioEventKind::kKeyboard;
    typed.text = "x";
    m_Keyboard.HandleScenarioEvent(typed);
    EXPECT_EQ("ka", m_Keyboard.GetComposition());
    // Composing types nothing into the on-screen keyboard's input.
    EXPECT_EQ("x", m_Keyboard.GetTextField().text);

    // The flag is still set, so an empty composition here replaces "ka" and ends the composing.
    composing.composition.clear();
    m_Keyboard.HandleScenarioEvent(composing);
    EXPECT_EQ("", m_Keyboard.GetComposition());
}

// The answer callbacks read these two when they are called, so the test can change the answers
// midway without installing new callbacks.
unsigned s_Supported = 0;
bool s_Autorotate = true;

TEST(RootViewControllerTest, TheDeviceTurnsTheInterfaceOnlyWhereTheAnswersAllow)
{
    RootViewController root;
    std::vector<std::string> told;
    root.SetRotationObserver({[&](int to) { told.push_back("will " + std::to_string(to)); },
                              [&](int from) { told.push_back("did from " + std::to_string(from)); }});
    RootViewController::RotationAnswers answers;
    answers.supportedInterfaceOrientations = [] { return s_Supported; };
    answers.shouldAutorotate = [] { return s_Autorotate; };
    root.SetRotationAnswers(answers);

    // The mask has one bit per orientation, at 1 << orientation: 8 allows 3 and 16 allows 4.
    // Orientation 2 would need the bit 4, so the first turn leaves the interface at 1.
    s_Supported = 8 | 16;
    root.SetDeviceOrientation(2);
    EXPECT_EQ(1, root.GetInterfaceOrientation());
    root.SetDeviceOrientation(4);
    EXPECT_EQ(4, root.GetInterfaceOrientation());
    EXPECT_EQ(4, root.GetStatusBarOrientation());
    // Face up (5) and face down (6) leave the interface as it is.
    root.SetDeviceOrientation(5);
    // Face up does not replace the remembered orientation either; the device still reports 4.
    EXPECT_EQ(4, root.GetDeviceOrientation());
    s_Autorotate = false;
    // The interface is held back, but the device's new orientation is remembered. Once
    // autorotation is allowed again, the explicit attempt below turns to 3 without another device
    // event.
    root.SetDeviceOrientation(3);
    EXPECT_EQ(4, root.GetInterfaceOrientation());
    s_Autorotate = true;
    root.AttemptRotationToDeviceOrientation();
    EXPECT_EQ(3, root.GetInterfaceOrientation());
    // The "will" callback is given the orientation being turned to and the "did" callback the one
    // that was left. Turns that were refused report nothing.
    EXPECT_EQ((std::vector<std::string>{"will 4", "did from 1", "will 3", "did from 4"}), told);
    EXPECT_EQ(2, root.GetRotationCount());

    // Older systems ask one question per orientation; a class without it never rotates.
    root.SetUsesOS60Rotation(false);
    root.SetDeviceOrientation(1);
    EXPECT_EQ(3, root.GetInterfaceOrientation());
    EXPECT_FALSE(root.IsStatusBarHidden());
    EXPECT_EQ(0, root.GetStatusBarStyle());
}

TEST(HostScreensTest, ExternalScreensComeAndGoWithTheirNotifications)
{
    Host host;
    std::vector<std::string> seen;
    for (const char* name : {kScreenDidConnectNotification, kScreenDidDisconnectNotification})
        host.GetNotificationCenter().AddObserver(name, [&](const Notification& n) {
            // Reads the width through the notification's object, so the screen must still exist
            // while the disconnect notification is being handled.
            seen.push_back(n.name + " " + std::to_string(static_cast<const Screen*>(n.object)->GetBoundsWidth()));
        });
    Screen& external = host.ConnectScreen(1920, 1080, 1.0f);
    EXPECT_FALSE(external.IsMain());
    EXPECT_EQ(1u, host.GetScreens().size());
    // Ends the life of the screen in the host's list; the reference is not used after this.
    host.DisconnectScreen(external);
    EXPECT_TRUE(host.GetScreens().empty());
    EXPECT_EQ((std::vector<std::string>{std::string(kScreenDidConnectNotification) + " 1920.000000",
                                        std::string(kScreenDidDisconnectNotification) + " 1920.000000"}),
              seen);
}

TEST(ApplicationRecordsTest, VibrationAndOpenURLAreRecordedAndNothingIsLaunched)
{
    Application application;
    // Capturing ends when the output is fetched, so a second capture is started for the URL. The
    // vibration lines carry a running count, not a fixed text.
    testing::internal::CaptureStdout();
    application.Vibrate();
    application.Vibrate();
    EXPECT_EQ("Vibrate: 1\nVibrate: 2\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(2, application.GetVibrationCount());
    testing::internal::CaptureStdout();
    application.OpenURL("https://example.org/a?b=1");
    EXPECT_EQ("Open URL: https://example.org/a?b=1\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(std::vector<std::string>{"https://example.org/a?b=1"}, application.GetOpenedURLs());
}
}  // namespace
