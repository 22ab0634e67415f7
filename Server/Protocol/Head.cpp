#include "Server/Protocol/Head.h"

#include "Server/Protocol/HeaderText.h"

#include <algorithm>
#include <cctype>

namespace server
{
namespace
{
// A field name is a token: no separators, no spaces, no controls.
bool IsToken(std::string_view name)
{
    static const std::string_view separators = "()<>@,;:\\\"/[]?={} \t";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && separators.find(c) == std::string_view::npos;
    });
}
}

std::string CheckHead(std::string_view head, size_t maxBody)
{
    const size_t lineEnd = head.find("\r\n");
    if (lineEnd == std::string_view::npos)
        return "head: not a request line and headers";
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
            return "head: more than " + std::to_string(kMaxHeaderLines) + " header lines";
        if (line.find('\0') != std::string_view::npos || line.find('\r') != std::string_view::npos ||
            line.find('\n') != std::string_view::npos)
            return "head: a header line holds a NUL, CR or LF byte";
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            return "head: a header line continues the one before it (obs-fold)";
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return "head: a header line without a colon";
        const std::string_view name = line.substr(0, colon);
        if (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            return "head: a space before a header's colon";
        if (!IsToken(name))
            return "head: a header name that is not a token";
        const std::string_view value = Trim(line.substr(colon + 1));
        if (EqualsNoCase(name, "Transfer-Encoding"))
        {
            if (hasEncoding)
                return "Transfer-Encoding: given twice";
            hasEncoding = true;
        }
        else if (EqualsNoCase(name, "Content-Length"))
        {
            if (hasLength)
                return "Content-Length: given twice";
            hasLength = true;
            if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return "Content-Length: must be one decimal number of bytes";
            // Compared digit by digit, so no length overflows on the way.
            const std::string_view digits = value.substr(std::min(value.find_first_not_of('0'), value.size()));
            const std::string most = std::to_string(maxBody);
            if (digits.size() > most.size() || (digits.size() == most.size() && digits > most))
                return "body: larger than the " + most + " bytes the server takes";
        }
    }
    if (hasLength && hasEncoding)
        return "Transfer-Encoding: sent with a Content-Length";
    return {};
}
}
