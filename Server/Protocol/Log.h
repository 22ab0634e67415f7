#pragma once
// The server's one logging entry: every failure and every access line goes through it, to
// standard error, one line each. Never given bodies, cookies, tokens, passwords, keys or guest ids.

#include <string>

namespace server
{
void LogLine(const std::string& line);
void LogError(const std::string& message);
}
