#pragma once
// The arguments the process was started with. Stored once at start, before other threads exist.

#include <string>
#include <vector>

// Stores the arguments and computes the batch-mode ("-batchmode") and automated ("-automated")
// flags.
void SetupCommandLine(int count, const char* const* arguments);

// Some argument equals "-" followed by name, ignoring ASCII letter case.
bool HasArgument(const char* name);
// Neither batch mode nor automated.
bool IsInteractiveSession();
// The arguments after the first "-name", up to the next argument that begins with "-".
std::vector<std::string> GetValuesForArgument(const char* name);
// The first of those, or empty.
std::string GetFirstValueForArgument(const char* name);
