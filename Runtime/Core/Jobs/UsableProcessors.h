#pragma once
// How many processors this process may really keep busy: those of its affinity mask (taskset, a
// container's cpuset), and no more than its cgroup's CPU quota allows, rather than all online.

#include <string>

int UsableProcessorCount();

// The processors a CPU quota allows (the quota over its period, rounded up), the tightest over the
// process's cgroup and its parents; 0 when no quota is set. cgroupText is /proc/self/cgroup's
// text, cgroupRoot where the cgroup file systems are mounted (/sys/fs/cgroup): version 2's
// cpu.max, and version 1's cpu.cfs_quota_us and cpu.cfs_period_us below the "cpu" controller.
int CgroupQuotaProcessors(const std::string& cgroupText, const std::string& cgroupRoot);
