/*
 * Moves one axis by a frame. Update picks the source by type: keys push the value gradually, the
 * mouse sets it from this frame's movement, and a joystick sets it from the stick's position after
 * the dead zone. Device state is only read, through the manager passed in.
 */
#include "Runtime/Player/InputAxis.h"

#include <algorithm>

#include "Runtime/Player/InputManager.h"

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The value is kept negated while invert is set; undo that before moving it.
    if (invert)
        value = -value;
    switch (type)
    {
    case kAxisButton:
        UpdateButtons(input, deltaTime);
        break;
    case kAxisMouseMovement:
    {
        const Vector3f& delta = input.GetMouseDelta();
        rawValue = axis == 0 ? delta.x : axis == 1 ? delta.y : delta.z;
        // Movement is already per frame, so it is neither multiplied by deltaTime nor clamped to
        // -1 to 1.
        value = rawValue * sensitivity;
        break;
    }
    case kAxisJoystick:
        UpdateJoystick(input);
        break;
    default:
        break;
    }
    // With the positive key held, a stored -0.4 became 0.4 above, moves to 0.46 and is stored as
    // -0.46. rawValue needs no such undoing, as the three sources set it afresh.
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

bool InputAxis::IsAnyKeyHeld(const InputManager& input) const
{
    return input.GetKey(positiveButton) || input.GetKey(negativeButton) || input.GetKey(altPositiveButton) ||
           input.GetKey(altNegativeButton);
}

void InputAxis::UpdateButtons(const InputManager& input, float deltaTime)
{
    const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
    const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
    rawValue = 0.0f;
    // Opposite keys cancel: the raw reading is 0 and the smoothed value stays where it is, without
    // gravity.
    if (positive && negative)
        return;
    if (positive)
    {
        if (snap && value < 0.0f)
            value = 0.0f;
        else
        {
            // With sensitivity and gravity 3 and a 0.02 s frame, -0.5 goes to -0.44 and, still
            // negative, on to -0.38. With snap set, the branch above spends this frame on jumping
            // to 0.
            value += sensitivity * deltaTime;
            // Still on the negative side: gravity helps the way back.
            if (value < 0.0f)
                value += gravity * deltaTime;
        }
        value = std::min(value, 1.0f);
        rawValue = 1.0f;
    }
    else if (negative)
    {
        if (snap && value > 0.0f)
            value = 0.0f;
        else
        {
            value -= sensitivity * deltaTime;
            if (value > 0.0f)
                value -= gravity * deltaTime;
        }
        value = std::max(value, -1.0f);
        rawValue = -1.0f;
    }
    else if (gravity != 0.0f)
    {
        // Back towards 0 without crossing it.
        if (value > 0.0f)
            value = std::max(value - gravity * deltaTime, 0.0f);
        else if (value < 0.0f)
            value = std::min(value + gravity * deltaTime, 0.0f);
    }
}

void InputAxis::UpdateJoystick(const InputManager& input)
{
    rawValue = input.GetJoystickPosition(joyNum, axis);
    // Sensitivity applies before the dead zone, so dead is measured on the scaled reading. The
    // rest is stretched to start from 0 at the edge of the zone: with dead 0.19, a scaled 0.595
    // gives 0.405 / 0.81 = 0.5.
    const float x = rawValue * sensitivity;
    if (x > 1.0f)
        value = 1.0f;
    else if (x < -1.0f)
        value = -1.0f;
    else if (-dead < x && x < dead)
        value = 0.0f;
    else if (x > 0.0f)
        value = (x - dead) / (1.0f - dead);
    else
        value = -((-x - dead) / (1.0f - dead));
}
