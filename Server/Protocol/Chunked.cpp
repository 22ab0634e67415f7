/*
 * Decodes a chunked body in steps and rewrites its head to match. Read is a state machine over the
 * growing bytes: a size line leads to data, data back to a size line, and a zero size to the
 * trailer lines, whose empty line ends the body. m_Pos, m_Part and m_Decoded carry the progress
 * from one call to the next. HeadWithLength then gives the decoded body a head that states its
 * length.
 */
#include "Server/Protocol/Chunked.h"

#include "Server/Protocol/HeaderText.h"

#include <algorithm>

namespace server
{
ChunkedBody::Step ChunkedBody::Refuse(std::string error)
{
    m_Refusal = Refused(400, std::move(error));
    return Step::kRefused;
}

ChunkedBody::Step ChunkedBody::Read(std::string_view bytes)
{
    for (;;)
    {
        // A chunk is taken whole or not at all: m_Pos stays at its first byte until the data and
        // its CRLF are in. The size line has already held m_ChunkLeft under the cap, which bounds
        // the wait.
        if (m_Part == Part::kData)
        {
            // The chunk's bytes and the CRLF after them.
            if (bytes.size() - m_Pos < m_ChunkLeft + 2)
                return Step::kMore;
            if (bytes.substr(m_Pos + m_ChunkLeft, 2) != "\r\n")
                return Refuse("chunk: its data is not followed by CRLF");
            m_Decoded.append(bytes.substr(m_Pos, m_ChunkLeft));
            m_Pos += m_ChunkLeft + 2;
            m_Part = Part::kSize;
            continue;
        }
        const size_t end = bytes.find("\r\n", m_Pos);
        const size_t bare = bytes.find('\n', m_Pos);
        if (bare != std::string_view::npos && (end == std::string_view::npos || bare < end))
            return Refuse("chunk: a line ended by a bare LF");
        if (end == std::string_view::npos)
        {
            if (bytes.size() - m_Pos + 2 > kMaxLineBytes)
                return Refuse("chunk: a line longer than " + std::to_string(kMaxLineBytes) + " bytes");
            return Step::kMore;
        }
        const std::string_view line = bytes.substr(m_Pos, end - m_Pos);
        if (line.size() + 2 > kMaxLineBytes)
            return Refuse("chunk: a line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        // Stepping past the line before it is judged puts the trailer's final empty line inside
        // Used(), so what follows the body starts exactly there.
        m_Pos = end + 2;
        if (m_Part == Part::kTrailer)
        {
            if (line.empty())
                return Step::kWhole;
            if (++m_Trailers > kMaxHeaderLines)
                return Refuse("chunk: more than " + std::to_string(kMaxHeaderLines) + " trailer lines");
            std::string refused = CheckFieldLine(line);
            if (!refused.empty())
                return Refuse(std::move(refused));
            continue;
        }
        // chunk-size [ chunk-ext ]: hexadecimal digits, then nothing or extensions after ";".
        const size_t digits = std::min(line.find_first_not_of("0123456789abcdefABCDEF"), line.size());
        const std::string_view rest = Trim(line.substr(digits));
        if (digits == 0 || (!rest.empty() && rest.front() != ';') ||
            std::any_of(rest.begin(), rest.end(), [](char c) { return c == '\0' || c == '\r'; }))
            return Refuse("chunk: a size that is not hexadecimal digits");
        // Summed digit by digit, stopping past the cap, so that no size overflows.
        size_t size = 0;
        for (char c : line.substr(0, digits))
        {
            // c | 0x20 folds A-F onto a-f: "1A" gives 1, then 1 * 16 + 10 = 26.
            size = size * 16 + static_cast<size_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
            if (m_Decoded.size() + size > m_MaxBody)
            {
                m_Refusal = Refused(400, TooLarge(m_MaxBody));
                return Step::kRefused;
            }
        }
        if (size == 0)
            m_Part = Part::kTrailer;
        else
        {
            m_ChunkLeft = size;
            m_Part = Part::kData;
        }
    }
}

// `head` must stop short of its empty line, which would be copied and end the head before the
// Content-Length. It must also hold no Content-Length of its own; CheckHead refuses one beside a
// Transfer-Encoding.
std::string HeadWithLength(std::string_view head, size_t length)
{
    std::string out;
    out.reserve(head.size() + 32);
    for (size_t pos = 0; pos < head.size();)
    {
        size_t end = std::min(head.find("\r\n", pos), head.size());
        const std::string_view line = head.substr(pos, end - pos);
        pos = end + 2;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || !EqualsNoCase(line.substr(0, colon), "Transfer-Encoding"))
            out.append(line).append("\r\n");
    }
    return out + "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}
}
