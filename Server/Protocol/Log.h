#pragma once
// The server's one logging entry: every failure and every access line goes through it, to
// standard error, one line each. Never given bodies, cookies, tokens, passwords, keys or guest ids.

#include <string>
#include <string_view>

namespace server
{
void LogLine(const std::string& line);
void LogError(const std::string& message);
// Text a client sent, fit for a log line: every byte outside printable ASCII, the space and the
// backslash as \xHH, so that no client can start a line or forge one, nor a field of one.
std::string ClientText(std::string_view text);
}
