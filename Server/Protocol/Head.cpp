/*
 * Checks a request's head and works out how its body is framed. CheckHead takes the request line
 * first, then the header lines one by one through CheckFieldLine, noting a length or a coding, and
 * last the combinations of the two; the first failure ends the check. A Framing with a nonzero
 * refusal carries a status and a message, otherwise it tells the length or that the body is
 * chunked. ChunkedBody shares CheckFieldLine, TooLarge and Refused.
 */
#include "Server/Protocol/Head.h"

#include "Server/Protocol/HeaderText.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace server
{
namespace
{
// A field name is a token: no separators, no spaces, no controls.
bool IsToken(std::string_view name)
{
    static const std::string_view separators = "()<>@,;:\\\"/[]?={} \t";
    // An empty name fails, and so do bytes from 0x80 up; the cast gives them one value whether
    // char is signed or not.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && separators.find(c) == std::string_view::npos;
    });
}

// The methods the HTTP reader parses; it answers any other itself without closing.
bool IsKnownMethod(std::string_view method)
{
    static constexpr std::array<std::string_view, 9> known = {"GET",     "HEAD",  "POST",  "PUT",    "DELETE",
                                                              "OPTIONS", "PATCH", "TRACE", "CONNECT"};
    // The comparison heeds case, so "get" is a valid token but not a known method and ends in 501.
    return std::find(known.begin(), known.end(), method) != known.end();
}

// method SP request-target SP HTTP-version, each space single, as RFC 9112 §3 gives it.
Framing CheckRequestLine(std::string_view line)
{
    if (line.size() + 2 > kMaxLineBytes)
        return Refused(414, "path: a request line longer than " + std::to_string(kMaxLineBytes) + " bytes");
    // A missing space leaves target and version empty, and an extra one spoils a field: "GET  /
    // HTTP/1.1" gives an empty target, "GET /a b HTTP/1.1" the version "b HTTP/1.1". All of these
    // end in 400.
    const size_t first = line.find(' ');
    const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    const std::string_view method = line.substr(0, first);
    const std::string_view target =
        second == std::string_view::npos ? std::string_view() : line.substr(first + 1, second - first - 1);
    const std::string_view version = second == std::string_view::npos ? std::string_view() : line.substr(second + 1);
    const bool visible = std::all_of(target.begin(), target.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f;
    });
    if (!IsToken(method) || target.empty() || !visible || (version != "HTTP/1.1" && version != "HTTP/1.0"))
        return Refused(400, "head: the request line is not a method, a target and an HTTP/1.x version, one space apart");
    // Tested after the syntax, so a malformed line is 400 even when its method is unknown too.
    if (!IsKnownMethod(method))
        return Refused(501, "head: the method is not one the server knows");
    return {};
}

// RFC 9112 §6.1: only a lone, final `chunked` is a coding the server decodes; a list whose last
// coding is another leaves the body's end unknown (400), and any coding before `chunked` is one
// the server does not implement (501).
Framing CheckCodings(std::string_view value)
{
    // "chunked" passes, "gzip", "chunked, gzip" and an empty value get 400, and "gzip, chunked"
    // gets 501.
    std::string_view last = value;
    size_t comma = value.rfind(',');
    if (comma != std::string_view::npos)
        last = Trim(value.substr(comma + 1));
    if (!EqualsNoCase(last, "chunked"))
        return Refused(400, "Transfer-Encoding: the last coding must be chunked");
    if (comma != std::string_view::npos)
        return Refused(501, "Transfer-Encoding: no coding but a lone chunked is taken");
    Framing framing;
    framing.chunked = true;
    return framing;
}
}

Framing Refused(int refusal, std::string error)
{
    Framing framing;
    framing.refusal = refusal;
    framing.error = std::move(error);
    return framing;
}

std::string TooLarge(size_t maxBody)
{
    return "body: larger than the " + std::to_string(maxBody) + " bytes the server takes";
}

