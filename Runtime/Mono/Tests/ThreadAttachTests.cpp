/*
 * Checks which threads may call managed code and how they gain and lose that right.
 * AttachCurrentThreadToScripting and DetachCurrentThreadFromScripting act on the calling thread
 * and count nested attaches, so the tests run their checks on short-lived threads that start out
 * unknown to the runtime. The last test fills the limited number of places with waiting threads
 * and shows that a further thread is refused until they leave.
 */
#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/threads.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "ScriptingTestEnvironment.h"

namespace
{
// Joins before returning, so a body may capture the caller's locals by reference. An ASSERT inside
// a body ends that body only, not the test that started it.
void RunOnNewThread(const std::function<void()>& body)
{
    std::thread thread(body);
    thread.join();
}

TEST(ScriptingThreadTest, TheMainThreadIsAttached)
{
    EXPECT_TRUE(IsCurrentThreadAttachedToScripting());
}

TEST(ScriptingThreadTest, AnUnknownThreadIsNotAttachedAndItsCallsAreRefused)
{
    // Looked up here: the runtime itself refuses to be asked anything on an unknown thread.
    ScriptingInvocation invocation("ScriptingTests", "Methods", "Nothing");
    RunOnNewThread([&invocation] {
        EXPECT_FALSE(IsCurrentThreadAttachedToScripting());
        LogCapture capture;
        EXPECT_EQ(invocation.Invoke(), nullptr);
        // Comparing the whole list means that the refused call logs this message once and nothing
        // else.
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Thread is not attached to scripting runtime"});
        EXPECT_FALSE(DetachCurrentThreadFromScripting());
    });
}

TEST(ScriptingThreadTest, AttachingNestsAndTheLastDetachLeaves)
{
    RunOnNewThread([] {
        MonoThread* first = AttachCurrentThreadToScripting(mono_get_root_domain());
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(IsCurrentThreadAttachedToScripting());
        // A full collection in between may move the managed thread; the table must still hand out
        // the live one.
        mono_gc_collect(mono_gc_max_generation());
        EXPECT_EQ(AttachCurrentThreadToScripting(mono_get_root_domain()), mono_thread_current());
        ScriptingInvocation invocation("ScriptingTests", "Methods", "Add");
        invocation.Arguments().AddInt(40);
        invocation.Arguments().AddInt(2);
        EXPECT_NE(invocation.Invoke(), nullptr);
        // Two attaches need two detaches. The first returns true but leaves the thread attached,
        // the second ends it, and a third finds nothing to undo and returns false.
        EXPECT_TRUE(DetachCurrentThreadFromScripting());
        EXPECT_TRUE(IsCurrentThreadAttachedToScripting());
        EXPECT_TRUE(DetachCurrentThreadFromScripting());
        EXPECT_FALSE(IsCurrentThreadAttachedToScripting());
        EXPECT_FALSE(DetachCurrentThreadFromScripting());
    });
}

// The main thread is attached as well, yet four more get in, so it does not use up one of the four
// places.
TEST(ScriptingThreadTest, AFifthThreadCannotAttachWhileFourAre)
{
    std::mutex mutex;
    std::condition_variable changed;
    int attached = 0;
    bool release = false;
    std::vector<std::thread> holders;
    for (int i = 0; i < 4; ++i)
        holders.emplace_back([&] {
            const bool ok = AttachCurrentThreadToScripting(mono_get_root_domain()) != nullptr;
            std::unique_lock<std::mutex> lock(mutex);
            // A failure adds 100, so the sum is 4 only if all four attached: three successes and
            // one failure give 103. The wait below still ends in that case, and the test fails
            // instead of hanging.
            attached += ok ? 1 : 100;
            changed.notify_all();
            // Waiting gives up the mutex but keeps the thread attached, which holds its place
            // while the fifth thread tries.
            changed.wait(lock, [&] { return release; });
            // Unlocked first, so that the holders do not detach one after another under the mutex.
            lock.unlock();
            if (ok)
                DetachCurrentThreadFromScripting();
        });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return attached >= 4; });
    }
    EXPECT_EQ(attached, 4);
    RunOnNewThread([] {
        EXPECT_EQ(AttachCurrentThreadToScripting(mono_get_root_domain()), nullptr);
        EXPECT_FALSE(IsCurrentThreadAttachedToScripting());
    });
    {
        // The flag changes under the mutex; otherwise a holder could test it, miss the
        // notification and then sleep for good.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    // All holders must have detached before the last part, which expects a free place.
    for (std::thread& holder : holders)
        holder.join();
    RunOnNewThread([] {
        EXPECT_NE(AttachCurrentThreadToScripting(mono_get_root_domain()), nullptr);
        EXPECT_TRUE(DetachCurrentThreadFromScripting());
    });
}
}
