#pragma once
// How the readers' fuzz targets damage a valid stored object: the input XORed into its bytes from
// an offset the input chose (wrapped to their size), as far as the bytes reach.

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> XorInto(std::vector<uint8_t> bytes, size_t offset, const uint8_t* data, size_t size)
{
    if (bytes.empty())
        return bytes;
    offset %= bytes.size();
    for (size_t i = 0; i < size && offset + i < bytes.size(); ++i)
        bytes[offset + i] ^= data[i];
    return bytes;
}
