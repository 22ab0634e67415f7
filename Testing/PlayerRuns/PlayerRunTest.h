#pragma once
// The fixture of whole player runs: each test runs again in a child with a folder of its own,
// drives an OrvunPlayer there with real assertions, and the parent checks that it passed.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Classes/OrvunPlayer.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/UserDefaults.h"

// Runs the test in a child with a folder of its own; the child's output is returned.
class PlayerRunTest : public testing::Test
{
protected:
    // The parent's side: true when this process is the child and should do the work.
    bool InChild(const std::string& environment = "", const std::string& wrapper = "")
    {
        if (IsTestChild())
            return true;
        m_Folder = MakeTemporaryFolder();
        m_Status = RunThisTestInChild("ORVUN_TEST_FOLDER='" + m_Folder + "' " + environment, m_Folder + "/output.txt",
                                      wrapper);
        m_Output = ReadTextFile(m_Folder + "/output.txt");
        return false;
    }

    // The child ran this one test to its end and it passed (a child that matched no test would
    // pass too).
    void ExpectChildPassed() const
    {
        EXPECT_EQ(0, m_Status) << m_Output;
        EXPECT_NE(std::string::npos, m_Output.find("[  PASSED  ] 1 test.")) << m_Output;
    }

    // The child's side: starts a player on the test bundle.
    void Start(OrvunPlayer& player, const std::vector<std::string>& extra, const std::string& bundlePath = "")
    {
        const std::vector<std::string> arguments = PlayerArguments(GetChildFolder(), extra, bundlePath);
        std::vector<const char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        ASSERT_EQ(OrvunPlayer::kContinue, player.Start(static_cast<int>(argv.size()), argv.data()));
    }

    // The child's side: the remaining frames, then a clean finish.
    static void RunToTheEnd(OrvunPlayer& player)
    {
        while (player.RunFrame())
        {
        }
        EXPECT_EQ(0, player.Finish());
    }

    static std::string PreferencesPath(const std::string& folder)
    {
        return folder + "/home/Library/Preferences/" + GetTestBundleIdentifier() + ".json";
    }

    // What the preferences file on disk holds under the key, or -1.
    static int64_t StoredInteger(const std::string& folder, const std::string& key)
    {
        UserDefaults stored(PreferencesPath(folder));
        const UserDefaults::Value* value = stored.Find(key);
        return value ? value->integer : -1;
    }

    static void WriteScenario(const std::string& lines)
    {
        std::ofstream(GetChildFolder() + "/scenario.jsonl") << lines;
    }

    std::string m_Folder;
    int m_Status = -1;
    std::string m_Output;
};
