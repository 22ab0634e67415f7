#pragma once
// Which managed objects the scripts can still reach: from the static fields of the loaded script
// classes, or from one given object, every object reachable through references is recorded once
// and those of the filter class are reported to a callback in batches of 64.
//
// The runtime's collector moves objects and offers embedders no world stop, so every recorded
// object is held by a pinned handle for the life of the state: its address stays valid and serves
// as its mark, and a collection while the lists grow neither frees nor moves it. The scan runs on
// the main thread while the engine's own attached threads wait for it; a thread a script started
// itself keeps running and may change references meanwhile.

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

struct OrvunLivenessState;

// objects[0..count) are valid only during the call.
typedef void (*OrvunLivenessCallback)(MonoObject** objects, int count, void* userData);

// filterClass null reports every recorded object. expectedCount sizes the lists (at least 1000).
OrvunLivenessState* orvun_liveness_new(MonoClass* filterClass, uint32_t expectedCount,
                                       OrvunLivenessCallback callback, void* userData);
// From the static fields of the classes of every loaded image but the core library's.
void orvun_liveness_calculate_from_statics(OrvunLivenessState* state);
// From the root's references; the root itself is neither recorded nor reported.
void orvun_liveness_calculate_from_root(MonoObject* root, OrvunLivenessState* state);
// Releases every recorded object's handle and the state.
void orvun_liveness_free(OrvunLivenessState* state);

// Run whenever one of the scan's lists grows, before it does; the tests force a collection there.
void SetLivenessGrowthHookForTests(void (*hook)());
