#include <gtest/gtest.h>

#include <string>

#include "Classes/DeviceInfo.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OnScreenKeyboard.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/ScenarioEvent.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
class KeyboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetShellHost(&m_Host);
        SetDeviceInfoHost(&m_Host);
        m_Host.GetKeyboard().SetViewSize(320.0f, 568.0f);
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        KeyboardSetInputHidden(false);
        SetDeviceInfoHost(nullptr);
        SetShellHost(nullptr);
    }

    // The deferred showUI runs at the main queue's next turn.
    void NextTurn() { m_Host.GetMainQueue().RunPending(); }

    void Press(KeyboardAction action, const std::string& typed = "")
    {
        ScenarioEvent event;
        event.kind = ScenarioEventKind::kKeyboard;
        event.text = typed;
        event.keyboardAction = action;
        m_Host.GetKeyboard().HandleScenarioEvent(event);
    }

    Host m_Host;
};

TEST_F(KeyboardTest, WithoutAControllerTheStatesAreFalse)
{
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    KeyboardHide();
    EXPECT_EQ(nullptr, KeyboardDelegate::Existing());
    KeyboardRect area;
    KeyboardGetArea(area);
    EXPECT_EQ(0.0f, area.height);
}

TEST_F(KeyboardTest, TheFieldFollowsTheKeyboardUpAndDoneFinishesWithTheTypedText)
{
    KeyboardShow(0, true, false, false, false, "Ann", "name");
    KeyboardDelegate& keyboard = *KeyboardDelegate::Existing();
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_FALSE(m_Host.GetKeyboard().IsKeyboardVisible());
    NextTurn();
    ASSERT_TRUE(m_Host.GetKeyboard().IsKeyboardVisible());
    const KeyboardService::TextInput& field = m_Host.GetKeyboard().GetTextField();
    EXPECT_EQ("name", field.placeholder);
    EXPECT_EQ(0, field.autocorrectionType);
    // The keyboard's top is at 352: the toolbar sits above it, under the status bar's height.
    EXPECT_EQ(352.0f - 48.0f - 20.0f, keyboard.GetToolbar().frame.y);
    EXPECT_EQ(320.0f - 154.0f, field.frame.width);
    EXPECT_FALSE(keyboard.GetToolbar().hidden);
    KeyboardRect area;
    KeyboardGetArea(area);
    EXPECT_EQ(352.0f, area.y);
    EXPECT_EQ(216.0f, area.height);

    Press(KeyboardAction::kDone, "e");
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_FALSE(KeyboardIsActive());
    std::string text;
    KeyboardGetText(text);
    EXPECT_EQ("Anne", text);
    KeyboardGetArea(area);
    EXPECT_EQ(0.0f, area.height);
}

TEST_F(KeyboardTest, CancelAfterEditingReadsTheInitialText)
{
    KeyboardShow(0, false, true, false, true, "first", "");
    NextTurn();
    const KeyboardService::TextInput& view = m_Host.GetKeyboard().GetTextView();
    EXPECT_EQ(1, view.autocorrectionType);
    EXPECT_EQ(1, view.keyboardAppearance);
    EXPECT_TRUE(view.inView);
    EXPECT_FALSE(view.hidden);
    // The multi-line view sits above the toolbar, 75 points high above 300 dots per inch (the
    // phone's 320).
    EXPECT_EQ(352.0f - 48.0f - 75.0f, view.frame.y);
    EXPECT_EQ(75.0f, view.frame.height);
    Press(KeyboardAction::kNone, " edited");
    KeyboardSetText("replaced");
    EXPECT_EQ("replaced", m_Host.GetKeyboard().GetTextView().text);
    Press(KeyboardAction::kCancel);
    EXPECT_TRUE(KeyboardWasCanceled());
    EXPECT_TRUE(KeyboardIsDone());
    std::string text;
    KeyboardGetText(text);
    EXPECT_EQ("first", text);
    EXPECT_FALSE(m_Host.GetKeyboard().GetTextView().inView);
}

