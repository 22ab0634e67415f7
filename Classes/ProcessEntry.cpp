#include "Classes/ProcessEntry.h"

#include <sys/stat.h>

#include <cstdio>

#include "Classes/SystemVersion.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Player/PlayerInit.h"

namespace
{
// Standard output and error lead to one terminal or one pipe: a line written to both would be
// seen twice there.
bool StandardErrorIsStandardOutput()
{
    struct stat out;
    struct stat err;
    return fstat(fileno(stdout), &out) == 0 && fstat(fileno(stderr), &err) == 0 && out.st_dev == err.st_dev &&
           out.st_ino == err.st_ino;
}
}  // namespace

void DetectOSVersion(const std::string& systemVersion)
{
    SetOSVersionFlags(systemVersion);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    // A console, a pipe or a closed stream has no position.
    if (std::ftell(stdout) < 0 && !StandardErrorIsStandardOutput())
        SetConsolePrintHook(&NSLogConsoleHook);
}

int NSLogConsoleHook(int, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 1;
}

void LogRegisteredScriptModules()
{
    static const int s_RegisteredModules = 0;
    std::fprintf(stderr, "-> registered mono modules %p\n", static_cast<const void*>(&s_RegisteredModules));
}

int SetCommandLine(int argc, const char* const* argv)
{
    // The serialized-file readers' type and field name conversions live from the runtime's
    // start-up to its teardown.
    static const bool s_ConversionTablesRegistered =
        RegisterInitCleanup(0, &InitializeConversionTables, &CleanupConversionTables);
    (void)s_ConversionTablesRegistered;
    RuntimeInitialize();
    SetupCommandLine(argc, argv);
    return 1;
}
