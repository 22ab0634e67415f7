// Page bodies through the login view's result extraction: whatever a page holds, the answer is
// none, a refusal or a text with exactly one "|", and the braced text found is the same as the
// ECMAScript regular expression \{.+\} finds on short bodies.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "Classes/Plugins/LoginResult.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
int Quiet(int, const char*, va_list)
{
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetConsolePrintHook(&Quiet);
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string reply;
    const LoginResult result = ExtractLoginResult(body, reply);
    if (result == LoginResult::kFound && std::count(reply.begin(), reply.end(), '|') != 1)
        std::abort();
    // The library's engine recurses per character, so only short bodies are compared with it.
    if (size <= 256)
    {
        std::string found;
        const bool scanned = FindBracedText(body, found);
        std::smatch match;
        const bool matched = std::regex_search(body, match, std::regex(R"(\{.+\})", std::regex::ECMAScript));
        if (scanned != matched || (matched && match.str() != found))
            std::abort();
    }
    return 0;
}
