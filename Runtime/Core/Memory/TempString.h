#pragma once
// Text in temporary memory: the calling thread's stack allocator, freed by the same thread.

#include <string>

#include "Runtime/Core/Memory/STLAllocator.h"

typedef std::basic_string<char, std::char_traits<char>, STLAllocator<char, kMemTempAlloc>> TempString;

// printf-style formatting through a 10240-byte buffer, so a result is cut at 10239 characters.
TempString FormatTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));
