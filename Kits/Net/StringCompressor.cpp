#include "Kits/Net/StringCompressor.h"

#include <algorithm>
#include <queue>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/NetKit.h"

namespace NetKit
{
namespace
{
// Relative byte frequencies of English text and of the names and numbers games send; every byte
// has a code so that any text, UTF-8 too, can be sent.
uint32_t ByteWeight(int c)
{
    static const char kCommon[] = " etaoinsrhldcumfpgwybvkxjqz";
    static const uint16_t kCommonWeights[] = {1800, 1200, 900, 820, 760, 720, 700, 640, 610, 600, 420, 400,
                                              280, 270, 240, 220, 190, 190, 180, 170, 150, 100, 80, 20, 15, 10, 8};
    for (size_t i = 0; kCommon[i]; ++i)
    {
        if (c == kCommon[i])
            return kCommonWeights[i];
        if (c == kCommon[i] - 'a' + 'A' && kCommon[i] != ' ')
            return kCommonWeights[i] / 6 + 2;
    }
    if (c >= '0' && c <= '9')
        return 60;
    if (c == '.' || c == ',' || c == '_' || c == '-' || c == ':' || c == '/')
        return 40;
    if (c >= 32 && c < 127)
        return 12;
    return 1;
}

struct Node
{
    uint32_t weight;
    int order;  // breaks ties the same way on every machine
    int left, right, symbol;
};

struct Heavier
{
    const std::vector<Node>* nodes;
    bool operator()(int a, int b) const
    {
        const Node& x = (*nodes)[a];
        const Node& y = (*nodes)[b];
        return x.weight != y.weight ? x.weight > y.weight : x.order > y.order;
    }
};

void CodeLengths(uint8_t lengths[256])
{
    std::vector<Node> nodes;
    nodes.reserve(511);
    for (int c = 0; c < 256; ++c)
        nodes.push_back({ByteWeight(c), c, -1, -1, c});
    std::priority_queue<int, std::vector<int>, Heavier> queue(Heavier{&nodes});
    for (int i = 0; i < 256; ++i)
        queue.push(i);
    while (queue.size() > 1)
    {
        const int a = queue.top();
        queue.pop();
        const int b = queue.top();
        queue.pop();
        nodes.push_back({nodes[a].weight + nodes[b].weight, int(nodes.size()), a, b, -1});
        queue.push(int(nodes.size()) - 1);
    }
    std::vector<std::pair<int, int>> stack{{queue.top(), 0}};
    while (!stack.empty())
    {
        const auto [index, depth] = stack.back();
        stack.pop_back();
        if (nodes[index].symbol >= 0)
        {
            lengths[nodes[index].symbol] = uint8_t(depth);
            continue;
        }
        stack.push_back({nodes[index].left, depth + 1});
        stack.push_back({nodes[index].right, depth + 1});
    }
}
}  // namespace

StringCompressor& StringCompressor::Instance()
{
    static StringCompressor s_Instance;
    return s_Instance;
}

StringCompressor::StringCompressor()
{
    CodeLengths(m_Lengths);
    for (int c = 0; c < 256; ++c)
        m_Symbols[c] = uint8_t(c);
    std::stable_sort(m_Symbols, m_Symbols + 256, [this](uint8_t a, uint8_t b) { return m_Lengths[a] < m_Lengths[b]; });
    std::fill(m_CountOfLength, m_CountOfLength + 33, 0);
    for (int c = 0; c < 256; ++c)
        ++m_CountOfLength[m_Lengths[c]];
    uint32_t code = 0;
    uint16_t index = 0;
    for (int length = 1; length <= 32; ++length)
    {
        code <<= 1;
        m_FirstCode[length] = code;
        m_FirstIndex[length] = index;
        for (uint16_t i = 0; i < m_CountOfLength[length]; ++i)
            m_Codes[m_Symbols[index + i]] = code + i;
        code += m_CountOfLength[length];
        index = uint16_t(index + m_CountOfLength[length]);
    }
}

void StringCompressor::EncodeString(const std::string& input, int maxCharsToWrite, BitStream& output, int languageID)
{
    if (languageID != 0)
    {
        NETKIT_ERROR("No string table for language %d; the text is not sent.", languageID);
        return;
    }
    const size_t count = maxCharsToWrite <= 0 ? 0 : std::min(input.size(), size_t(maxCharsToWrite - 1));
    uint32_t bits = 0;
    for (size_t i = 0; i < count; ++i)
        bits += m_Lengths[uint8_t(input[i])];
    output.Write(bits);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t c = uint8_t(input[i]);
        const uint32_t code = m_Codes[c];
        for (int bit = m_Lengths[c] - 1; bit >= 0; --bit)
            output.WriteBit((code >> bit) & 1);
    }
}

bool StringCompressor::DecodeString(std::string& output, int maxCharsToWrite, BitStream& input, int languageID)
{
    output.clear();
    const size_t start = input.GetReadOffset();
    uint32_t bits = 0;
    if (languageID != 0 || maxCharsToWrite <= 0 || !input.Read(bits) || bits > input.GetNumberOfUnreadBits())
    {
        input.SetReadOffset(start);
        return false;
    }
    const size_t limit = size_t(maxCharsToWrite - 1);
    uint32_t code = 0;
    int length = 0;
    for (uint32_t i = 0; i < bits; ++i)
    {
        bool bit = false;
        input.ReadBit(bit);
        code = code << 1 | uint32_t(bit);
        ++length;
        if (length > 32)
            break;
        const uint32_t offset = code - m_FirstCode[length];
        if (code >= m_FirstCode[length] && offset < m_CountOfLength[length])
        {
            if (output.size() == limit)
                break;
            output.push_back(char(m_Symbols[m_FirstIndex[length] + offset]));
            code = 0;
            length = 0;
        }
    }
    if (length != 0 || input.GetReadOffset() != start + 32 + bits)
    {
        output.clear();
        input.SetReadOffset(start);
        return false;
    }
    return true;
}
}  // namespace NetKit
