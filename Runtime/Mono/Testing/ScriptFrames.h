#pragma once
// The script points of one frame in the player loop's order, for the script bridge's own tests
// (the player loop lives above the bridge): start-of-frame delayed calls; each fixed step's
// FixedUpdate and its delayed calls; Update and its delayed calls; LateUpdate and its delayed
// calls; the update manager; end-of-frame delayed calls.

#include "Runtime/Objects/DelayedCallManager.h"

class Object;
class MonoBehaviour;
typedef struct _MonoClass MonoClass;

// The delayed calls' clock, moved on by hand.
class ScriptFrameClock : public DelayedCallClock
{
public:
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }

    double time = 0.0;
    int frame = 0;
};

// Moves the clock on by the seconds and one frame, then runs the frame.
void RunScriptFrame(DelayedCallManager& manager, ScriptFrameClock& clock, float seconds, int fixedSteps);

// A script component of the class added to the game object through the component rules, with a
// script asset made for the class when it has none; null (logged) when it could not be added.
MonoBehaviour* AddScriptComponent(Object& gameObject, MonoClass* klass);
