/*
 * Skips GL uniform calls whose bits match what the location last received. Set compares a value
 * with its slot, records it, then picks the glUniform call for its component count and type.
 * glUniform writes to the program in use, so the program this cache belongs to must be current
 * when Set runs.
 */
#include "Runtime/Graphics/GLES20/UniformValueCache.h"

#include <cstring>

#include "Runtime/Graphics/GLES20/GLES20Functions.h"

namespace
{
// Word by word in line: a library call per uniform costs more than the few words it compares.
bool SameWords(const uint8_t* slot, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Comparing bits instead of floats makes 0.0 and -0.0 differ, while a NaN matches itself
        // and is not sent again.
        uint32_t cached, wanted;
        std::memcpy(&cached, slot + 4 * i, 4);
        std::memcpy(&wanted, values + i, 4);
        if (cached != wanted)
            return false;
    }
    return true;
}
}

UniformValueCache::UniformValueCache(int slotCount)
{
    Slot fresh;
    std::memset(fresh.bytes, 0xFF, sizeof(fresh.bytes));
    m_Slots.assign(slotCount > 0 ? size_t(slotCount) : 0, fresh);
}

void UniformValueCache::Set(int location, int count, const float* values, bool asInteger)
{
    if (location < 0 || count < 1 || count > 4)
        return;
    const size_t bytes = sizeof(float) * size_t(count);
    if (location < GetSlotCount())
    {
        uint8_t* slot = m_Slots[size_t(location)].bytes;
        if (SameWords(slot, values, count))
            return;
        // The slot keeps the floats as given, before truncation, so 1.2 followed by 1.7 uploads
        // the integer 1 twice.
        std::memcpy(slot, values, bytes);
    }
    if (asInteger)
    {
        GLint integers[4] = {GLint(values[0]), 0, 0, 0};
        for (int i = 1; i < count; ++i)
            integers[i] = GLint(values[i]);
        switch (count)
        {
            case 1: gGL.Uniform1iv(location, 1, integers); break;
            case 2: gGL.Uniform2iv(location, 1, integers); break;
            case 3: gGL.Uniform3iv(location, 1, integers); break;
            default: gGL.Uniform4iv(location, 1, integers); break;
        }
        return;
    }
    switch (count)
    {
        case 1: gGL.Uniform1fv(location, 1, values); break;
        case 2: gGL.Uniform2fv(location, 1, values); break;
        case 3: gGL.Uniform3fv(location, 1, values); break;
        default: gGL.Uniform4fv(location, 1, values); break;
    }
}
