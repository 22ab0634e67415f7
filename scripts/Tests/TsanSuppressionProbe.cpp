// Two threads that the script runtime starts run one of our functions, which writes a counter
// without a lock: a data race in our code whose every stack passes through the runtime's library
// (its thread start). Built by the tsan preset only; tsan-suppressions-tests.sh checks that the
// project's suppressions let ThreadSanitizer report it.

#include <mono/jit/jit.h>
#include <mono/metadata/threads.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
int s_Counter = 0;  // unsynchronised on purpose
// Relaxed, so that waiting for each other orders nothing: the runtime's own locks would order a
// thread that ended before the other began.
std::atomic<int> s_Started{0};
std::atomic<int> s_Finished{0};

// Not inlined, so that the report names it.
__attribute__((noinline)) void CountFromRuntimeThread(void*)
{
    s_Started.fetch_add(1, std::memory_order_relaxed);
    while (s_Started.load(std::memory_order_relaxed) < 2)
        std::this_thread::yield();
    for (int i = 0; i < 1000; ++i)
        s_Counter = s_Counter + 1;
    s_Finished.fetch_add(1);
}
}  // namespace

int main()
{
    MonoDomain* domain = mono_jit_init_version("TsanSuppressionProbe", "v4.0.30319");
    if (!domain)
    {
        std::fprintf(stderr, "TsanSuppressionProbe: the script runtime did not start\n");
        return 2;
    }
    mono_thread_create(domain, reinterpret_cast<void*>(&CountFromRuntimeThread), nullptr);
    mono_thread_create(domain, reinterpret_cast<void*>(&CountFromRuntimeThread), nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (s_Finished.load() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::printf("TsanSuppressionProbe: %d threads counted to %d\n", s_Finished.load(), s_Counter);
    // No runtime shut-down: the sanitizer's exit status (a report was made) is what is checked.
    std::exit(s_Finished.load() == 2 ? 0 : 3);
}