// An empty text means the line passed. Trailer lines of a chunked body come through here too, so
// their errors also start with "head:". The limit counts the CRLF that the caller has cut off.
std::string CheckFieldLine(std::string_view line)
{
    if (line.size() + 2 > kMaxLineBytes)
        return "head: a header line longer than " + std::to_string(kMaxLineBytes) + " bytes";
    // Callers split at CRLF, so a CR or LF still inside the line is a bare one: "A: 1\nB: 2"
    // arrives as one line and is refused.
    if (line.find('\0') != std::string_view::npos || line.find('\r') != std::string_view::npos ||
        line.find('\n') != std::string_view::npos)
        return "head: a header line holds a NUL, CR or LF byte";
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        return "head: a header line continues the one before it (obs-fold)";
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return "head: a header line without a colon";
    const std::string_view name = line.substr(0, colon);
    // IsToken would refuse this name as well; testing it first gives the exact reason.
    if (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        return "head: a space before a header's colon";
    if (!IsToken(name))
        return "head: a header name that is not a token";
    return {};
}

// `head` must end before the empty line, which CheckFieldLine would refuse for having no colon,
// but must include the CRLF of the request line.
Framing CheckHead(std::string_view head, size_t maxBody)
{
    size_t lineEnd = head.find("\r\n");
    Framing framing = CheckRequestLine(head.substr(0, lineEnd));
    if (framing.refusal != 0)
        return framing;
    if (lineEnd == std::string_view::npos)
        return Refused(400, "head: not a request line and headers");
    size_t lines = 0;
    bool hasLength = false, hasEncoding = false;
    for (size_t pos = lineEnd + 2; pos < head.size();)
    {
        size_t end = head.find("\r\n", pos);
        if (end == std::string_view::npos)
            end = head.size();
        const std::string_view line = head.substr(pos, end - pos);
        pos = end + 2;
        if (++lines > kMaxHeaderLines)
            return Refused(400, "head: more than " + std::to_string(kMaxHeaderLines) + " header lines");
        std::string refused = CheckFieldLine(line);
        if (!refused.empty())
            return Refused(400, std::move(refused));
        const size_t colon = line.find(':');
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = Trim(line.substr(colon + 1));
        if (EqualsNoCase(name, "Transfer-Encoding"))
        {
            if (hasEncoding)
                return Refused(400, "Transfer-Encoding: given twice");
            hasEncoding = true;
            Framing codings = CheckCodings(value);
            if (codings.refusal != 0)
                return codings;
            framing.chunked = true;
        }
        else if (EqualsNoCase(name, "Content-Length"))
        {
            // A repeat is refused even when both lengths agree, so there is never a choice between
            // two.
            if (hasLength)
                return Refused(400, "Content-Length: given twice");
            hasLength = true;
            if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return Refused(400, "Content-Length: must be one decimal number of bytes");
            // Compared digit by digit, so no length overflows on the way.
            const std::string_view digits = value.substr(std::min(value.find_first_not_of('0'), value.size()));
            const std::string most = std::to_string(maxBody);
            // Without leading zeros a longer number is the larger, and equal lengths compare like
            // text. Against 65536, "070000" becomes "70000" and is refused, while "9999" is
            // shorter and passes.
            if (digits.size() > most.size() || (digits.size() == most.size() && digits > most))
                return Refused(400, TooLarge(maxBody));
            // All zeros leave no digits, which stands for 0. The test above keeps the number
            // within maxBody, so std::stoul can't run out of range.
            framing.length = digits.empty() ? 0 : std::stoul(std::string(digits));
        }
    }
    // Judged after the loop because the two headers may come in either order. The lineEnd - 8
    // below relies on CheckRequestLine having accepted an eight-byte version.
    if (hasLength && hasEncoding)
        return Refused(400, "Transfer-Encoding: sent with a Content-Length");
    // RFC 9112 §6.1: an HTTP/1.0 message's codings leave its framing faulty.
    if (hasEncoding && head.substr(0, lineEnd).substr(lineEnd - 8) == "HTTP/1.0")
        return Refused(400, "Transfer-Encoding: sent in an HTTP/1.0 request");
    return framing;
}
}
