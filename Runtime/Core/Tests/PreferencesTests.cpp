#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Utilities/Preferences.h"

namespace
{
// Stands for the player preferences of the device layer: text values only, as these helpers use.
class FakePreferenceStore : public PreferenceStore
{
public:
    std::string GetString(const std::string& key, const std::string& defaultValue) override
    {
        std::map<std::string, std::string>::const_iterator found = values.find(key);
        return found == values.end() ? defaultValue : found->second;
    }
    bool SetString(const std::string& key, const std::string& value) override
    {
        values[key] = value;
        return true;
    }

    std::map<std::string, std::string> values;
};

class PreferencesTest : public testing::Test
{
protected:
    void SetUp() override { SetPreferenceStore(&m_Store); }
    void TearDown() override { SetPreferenceStore(nullptr); }

    FakePreferenceStore m_Store;
};

TEST_F(PreferencesTest, BoolPreferencesAreYesOrNo)
{
    EXPECT_TRUE(SetBoolPreference("StatsDone", true));
    EXPECT_EQ("yes", m_Store.values["StatsDone"]);
    EXPECT_TRUE(GetBoolPreference("StatsDone", false));
    EXPECT_TRUE(SetBoolPreference("StatsDone", false));
    EXPECT_EQ("no", m_Store.values["StatsDone"]);
    EXPECT_FALSE(GetBoolPreference("StatsDone", true));
}

TEST_F(PreferencesTest, AnythingButYesOrNoGivesTheDefault)
{
    m_Store.values["upper"] = "YES";
    m_Store.values["one"] = "1";
    for (const char* key : {"missing", "upper", "one"})
    {
        SCOPED_TRACE(key);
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

TEST(PreferencesWithoutStoreTest, ReportsAndFallsBackToDefaults)
{
    LogCapture capture;
    EXPECT_TRUE(GetBoolPreference("StatsDone", true));
    EXPECT_FALSE(SetBoolPreference("StatsDone", true));
    EXPECT_EQ("", GetStringPreference("name"));
    EXPECT_EQ((std::vector<std::string>{
                  "Preference 'StatsDone' is not available: no player preferences store is installed",
                  "Preference 'StatsDone' is not available: no player preferences store is installed",
                  "Preference 'name' is not available: no player preferences store is installed"}),
              capture.Messages());
}
}
