#pragma once
// Hands a URL to the system: the host records and prints the request; nothing is launched.

#include <string>

void OpenURL(const std::string& url);
