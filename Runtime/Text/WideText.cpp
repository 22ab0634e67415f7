/*
 * Decodes UTF-8 strictly into UTF-16. The lead byte gives the length, each following byte adds six
 * bits, and the finished code is checked before it is written. A refused sequence costs one byte,
 * so the output never has more units than the input has bytes.
 */
#include "Runtime/Text/WideText.h"

namespace
{
constexpr char16_t kReplacement = 0xFFFD;

// The number of continuation bytes a lead byte announces; -1 for a byte no sequence starts with.
int ContinuationCount(unsigned char lead)
{
    if (lead < 0x80)
        return 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 2;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 3;
    return -1;
}
} // namespace

WideText Utf8ToWide(const std::string& text)
{
    WideText wide;
    wide.reserve(text.size());
    const size_t length = text.size();
    for (size_t i = 0; i < length;)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int count = ContinuationCount(lead);
        if (count < 0 || i + size_t(count) >= length)
        {
            wide.push_back(kReplacement);
            ++i;
            continue;
        }
        // The shifted mask keeps the lead byte's payload: 0x1F for one continuation, 0x0F for two,
        // 0x07 for three.
        uint32_t code = count == 0 ? lead : (lead & (0x3F >> count));
        bool valid = true;
        for (int k = 1; k <= count; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms: E0 80 80 decodes to 0, below the 0x800 that two continuations
        // need.
        const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || code < smallest[count] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            wide.push_back(kReplacement);
            // Skipping a single byte lets reading resume at the next lead: E2 82 41 gives two
            // replacements, then "A".
            ++i;
            continue;
        }
        if (code > 0xFFFF)
        {
            // U+1F600 leaves 0xF600, which gives D83D and DE00.
            code -= 0x10000;
            wide.push_back(char16_t(0xD800 + (code >> 10)));
            wide.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            wide.push_back(char16_t(code));
        }
        i += size_t(count) + 1;
    }
    return wide;
}
