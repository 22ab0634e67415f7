#pragma once
// The game controllers attached to the device, in the platform's order. None are attached in a
// run; tests add them. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct GamepadState
{
    // Thumbsticks and the d-pad from -1 to 1, y up.
    float leftX = 0.0f;
    float leftY = 0.0f;
    float rightX = 0.0f;
    float rightY = 0.0f;
    float dpadX = 0.0f;
    float dpadY = 0.0f;
    bool up = false;
    bool right = false;
    bool down = false;
    bool left = false;
    bool buttonA = false;
    bool buttonB = false;
    bool buttonX = false;
    bool buttonY = false;
    bool leftShoulder = false;
    bool rightShoulder = false;
    bool leftTrigger = false;
    bool rightTrigger = false;
};

struct GameController
{
    std::string vendorName;
    // An extended gamepad has thumbsticks and triggers; a basic one only the d-pad and shoulders.
    bool extended = false;
    bool attached = true;
    GamepadState pad;
    // Called with the controller on each press of its pause button.
    std::function<void(GameController&)> pauseHandler;

    void PressPause()
    {
        if (pauseHandler)
            pauseHandler(*this);
    }
};

class GameControllers
{
public:
    GameController& Add()
    {
        m_Controllers.emplace_back(new GameController());
        return *m_Controllers.back();
    }
    void Clear() { m_Controllers.clear(); }
    const std::vector<std::unique_ptr<GameController>>& GetControllers() const { return m_Controllers; }

private:
    std::vector<std::unique_ptr<GameController>> m_Controllers;
};
