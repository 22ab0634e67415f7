/*
 * Checks how a game's bundle folder is opened: its property list is read and checked, its Data
 * folder is found or replaced by a given one, and typed lookups then answer from the list. Each
 * test gets a temporary folder with a well-formed bundle, and the refusal cases build a broken one
 * beside it. Refusals are compared by their whole message, so changing a wording in the bundle
 * code means changing it here.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Kits/Host/Bundle.h"
#include "Testing/TempFolder.h"

namespace
{
// Holds a value of each kind the lookups tell apart: text, a list of strings, a boolean, a whole
// number, a fraction and a nested object.
const char kInfo[] = R"({
    "CFBundleIdentifier": "com.orvun.dance",
    "UISupportedInterfaceOrientations": ["UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"],
    "UIStatusBarHidden": true,
    "UIStatusBarStyle": "UIStatusBarStyleBlackTranslucent",
    "Orvun_LoadingActivityIndicatorStyle": 2,
    "CFBundleIcons": {"CFBundlePrimaryIcon": {}},
    "Volume": 0.5
})";

class BundleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder.Write("Game.app/Info.json", kInfo);
        m_Folder.MakeFolder("Game.app/Data");
    }

    // Folds result and reason into one string: empty when the bundle opened, the error otherwise.
    // A test can then expect "" and see the reason when it fails.
    std::string Open(const std::string& folder)
    {
        std::string error;
        return m_Bundle.Open(folder, error) ? std::string() : error;
    }

    TempFolder m_Folder{"host"};
    Bundle m_Bundle;
};

TEST_F(BundleTest, OpensTheFolderWithItsPropertyListAndData)
{
    // The slash at the end is dropped, as the path compared next shows; paths built by appending
    // to it would otherwise hold two.
    ASSERT_EQ("", Open(m_Folder / "Game.app/"));
    EXPECT_EQ(m_Folder / "Game.app", m_Bundle.GetPath());
    EXPECT_EQ(m_Folder / "Game.app/Data", m_Bundle.GetDataPath());
    EXPECT_EQ("com.orvun.dance", m_Bundle.GetIdentifier());

    const PropertyList& info = m_Bundle.GetInfo();
    // Checked with ASSERT because the pointer is dereferenced next.
    ASSERT_NE(nullptr, info.GetStringList("UISupportedInterfaceOrientations"));
    EXPECT_EQ((std::vector<std::string>{"UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"}),
              *info.GetStringList("UISupportedInterfaceOrientations"));
    EXPECT_TRUE(info.GetBoolean("UIStatusBarHidden", false));
    ASSERT_NE(nullptr, info.GetString("UIStatusBarStyle"));
    EXPECT_EQ("UIStatusBarStyleBlackTranslucent", *info.GetString("UIStatusBarStyle"));
    EXPECT_EQ(2, info.GetInteger("Orvun_LoadingActivityIndicatorStyle", -1));
}

TEST_F(BundleTest, AGivenDataFolderStandsForTheBundlesOwn)
{
    // This folder lies outside the bundle, which still has its own Data from SetUp, so the given
    // one must win over one that exists.
    m_Folder.MakeFolder("built/Data");
    std::string error;
    ASSERT_TRUE(m_Bundle.Open(m_Folder / "Game.app", m_Folder / "built/Data", error)) << error;
    EXPECT_EQ(m_Folder / "built/Data", m_Bundle.GetDataPath());
    EXPECT_EQ(m_Folder / "Game.app", m_Bundle.GetPath());

    // A missing given folder is an error; the bundle's own Data is not used in its place.
    EXPECT_FALSE(m_Bundle.Open(m_Folder / "Game.app", m_Folder / "missing", error));
    EXPECT_EQ("the data folder " + (m_Folder / "missing") + " does not exist", error);
}

TEST_F(BundleTest, LookupsOfAbsentOrOtherKindsGiveTheFallback)
{
    ASSERT_EQ("", Open(m_Folder / "Game.app"));
    const PropertyList& info = m_Bundle.GetInfo();
    EXPECT_EQ(-1, info.GetInteger("Absent", -1));
    EXPECT_FALSE(info.Has("Absent"));
    // Present but of a kind without a typed lookup: Has says yes while GetString gives null, so
    // null alone does not mean that the key is absent.
    EXPECT_TRUE(info.Has("CFBundleIcons"));
    EXPECT_EQ(PropertyList::Kind::kOther, info.GetKind("CFBundleIcons"));
    EXPECT_EQ(nullptr, info.GetString("CFBundleIcons"));
    EXPECT_EQ(nullptr, info.GetString("UIStatusBarHidden"));
    EXPECT_EQ(nullptr, info.GetStringList("UIStatusBarStyle"));
    // 0.5 is not whole, so the integer lookup gives the fallback 7 instead of rounding to 0 or 1;
    // the number lookup reads the same value as it is.
    EXPECT_EQ(7, info.GetInteger("Volume", 7));
    EXPECT_EQ(0.5, info.GetNumber("Volume", 0.0));
    // Whole numbers read as numbers too.
    EXPECT_EQ(2.0, info.GetNumber("Orvun_LoadingActivityIndicatorStyle", 0.0));
    EXPECT_TRUE(info.GetBoolean("Volume", true));
}

TEST_F(BundleTest, ARelativeFolderIsMadeAbsolute)
{
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    ASSERT_EQ(0, chdir(m_Folder.Path().c_str()));
    const std::string error = Open("Game.app");
    // The working folder belongs to the whole process. It is put back before the result is
    // checked, because a failing ASSERT leaves the test at once and later tests would run in the
    // temporary folder.
    ASSERT_EQ(0, chdir(previous));
    ASSERT_EQ("", error);
    EXPECT_EQ(m_Folder / "Game.app", m_Bundle.GetPath());
}

TEST_F(BundleTest, UnusableBundlesAreRefusedWithTheReason)
{
    const std::string app = m_Folder / "Bad.app";
    const std::string info = app + "/Info.json";
    const std::string identifierRule =
        ": \"CFBundleIdentifier\" must be a string of letters, digits, '.', '-' and '_' that does not start with '.'";
    struct Case
    {
        const char* name;
        const char* infoText;  // null: no Info.json
        bool hasData;
        std::string error;
    };
    // A case breaks one thing and has the rest in order, Data folder included, so the message can
    // only come from the check it names. Text that does not parse and JSON that is no object share
    // one message.
    const Case cases[] = {
        {"no property list", nullptr, true, "cannot open " + info + ": No such file or directory"},
        {"not JSON", "{", true, info + " is not a property list (expected a JSON object)"},
        {"not an object", "[]", true, info + " is not a property list (expected a JSON object)"},
        {"no identifier", "{}", true, info + identifierRule},
        {"identifier not a string", "{\"CFBundleIdentifier\":5}", true, info + identifierRule},
        {"identifier with a slash", "{\"CFBundleIdentifier\":\"a/b\"}", true, info + identifierRule},
        {"identifier going up", "{\"CFBundleIdentifier\":\"..\"}", true, info + identifierRule},
        {"identifier hidden", "{\"CFBundleIdentifier\":\".orvun\"}", true, info + identifierRule},
        {"status bar as text", "{\"CFBundleIdentifier\":\"a\",\"UIStatusBarHidden\":\"yes\"}", true,
         info + ": \"UIStatusBarHidden\" must be true or false"},
        {"orientations as text",
         "{\"CFBundleIdentifier\":\"a\",\"UISupportedInterfaceOrientations\":\"UIInterfaceOrientationPortrait\"}", true,
         info + ": \"UISupportedInterfaceOrientations\" must be a list of strings"},
        {"style as text", "{\"CFBundleIdentifier\":\"a\",\"UIStatusBarStyle\":0}", true,
         info + ": \"UIStatusBarStyle\" must be a string"},
        {"indicator as a fraction", "{\"CFBundleIdentifier\":\"a\",\"Orvun_LoadingActivityIndicatorStyle\":1.5}", true,
         info + ": \"Orvun_LoadingActivityIndicatorStyle\" must be a whole number"},
        {"no Data folder", "{\"CFBundleIdentifier\":\"a\"}", false, "the bundle " + app + " has no Data folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts from nothing in each round. The last case needs the Data folder of the earlier
        // ones gone, and a leftover Info.json would hide a missing one.
        std::filesystem::remove_all(app);
        m_Folder.MakeFolder("Bad.app");
        if (c.infoText)
            m_Folder.Write("Bad.app/Info.json", c.infoText);
        if (c.hasData)
            m_Folder.MakeFolder("Bad.app/Data");
        EXPECT_EQ(c.error, Open(app));
    }
    // The folder itself is checked before its contents, so this message names the folder and not
    // Info.json.
    EXPECT_EQ("the bundle folder " + (m_Folder / "Absent.app") + " does not exist", Open(m_Folder / "Absent.app"));
}

TEST(BundleIdentifierTest, IdentifiersAreSafeFolderNames)
{
    for (const char* good : {"com.orvun.dance", "a", "A-b_c.9"})
        EXPECT_TRUE(Bundle::IsValidIdentifier(good)) << good;
    // Refusing a leading dot rules out "." and ".." as well as hidden names. Letters means ASCII
    // letters: the accented one in the last name is refused.
    for (const char* bad : {"", ".", "..", ".hidden", "a/b", "a b", "a\\b", "tên"})
        EXPECT_FALSE(Bundle::IsValidIdentifier(bad)) << bad;
}
}
