#include "Classes/CrashReportBindings.h"

#include <iterator>
#include <string>

#include <mono/metadata/object.h>

#include "Classes/CrashReports.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
MonoArray* CrashReport_GetReports()
{
    return StringVectorToManagedArray(ListCrashReports());
}

// Both outputs stay as the caller set them when the report cannot be read.
void CrashReport_GetReportData(MonoString* name, double* time, MonoString** text)
{
    double readTime = 0.0;
    std::string readText;
    if (!ReadCrashReport(ConvertManagedString(name), readTime, readText))
        return;
    *time = readTime;
    mono_gc_wbarrier_generic_store(text, reinterpret_cast<MonoObject*>(StdStringToManaged(readText)));
}

bool CrashReport_RemoveReport(MonoString* name)
{
    return RemoveCrashReport(ConvertManagedString(name));
}

const InternalCallEntry kCrashReportBindings[] = {
    {"OrvunEngine.CrashReport::GetReports", BindingFunction(CrashReport_GetReports)},
    {"OrvunEngine.CrashReport::GetReportData", BindingFunction(CrashReport_GetReportData)},
    {"OrvunEngine.CrashReport::RemoveReport", BindingFunction(CrashReport_RemoveReport)},
};
}  // namespace

void RegisterCrashReportBindings()
{
    AddInternalCalls(kCrashReportBindings, std::size(kCrashReportBindings));
}
