#pragma once
// The framing checks on a request's head that the HTTP reader does not make: a request line of
// one form, one way to tell a body's length, and header lines of one form only, so that no proxy
// in front of the server can read a request's end where the server does not (request smuggling).
// No sockets: the caller hands in the head's bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace server
{
constexpr size_t kMaxHeaderLines = 100;
// The most a head may take up, request line and header lines together.
constexpr size_t kMaxHeadBytes = 64 * 1024;
// The most one line of a head may take up, its CRLF included: the HTTP reader's own bound.
constexpr size_t kMaxLineBytes = 8192;

// How a head frames its request's body, or why it does not frame one.
struct Framing
{
    // 0 when the head frames one request; else the HTTP status to answer before closing.
    int refusal = 0;
    std::string error; // "<what>: <rule>"
    bool chunked = false;
    size_t length = 0; // the Content-Length, when not chunked
};

// Why `head`'s bytes answer `refusal`: "<what>: <rule>".
Framing Refused(int refusal, std::string error);

// `head` is the request line and header lines, each ending in CRLF, without the empty line that
// ends the head. A `Content-Length` over `maxBody` is refused here, before any of the body is read.
Framing CheckHead(std::string_view head, size_t maxBody);

// Empty when `line` (without its CRLF) is a field line the server reads: a token, a colon and a
// value of no NUL, CR or LF; else "head: <rule>". Trailer lines follow the same rule.
std::string CheckFieldLine(std::string_view line);

// The body's text for a body over the cap.
std::string TooLarge(size_t maxBody);
}
