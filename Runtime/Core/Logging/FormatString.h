#pragma once
// printf-style formatting into the engine's string type.

#include <cstdarg>
#include <cstddef>
#include <string>

// Results longer than this are cut: formatting uses a fixed stack buffer of one more byte.
constexpr size_t kFormatStringMaxLength = 10239;

std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);
int FormatToBufferV(char* buffer, size_t size, const char* format, va_list args);
