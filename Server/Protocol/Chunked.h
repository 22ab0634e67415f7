#pragma once
// A chunked body (RFC 9112 §7.1) read strictly as its bytes arrive: hexadecimal sizes, CRLF line
// ends only, extensions and trailer lines skipped, and no size past the server's cap, so that
// nothing of a body the server refuses is ever read as a request of its own. No sockets: the
// caller hands in the bytes that follow the head, as many as have come.

#include "Server/Protocol/Head.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace server
{
class ChunkedBody
{
public:
    explicit ChunkedBody(size_t maxBody) : m_MaxBody(maxBody) {}

    enum class Step
    {
        kMore,    // the bytes end inside the body
        kWhole,   // the body ends at Used()
        kRefused, // Refusal() says why
    };
    // `bytes` begins where the body does and holds every byte that has come since; each call
    // goes on from where the one before stopped.
    Step Read(std::string_view bytes);

    const std::string& Decoded() const { return m_Decoded; }
    size_t Used() const { return m_Pos; }
    const Framing& Refusal() const { return m_Refusal; }

private:
    enum class Part
    {
        kSize,
        kData,
        kTrailer,
    };
    Step Refuse(std::string error);

    const size_t m_MaxBody;
    Part m_Part = Part::kSize;
    size_t m_Pos = 0;
    size_t m_ChunkLeft = 0;
    size_t m_Trailers = 0;
    std::string m_Decoded;
    Framing m_Refusal;
};

// `head` with its Transfer-Encoding line replaced by the Content-Length of the decoded body, and
// the empty line that ends a head.
std::string HeadWithLength(std::string_view head, size_t length);
}
