#pragma once
// The internal calls behind the managed Debug and TextAsset classes.

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3f.h"

void RegisterDebugBindings();
void RegisterTextAssetBindings();

// A line a script asked Debug.DrawLine for. The player draws none; a test may watch them.
struct DebugLine
{
    Vector3f start;
    Vector3f end;
    ColorRGBA color;
    float duration = 0.0f;
    bool depthTest = true;
};
using DebugLineWatcher = void (*)(const DebugLine&);
// Null stops watching.
void SetDebugLineWatcher(DebugLineWatcher watcher);
