/*
 * Keeps the state of keys, mouse and joysticks and turns it into named axes and buttons. Reports
 * come in through SetKeyState and SetJoystickPosition, ProcessInput advances the axes from them,
 * queries read the result, and InputEndFrame then drops what belongs to a single frame. Press and
 * release edges are kept apart from the held keys, so a tap shorter than a frame is still seen.
 * Axes may share a name, and queries combine them.
 */
#include "Runtime/Player/InputManager.h"

#include <cmath>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Sensitivity 3 takes the value from 0 to 1 in a third of a second, and gravity 3 brings it back
// as fast. Snap makes a change of direction start from 0.
InputAxis KeyAxis(const char* name, const char* positive, const char* negative, const char* altPositive,
                  const char* altNegative)
{
    InputAxis axis(name);
    axis.type = kAxisButton;
    axis.positiveButton = StringToKey(positive);
    axis.negativeButton = StringToKey(negative);
    axis.altPositiveButton = StringToKey(altPositive);
    axis.altNegativeButton = StringToKey(altNegative);
    axis.gravity = 3.0f;
    axis.sensitivity = 3.0f;
    axis.snap = true;
    return axis;
}

// A rate of 1000 per second makes the value act as a switch: a 0.02 s frame adds 20, which the
// axis clamps to 1.
InputAxis ButtonAxis(const char* name, const char* positive, const char* altPositive)
{
    InputAxis axis(name);
    axis.type = kAxisButton;
    axis.positiveButton = StringToKey(positive);
    axis.altPositiveButton = StringToKey(altPositive);
    axis.gravity = 1000.0f;
    axis.sensitivity = 1000.0f;
    return axis;
}

// The index picks the component of the mouse delta: 0 for x, 1 for y, otherwise z. A delta of 10
// gives a value of 1.
InputAxis MouseAxis(const char* name, int index)
{
    InputAxis axis(name);
    axis.type = kAxisMouseMovement;
    axis.axis = index;
    axis.dead = 0.0f;
    axis.sensitivity = 0.1f;
    return axis;
}

// joyNum keeps its default 0, the row that combines all joysticks.
InputAxis JoystickAxis(const char* name, int index)
{
    InputAxis axis(name);
    axis.type = kAxisJoystick;
    axis.axis = index;
    axis.gravity = 0.0f;
    axis.dead = 0.19f;
    axis.sensitivity = 1.0f;
    return axis;
}
}  // namespace

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A stored list replaces the axes wholesale; new axes start from the axis defaults.
    if (transfer.IsReading())
        m_Axes.clear();
    transfer.Transfer(m_Axes, "m_Axes", kMetaFlagScriptField);
    if (transfer.IsReading())
        m_Axes.shrink_to_fit();
}

IMPLEMENT_OBJECT_SERIALIZE(InputManager)

InputManager::InputManager(MemoryLabel label)
    : GlobalGameManager(label),
      m_CurrentKeyState(kMemManager),
      m_KeysDownThisFrame(kMemManager),
      m_KeysUpThisFrame(kMemManager),
      m_JoystickPos(kJoystickCount, std::vector<float>(kJoystickAxisCount, 0.0f))
{
    // Gives the manager usable axes when no stored list is loaded over them.
    MakeDefaultInputAxes();
    // The three bit sets have one bit per key code, so a code that passes IsKeyCode can be tested
    // in each of them.
    m_CurrentKeyState.resize(kKeyCodeCount);
    m_KeysDownThisFrame.resize(kKeyCodeCount);
    m_KeysUpThisFrame.resize(kKeyCodeCount);
}

void InputManager::InitializeClass()
{
    KeyNameTable();
}

void InputManager::CleanupClass()
{
    CleanupKeyNameTable();
}

// Clears the run-time state only; the axis definitions stay.
void InputManager::CheckConsistency()
{
    ResetInputAxes();
}

void InputManager::ResetDefaults()
{
    // MakeDefaultInputAxes appends, so without this the defaults would be added to the old axes.
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultInputAxes();
}

