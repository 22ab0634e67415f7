#pragma once
// Runs the player program to its end as a child process, its output discarded, and gives the wall
// time, the CPU time it used (user and system; all its threads, and its main thread alone) and its
// peak resident memory.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct PlayerRunTimes
{
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double mainThreadCpuSeconds = 0;
    double peakMegabytes = 0;
    bool succeeded = false;
};

inline double TimevalSeconds(const timeval& value)
{
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_usec) / 1e6;
}

// The user and system time of the exited but not yet reaped child's main thread (its own, not its
// thread group's), from the thread's stat line; negative when it cannot be read.
inline double ExitedMainThreadCpuSeconds(pid_t child)
{
    std::ifstream file("/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/stat");
    std::string line;
    if (!std::getline(file, line) || line.rfind(')') == std::string::npos)
        return -1;
    // After the name's closing parenthesis: state is field 3, utime and stime fields 14 and 15.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14)
            ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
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
    // Waited for without reaping first, so that the main thread's own times can still be read.
    siginfo_t exited{};
    if (waitid(P_PID, static_cast<id_t>(child), &exited, WEXITED | WNOWAIT) != 0)
        return times;
    times.mainThreadCpuSeconds = ExitedMainThreadCpuSeconds(child);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return times;
    times.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.cpuSeconds = TimevalSeconds(usage.ru_utime) + TimevalSeconds(usage.ru_stime);
    times.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    times.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0 && times.mainThreadCpuSeconds >= 0;
    return times;
}
