#pragma once
#include "Runtime/Core/Threads/WakeEvent.h"

// What the main thread waits on while it waits for loading: the loading thread signals it
// whenever it leaves the main thread something to do (objects or an operation to integrate, an
// operation finished, the thread ended), so that no wait lasts longer than the work it waits for.
WakeEvent& GetMainThreadLoadingWake();
