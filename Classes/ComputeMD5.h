#pragma once
// The MD5 digest of a block of bytes, for the hardware statistics report and the device's
// unique identifier.

#include <cstddef>
#include <string>

// Always succeeds.
bool ComputeMD5(const unsigned char* data, size_t length, unsigned char digest[16]);
// The digest as 32 lowercase hexadecimal characters.
std::string ComputeMD5Hex(const unsigned char* data, size_t length);
