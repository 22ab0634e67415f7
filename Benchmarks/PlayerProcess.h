#pragma once
// Runs the player program to its end as a child process, its output discarded, and gives the wall
// time, the CPU time it used (user and system) and its peak resident memory.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

struct PlayerRunTimes
{
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    bool succeeded = false;
};

inline double TimevalSeconds(const timeval& value)
{
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_usec) / 1e6;
}

// arguments[0] is the program.
inline PlayerRunTimes RunPlayerProcess(std::vector<std::string> arguments)
{
    PlayerRunTimes times;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The player's own lines would break up the table; its status says whether it ran.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int error = posix_spawn(&child, arguments[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return times;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return times;
    times.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.cpuSeconds = TimevalSeconds(usage.ru_utime) + TimevalSeconds(usage.ru_stime);
    times.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    times.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return times;
}
