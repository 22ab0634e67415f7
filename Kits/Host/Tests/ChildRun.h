#pragma once
// Runs one test of this binary again in a fresh process, for checks that need a clean process
// (Mesa reads its version override once) or a wrapper such as xvfb-run. The child sees
// ORVUN_TEST_CHILD=1 and does the real work; the parent only checks that it passed.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

inline bool IsTestChild()
{
    const char* child = getenv("ORVUN_TEST_CHILD");
    return child && std::string(child) == "1";
}

// `prefix` goes before the program, e.g. "xvfb-run -a" or "env NAME=value".
inline int RunThisTestInChild(const std::string& prefix)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return -1;
    self[length] = '\0';
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    const std::string command =
        prefix + " env ORVUN_TEST_CHILD=1 '" + self + "' --gtest_filter='" + filter + "' --gtest_brief=1";
    return std::system(command.c_str());
}
