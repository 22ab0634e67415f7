/*
 * Serves the older iPhoneInput class from the same touch, motion and location state as Input, so
 * both classes agree. Indexed reads and the last location go through the shared functions of
 * InputBindings, which raise the exceptions and print the warning; the rest calls the native
 * getters directly.
 */
#include "Runtime/Platform/Bindings/iPhoneInputBindings.h"

#include <cstdint>
#include <iterator>

#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Platform/Bindings/InputBindings.h"
#include "Runtime/Platform/MotionSensors.h"
#include "Runtime/Platform/TouchTable.h"

namespace
{
// The older 32-byte touch value: the touch without its view position.
struct iPhoneTouch
{
    int32_t fingerId;
    Vector2f pos;
    Vector2f deltaPos;
    float deltaTime;
    int32_t tapCount;
    int32_t phase;
};
// 4 bytes of id, 8 and 8 for the two vectors, then 4 each for time, tap count and phase make 32.
// The value is returned by copy into managed memory, so field order and size must match the
// managed struct.
static_assert(sizeof(iPhoneTouch) == 32, "the managed iPhoneTouch value is 32 bytes");

iPhoneTouch iPhoneInput_GetTouch(int index)
{
    const TouchInfo touch = GetTouchChecked(index);
    // Filled by position, so the order here must follow the field order of iPhoneTouch.
    return {touch.fingerId, touch.pos, touch.deltaPos, touch.deltaTime, touch.tapCount, touch.phase};
}

int iPhoneInput_get_touchCount() { return GetTouchCount(); }
bool iPhoneInput_get_multiTouchEnabled() { return GetMultiTouchEnabled(); }
void iPhoneInput_set_multiTouchEnabled(uint8_t enabled) { SetMultiTouchEnabled(enabled != 0); }
AccelerationEvent iPhoneInput_GetAccelerationEvent(int index) { return GetAccelerationEventChecked(index); }
int iPhoneInput_get_accelerationEventCount() { return GetAccelerationEventCount(); }
Vector3f iPhoneInput_get_acceleration() { return GetCurrentAcceleration(); }
int iPhoneInput_get_orientation() { return GetDeviceOrientation(); }
LocationInfo iPhoneInput_get_lastLocation() { return GetLastLocationReported(); }

// IPHONE_CALL(GetTouch) becomes "OrvunEngine.iPhoneInput::GetTouch" bound to iPhoneInput_GetTouch.
#define IPHONE_CALL(name) {"OrvunEngine.iPhoneInput::" #name, BindingFunction(iPhoneInput_##name)}

const InternalCallEntry kIPhoneInputBindings[] = {
    IPHONE_CALL(GetTouch),
    IPHONE_CALL(get_touchCount),
    IPHONE_CALL(get_multiTouchEnabled),
    IPHONE_CALL(set_multiTouchEnabled),
    IPHONE_CALL(GetAccelerationEvent),
    IPHONE_CALL(get_accelerationEventCount),
    IPHONE_CALL(get_acceleration),
    IPHONE_CALL(get_orientation),
    IPHONE_CALL(get_lastLocation),
};
#undef IPHONE_CALL
}  // namespace

void RegisterIPhoneInputBindings()
{
    AddInternalCalls(kIPhoneInputBindings, std::size(kIPhoneInputBindings));
}
