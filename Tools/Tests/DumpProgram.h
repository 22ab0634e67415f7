#pragma once
// Runs the orvun-dump program on a file and collects what it printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct DumpRun
{
    int status;
    std::string output;
};

// The program itself, with its standard output and error.
inline DumpRun RunDump(const std::string& path)
{
    DumpRun run{-1, std::string()};
    const std::string command = std::string(ORVUN_DUMP_PROGRAM) + " '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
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
