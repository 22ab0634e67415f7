#include "Classes/CrashReports.h"

#include <cstdio>

#include "Classes/DeviceInfo.h"
#include "Kits/Host/CrashReporter.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// A script's name must not reach outside the folder.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The report's path, or the empty text after saying why there is none.
std::string ReportPath(const std::string& name)
{
    if (!IsPlainName(name))
    {
        ErrorString("'" + name + "' is not the name of a crash report");
        return std::string();
    }
    const std::string folder = GetCrashReportsDirectory();
    return folder.empty() ? folder : folder + "/" + name;
}
}  // namespace

std::string GetCrashReportsDirectory()
{
    const std::string caches = GetCachesDirectory();
    return caches.empty() ? caches : caches + "/" + CrashReporter::kFolderName;
}

std::vector<std::string> ListCrashReports()
{
    const std::string folder = GetCrashReportsDirectory();
    return folder.empty() ? std::vector<std::string>() : CrashReporter::ListReports(folder);
}

bool ReadCrashReport(const std::string& name, double& time, std::string& text)
{
    const std::string path = ReportPath(name);
    CrashReport report;
    std::string error;
    if (path.empty() || !CrashReporter::ReadReport(path, report, error))
    {
        ConsolePrintf("CrashReporter: failed to init crash report\n");
        return false;
    }
    time = static_cast<double>(report.time);
    text = CrashReporter::FormatReport(report);
    return true;
}

bool RemoveCrashReport(const std::string& name)
{
    const std::string path = ReportPath(name);
    return !path.empty() && std::remove(path.c_str()) == 0;
}
