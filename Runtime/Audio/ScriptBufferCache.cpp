/*
 * Makes the pinned float arrays once, in the constructor, and afterwards only picks one and
 * rewrites its length. A request goes from GetReaderArray or GetFilterArray through ForThisThread,
 * which chooses the calling thread's pair, to Present, which sets the length. The destructor frees
 * the handles.
 */
#include "Runtime/Audio/ScriptBufferCache.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstdint>

#include "Kits/Audio/System.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingRuntime.h"


ScriptBufferCache::~ScriptBufferCache()
{
    for (Pair* pair : {&m_MainThread, &m_MixerThread})
    {
        if (pair->readerHandle)
            mono_gchandle_free(pair->readerHandle);
        if (pair->filterHandle)
            mono_gchandle_free(pair->filterHandle);
    }
}

ScriptBufferCache::Pair& ScriptBufferCache::ForThisThread()
{
    return AudioKit::IsMixerThread() ? m_MixerThread : m_MainThread;
}

MonoArray* ScriptBufferCache::Present(MonoArray* array, size_t capacity, size_t n)
{
    // The null test covers a cache built without a scripting runtime. The limit is the allocated
    // capacity, not the current length, so an array presented with 100 elements can later be
    // presented with 4096.
    if (!array || n > capacity)
        return nullptr;
    // A one-dimensional managed array keeps its length in the word just before its elements.
    uintptr_t* length = reinterpret_cast<uintptr_t*>(reinterpret_cast<char*>(array) + g_ManagedArrayDataOffset) - 1;
    *length = n;
    return array;
}

namespace
{
MonoArray* MakePinned(size_t length, unsigned int& handle)
{
    MonoArray* array = NewManagedArray(mono_get_single_class(), length);
    // Pair holds raw pointers, which do not keep an array alive; the pinned handle does, and it
    // also stops the array from moving.
    if (array)
        handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), true);
    return array;
}
}  // namespace

ScriptBufferCache::ScriptBufferCache(size_t filterLength) : m_FilterLength(filterLength)
{
    if (!IsScriptingRuntimeInitialized())
        return;
    for (Pair* pair : {&m_MainThread, &m_MixerThread})
    {
        pair->reader = MakePinned(kReaderLength, pair->readerHandle);
        pair->filter = MakePinned(m_FilterLength, pair->filterHandle);
    }
}

MonoArray* ScriptBufferCache::GetReaderArray(size_t n)
{
    return Present(ForThisThread().reader, kReaderLength, n);
}

MonoArray* ScriptBufferCache::GetFilterArray(size_t n)
{
    return Present(ForThisThread().filter, m_FilterLength, n);
}
