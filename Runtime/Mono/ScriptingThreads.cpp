#include "Runtime/Mono/ScriptingThreads.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/threads.h>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

const char* const kThreadNotAttachedMessage = "Thread is not attached to scripting runtime";

namespace
{
struct AttachedThread
{
    ThreadId thread;
    MonoThread* managedThread;
    int count;
};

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
            return entry.managedThread;
        }
    }
    for (AttachedThread& entry : s_AttachedThreads)
    {
        if (entry.count == 0)
        {
            entry.thread = Thread::GetCurrentThreadId();
            entry.managedThread = mono_thread_attach(domain);
            entry.count = 1;
            return entry.managedThread;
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
            mono_thread_detach(entry.managedThread);
            entry = AttachedThread();
        }
        return true;
    }
    return false;
}
