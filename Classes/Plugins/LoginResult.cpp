#include "Classes/Plugins/LoginResult.h"

#include <nlohmann/json.hpp>

#include "Runtime/Core/Logging/Log.h"

bool FindBracedText(const std::string& text, std::string& found)
{
    size_t open = text.find('{');
    while (open != std::string::npos)
    {
        const size_t lineEnd = std::min(text.find_first_of("\r\n", open), text.size());
        // At least one character between the braces.
        const size_t close = lineEnd > open + 2 ? text.rfind('}', lineEnd - 1) : std::string::npos;
        if (close != std::string::npos && close >= open + 2)
        {
            found = text.substr(open, close - open + 1);
            return true;
        }
        open = text.find('{', open + 1);
    }
    return false;
}

namespace
{
// A value in its text form: strings as they are, other values as JSON, absent ones "(null)".
std::string ValueText(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return "(null)";
    const auto value = object.find(key);
    if (value == object.end())
        return "(null)";
    return value->is_string() ? value->get<std::string>() : value->dump();
}
}  // namespace

LoginResult ExtractLoginResult(const std::string& body, std::string& reply)
{
    if (body.find("loginResult|") == std::string::npos)
        return LoginResult::kNone;
    std::string braced;
    if (!FindBracedText(body, braced))
        return LoginResult::kNone;
    const nlohmann::json object = nlohmann::json::parse(braced, nullptr, false);
    const std::string username = ValueText(object, "username");
    const std::string key = ValueText(object, "key");
    // The scripts split the reply at its "|": a value holding one would be read wrongly.
    if (username.find('|') != std::string::npos || key.find('|') != std::string::npos)
    {
        ErrorString("The login page's result is not passed on: its user name or key holds \"|\".");
        return LoginResult::kRefused;
    }
    reply = username + "|" + key;
    return LoginResult::kFound;
}
