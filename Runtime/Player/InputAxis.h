#pragma once
// One named virtual axis: keys, a mouse axis or a joystick axis turned into a value that moves
// smoothly between -1 and 1.

#include <string>

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Player/KeyNames.h"

class InputManager;

enum InputAxisType
{
    kAxisButton = 0,
    kAxisMouseMovement = 1,
    kAxisJoystick = 2,
};

class InputAxis
{
public:
    InputAxis() = default;
    explicit InputAxis(const std::string& name) : m_Name(name) {}

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Advances the axis by one frame of deltaTime seconds from the manager's device state.
    void Update(const InputManager& input, float deltaTime);

    // The stored reading while invert is set is the negated one.
    float GetValue() const { return value; }
    // What GetAxisRaw answers: the unsmoothed reading for keys, the value for mouse and joystick.
    float GetValueRaw() const { return type == kAxisButton ? rawValue : value; }
    // Held or went down this frame, for any of the four keys.
    bool IsAnyKeyHeld(const InputManager& input) const;

    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int positiveButton = 0;
    int negativeButton = 0;
    int altPositiveButton = 0;
    int altNegativeButton = 0;
    int joyNum = 0;
    int type = kAxisButton;
    float value = 0.0f;
    float rawValue = 0.0f;
    int axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

private:
    void UpdateButtons(const InputManager& input, float deltaTime);
    void UpdateJoystick(const InputManager& input);
};

// An axis holds no object references, so the reference walk skips it.
template <>
struct SerializeTraits<InputAxis>
{
    static const char* GetTypeString() { return InputAxis::GetTypeString(); }
    template <class TransferFunction>
    static void Transfer(InputAxis& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = false;
    static constexpr size_t kMinimumStoredSize = 1;
};

// Keys are stored by name: unknown codes are written as the empty name, unknown names read as 0.
template <class TransferFunction>
void TransferKeyName(TransferFunction& transfer, int& keyCode, const char* name)
{
    std::string keyName;
    if (transfer.IsWriting())
        keyName = KeyToString(keyCode);
    transfer.Transfer(keyName, name, kMetaFlagScriptField);
    if (transfer.IsReading())
        keyCode = StringToKey(keyName);
}

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TRANSFER(m_Name);
    TRANSFER(descriptiveName);
    TRANSFER(descriptiveNegativeName);
    TransferKeyName(transfer, negativeButton, "negativeButton");
    TransferKeyName(transfer, positiveButton, "positiveButton");
    TransferKeyName(transfer, altNegativeButton, "altNegativeButton");
    TransferKeyName(transfer, altPositiveButton, "altPositiveButton");
    TRANSFER(gravity);
    TRANSFER(dead);
    transfer.Transfer(sensitivity, "sensitivity", kMetaFlagScriptField);
    TRANSFER(snap);
    TRANSFER(invert);
    transfer.Align();
    transfer.Transfer(type, "type", kMetaFlagScriptField);
    TRANSFER(axis);
    TRANSFER(joyNum);
    // value and rawValue are run-time state.
}