// Names repeat on purpose: Horizontal, Vertical, the Fire axes and Jump have a keyboard or mouse
// entry and a joystick entry, and a query by name considers both.
void InputManager::MakeDefaultInputAxes()
{
    m_Axes.push_back(KeyAxis("Horizontal", "right", "left", "d", "a"));
    m_Axes.push_back(KeyAxis("Vertical", "up", "down", "w", "s"));
    m_Axes.push_back(ButtonAxis("Fire1", "left ctrl", "mouse 0"));
    m_Axes.push_back(ButtonAxis("Fire2", "left alt", "mouse 1"));
    m_Axes.push_back(ButtonAxis("Fire3", "left cmd", "mouse 2"));
    m_Axes.push_back(ButtonAxis("Jump", "space", ""));
    m_Axes.push_back(MouseAxis("Mouse X", 0));
    m_Axes.push_back(MouseAxis("Mouse Y", 1));
    m_Axes.push_back(MouseAxis("Mouse ScrollWheel", 2));
    m_Axes.push_back(JoystickAxis("Horizontal", 0));
    m_Axes.push_back(JoystickAxis("Vertical", 1));
    // Applies to the joystick's Vertical axis just added; its readings come out with the opposite
    // sign.
    m_Axes.back().invert = true;
    m_Axes.push_back(ButtonAxis("Fire1", "joystick button 0", ""));
    m_Axes.push_back(ButtonAxis("Fire2", "joystick button 1", ""));
    m_Axes.push_back(ButtonAxis("Fire3", "joystick button 2", ""));
    m_Axes.push_back(ButtonAxis("Jump", "joystick button 3", ""));
}

void InputManager::ProcessInput()
{
    // Row 0 takes, per axis index, the reading of largest magnitude over all joysticks; ties keep
    // the earlier joystick.
    if (!m_JoystickPos.empty())
    {
        std::vector<float>& combined = m_JoystickPos[0];
        // Starting from zero drops last frame's result, and also anything written to row 0 through
        // SetJoystickPosition. With 0.3 on joystick 1 and -0.8 on joystick 2, the row ends up with
        // -0.8.
        std::fill(combined.begin(), combined.end(), 0.0f);
        for (size_t row = 1; row < m_JoystickPos.size(); ++row)
        {
            const std::vector<float>& joystick = m_JoystickPos[row];
            const size_t count = std::min(joystick.size(), combined.size());
            for (size_t i = 0; i < count; ++i)
            {
                if (std::fabs(joystick[i]) > std::fabs(combined[i]))
                    combined[i] = joystick[i];
            }
        }
    }
    // The axes move only after row 0 is rebuilt, since those with joyNum 0 read it.
    const float deltaTime = GetTimeManager().GetDeltaTime();
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

// Must come after the frame's last query and before the next reports. Otherwise a press would
// count as new in a second frame, or be lost unseen. Held keys, joystick positions and axis values
// carry over.
void InputManager::InputEndFrame()
{
    m_KeysDownThisFrame.reset();
    m_KeysUpThisFrame.reset();
    m_MouseDelta = Vector3f();
    m_InputString.clear();
}

// A key that is physically down counts as released afterwards, so its next down report makes a new
// press edge. No release edges are produced.
void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    m_CurrentKeyState.reset();
    m_KeysDownThisFrame.reset();
    m_KeysUpThisFrame.reset();
    for (std::vector<float>& row : m_JoystickPos)
        std::fill(row.begin(), row.end(), 0.0f);
    m_MouseDelta = Vector3f();
}

// Logs an error for a bad code, so a query with one reports it on each call.
bool InputManager::IsKeyCode(int keyCode) const
{
    if (keyCode >= 0 && keyCode < kKeyCodeCount)
        return true;
    ErrorString(FormatString("Key code %d is outside 0 to %d.", keyCode, kKeyCodeCount - 1));
    return false;
}

void InputManager::SetKeyState(int keyCode, bool down)
{
    if (!IsKeyCode(keyCode))
        return;
    // Read before the bit is overwritten below, as an edge is the difference between the old and
    // new state. A press and release within one frame leaves both edges set and the key not held.
    const bool held = m_CurrentKeyState.test(keyCode);
    // A repeated report for a held key makes no second edge.
    if (down && !held)
        m_KeysDownThisFrame.set(keyCode);
    else if (!down && held)
        m_KeysUpThisFrame.set(keyCode);
    m_CurrentKeyState.set(keyCode, down);
}

