#pragma once
// For a forked test child that checks what happens when memory runs out: caps the process's
// address space at what it maps now plus `extra` bytes. False when the cap could not be set.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "Testing/SanitizerBuild.h"

// The sanitizers' shadow memory leaves no cap room to test under.
constexpr bool kAddressSpaceCanBeLimited = !kSanitizedBuild;

inline bool LimitAddressSpaceToMappedPlus(rlim_t extra)
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + extra;
    const rlimit space{limit, limit};
    return pages != 0 && setrlimit(RLIMIT_AS, &space) == 0;
}
