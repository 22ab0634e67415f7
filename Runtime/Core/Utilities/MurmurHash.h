#pragma once
// The engine's published hash functions.

#include <cstddef>
#include <cstdint>

// MurmurHash64A (multiplier 0xC6A4A7935BD1E995, shift 47); blocks are read little-endian.
uint64_t MurmurHash64A(const void* bytes, size_t length, uint64_t seed);
// MurmurHash2A, the incremental variant (multiplier 0x5BD1E995, shift 24).
uint32_t MurmurHash2A(const void* bytes, size_t length, uint32_t seed);
// MurmurHash2, the plain variant (multiplier 0x5BD1E995, shift 24): the shader runtime's state keys.
uint32_t MurmurHash2(const void* bytes, size_t length, uint32_t seed);
