/*
 * Keeps one record per 32-bit identifier, holding its size, its owner and the place that
 * registered it. Registering and unregistering take the same mutex, and the first registration
 * creates the table. An identifier must be unregistered before it is used again: a second
 * registration only logs an error and leaves the first record as it was.
 */
#include <cstdint>
#include <map>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
struct GfxMemoryRecord
{
    uint32_t identifier;
    int32_t size;
    const void* owner;
    const char* file;
    int line;
};

typedef std::map<uint32_t, GfxMemoryRecord, std::less<uint32_t>,
                 STLAllocator<std::pair<const uint32_t, GfxMemoryRecord>, kMemMemoryProfiler>>
    GfxMemoryMap;

Mutex s_GfxMemoryMutex;
// Made on first use; it lives until the process ends.
GfxMemoryMap* s_GfxMemory = nullptr;

const void* IdentifierAsPointer(uint32_t identifier)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(identifier));
}
}

void RegisterGfxMemory(uint32_t identifier, int32_t size, const void* owner, const char* file, int line)
{
    Mutex::AutoLock lock(s_GfxMemoryMutex);
    if (!s_GfxMemory)
        s_GfxMemory = new GfxMemoryMap;
    // A null file becomes an empty string, since it may be printed with %s here or in a later
    // report. The record keeps the pointer and not the text, so the string must outlive the
    // record.
    file = file ? file : "";
    GfxMemoryMap::const_iterator found = s_GfxMemory->find(identifier);
    if (found != s_GfxMemory->end())
    {
        const GfxMemoryRecord& stored = found->second;
        ErrorString(FormatString("allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?",
                                 IdentifierAsPointer(identifier), stored.file, stored.line, stored.size, file, line,
                                 size));
        return;
    }
    s_GfxMemory->emplace(identifier,
                         GfxMemoryRecord{identifier, size, owner ? owner : IdentifierAsPointer(identifier), file, line});
}

void UnregisterGfxMemory(uint32_t identifier)
{
    if (identifier == 0)
        return;
    Mutex::AutoLock lock(s_GfxMemoryMutex);
    if (s_GfxMemory)
        s_GfxMemory->erase(identifier);
}
