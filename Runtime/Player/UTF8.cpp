/*
 * Decodes UTF-8 one sequence at a time: the lead byte gives the length, the sequence is checked,
 * and its value is written as one UTF-16 unit or a surrogate pair. The array overload sizes its
 * buffer for the worst case, runs the pointer version and trims the result.
 */
#include "Runtime/Player/UTF8.h"

namespace
{
// Continuation bytes after a lead byte; leads of 5 and 6 bytes are never legal.
int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    return lead < 0xFC ? 4 : 5;
}

const uint32_t kOffsetsFromUTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u};

bool IsLegalUTF8(const uint8_t* source, int length)
{
    if (length > 4)
        return false;
    const uint8_t* cursor = source + length;
    uint8_t a;
    switch (length)
    {
        case 4:
            if ((a = *--cursor) < 0x80 || a > 0xBF)
                return false;
            [[fallthrough]];
        case 3:
            if ((a = *--cursor) < 0x80 || a > 0xBF)
                return false;
            [[fallthrough]];
        case 2:
            // This is the second byte for lengths 2 to 4. Its lower bound is left to the switch,
            // because some leads narrow the range: E0 80 would start an overlong form and is
            // refused, E0 A0 passes.
            if ((a = *--cursor) > 0xBF)
                return false;
            switch (*source)
            {
                case 0xE0: if (a < 0xA0) return false; break;
                case 0xED: if (a > 0x9F) return false; break;
                case 0xF0: if (a < 0x90) return false; break;
                case 0xF4: if (a > 0x8F) return false; break;
                default: if (a < 0x80) return false;
            }
            [[fallthrough]];
        case 1:
            if (*source >= 0x80 && *source < 0xC2)
                return false;
    }
    return *source <= 0xF4;
}
}  // namespace

bool ConvertUTF8ToUTF16(const char* text, int length, uint16_t* output, int& outLength)
{
    const uint8_t* source = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = source + length;
    int written = 0;
    while (source < end)
    {
        const int extra = TrailingBytes(*source);
        // Must come before the legality check, which reads extra + 1 bytes and would run past the
        // end.
        if (extra >= end - source)
            break;
        if (!IsLegalUTF8(source, extra + 1))
        {
            outLength = 0;
            return false;
        }
        // The bytes are added with their marker bits, which the table entry for the length takes
        // off again: C3 A9 gives 0x30C0 + 0xA9 = 0x3169, less 0x3080 is 0xE9.
        uint32_t ch = 0;
        for (int i = 0; i <= extra; ++i)
        {
            ch += *source++;
            if (i < extra)
                ch <<= 6;
        }
        ch -= kOffsetsFromUTF8[extra];
        if (ch <= 0xFFFF)
            output[written++] = ch >= 0xD800 && ch <= 0xDFFF ? 0xFFFD : static_cast<uint16_t>(ch);
        else if (ch > 0x10FFFF)
            output[written++] = 0xFFFD;
        else
        {
            // U+1F600 leaves 0xF600, which becomes the pair D83D DE00.
            ch -= 0x10000;
            output[written++] = static_cast<uint16_t>((ch >> 10) + 0xD800);
            output[written++] = static_cast<uint16_t>((ch & 0x3FF) + 0xDC00);
        }
    }
    outLength = written;
    return true;
}

bool ConvertUTF8ToUTF16(const char* text, int length, dynamic_array<uint16_t>& output)
{
    // One unit per byte is enough: sequences of up to three bytes give one unit, four bytes give
    // two.
    output.resize_uninitialized(length);
    int written = 0;
    const bool converted = ConvertUTF8ToUTF16(text, length, output.data(), written);
    output.resize_uninitialized(written);
    return converted;
}
