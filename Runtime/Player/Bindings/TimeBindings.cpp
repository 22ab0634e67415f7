/*
 * Binds the managed Time properties, and GameObject.CreatePrimitive, to native functions. Each
 * Time function is a direct pass to the time manager, which holds all the values; nothing is
 * cached or checked here, so a script reads whatever the manager has at that moment.
 * RegisterTimeBindings hands the table to the script runtime.
 */
#include "Runtime/Player/Bindings/TimeBindings.h"

#include <iterator>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Player/PrimitiveCreation.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
float Time_get_time()
{
    // Narrowed to the float the managed property returns. A float holds 24 significant bits, so
    // from 131072 seconds (about 36 hours) neighbouring values are 1/64 second apart. Native code
    // that needs finer steps should ask the time manager directly.
    return static_cast<float>(GetTimeManager().GetCurTime());
}

float Time_get_timeSinceLevelLoad()
{
    return static_cast<float>(GetTimeManager().GetTimeSinceLevelLoad());
}

float Time_get_deltaTime()
{
    return GetTimeManager().GetDeltaTime();
}

float Time_get_fixedTime()
{
    return static_cast<float>(GetTimeManager().GetFixedTime());
}

float Time_get_fixedDeltaTime()
{
    return GetTimeManager().GetFixedDeltaTime();
}

void Time_set_fixedDeltaTime(float step)
{
    // Passed on without a range check; the time manager decides what to keep. The getter asks the
    // manager again, so a script reads back the kept value, not necessarily the one it set.
    GetTimeManager().SetFixedDeltaTime(step);
}

float Time_get_maximumDeltaTime()
{
    return GetTimeManager().GetMaximumDeltaTime();
}

void Time_set_maximumDeltaTime(float maximum)
{
    GetTimeManager().SetMaximumDeltaTime(maximum);
}

float Time_get_smoothDeltaTime()
{
    return GetTimeManager().GetSmoothDeltaTime();
}

float Time_get_timeScale()
{
    return GetTimeManager().GetTimeScale();
}

void Time_set_timeScale(float scale)
{
    GetTimeManager().SetTimeScale(scale);
}

int Time_get_frameCount()
{
    return GetTimeManager().GetFrameCount();
}

int Time_get_renderedFrameCount()
{
    return GetTimeManager().GetRenderedFrameCount();
}

float Time_get_realtimeSinceStartup()
{
    // Narrowed like the other running clocks, so differences between two readings get coarser the
    // longer the program runs.
    return static_cast<float>(GetTimeManager().GetRealtime());
}

int Time_get_captureFramerate()
{
    return GetTimeManager().GetCaptureFramerate();
}

void Time_set_captureFramerate(int rate)
{
    GetTimeManager().SetCaptureFramerate(rate);
}

MonoObject* GameObject_CreatePrimitive(int type)
{
    // The type number goes to CreatePrimitive unchecked, and the native object it makes is
    // returned as its managed counterpart.
    return NativeObjectToManaged(CreatePrimitive(type));
}

// Keys are full managed names, so one table can serve several classes, as the GameObject entry
// does. A property a script can also set needs two entries, one for get_ and one for set_.
const InternalCallEntry kTimeBindings[] = {
    {"OrvunEngine.Time::get_time", BindingFunction(Time_get_time)},
    {"OrvunEngine.Time::get_timeSinceLevelLoad", BindingFunction(Time_get_timeSinceLevelLoad)},
    {"OrvunEngine.Time::get_deltaTime", BindingFunction(Time_get_deltaTime)},
    {"OrvunEngine.Time::get_fixedTime", BindingFunction(Time_get_fixedTime)},
    {"OrvunEngine.Time::get_fixedDeltaTime", BindingFunction(Time_get_fixedDeltaTime)},
    {"OrvunEngine.Time::set_fixedDeltaTime", BindingFunction(Time_set_fixedDeltaTime)},
    {"OrvunEngine.Time::get_maximumDeltaTime", BindingFunction(Time_get_maximumDeltaTime)},
    {"OrvunEngine.Time::set_maximumDeltaTime", BindingFunction(Time_set_maximumDeltaTime)},
    {"OrvunEngine.Time::get_smoothDeltaTime", BindingFunction(Time_get_smoothDeltaTime)},
    {"OrvunEngine.Time::get_timeScale", BindingFunction(Time_get_timeScale)},
    {"OrvunEngine.Time::set_timeScale", BindingFunction(Time_set_timeScale)},
    {"OrvunEngine.Time::get_frameCount", BindingFunction(Time_get_frameCount)},
    {"OrvunEngine.Time::get_renderedFrameCount", BindingFunction(Time_get_renderedFrameCount)},
    {"OrvunEngine.Time::get_realtimeSinceStartup", BindingFunction(Time_get_realtimeSinceStartup)},
    {"OrvunEngine.Time::get_captureFramerate", BindingFunction(Time_get_captureFramerate)},
    {"OrvunEngine.Time::set_captureFramerate", BindingFunction(Time_set_captureFramerate)},
    {"OrvunEngine.GameObject::CreatePrimitive", BindingFunction(GameObject_CreatePrimitive)},
};
}  // namespace

void RegisterTimeBindings()
{
    AddInternalCalls(kTimeBindings, std::size(kTimeBindings));
}
