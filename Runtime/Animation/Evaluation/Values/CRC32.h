#pragma once
// The one CRC-32 of the animation code (zlib's: reflected polynomial 0xEDB88320, initial value all
// ones, final inversion), over bytes and in the register form that transform paths extend: a
// child's register continues its parent's with "/" and the child's name.

#include <cstddef>
#include <cstdint>

namespace kelvara
{
// The register of the empty input, before the final inversion.
constexpr uint32_t kCRC32EmptyRegister = 0xFFFFFFFFu;

uint32_t CRC32(const void* bytes, size_t size);
uint32_t CRC32(const char* text);

uint32_t CRC32Extend(uint32_t crcRegister, const void* bytes, size_t size);
inline uint32_t CRC32Finish(uint32_t crcRegister) { return ~crcRegister; }
// A path's register from its parent's: the root's children take no "/".
uint32_t CRC32AppendPathName(uint32_t parentRegister, bool parentIsRoot, const char* name);
}  // namespace kelvara
