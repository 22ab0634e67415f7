#pragma once
// A running coroutine: the enumerator a script method returned, stepped by the engine whenever
// what it yielded has come to pass. Reference counted: the start holds one reference while it
// runs, every pending wait (a delayed call, an operation's callback, another coroutine it waits
// for) exactly one, and every step one while it runs; membership in the behaviour's list holds
// none. Main thread only, except the release from a managed handle's finaliser, which is queued.

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/ListNode.h"

class AsyncOperation;
class MonoBehaviour;
class Object;
struct ScriptingMethod;

struct Coroutine
{
    Coroutine() : listNode(this) {}

    ListNode<Coroutine> listNode;
    // A pinned handle keeps the enumerator in place.
    uint32_t enumeratorHandle = 0;
    // Its name is the coroutine's name; null for one started from an enumerator.
    ScriptingMethod* method = nullptr;
    ScriptingMethod* moveNext = nullptr;
    ScriptingMethod* current = nullptr;
    // Null once stopped.
    MonoBehaviour* behaviour = nullptr;
    int refCount = 1;
    // A managed Coroutine handle points at the record; it deletes the record when it is finalised.
    bool referencedByManaged = false;
    bool done = false;
    Coroutine* continueWhenFinished = nullptr;
    Coroutine* waitingFor = nullptr;
    AsyncOperation* asyncOperation = nullptr;

    MonoObject* GetEnumerator() const;
};

// The resumption callback of delayed calls and operations, and its clean-up.
void ContinueCoroutine(Object* object, void* record);
void ReleaseCoroutine(void* record);
// Called from the managed handle's finaliser, on any thread.
void ReleaseCoroutineFromManaged(Coroutine* record);
// Runs the releases handed over by finalisers; main thread.
void ProcessPendingCoroutineReleases();
// Once the runtime is gone no finaliser will release them: frees the ended records that only
// script handles still held.
void DeleteCoroutinesAwaitingFinalisers();

// A managed OrvunEngine.Coroutine for the record, null for null.
MonoObject* CoroutineToManaged(Coroutine* record);
// The script-facing starts; null (logged) when the coroutine cannot start, null also when it
// ended in its first step.
MonoObject* StartCoroutineManaged(MonoBehaviour& behaviour, MonoObject* enumerator);
MonoObject* StartCoroutineManaged(MonoBehaviour& behaviour, const char* methodName, MonoObject* value);

void RegisterCoroutineInternalCalls();
