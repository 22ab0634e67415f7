/*
 * Formats printf-style text, into a string by way of a fixed stack buffer or straight into the
 * caller's buffer.
 */
#include "Runtime/Core/Logging/FormatString.h"

#include <cstdio>

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}

std::string FormatStringV(const char* format, va_list args)
{
    char buffer[kFormatStringMaxLength + 1];
    int length = vsnprintf(buffer, sizeof(buffer), format, args);
    if (length < 0)
        return std::string();
    // vsnprintf returns the length the whole text needs, even when it was cut, so the length is
    // clamped here.
    return std::string(buffer, static_cast<size_t>(length) < sizeof(buffer) ? length : kFormatStringMaxLength);
}

int FormatToBufferV(char* buffer, size_t size, const char* format, va_list args)
{
    return vsnprintf(buffer, size, format, args);
}
