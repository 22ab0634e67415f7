/*
 * Computes zlib's CRC-32 in one call or piece by piece through an uninverted register, so a path
 * can continue from its parent's register without hashing the parent's text again.
 */
#include "Runtime/Animation/Evaluation/Values/CRC32.h"

#include <cstring>

#include <zlib.h>

namespace kelvara
{
uint32_t CRC32(const void* bytes, size_t size)
{
    return CRC32Finish(CRC32Extend(kCRC32EmptyRegister, bytes, size));
}

uint32_t CRC32(const char* text)
{
    return CRC32(text, std::strlen(text));
}

uint32_t CRC32Extend(uint32_t crcRegister, const void* bytes, size_t size)
{
    // zlib inverts on the way in and out; the register is the uninverted state.
    uLong crc = ~crcRegister;
    const Bytef* at = static_cast<const Bytef*>(bytes);
    while (size > 0)
    {
        // zlib takes the length as a uInt, which can be narrower than size_t, so long inputs go in
        // pieces of at most 0x40000000 bytes.
        const uInt chunk = size > 0x40000000u ? 0x40000000u : uInt(size);
        crc = crc32(crc, at, chunk);
        at += chunk;
        size -= chunk;
    }
    // uLong may be wider than 32 bits, so the value is narrowed before it is inverted.
    return ~uint32_t(crc);
}

uint32_t CRC32AppendPathName(uint32_t parentRegister, bool parentIsRoot, const char* name)
{
    uint32_t crcRegister = parentRegister;
    // Extending the register of "a" by "b" gives the register of "a/b", while "a" directly under
    // the root stays plain "a".
    if (!parentIsRoot)
        crcRegister = CRC32Extend(crcRegister, "/", 1);
    return CRC32Extend(crcRegister, name, std::strlen(name));
}
}  // namespace kelvara
