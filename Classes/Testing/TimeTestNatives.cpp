#include "Classes/Testing/TimeTestNatives.h"

#include <iterator>

#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// One frame of game time: 1/30 s times the time scale, as a 30 Hz capture steps it.
void TimeNatives_StepGameTime()
{
    TimeManager& time = GetTimeManager();
    const int kept = time.GetCaptureFramerate();
    time.SetCaptureFramerate(30);
    time.Update();
    time.SetCaptureFramerate(kept);
}

const InternalCallEntry kTimeNatives[] = {
    {"OrvunEngineTests.TimeNatives::StepGameTime", BindingFunction(TimeNatives_StepGameTime)},
};
}  // namespace

void AddTimeTestNatives()
{
    AddInternalCalls(kTimeNatives, std::size(kTimeNatives));
}
