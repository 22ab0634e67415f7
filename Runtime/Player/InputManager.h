#pragma once
// The global manager that turns raw device state into what scripts ask for: named axes, key and
// mouse-button states with the edges of this frame, joystick positions, the mouse and typed text.
// The shell writes the raw state between frames; the player loop advances it once per frame.

#include <string>
#include <vector>

#include "Runtime/Core/Containers/DynamicBitset.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Player/InputAxis.h"

class InputManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::InputManager;
    static constexpr int kJoystickAxisCount = 20;

    explicit InputManager(MemoryLabel label);
    ~InputManager() override = default;

    // Resets the run-time input state exactly as ResetInputAxes.
    void CheckConsistency() override;
    void ResetDefaults() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(InputManager)

    // Class initialisation and clean-up: the key-name tables.
    static void InitializeClass();
    static void CleanupClass();

    // Per frame: combine the joysticks into row 0, then update every axis in order.
    void ProcessInput();
    void InputEndFrame();
    void ResetInputAxes();
    void MakeDefaultInputAxes();

    // Written by the shell. Codes outside 0..569 are refused with an error.
    void SetKeyState(int keyCode, bool down);
    float GetJoystickPosition(int joystick, int axis) const;
    void SetJoystickPosition(int joystick, int axis, float value);
    void SetMousePosition(const Vector2f& position) { m_MousePos = position; }
    void SetMouseDelta(const Vector3f& delta) { m_MouseDelta = delta; }
    const Vector3f& GetMouseDelta() const { return m_MouseDelta; }
    const Vector2f& GetMousePosition() const { return m_MousePos; }
    // Text the shell's keyboard typed, in order, until the frame ends.
    void AddInputString(const std::string& typed) { m_InputString += typed; }

    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;

    // A key pressed and released within one frame still reads as held for that frame.
    bool GetKey(int keyCode) const;
    bool GetKeyDown(int keyCode) const;
    bool GetKeyUp(int keyCode) const;
    bool GetMouseButton(int button) const { return GetKey(kMouseButtonKeyCode + button); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(kMouseButtonKeyCode + button); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(kMouseButtonKeyCode + button); }
    bool GetAnyKey() const;
    bool GetAnyKeyDown() const;

    const std::string& GetInputString() const { return m_InputString; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    // Written by the shell from its input method: the text still being composed, empty when none.
    void SetCompositionString(const std::string& composition) { m_CompositionString = composition; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    // The stored flag, or true while the GUI shows a modal window.
    bool GetEatKeyPressOnTextFieldFocus() const;
    void SetEatKeyPressOnTextFieldFocus(bool eat) { m_EatKeyPressOnTextFieldFocus = eat; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool input) { m_TextFieldInput = input; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetIMEIsSelected() const { return m_IMEIsSelected; }
    bool GetShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }
    std::vector<InputAxis>& GetAxes() { return m_Axes; }

private:
    bool IsKeyCode(int keyCode) const;
    template <class Reading>
    float SelectLargestReading(const std::string& name, Reading reading) const;
    bool AnyButtonAxisKeyIn(const std::string& name, const dynamic_bitset& bits) const;

    std::vector<InputAxis> m_Axes;
    dynamic_bitset m_CurrentKeyState;
    dynamic_bitset m_KeysDownThisFrame;
    dynamic_bitset m_KeysUpThisFrame;
    Vector3f m_MouseDelta;
    Vector2f m_MousePos;
    // Row 0 is the combination of the others; rows are never added or removed.
    std::vector<std::vector<float>> m_JoystickPos;
    std::string m_InputString;
    std::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput = false;
    bool m_EatKeyPressOnTextFieldFocus = true;
    int m_IMECompositionMode = 0;
    bool m_IMEIsSelected = false;
    bool m_ShouldQuit = false;
    bool m_SimulateMouseWithTouches = true;
};


InputManager& GetInputManager();
InputManager* GetInputManagerPtr();
