#pragma once
// Runs the tool programs and collects what they printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ProgramRun
{
    int status;
    std::string output;
};

// The command with its standard output and error; the status is -1 when it did not exit.
inline ProgramRun RunProgram(const std::string& command)
{
    ProgramRun run{-1, std::string()};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, count);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline ProgramRun RunDump(const std::string& path)
{
    return RunProgram(std::string(ORVUN_DUMP_PROGRAM) + " '" + path + "'");
}

inline ProgramRun RunContent(const std::string& arguments)
{
    return RunProgram(std::string(ORVUN_CONTENT_PROGRAM) + " " + arguments);
}
