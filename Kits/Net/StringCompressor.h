#pragma once
// Text as Huffman codes over one fixed table of byte frequencies (language 0, the only one), so
// both ends of a connection agree without sending a table. On the wire: the code length in bits
// (32 bits), then the codes. At most limit - 1 bytes are written; a longer text is cut there.

#include <cstdint>
#include <string>

namespace NetKit
{
class BitStream;

class StringCompressor
{
public:
    static StringCompressor& Instance();

    void EncodeString(const std::string& input, int maxCharsToWrite, BitStream& output, int languageID = 0);
    // False for a missing or unknown table, a code length beyond the stream, a code cut short, or
    // more than maxCharsToWrite - 1 bytes; the stream's read offset is then left where it was.
    bool DecodeString(std::string& output, int maxCharsToWrite, BitStream& input, int languageID = 0);

private:
    StringCompressor();

    uint32_t m_Codes[256];
    uint8_t m_Lengths[256];
    // Canonical decoding: per code length, the first code and the index of its first symbol.
    uint32_t m_FirstCode[33];
    uint16_t m_FirstIndex[33];
    uint16_t m_CountOfLength[33];
    uint8_t m_Symbols[256];
};
}  // namespace NetKit
