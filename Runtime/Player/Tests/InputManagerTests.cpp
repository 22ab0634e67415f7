/*
 * Tests how key, mouse and joystick readings become axis values, how long key edges last, and how
 * the axes are stored. A test reports raw input through the manager's setters, lets ProcessInput
 * turn it into axis values, and calls InputEndFrame to drop what belongs to one frame only. Axes
 * that move over time take their step from the installed TimeManager, unless a test updates an
 * axis directly with a step of its own. The table of fifteen default axes is the reference for new
 * and reset managers, and several tests rely on its order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
class InputManagerTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // Made from code and put into its slot, so it starts with the default axes; TearDown
        // deletes it with the other objects.
        m_Input = &Install<InputManager>(kInputManagerSlot);
    }

    InputManager* m_Input = nullptr;
};

// The arrow keys and "d"/"a" as positive and negative keys.
InputAxis MakeKeyAxis(bool snap, float gravity, float sensitivity, float value)
{
    InputAxis axis("Horizontal");
    axis.positiveButton = StringToKey("right");
    axis.negativeButton = StringToKey("left");
    axis.altPositiveButton = StringToKey("d");
    axis.altNegativeButton = StringToKey("a");
    axis.snap = snap;
    axis.gravity = gravity;
    axis.sensitivity = sensitivity;
    // Starts the axis part of the way along, so that a single update can show a release, a
    // reversal or a stop at the limit.
    axis.value = value;
    return axis;
}

// One update of one axis: where the value starts, which keys are held, how long the frame lasts,
// and the smoothed and raw values it must end with. The raw value is the plain direction of the
// keys, -1, 0 or 1, whatever the smoothed value does.
struct ButtonAxisCase
{
    const char* name;
    bool snap;
    float gravity;
    float value;
    // An unused place is null and is skipped when the keys are pressed.
    const char* heldKeys[2];
    float deltaTime;
    float expectedValue;
    float expectedRaw;
};

// Gravity and sensitivity 3, as the default "Horizontal".
const ButtonAxisCase kButtonAxisCases[] = {
    {"positive from rest", true, 3, 0.0f, {"right", nullptr}, 0.1f, 0.3f, 1},
    {"the alternative key pushes as well", true, 3, 0.0f, {"d", nullptr}, 0.1f, 0.3f, 1},
    {"positive stops at 1", true, 3, 0.9f, {"right", nullptr}, 0.1f, 1.0f, 1},
    {"negative stops at -1", true, 3, -0.9f, {"a", nullptr}, 0.1f, -1.0f, -1},
    {"released, gravity pulls back", true, 3, 0.3f, {nullptr, nullptr}, 0.05f, 0.15f, 0},
    {"released, gravity does not overshoot from above", true, 3, 0.1f, {nullptr, nullptr}, 0.1f, 0.0f, 0},
    {"released, gravity does not overshoot from below", true, 3, -0.1f, {nullptr, nullptr}, 0.1f, 0.0f, 0},
    {"released without gravity the value stays", true, 0, 0.4f, {nullptr, nullptr}, 0.1f, 0.4f, 0},
    {"snap jumps to 0 on the opposite key", true, 3, 0.6f, {"left", nullptr}, 0.1f, 0.0f, -1},
    {"snap also from below", true, 3, -0.6f, {"right", nullptr}, 0.1f, 0.0f, 1},
    {"without snap, sensitivity and gravity while still above 0", false, 3, 0.8f, {"left", nullptr}, 0.1f, 0.2f, -1},
    {"without snap, sensitivity alone once at or below 0", false, 3, 0.2f, {"left", nullptr}, 0.1f, -0.1f, -1},
    {"without snap from below", false, 3, -0.8f, {"right", nullptr}, 0.1f, -0.2f, 1},
    {"both directions held freeze the value", true, 3, 0.4f, {"right", "a"}, 0.1f, 0.4f, 0},
};

TEST_F(InputManagerTest, KeyAxesMoveBySensitivityAndGravity)
{
    for (const ButtonAxisCase& c : kButtonAxisCases)
    {
        SCOPED_TRACE(c.name);
        // Lets go of the keys the last case held; they would otherwise push this case's axis too.
        m_Input->ResetInputAxes();
        for (const char* key : c.heldKeys)
        {
            if (key)
                m_Input->SetKeyState(StringToKey(key), true);
        }
        InputAxis axis = MakeKeyAxis(c.snap, c.gravity, 3.0f, c.value);
        // The step is sensitivity * time, 3 * 0.1 = 0.3. Without snap, a reversal from 0.8 first
        // drops to 0.5 and, being still above 0, loses another 0.3 to gravity, ending at 0.2. From
        // 0.2 the first step already reaches -0.1, so gravity adds nothing. With snap, the value
        // goes to 0 and stays there for this frame. Holding both directions gives raw 0 but does
        // not count as a release, so gravity leaves the value alone.
        axis.Update(*m_Input, c.deltaTime);
        EXPECT_NEAR(c.expectedValue, axis.GetValue(), 1e-6f);
        EXPECT_EQ(c.expectedRaw, axis.rawValue);
        EXPECT_EQ(c.expectedRaw, axis.GetValueRaw());
    }
}

TEST_F(InputManagerTest, HoldingRightForOneFrameMovesTheDefaultHorizontalAxis)
{
    TimeManager& time = Install<TimeManager>(kTimeManagerSlot);
    time.Update();
    time.Update();
    // Time moves only before the third update, so that frame alone lasts 0.1 seconds.
    s_Realtime += 0.1;
    time.Update();
    ASSERT_NEAR(0.1f, time.GetDeltaTime(), 1e-6f);

    m_Input->SetKeyState(StringToKey("right"), true);
    m_Input->ProcessInput();
    // From rest, sensitivity 3 over 0.1 seconds gives 0.3.
    EXPECT_NEAR(0.3f, m_Input->GetAxis("Horizontal"), 1e-6f);
    EXPECT_EQ(1.0f, m_Input->GetAxisRaw("Horizontal"));

    m_Input->InputEndFrame();
    m_Input->SetKeyState(StringToKey("right"), false);
    m_Input->ProcessInput();
    // The time manager was not updated again, so the step is still 0.1 seconds. Gravity takes back
    // 3 * 0.1 = 0.3, just what the key had added.
    EXPECT_NEAR(0.0f, m_Input->GetAxis("Horizontal"), 1e-6f);
    EXPECT_EQ(0.0f, m_Input->GetAxisRaw("Horizontal"));
}

TEST_F(InputManagerTest, MouseAxesScaleTheMovementWithoutClampOrDeadZone)
{
    Install<TimeManager>(kTimeManagerSlot);
    m_Input->SetMouseDelta(Vector3f(12.0f, -3.0f, 40.0f));
    m_Input->ProcessInput();
    // 12 * 0.1 = 1.2 stays above 1, so mouse axes are not clamped. The raw value carries the
    // sensitivity as well.
    EXPECT_FLOAT_EQ(1.2f, m_Input->GetAxis("Mouse X"));
    EXPECT_FLOAT_EQ(1.2f, m_Input->GetAxisRaw("Mouse X"));
    EXPECT_FLOAT_EQ(-0.3f, m_Input->GetAxis("Mouse Y"));
    EXPECT_FLOAT_EQ(4.0f, m_Input->GetAxis("Mouse ScrollWheel"));
}

struct JoystickCase
{
    const char* name;
    float reading;
    float expectedHorizontal;
};

// The default joystick axes: dead zone 0.19, sensitivity 1.
const JoystickCase kJoystickCases[] = {
    {"inside the dead zone", 0.1f, 0.0f},
    {"just inside the dead zone from below", -0.18f, 0.0f},
    {"rescaled past the dead zone", 0.595f, 0.5f},
    {"rescaled on the negative side", -0.595f, -0.5f},
    {"beyond 1 is clamped", 1.5f, 1.0f},
    {"beyond -1 is clamped", -2.0f, -1.0f},
};

TEST_F(InputManagerTest, JoystickAxesApplyTheDeadZoneAndInversion)
{
    Install<TimeManager>(kTimeManagerSlot);
    // Taken by place in the default list, because asking by name would mix in the key axis of the
    // same name.
    const InputAxis& horizontal = m_Input->GetAxes()[9];
    const InputAxis& vertical = m_Input->GetAxes()[10];
    for (const JoystickCase& c : kJoystickCases)
    {
        SCOPED_TRACE(c.name);
        // Joystick 1 is set, not row 0, because ProcessInput rebuilds row 0 from the other rows.
        // The default axes read that combined row.
        m_Input->SetJoystickPosition(1, 0, c.reading);
        m_Input->SetJoystickPosition(1, 1, c.reading);
        m_Input->ProcessInput();
        EXPECT_NEAR(c.expectedHorizontal, horizontal.GetValue(), 1e-6f);
        // The raw value is the reading before dead zone and clamping, so -2 stays -2.
        EXPECT_EQ(c.reading, horizontal.rawValue);
        // The default vertical joystick axis reports the negated reading.
        EXPECT_NEAR(-c.expectedHorizontal, vertical.GetValue(), 1e-6f);
        EXPECT_EQ(-c.reading, vertical.rawValue);
    }
}

TEST_F(InputManagerTest, RowZeroCombinesTheJoysticksByLargestMagnitude)
{
    Install<TimeManager>(kTimeManagerSlot);
    // The largest magnitude of all for this axis: it would win if the old content of row 0 took
    // part.
    m_Input->SetJoystickPosition(0, 0, 0.9f);
    m_Input->SetJoystickPosition(2, 0, -0.7f);
    m_Input->SetJoystickPosition(5, 0, 0.5f);
    // Joysticks 1 and 3 tie at magnitude 0.4, and the lower-numbered one keeps its sign.
    m_Input->SetJoystickPosition(1, 3, 0.4f);
    m_Input->SetJoystickPosition(3, 3, -0.4f);
    m_Input->SetJoystickPosition(11, 19, 0.25f);
    m_Input->ProcessInput();
    // Row 0's own old value is cleared first.
    EXPECT_EQ(-0.7f, m_Input->GetJoystickPosition(0, 0));
    EXPECT_EQ(0.4f, m_Input->GetJoystickPosition(0, 3));
    EXPECT_EQ(0.25f, m_Input->GetJoystickPosition(0, 19));
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(0, 1));
}

TEST_F(InputManagerTest, JoystickRowsAndIndicesOutOfRangeReadZeroAndAreIgnored)
{
    // Rows run from 0 to 11 and indices from 0 to 19; these loops write just outside each end.
    for (int row : {-1, 12})
        m_Input->SetJoystickPosition(row, 0, 1.0f);
    for (int index : {-1, 20})
        m_Input->SetJoystickPosition(0, index, 1.0f);
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(12, 0));
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(-1, 0));
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(0, 20));
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(0, -1));
    // The last valid row and index still work, so the limits are not one too tight.
    m_Input->SetJoystickPosition(11, 19, 0.5f);
    EXPECT_EQ(0.5f, m_Input->GetJoystickPosition(11, 19));
}

TEST_F(InputManagerTest, GetAxisTakesTheLargestMagnitudeAmongAxesOfTheName)
{
    std::vector<InputAxis>& axes = m_Input->GetAxes();
    axes.clear();
    axes.push_back(InputAxis("Horizontal"));
    axes.push_back(InputAxis("Horizontal"));
    // Differs only in case and gets the largest value below; it would win if names were compared
    // without case.
    axes.push_back(InputAxis("horizontal"));
    // The values are set directly and ProcessInput is not called, so the lookup is tested by
    // itself.
    axes[0].value = 0.3f;
    axes[1].value = -0.8f;
    axes[2].value = 0.9f;
    EXPECT_EQ(-0.8f, m_Input->GetAxis("Horizontal"));
    axes[1].value = -0.3f;
    // Ties keep the earlier axis.
    EXPECT_EQ(0.3f, m_Input->GetAxis("Horizontal"));
    // A name that no axis has reads as 0, for the raw value too.
    EXPECT_EQ(0.0f, m_Input->GetAxis("Nothing"));
    EXPECT_EQ(0.0f, m_Input->GetAxisRaw("Nothing"));
}

TEST_F(InputManagerTest, AKeyPressedAndReleasedWithinAFrameReadsForThatFrame)
{
    const int space = StringToKey("space");
    m_Input->SetKeyState(space, true);
    // Both reports arrive before the frame ends. If only the latest state counted, a quick tap
    // between two frames would be lost.
    m_Input->SetKeyState(space, false);
    EXPECT_TRUE(m_Input->GetKeyDown(space));
    EXPECT_TRUE(m_Input->GetKeyUp(space));
    // The key is already up again but still reads as held, because its press belongs to this
    // frame.
    EXPECT_TRUE(m_Input->GetKey(space));
    EXPECT_TRUE(m_Input->GetAnyKey());
    EXPECT_TRUE(m_Input->GetAnyKeyDown());
    m_Input->InputEndFrame();
    EXPECT_FALSE(m_Input->GetKeyDown(space));
    EXPECT_FALSE(m_Input->GetKeyUp(space));
    EXPECT_FALSE(m_Input->GetKey(space));
    EXPECT_FALSE(m_Input->GetAnyKey());
}

TEST_F(InputManagerTest, ARepeatedDownReportMakesNoSecondEdge)
{
    m_Input->SetMouseDelta(Vector3f(1, 2, 3));
    // Mouse buttons share the key code space: button n is the key kMouseButtonKeyCode + n.
    m_Input->SetKeyState(kMouseButtonKeyCode + 1, true);
    EXPECT_TRUE(m_Input->GetMouseButtonDown(1));
    m_Input->InputEndFrame();
    // Mouse movement belongs to one frame and is cleared with the edges, while the held button
    // stays.
    EXPECT_EQ(0.0f, m_Input->GetMouseDelta().y);
    // The button was never reported up, so this is a repeat. It still counts as held, but there is
    // no new press.
    m_Input->SetKeyState(kMouseButtonKeyCode + 1, true);
    EXPECT_FALSE(m_Input->GetMouseButtonDown(1));
    EXPECT_TRUE(m_Input->GetMouseButton(1));
    EXPECT_TRUE(m_Input->GetAnyKey());
    EXPECT_FALSE(m_Input->GetAnyKeyDown());
    m_Input->SetKeyState(kMouseButtonKeyCode + 1, false);
    EXPECT_TRUE(m_Input->GetMouseButtonUp(1));
}

TEST_F(InputManagerTest, TypedTextGathersInOrderUntilTheFrameEnds)
{
    m_Input->AddInputString("ab");
    m_Input->AddInputString("\b");
    // The backspace is kept as a character of its own; it does not remove the "b" before it.
    EXPECT_EQ("ab\b", m_Input->GetInputString());
    m_Input->InputEndFrame();
    EXPECT_EQ("", m_Input->GetInputString());
}

TEST_F(InputManagerTest, KeyCodesOutsideTheCodeSpaceAreRefused)
{
    LogCapture capture;
    // The count itself, 570, is the first code past the end.
    m_Input->SetKeyState(kKeyCodeCount, true);
    EXPECT_FALSE(m_Input->GetKey(-1));
    // The refused report must not leave a key marked as held.
    EXPECT_FALSE(m_Input->GetAnyKey());
    EXPECT_EQ((std::vector<std::string>{"Key code 570 is outside 0 to 569.", "Key code -1 is outside 0 to 569."}),
              capture.Messages());
}

TEST_F(InputManagerTest, ButtonEdgesOnlyComeFromKeyAxes)
{
    InputAxis joystickFire("Fire1");
    // A joystick axis that also names a key, which none of the default joystick axes does.
    joystickFire.type = kAxisJoystick;
    joystickFire.positiveButton = StringToKey("space");
    m_Input->GetAxes().push_back(joystickFire);

    m_Input->SetKeyState(StringToKey("space"), true);
    // The held state is read from the keys of an axis of this type too, while the edge below is
    // not.
    EXPECT_TRUE(m_Input->GetButton("Fire1"));
    EXPECT_FALSE(m_Input->GetButtonDown("Fire1"));
    // "Jump" is a key axis on space.
    EXPECT_TRUE(m_Input->GetButtonDown("Jump"));
    m_Input->InputEndFrame();

    m_Input->SetKeyState(kJoystickButtonKeyCode, true);
    // This edge comes from the default key axis "Fire1" on joystick button 0. Space is still held
    // and keeps "Fire1" on, yet the press of the other key counts as a new edge.
    EXPECT_TRUE(m_Input->GetButtonDown("Fire1"));
    m_Input->InputEndFrame();
    m_Input->SetKeyState(kJoystickButtonKeyCode, false);
    EXPECT_TRUE(m_Input->GetButtonUp("Fire1"));
    // A button name that no axis has reads as not pressed.
    EXPECT_FALSE(m_Input->GetButton("Nothing"));
}

TEST_F(InputManagerTest, ResetInputAxesClearsRunTimeStateOnly)
{
    Install<TimeManager>(kTimeManagerSlot);
    m_Input->SetKeyState(StringToKey("right"), true);
    m_Input->SetJoystickPosition(3, 2, 0.7f);
    m_Input->SetMouseDelta(Vector3f(5, 5, 5));
    m_Input->SetMousePosition(Vector2f(10, 20));
    m_Input->SetTextFieldInput(true);
    m_Input->ProcessInput();
    // Stops the test if no value has built up, because the zero checks below would then prove
    // nothing.
    ASSERT_NE(0.0f, m_Input->GetAxis("Horizontal"));

    // The reset is reached through the consistency check here, so that call drops the current
    // input as well.
    m_Input->CheckConsistency();
    EXPECT_EQ(0.0f, m_Input->GetAxis("Horizontal"));
    EXPECT_EQ(0.0f, m_Input->GetAxisRaw("Mouse X"));
    EXPECT_FALSE(m_Input->GetAnyKey());
    EXPECT_FALSE(m_Input->GetKeyDown(StringToKey("right")));
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(3, 2));
    EXPECT_EQ(0.0f, m_Input->GetMouseDelta().x);
    // The pointer position and the text-field state outlast the reset; they describe where things
    // stand, not input of this frame.
    EXPECT_EQ(Vector2f(10, 20), m_Input->GetMousePosition());
    EXPECT_TRUE(m_Input->GetTextFieldInput());
}

// Read by HasModalWindow, which takes no arguments. The test sets it back to false before it ends,
// since TearDown resets only the hooks.
bool s_ModalWindow = false;
bool HasModalWindow()
{
    return s_ModalWindow;
}

TEST_F(InputManagerTest, AModalWindowEatsKeyPressesOnTextFieldFocus)
{
    m_Input->SetEatKeyPressOnTextFieldFocus(false);
    EXPECT_FALSE(m_Input->GetEatKeyPressOnTextFieldFocus());
    GetSettingsHooks().hasModalWindow = &HasModalWindow;
    s_ModalWindow = true;
    // The manager's own setting is still false here; the open window alone turns the answer to
    // true.
    EXPECT_TRUE(m_Input->GetEatKeyPressOnTextFieldFocus());
    s_ModalWindow = false;
    // The hook is asked on each call, so the answer follows the window without any further call to
    // the manager.
    EXPECT_FALSE(m_Input->GetEatKeyPressOnTextFieldFocus());
}

// One row of the expected defaults. Keys are given by name, with the empty name for no key, so a
// mismatch shows readable names instead of codes.
struct DefaultAxis
{
    const char* name;
    int type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity, dead, sensitivity;
    bool snap, invert;
    int axis;
};

// Compared place by place, so the order counts; the joystick tests also rely on places 9 and 10
// being the joystick axes. The button-like rows use 1000 for both sensitivity and gravity, so a
// press goes from 0 to 1 within a frame of 0.001 seconds.
const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0},
    {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0},
    {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "left cmd", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, false, 0},
    {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, false, 1},
    {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, false, 2},
    {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, false, 0},
    {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, true, 1},
    {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0},
};

void ExpectDefaultAxes(const std::vector<InputAxis>& axes)
{
    // Keeps the loop below within the fifteen rows of the table if the list has another length.
    ASSERT_EQ(15u, axes.size());
    for (size_t i = 0; i < axes.size(); ++i)
    {
        const DefaultAxis& expected = kDefaultAxes[i];
        const InputAxis& axis = axes[i];
        SCOPED_TRACE(std::to_string(i + 1) + " " + expected.name);
        EXPECT_EQ(expected.name, axis.m_Name);
        EXPECT_EQ("", axis.descriptiveName);
        EXPECT_EQ("", axis.descriptiveNegativeName);
        EXPECT_EQ(expected.type, axis.type);
        EXPECT_EQ(expected.positive, KeyToString(axis.positiveButton));
        EXPECT_EQ(expected.negative, KeyToString(axis.negativeButton));
        EXPECT_EQ(expected.altPositive, KeyToString(axis.altPositiveButton));
        EXPECT_EQ(expected.altNegative, KeyToString(axis.altNegativeButton));
        EXPECT_EQ(expected.gravity, axis.gravity);
        EXPECT_EQ(expected.dead, axis.dead);
        EXPECT_EQ(expected.sensitivity, axis.sensitivity);
        EXPECT_EQ(expected.snap, axis.snap);
        EXPECT_EQ(expected.invert, axis.invert);
        EXPECT_EQ(expected.axis, axis.axis);
        // With 0 an axis reads the combined row, so by default any joystick can drive it.
        EXPECT_EQ(0, axis.joyNum);
    }
}

TEST_F(InputManagerTest, ANewManagerHasTheFifteenDefaultAxes)
{
    ExpectDefaultAxes(m_Input->GetAxes());
    EXPECT_TRUE(m_Input->GetEatKeyPressOnTextFieldFocus());
    EXPECT_TRUE(m_Input->GetSimulateMouseWithTouches());
    EXPECT_FALSE(m_Input->GetShouldQuit());
}

TEST_F(InputManagerTest, ResetDefaultsReplacesTheAxes)
{
    // Three foreign axes go in first. Fifteen axes afterwards show that the defaults replaced them
    // and were not added to them.
    m_Input->GetAxes().assign(3, InputAxis("Custom"));
    m_Input->ResetDefaults();
    ExpectDefaultAxes(m_Input->GetAxes());
}

TEST_F(InputManagerTest, StoredFormListsTheAxesWithKeyNames)
{
    const TypeTree tree = BuildTypeTreeOf(*m_Input);
    EXPECT_EQ((std::vector<std::string>{"Base: InputManager size=-1 flags=0x8000",
                                        "  m_Axes: vector size=-1 flags=0x8800"}),
              DescribeTypeTreeNode(tree, ""));
    EXPECT_EQ((std::vector<std::string>{"Array: Array size=-1 flags=0x8800", "  size: int size=4 flags=0x800",
                                        "  data: InputAxis size=-1 flags=0x8800 version=3"}),
              DescribeTypeTreeNode(tree, "m_Axes.Array"));
    // Every field below inherits the list's flag 0x800.
    const std::vector<std::string> axisFields = {
        "data: InputAxis size=-1 flags=0x8800 version=3",
        "  m_Name: string size=-1 flags=0x8800",
        "  descriptiveName: string size=-1 flags=0x8800",
        "  descriptiveNegativeName: string size=-1 flags=0x8800",
        "  negativeButton: string size=-1 flags=0x8800",
        "  positiveButton: string size=-1 flags=0x8800",
        "  altNegativeButton: string size=-1 flags=0x8800",
        "  altPositiveButton: string size=-1 flags=0x8800",
        "  gravity: float size=4 flags=0x800",
        "  dead: float size=4 flags=0x800",
        "  sensitivity: float size=4 flags=0x800",
        "  snap: bool size=1 flags=0x800",
        "  invert: bool size=1 flags=0x4800",
        "  type: int size=4 flags=0x800",
        "  axis: int size=4 flags=0x800",
        "  joyNum: int size=4 flags=0x800",
    };
    // The four key fields are strings here although the axis holds them as numbers, since keys are
    // stored by name. The value and the raw value are not in the list.
    EXPECT_EQ(axisFields, DescribeTypeTreeNode(tree, "m_Axes.Array.data"));
    // The inherited flag reaches down into the strings: the inner array has 0x4801, which is
    // 0x4001 with 0x800 added.
    EXPECT_EQ((std::vector<std::string>{"m_Name: string size=-1 flags=0x8800", "  Array: Array size=-1 flags=0x4801"}),
              DescribeTypeTreeNode(tree, "m_Axes.Array.data.m_Name"));
    EXPECT_EQ((std::vector<std::string>{"Array: Array size=-1 flags=0x4801", "  size: int size=4 flags=0x801",
                                        "  data: char size=1 flags=0x801"}),
              DescribeTypeTreeNode(tree, "m_Axes.Array.data.positiveButton.Array"));
}

// An axis whose stored fields nearly all differ from the defaults, so a field that was skipped or
// read out of order shows up after reading.
InputAxis MakeStoredAxis()
{
    InputAxis axis("Steer");
    axis.descriptiveName = "Steer right";
    axis.descriptiveNegativeName = "Steer left";
    axis.positiveButton = StringToKey("f15");
    axis.negativeButton = StringToKey("joystick 4 button 2");
    axis.altPositiveButton = StringToKey("[+]");
    // No key at all, to see that an empty name reads back as 0.
    axis.altNegativeButton = 0;
    axis.gravity = 2.5f;
    axis.dead = 0.25f;
    axis.sensitivity = 7.0f;
    axis.snap = true;
    axis.invert = true;
    axis.type = kAxisJoystick;
    axis.axis = 4;
    axis.joyNum = 3;
    // The run-time readings are given values too, so the test can see that they do not come back
    // from the stored form.
    axis.value = 0.5f;
    axis.rawValue = -0.5f;
    return axis;
}

// Compares the stored fields one by one and leaves out value and rawValue, which are expected to
// differ after reading.
void ExpectSameStoredFields(const InputAxis& expected, const InputAxis& axis)
{
    EXPECT_EQ(expected.m_Name, axis.m_Name);
    EXPECT_EQ(expected.descriptiveName, axis.descriptiveName);
    EXPECT_EQ(expected.descriptiveNegativeName, axis.descriptiveNegativeName);
    EXPECT_EQ(expected.positiveButton, axis.positiveButton);
    EXPECT_EQ(expected.negativeButton, axis.negativeButton);
    EXPECT_EQ(expected.altPositiveButton, axis.altPositiveButton);
    EXPECT_EQ(expected.altNegativeButton, axis.altNegativeButton);
    EXPECT_EQ(expected.gravity, axis.gravity);
    EXPECT_EQ(expected.dead, axis.dead);
    EXPECT_EQ(expected.sensitivity, axis.sensitivity);
    EXPECT_EQ(expected.snap, axis.snap);
    EXPECT_EQ(expected.invert, axis.invert);
    EXPECT_EQ(expected.type, axis.type);
    EXPECT_EQ(expected.axis, axis.axis);
    EXPECT_EQ(expected.joyNum, axis.joyNum);
}

TEST_F(InputManagerTest, StoredAxesReadBackAndReplaceTheOldOnes)
{
    m_Input->GetAxes().assign(2, MakeStoredAxis());
    // Gives the two otherwise equal axes different names, so that a swapped order is noticed.
    m_Input->GetAxes()[1].m_Name = "Second";
    InputManager* loaded = Create<InputManager>();
    ASSERT_NE(nullptr, loaded);
    // The receiving manager already has its defaults; the two stored axes must take their place,
    // not follow them.
    ASSERT_EQ(15u, loaded->GetAxes().size());
    ASSERT_TRUE(CopyThroughStoredForm(*m_Input, *loaded));

    const std::vector<InputAxis>& axes = loaded->GetAxes();
    ASSERT_EQ(2u, axes.size());
    // The storage is sized for the two axes read; the room for the earlier fifteen is not kept.
    EXPECT_EQ(2u, axes.capacity());
    ExpectSameStoredFields(m_Input->GetAxes()[0], axes[0]);
    ExpectSameStoredFields(m_Input->GetAxes()[1], axes[1]);
    // The run-time readings are not stored.
    EXPECT_EQ(0.0f, axes[0].value);
    EXPECT_EQ(0.0f, axes[0].rawValue);
}

TEST_F(InputManagerTest, KeysAreStoredByNameAndUnknownNamesReadAsNoKey)
{
    m_Input->GetAxes().assign(1, MakeStoredAxis());
    // A code without a name is stored as the empty name.
    m_Input->GetAxes()[0].altNegativeButton = 37;
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*m_Input, bytes, 0);
    // Built with an explicit length, because the bytes contain zeros that would otherwise end the
    // string early.
    const std::string stored(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const size_t f15 = stored.find("f15");
    // Without this check, a missing name would make the write below index far outside the data.
    ASSERT_NE(std::string::npos, f15);
    EXPECT_NE(std::string::npos, stored.find("joystick 4 button 2"));
    EXPECT_NE(std::string::npos, stored.find("[+]"));
    // A name this player does not know, as a file from elsewhere might hold.
    bytes[f15 + 2] = '6';

    // The changed name "f16" is as long as "f15", so the fields after it keep their places and the
    // read itself must succeed.
    InputManager* loaded = Create<InputManager>();
    ASSERT_TRUE(ReadObjectFromMemory(*loaded, bytes, 0));
    ASSERT_EQ(1u, loaded->GetAxes().size());
    // The unknown name gives 0, meaning no key, and does not fail the whole read.
    EXPECT_EQ(0, loaded->GetAxes()[0].positiveButton);
    // Code 37 went out as an empty name, so it comes back as 0 and the original number is lost.
    EXPECT_EQ(0, loaded->GetAxes()[0].altNegativeButton);
    // The known names still lead to their codes, so one unknown name does not disturb the fields
    // around it.
    EXPECT_EQ(412, loaded->GetAxes()[0].negativeButton);
    EXPECT_EQ(270, loaded->GetAxes()[0].altPositiveButton);
}
}  // namespace
