#pragma once
// The process's own copy buffer behind the GUI's system copy buffer: one text, empty at start,
// not shared with other applications. Main thread only.

#include <string>

std::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);
