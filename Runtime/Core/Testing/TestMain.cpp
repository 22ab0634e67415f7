// The main of every module's test binary: the process starts as the engine does, with the main
// thread recorded before anything asks for it.

#include <gtest/gtest.h>

#include "Runtime/Core/Threads/Thread.h"

int main(int argc, char** argv)
{
    Thread::RecordMainThread();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
