/*
 * Routes the physics kit's memory requests to the engine's labelled allocator and its diagnostics
 * to the engine's log. Each allocation form ends in the same label and alignment, so a block from
 * one can be resized or freed without knowing which form made it. Null texts become empty strings
 * before they are logged.
 */
#include "Runtime/Physics/PhysicsKitCallbacks.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr size_t kKitAlignment = 16;
}

void* NovodexAllocator::mallocDEBUG(size_t size, const char* fileName, int line)
{
    return AllocateWithLabel(size, kMemPhysics, kKitAlignment, fileName, line);
}

void* NovodexAllocator::mallocDEBUG(size_t size, const char* fileName, int line, const char*, int)
{
    return AllocateWithLabel(size, kMemPhysics, kKitAlignment, fileName, line);
}

void* NovodexAllocator::malloc(size_t size) { return AllocateWithLabel(size, kMemPhysics, kKitAlignment, "", 0); }

// The unqualified call resolves to this class's own one-argument form, not the C library's.
void* NovodexAllocator::malloc(size_t size, int) { return malloc(size); }

void* NovodexAllocator::realloc(void* memory, size_t size)
{
    return ReallocateWithLabel(memory, size, kKitAlignment, kMemPhysics, 0, "", 0);
}

void NovodexAllocator::free(void* memory) { FreeWithLabel(memory, kMemPhysics); }

// The kit's texts are outside text: they reach the log as the message, never as a format.
void ErrorStream::reportError(int code, const char* message, const char* file, int line)
{
    if (code == kNxErrorDebugInfo)
        return;
    LogMessage(message ? message : "", 0, file ? file : "", line, kModeEngineError, 0, 0);
}

int ErrorStream::reportAssertViolation(const char* message, const char* file, int line)
{
    LogMessage(message ? message : "", 0, file ? file : "", line, kModeEngineAssert, 0, 0);
    // The kit gets 0 back whatever the assertion was.
    return 0;
}

void ErrorStream::print(const char* message) { LogMessage(message ? message : "", 0, "", 0, kModeEngineLog, 0, 0); }
