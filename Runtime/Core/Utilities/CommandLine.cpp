#include "Runtime/Core/Utilities/CommandLine.h"

#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
std::vector<std::string> s_Arguments;
bool s_BatchMode = false;
bool s_Automated = false;

bool IsOption(const std::string& argument, const char* name)
{
    return !argument.empty() && argument[0] == '-' && CompareStringsNoCase(argument.c_str() + 1, name) == 0;
}
}

void SetupCommandLine(int count, const char* const* arguments)
{
    s_Arguments.assign(arguments, arguments + (count > 0 ? count : 0));
    s_BatchMode = HasArgument("batchmode");
    s_Automated = HasArgument("automated");
}

bool HasArgument(const char* name)
{
    for (const std::string& argument : s_Arguments)
        if (IsOption(argument, name))
            return true;
    return false;
}

bool IsInteractiveSession()
{
    return !s_BatchMode && !s_Automated;
}

std::vector<std::string> GetValuesForArgument(const char* name)
{
    std::vector<std::string> values;
    size_t i = 0;
    while (i < s_Arguments.size() && !IsOption(s_Arguments[i], name))
        ++i;
    for (++i; i < s_Arguments.size() && s_Arguments[i].compare(0, 1, "-") != 0; ++i)
        values.push_back(s_Arguments[i]);
    return values;
}

std::string GetFirstValueForArgument(const char* name)
{
    std::vector<std::string> values = GetValuesForArgument(name);
    return values.empty() ? std::string() : values[0];
}
