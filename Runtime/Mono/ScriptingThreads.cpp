/*
 * Keeps a small table of the threads attached through it, with a nesting count for each. An entry
 * is free while its count is 0: a thread's first attach fills one, further attaches only raise the
 * count, and the detach that brings it back to 0 leaves the runtime. Attach and detach work under
 * one mutex, and a thread matches only its own entry.
 */
#include "Runtime/Mono/ScriptingThreads.h"

#include <cstdint>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>
#include <mono/metadata/threads.h>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

const char* const kThreadNotAttachedMessage = "Thread is not attached to scripting runtime";

namespace
{
// The managed thread object is held through a handle: the collector moves objects, and this
// table lives in native memory it does not scan.
struct AttachedThread
{
    ThreadId thread;
    uint32_t managedThreadHandle;
    int count;
};

MonoThread* ManagedThreadOf(const AttachedThread& entry)
{
    return reinterpret_cast<MonoThread*>(mono_gchandle_get_target(entry.managedThreadHandle));
}

constexpr int kMaxAttachedThreads = 4;
AttachedThread s_AttachedThreads[kMaxAttachedThreads];
Mutex s_AttachedThreadsMutex;
}

bool IsCurrentThreadAttachedToScripting()
{
    return mono_domain_get() != nullptr;
}

MonoThread* AttachCurrentThreadToScripting(MonoDomain* domain)
{
    Mutex::AutoLock lock(s_AttachedThreadsMutex);
    for (AttachedThread& entry : s_AttachedThreads)
    {
        if (entry.count > 0 && Thread::EqualsCurrentThreadId(entry.thread))
        {
            ++entry.count;
            return ManagedThreadOf(entry);
        }
    }
    // A free entry is taken only after the whole table was searched: with entry 0 freed by thread
    // A and thread B in entry 1, B's next attach must count up entry 1 rather than fill entry 0.
    for (AttachedThread& entry : s_AttachedThreads)
    {
        if (entry.count == 0)
        {
            MonoThread* managedThread = mono_thread_attach(domain);
            entry.thread = Thread::GetCurrentThreadId();
            entry.managedThreadHandle = mono_gchandle_new(reinterpret_cast<MonoObject*>(managedThread), false);
            entry.count = 1;
            return managedThread;
        }
    }
    return nullptr;
}

bool DetachCurrentThreadFromScripting()
{
    Mutex::AutoLock lock(s_AttachedThreadsMutex);
    for (AttachedThread& entry : s_AttachedThreads)
    {
        if (entry.count == 0 || !Thread::EqualsCurrentThreadId(entry.thread))
            continue;
        if (--entry.count == 0)
        {
            // The thread object is fetched first, since a freed handle no longer leads to it.
            MonoThread* managedThread = ManagedThreadOf(entry);
            mono_gchandle_free(entry.managedThreadHandle);
            entry = AttachedThread();
            mono_thread_detach(managedThread);
        }
        return true;
    }
    return false;
}
