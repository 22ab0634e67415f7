/*
 * Works out a processor count from two sources and keeps the smaller: the affinity mask, or the
 * online count when the mask gives nothing, and the CPU quota of the process's cgroups. The quota
 * side goes through the cgroup text line by line, chooses between the version 1 and version 2
 * files, and climbs from the cgroup's folder to the mount itself, tightening one running limit.
 * Throughout, 0 stands for no limit, so a quota file that cannot be read drops out of the result.
 */
#include "Runtime/Core/Jobs/UsableProcessors.h"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// Processors allowed by quota over period, rounded up; 0 for no quota.
int QuotaProcessors(long long quota, long long period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    // A quota of 150000 over a period of 100000 gives 249999 / 100000 = 2: one and a half
    // processors count as two.
    return static_cast<int>((quota + period - 1) / period);
}

// The tighter of two limits, where 0 is none.
int Tighter(int a, int b)
{
    return a == 0 ? b : (b == 0 || a < b ? a : b);
}

// Version 2's "quota period" or "max period".
int CpuMaxProcessors(const std::string& file)
{
    std::ifstream in(file);
    std::string quota;
    long long period = 0;
    // A missing file fails the read and counts as no quota, just as "max" does.
    if (!(in >> quota >> period) || quota == "max")
        return 0;
    return QuotaProcessors(std::atoll(quota.c_str()), period);
}

// Version 1's quota file (-1: none) beside its period file.
int CfsProcessors(const std::string& folder)
{
    std::ifstream quotaFile(folder + "/cpu.cfs_quota_us");
    std::ifstream periodFile(folder + "/cpu.cfs_period_us");
    long long quota = 0;
    long long period = 0;
    if (!(quotaFile >> quota) || !(periodFile >> period))
        return 0;
    return QuotaProcessors(quota, period);
}

// Whole names are compared, so "cpuset" does not pass for "cpu".
bool HasController(const std::string& controllers, const std::string& name)
{
    std::stringstream list(controllers);
    for (std::string each; std::getline(list, each, ',');)
        if (each == name)
            return true;
    return false;
}
}

int CgroupQuotaProcessors(const std::string& cgroupText, const std::string& cgroupRoot)
{
    int limit = 0;
    std::stringstream lines(cgroupText);
    for (std::string line; std::getline(lines, line);)
    {
        // "hierarchy:controllers:path"; version 2's line is "0::path".
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const bool version2 = line.compare(0, first, "0") == 0 && controllers.empty();
        if (!version2 && !HasController(controllers, "cpu"))
            continue;
        // Version 1's folder is named after the line's whole controller list, such as
        // "cpu,cpuacct".
        const std::string mount = version2 ? cgroupRoot : cgroupRoot + "/" + controllers;
        // A parent's quota binds its children too.
        std::string path = line.substr(second + 1);
        // For "/a/b" this reads the folders of /a/b, then /a, then the mount itself, where the
        // empty path ends the loop.
        for (;;)
        {
            while (!path.empty() && path.back() == '/')
                path.pop_back();
            const std::string folder = mount + path;
            limit = Tighter(limit, version2 ? CpuMaxProcessors(folder + "/cpu.max") : CfsProcessors(folder));
            const size_t slash = path.rfind('/');
            if (path.empty() || slash == std::string::npos)
                break;
            path.resize(slash);
        }
    }
    return limit;
}

int UsableProcessorCount()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    int count = sched_getaffinity(0, sizeof(mask), &mask) == 0 ? CPU_COUNT(&mask) : 0;
    if (count <= 0)
    {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        count = online > 0 ? static_cast<int>(online) : 1;
    }
    std::ifstream cgroupFile("/proc/self/cgroup");
    std::stringstream cgroupText;
    cgroupText << cgroupFile.rdbuf();
    return Tighter(count, CgroupQuotaProcessors(cgroupText.str(), "/sys/fs/cgroup"));
}
