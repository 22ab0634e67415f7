#pragma once
// UTF-8 text to UTF-16 for the GUI and the audio tags: validated as the reference conversion does
// (no overlong forms, no encoded surrogates, nothing above U+10FFFF), leniently: a surrogate or
// out-of-range value that still decodes becomes U+FFFD.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

// output holds at least length units. An illegal sequence fails with outLength 0; an incomplete
// sequence at the very end is dropped.
bool ConvertUTF8ToUTF16(const char* text, int length, uint16_t* output, int& outLength);
// Sized to the written units (0 after a failure).
bool ConvertUTF8ToUTF16(const char* text, int length, dynamic_array<uint16_t>& output);
