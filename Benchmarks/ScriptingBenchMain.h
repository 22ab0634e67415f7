#pragma once
// The main of the benchmarks that run scripts: the engine assembly and the benchmark's scripts in
// a script host of their own, the benchmarks run between start-up and shut-down.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"

// A static script method taking the number of repeats, called once per iteration; the items are
// the repeats.
inline void RunScriptRepeats(benchmark::State& state, const char* nameSpace, const char* className, const char* method,
                             int repeats)
{
    ScriptingMethod* run = GetScriptingManager().GetScriptingMethodRegistry().GetMethod(nameSpace, className, method);
    for (auto _ : state)
    {
        ScriptingInvocation invocation(run);
        invocation.Arguments().AddInt(repeats);
        benchmark::DoNotOptimize(invocation.Invoke());
    }
    state.SetItemsProcessed(state.iterations() * repeats);
}

// announceClasses as ScriptingHost::Start takes it; beforeRun, when given, runs once the host is up.
// The assemblies follow the engine's (the game's, then the benchmark's scripts, say).
inline int RunBenchmarksInScriptingHost(int argc, char** argv, std::vector<std::string> assemblies,
                                        void (*announceClasses)() = nullptr, void (*beforeRun)() = nullptr)
{
    const std::string managed = ORVUN_MANAGED_DIR;
    assemblies.insert(assemblies.begin(), {"OrvunEngine.dll", ""});
    int result = 1;
    if (ScriptingHost::Start(managed.substr(0, managed.rfind('/')), assemblies, announceClasses))
    {
        if (beforeRun)
            beforeRun();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        result = 0;
    }
    ScriptingHost::Stop();
    return result;
}

inline int RunBenchmarksInScriptingHost(int argc, char** argv, const char* scriptsAssembly,
                                        void (*announceClasses)() = nullptr, void (*beforeRun)() = nullptr)
{
    return RunBenchmarksInScriptingHost(argc, argv, std::vector<std::string>{scriptsAssembly}, announceClasses,
                                        beforeRun);
}
