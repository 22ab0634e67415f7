/*
 * Default for sinks without one memory range: logs an error, returns null.
 */
#include "Runtime/Core/Serialize/CacheWriterBase.h"

#include "Runtime/Core/Logging/Log.h"

UInt8* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
