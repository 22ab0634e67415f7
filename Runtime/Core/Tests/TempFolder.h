#pragma once
// A fresh folder under the system's temporary folder, deleted with everything in it at the end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"

class TempFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orvun-core-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Folder = pattern;
    }

    void TearDown() override
    {
        ClearBaseFolder();
        EXPECT_TRUE(DeleteFileOrDirectory(m_Folder));
    }

    std::string PathOf(const std::string& name) const { return JoinPath(m_Folder, name); }

    std::string m_Folder;
};
