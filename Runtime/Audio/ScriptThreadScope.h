#pragma once
// Lets a kit thread call scripts for one callback: attaches it to the recorded domain when the
// runtime does not know it, and detaches it again at the end of the scope.

#include "Runtime/Mono/ScriptingThreads.h"

class ScriptThreadScope
{
public:
    explicit ScriptThreadScope(MonoDomain* domain)
    {
        if (domain && !IsCurrentThreadAttachedToScripting())
            m_Attached = AttachCurrentThreadToScripting(domain) != nullptr;
    }
    ~ScriptThreadScope()
    {
        if (m_Attached)
            DetachCurrentThreadFromScripting();
    }
    ScriptThreadScope(const ScriptThreadScope&) = delete;
    ScriptThreadScope& operator=(const ScriptThreadScope&) = delete;

    bool CanCallScripts() const { return m_Attached || IsCurrentThreadAttachedToScripting(); }

private:
    bool m_Attached = false;
};
