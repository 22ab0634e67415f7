/*
 * Exercises the typed preference functions through a store that is installed globally by pointer.
 * The fixture puts its own TestPreferenceStore in place before each test and takes it out
 * afterwards, so tests start with a fresh store. Some tests read or write the store's texts
 * directly to pin down the stored form rather than only the round trip. The last test runs without
 * the fixture and covers the case with no store.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Testing/TestPreferenceStore.h"
#include "Runtime/Core/Utilities/Preferences.h"

namespace
{
class PreferencesTest : public testing::Test
{
protected:
    void SetUp() override { SetPreferenceStore(&m_Store); }
    // The store is a member of the fixture and dies with it, so the global pointer must be cleared
    // first; the test without a store also depends on this.
    void TearDown() override { SetPreferenceStore(nullptr); }

    TestPreferenceStore m_Store;
};

TEST_F(PreferencesTest, BoolPreferencesAreYesOrNo)
{
    EXPECT_TRUE(SetBoolPreference("StatsDone", true));
    EXPECT_EQ("yes", m_Store.texts["StatsDone"]);
    EXPECT_TRUE(GetBoolPreference("StatsDone", false));
    EXPECT_TRUE(SetBoolPreference("StatsDone", false));
    EXPECT_EQ("no", m_Store.texts["StatsDone"]);
    EXPECT_FALSE(GetBoolPreference("StatsDone", true));
}

TEST_F(PreferencesTest, AnythingButYesOrNoGivesTheDefault)
{
    // Written straight into the store, because SetBoolPreference would only produce "yes" or "no".
    m_Store.texts["upper"] = "YES";
    m_Store.texts["one"] = "1";
    for (const char* key : {"missing", "upper", "one"})
    {
        SCOPED_TRACE(key);
        // Asking with both defaults shows that the result follows the default and is not a fixed
        // answer.
        EXPECT_TRUE(GetBoolPreference(key, true));
        EXPECT_FALSE(GetBoolPreference(key, false));
    }
}

TEST_F(PreferencesTest, StringPreferencesPassThrough)
{
    EXPECT_EQ("", GetStringPreference("name"));
    EXPECT_TRUE(SetStringPreference("name", "Mira"));
    EXPECT_EQ("Mira", GetStringPreference("name"));
}

TEST_F(PreferencesTest, IntPreferencesKeepTheirKind)
{
    EXPECT_EQ(7, GetIntPreference("level", 7));
    EXPECT_TRUE(SetIntPreference("level", 4));
    EXPECT_EQ(4, GetIntPreference("level", 7));
    EXPECT_TRUE(SetStringPreference("level", "4"));
    // The text "4" has replaced the integer under the same key, and it is not parsed back into a
    // number.
    EXPECT_EQ(7, GetIntPreference("level", 7));
}

TEST(PreferencesWithoutStoreTest, ReportsAndFallsBackToDefaults)
{
    LogCapture capture;
    EXPECT_TRUE(GetBoolPreference("StatsDone", true));
    EXPECT_FALSE(SetBoolPreference("StatsDone", true));
    EXPECT_EQ("", GetStringPreference("name"));
    EXPECT_EQ(3, GetIntPreference("level", 3));
    EXPECT_FALSE(SetIntPreference("level", 1));
    // Five calls give five messages in call order: repeats for the same key are not merged, and
    // reads and writes report alike.
    EXPECT_EQ((std::vector<std::string>{
                  "Preference 'StatsDone' is not available: no player preferences store is installed",
                  "Preference 'StatsDone' is not available: no player preferences store is installed",
                  "Preference 'name' is not available: no player preferences store is installed",
                  "Preference 'level' is not available: no player preferences store is installed",
                  "Preference 'level' is not available: no player preferences store is installed"}),
              capture.Messages());
}
}