TEST_F(KeyboardTest, HidingTheInputDependsOnTheLayoutAndTheLines)
{
    const struct
    {
        const char* name;
        int type;
        bool multiline;
        bool hidden;
    } cases[] = {
        {"default", 0, false, true},   {"number pad", 4, false, false}, {"multi-line", 0, true, false},
        {"web search", 7, false, true}, {"out of range shows default", 42, false, true},
    };
    KeyboardSetInputHidden(true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        KeyboardShow(c.type, true, c.multiline, false, false, nullptr, nullptr);
        NextTurn();
        KeyboardDelegate& keyboard = *KeyboardDelegate::Existing();
        EXPECT_EQ(c.hidden, keyboard.IsInputHidden());
        EXPECT_EQ(c.hidden, keyboard.GetToolbar().hidden);
        EXPECT_EQ(c.hidden ? 9 : 0, m_Host.GetKeyboard().GetTextField().returnKeyType);
        EXPECT_TRUE(KeyboardIsInputHidden());
        KeyboardHide();
    }
    // A type outside 0 to 7 never reaches the platform: the default layout shows.
    EXPECT_EQ(0, KeyboardDelegate::Existing()->GetKeyboardType());
    EXPECT_EQ(0, m_Host.GetKeyboard().GetTextField().keyboardType);
}

TEST_F(KeyboardTest, ShowingAgainHidesTheOldKeyboardAndResetsItsStates)
{
    KeyboardShow(0, true, false, false, false, "a", "");
    NextTurn();
    Press(KeyboardAction::kCancel);
    ASSERT_TRUE(KeyboardWasCanceled());
    KeyboardShow(0, true, false, false, false, "b", "");
    NextTurn();
    KeyboardShow(1, true, false, true, false, "c", "");
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_TRUE(KeyboardIsActive());
    NextTurn();
    EXPECT_TRUE(m_Host.GetKeyboard().GetTextField().secure);
    EXPECT_EQ("c", m_Host.GetKeyboard().GetTextField().text);
}

TEST_F(KeyboardTest, AFrameWhoseTopIsTheViewsBottomMarksTheKeyboardInactive)
{
    KeyboardShow(0, true, true, false, false, "", "");
    NextTurn();
    ASSERT_TRUE(KeyboardIsActive());
    Notification moved;
    moved.name = kKeyboardDidChangeFrameNotification;
    moved.userInfo[kKeyboardFrameEndUserInfoKey] = FormatKeyboardRect({0.0f, 568.0f, 320.0f, 216.0f});
    m_Host.GetNotificationCenter().Post(moved);
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_TRUE(KeyboardDelegate::Existing()->GetToolbar().hidden);
    EXPECT_TRUE(m_Host.GetKeyboard().GetTextView().hidden);
}

TEST_F(KeyboardTest, TheHandleReopensWithAnEmptyTextAndItsPlaceholder)
{
    OnScreenKeyboard handle("hello", 3, true, false, false, false, "mail");
    NextTurn();
    EXPECT_EQ("hello", handle.GetText());
    EXPECT_TRUE(handle.IsActive());
    handle.SetActive(false);
    EXPECT_TRUE(handle.IsDone());
    m_Host.GetKeyboard().GetTextField().placeholder.clear();
    handle.SetActive(true);
    NextTurn();
    EXPECT_EQ("", handle.GetText());
    EXPECT_EQ("mail", m_Host.GetKeyboard().GetTextField().placeholder);
    EXPECT_EQ(3, m_Host.GetKeyboard().GetTextField().keyboardType);
    EXPECT_EQ(216.0f, handle.GetArea().height);
}

TEST_F(KeyboardTest, ASecondInitializeFailsItsAssertionAndKeepsTheFirst)
{
    KeyboardDelegate::Initialize();
    KeyboardDelegate* first = KeyboardDelegate::Existing();
    LogCapture log;
    KeyboardDelegate::Initialize();
    EXPECT_EQ(1, log.Count("[KeyboardDelegate Initialize] called after creating keyboard"));
    EXPECT_EQ(first, KeyboardDelegate::Existing());
}

TEST_F(KeyboardTest, AReorientationBringsTheKeyboardUpAgain)
{
    KeyboardShow(0, true, true, false, false, "", "");
    NextTurn();
    KeyboardDelegate::StartReorientation();
    EXPECT_TRUE(KeyboardDelegate::Existing()->GetToolbar().hidden);
    EXPECT_TRUE(m_Host.GetKeyboard().GetTextView().hidden);
    KeyboardDelegate::FinishReorientation();
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_TRUE(m_Host.GetKeyboard().IsKeyboardVisible());
    EXPECT_FALSE(m_Host.GetKeyboard().GetTextView().hidden);
}
}  // namespace
