#pragma once
// The framing checks on a request's head that the HTTP reader does not make: one way to tell a
// body's length, and header lines of one form only, so that no proxy in front of the server can
// read a request's end where the server does not (request smuggling). No sockets: the caller hands
// in the head's bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace server
{
constexpr size_t kMaxHeaderLines = 100;
// The most a head may take up, request line and header lines together.
constexpr size_t kMaxHeadBytes = 64 * 1024;

// Empty when `head` (the request line and header lines, each ending in CRLF, without the empty
// line that ends the head) frames one request unambiguously; otherwise "<what>: <rule>". A
// `Content-Length` over `maxBody` is refused here, before any of the body is read.
std::string CheckHead(std::string_view head, size_t maxBody);
}