// Out-of-range joystick or axis numbers read as 0, so an axis set up for a missing device simply
// rests.
float InputManager::GetJoystickPosition(int joystick, int axis) const
{
    if (joystick < 0 || static_cast<size_t>(joystick) >= m_JoystickPos.size())
        return 0.0f;
    const std::vector<float>& row = m_JoystickPos[joystick];
    return axis >= 0 && static_cast<size_t>(axis) < row.size() ? row[axis] : 0.0f;
}

void InputManager::SetJoystickPosition(int joystick, int axis, float value)
{
    if (joystick < 0 || static_cast<size_t>(joystick) >= m_JoystickPos.size())
        return;
    std::vector<float>& row = m_JoystickPos[joystick];
    if (axis >= 0 && static_cast<size_t>(axis) < row.size())
        row[axis] = value;
}

// Compares by magnitude but returns the signed reading: -0.4 and 0.3 give -0.4. On a tie the
// earlier axis wins, and a name no axis has gives 0.
template <class Reading>
float InputManager::SelectLargestReading(const std::string& name, Reading reading) const
{
    float selected = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name != name)
            continue;
        const float candidate = reading(axis);
        if (std::fabs(candidate) > std::fabs(selected))
            selected = candidate;
    }
    return selected;
}

float InputManager::GetAxis(const std::string& name) const
{
    return SelectLargestReading(name, [](const InputAxis& axis) { return axis.GetValue(); });
}

// Keys answer at once with -1, 0 or 1 here, while GetAxis returns their smoothed value.
float InputManager::GetAxisRaw(const std::string& name) const
{
    return SelectLargestReading(name, [](const InputAxis& axis) { return axis.GetValueRaw(); });
}

// Looks at the keys themselves, not at the axis value, so smoothing does not delay it.
bool InputManager::GetButton(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && axis.IsAnyKeyHeld(*this))
            return true;
    }
    return false;
}

// Shared by GetButtonDown and GetButtonUp, which differ only in the set of edges they pass. Axes
// of mouse or joystick type are skipped, and one matching key on one axis of that name is enough.
bool InputManager::AnyButtonAxisKeyIn(const std::string& name, const dynamic_bitset& bits) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.type != kAxisButton || axis.m_Name != name)
            continue;
        for (int keyCode : {axis.positiveButton, axis.negativeButton, axis.altPositiveButton, axis.altNegativeButton})
        {
            // The range check has to come first, because the code is used as a bit index.
            if (IsKeyCode(keyCode) && bits.test(keyCode))
                return true;
        }
    }
    return false;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    return AnyButtonAxisKeyIn(name, m_KeysDownThisFrame);
}

bool InputManager::GetButtonUp(const std::string& name) const
{
    return AnyButtonAxisKeyIn(name, m_KeysUpThisFrame);
}

bool InputManager::GetKey(int keyCode) const
{
    // The press edge is included so that a key pressed and released within the frame still reads
    // as held for that frame.
    return IsKeyCode(keyCode) && (m_CurrentKeyState.test(keyCode) || m_KeysDownThisFrame.test(keyCode));
}

bool InputManager::GetKeyDown(int keyCode) const
{
    return IsKeyCode(keyCode) && m_KeysDownThisFrame.test(keyCode);
}

bool InputManager::GetKeyUp(int keyCode) const
{
    return IsKeyCode(keyCode) && m_KeysUpThisFrame.test(keyCode);
}

bool InputManager::GetAnyKey() const
{
    // Includes the press edges for the same reason as GetKey.
    return m_CurrentKeyState.any() || m_KeysDownThisFrame.any();
}

bool InputManager::GetAnyKeyDown() const
{
    return m_KeysDownThisFrame.any();
}

bool InputManager::GetEatKeyPressOnTextFieldFocus() const
{
    const SettingsHooks& hooks = GetSettingsHooks();
    // An open modal window forces the answer to true whatever the stored flag says. The hook is
    // optional and is tested before the call.
    return m_EatKeyPressOnTextFieldFocus || (hooks.hasModalWindow && hooks.hasModalWindow());
}

// The result is dereferenced unchecked, so the manager must exist; GetInputManagerPtr is for
// callers that may run without one.
InputManager& GetInputManager()
{
    return *static_cast<InputManager*>(GetGameManager(kInputManagerSlot));
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetGameManagerIfExists(kInputManagerSlot));
}
