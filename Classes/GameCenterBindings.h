#pragma once
// The native side of the scripts' Game Center platform: the internal calls of GameCenterPlatform
// and GcLeaderboard over the host's Game Center service, and the answers back by name.
//
// Requests are made on the main thread. The service answers on its worker, whose handlers never
// call scripts: whatever an answer carries is queued (GameCenterResultQueue) and made into managed
// records and calls on the main thread, at the end of a frame, one result a frame in request
// order. Only the answers a request gives during its own call (an unsupported device, a player
// already signed in, friends asked for before signing in) are called at once, on the caller's
// thread. Every request is answered once, failures included, so the managed side can keep its
// callers in request order.

#include <string>

#include "Runtime/Mono/ScriptingTypes.h"

class GameCenterResultQueue;

// The GameCenter module's Connect: its internal calls and the loop's end-of-frame entry.
void ConnectGameCenter();

// The loop's end-of-frame entry: the data calls waiting ahead of the first result, then the
// result, each called after the queue's lock is released.
void DispatchGameCenterResult();

GameCenterResultQueue& GetGameCenterResultQueue();

// Attaches a thread the runtime does not know to the recorded domain and returns its managed
// thread; null on the main thread, on a thread already attached, or when it cannot be attached. A
// caller handed one detaches after its managed call.
MonoThread* AttachScriptingThreadIfNeeded();
