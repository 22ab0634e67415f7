#pragma once
// Runs a piece of a test in a network of its own: a child process enters new user and network
// namespaces (as "unshare -rn" does), sets its interfaces up with iproute2 commands, runs the body
// and hands back the text it returns. Where the system refuses namespaces, the reason comes back
// instead, for the test to skip with.

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace PrivateNetwork
{
inline bool WriteFile(const char* path, const std::string& text)
{
    const int file = open(path, O_WRONLY);
    if (file < 0)
        return false;
    const bool written = write(file, text.data(), text.size()) == ssize_t(text.size());
    close(file);
    return written;
}

struct Result
{
    bool ran = false;
    std::string output;  // the body's text, or why the network could not be made
};

inline Result Run(const std::vector<std::string>& commands, const std::function<std::string()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {false, "no pipe"};
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        auto finish = [&](int code, const std::string& text) {
            (void)!write(channel[1], text.data(), text.size());
            _exit(code);
        };
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            finish(2, "the system refuses new user and network namespaces");
        if (!WriteFile("/proc/self/setgroups", "deny") || !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            finish(2, "the new user namespace takes no identity map");
        for (const std::string& command : commands)
            if (system((command + " >/dev/null 2>&1").c_str()) != 0)
                finish(2, "refused in the private network: " + command);
        finish(0, body());
    }
    close(channel[1]);
    std::string output;
    char buffer[512];
    ssize_t got;
    while ((got = read(channel[0], buffer, sizeof(buffer))) > 0)
        output.append(buffer, size_t(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, output};
}
}  // namespace PrivateNetwork
