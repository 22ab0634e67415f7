#pragma once
// For a forked test child that checks what happens when memory runs out: caps the process's
// address space at what it maps now plus `extra` bytes. False when the cap could not be set.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

// The sanitizers reserve their shadow memory up front, so under them no cap leaves room to test
// under. GCC says so with macros, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVUN_SANITIZER_SHADOW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVUN_SANITIZER_SHADOW 1
#endif
#endif

#if defined(ORVUN_SANITIZER_SHADOW)
constexpr bool kAddressSpaceCanBeLimited = false;
#else
constexpr bool kAddressSpaceCanBeLimited = true;
#endif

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
