#pragma once
// The few file and path operations the script runtime needs, until the core file layer offers
// them. Relative paths are taken against the process-wide base folder.

#include <string>

namespace MonoFiles
{
void SetBaseFolder(const std::string& path);
const std::string& GetBaseFolder();
// Exactly one "/" between the parts; an empty part yields the other.
std::string JoinPath(const std::string& a, const std::string& b);
std::string MakeAbsolutePath(const std::string& path);
bool IsRegularFile(const std::string& path);
// False, with the text emptied, when the file cannot be opened or is read short.
bool ReadWholeFile(std::string& text, const std::string& path);
}
