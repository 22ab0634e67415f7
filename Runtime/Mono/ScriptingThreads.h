#pragma once
// Which threads may call managed code. A thread the runtime does not know has no current
// domain; asking it for its current managed thread instead would end the process.

#include "Runtime/Mono/ScriptingTypes.h"

bool IsCurrentThreadAttachedToScripting();
// Logged when managed code is about to be called from a thread the runtime does not know.
extern const char* const kThreadNotAttachedMessage;

// Up to four threads other than the main thread may be attached at once; attaching nests.
// Returns the thread's managed thread, or null when all entries are taken by other threads.
MonoThread* AttachCurrentThreadToScripting(MonoDomain* domain);
// True when the thread was in the table; the last matching detach leaves the runtime.
bool DetachCurrentThreadFromScripting();
