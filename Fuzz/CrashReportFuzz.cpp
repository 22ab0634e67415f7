// Feeds arbitrary bytes to the crash-report reader, as a damaged or foreign file in the reports
// folder would. Whatever the bytes, parsing must end with a whole report or a reason, and the
// formatter must take any report the parser accepted.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target CrashReportFuzz
//   build/fuzz/Fuzz/CrashReportFuzz -max_total_time=120

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Kits/Host/CrashReporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CrashReport report;
    std::string error;
    if (CrashReporter::ParseReport(text, report, error))
    {
        if (CrashReporter::FormatReport(report).empty())
            std::abort();
    }
    else if (error.empty())
    {
        // A failure always says why.
        std::abort();
    }
    return 0;
}
