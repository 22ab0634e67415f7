// The main of every module's test binary: the process starts and ends as the engine does, with the
// main thread recorded and the allocators created before anything asks for them, and the
// allocators' exit path after the tests.

#include <gtest/gtest.h>

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Threads/Thread.h"

int main(int argc, char** argv)
{
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    GetAllocatorRegistry().FrameMaintenance(true);
    ShutdownAllocators();
    return result;
}
