/*
 * Tests player preferences on top of a user defaults store that lives in a temporary file. The
 * fixture binds a store to PlayerPrefs, a test writes and reads through PlayerPrefs, and some
 * tests look into the store directly to see the keys and number types beneath. To check what
 * reaches the disk, a test calls Sync, binds a second store to the same path and reads again. The
 * last test goes through the core preference functions, which share that store.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Host/UserDefaults.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Utilities/Preferences.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Testing/TempFolder.h"

namespace
{
// A store file in a fresh temporary folder, bound for one test.
class PlayerPrefsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Bind(m_Folder / "prefs.json");
    }

    void TearDown() override
    {
        // PlayerPrefs is unbound first because it holds a bare pointer to the store, which dies
        // with the fixture.
        PlayerPrefs::SetUserDefaults(nullptr);
    }

    // Replaces the store with one built from the given path. Whatever the old store had not synced
    // is absent from the new one unless the file holds it.
    void Bind(const std::string& path)
    {
        m_Store = std::make_unique<UserDefaults>(path);
        // The assignment above has destroyed any earlier store, so PlayerPrefs must be pointed at
        // the new one before its next use.
        PlayerPrefs::SetUserDefaults(m_Store.get());
    }

    // Declared before the store so that it is destroyed after it.
    TempFolder m_Folder{"platform"};
    std::unique_ptr<UserDefaults> m_Store;
};

// Each "@" in a key becomes "_" before the store sees it, so "a@b" and "a_b" are one entry and
// either spelling reads or deletes it.
TEST_F(PlayerPrefsTest, AtSignAndUnderscoreNameOnePreference)
{
    EXPECT_EQ("a_b_", PlayerPrefs::EscapeKey("a@b@"));
    EXPECT_TRUE(PlayerPrefs::SetInt("a@b", 5));
    EXPECT_TRUE(PlayerPrefs::HasKey("a_b"));
    EXPECT_EQ(5, PlayerPrefs::GetInt("a_b", 0));
    ASSERT_NE(nullptr, m_Store->Find("a_b"));
    EXPECT_EQ(nullptr, m_Store->Find("a@b"));
    PlayerPrefs::DeleteKey("a@b");
    EXPECT_FALSE(PlayerPrefs::HasKey("a_b"));
}

// A value is returned only to the getter of its own kind. Otherwise the caller's default comes
// back without conversion: the float 1.5 read as an integer gives 7, and the integer 2 read as a
// float gives 0.
TEST_F(PlayerPrefsTest, ValuesReadOnlyAsTheirOwnType)
{
    ASSERT_TRUE(PlayerPrefs::SetFloat("f", 1.5f));
    ASSERT_TRUE(PlayerPrefs::SetInt("i", 2));
    ASSERT_TRUE(PlayerPrefs::SetString("s", "text"));

    EXPECT_EQ(7, PlayerPrefs::GetInt("f", 7));
    EXPECT_EQ(1.5f, PlayerPrefs::GetFloat("f", 0.0f));
    EXPECT_EQ(0.0f, PlayerPrefs::GetFloat("i", 0.0f));
    EXPECT_EQ("default", PlayerPrefs::GetString("i", "default"));
    EXPECT_EQ(-1, PlayerPrefs::GetInt("s", -1));
    EXPECT_EQ("text", PlayerPrefs::GetString("s", ""));
    EXPECT_EQ("untouched", PlayerPrefs::GetString("missing", "untouched"));
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
    // A wrong-typed read leaves the value as it was.
    EXPECT_EQ(2, PlayerPrefs::GetInt("i", 0));
}

TEST_F(PlayerPrefsTest, NumberTypeCodesDecideTheKind)
{
    struct Case
    {
        char typeCode;
        bool isInteger;
    };
    const Case cases[] = {{'c', true}, {'C', true}, {'i', true}, {'I', true}, {'s', true}, {'S', true},
                          {'l', true}, {'L', true}, {'q', true}, {'Q', true}, {'B', false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(1, c.typeCode));
        // 0x100000003 is 2^32 + 3, so keeping the low 32 bits gives 3. For code 'B' the integer
        // read gives the default -5 instead.
        m_Store->SetInteger("n", 0x100000003LL, c.typeCode);
        EXPECT_EQ(c.isInteger ? 3 : -5, PlayerPrefs::GetInt("n", -5)); // 64-bit values are truncated
        EXPECT_EQ(-5.0f, PlayerPrefs::GetFloat("n", -5.0f));
    }
    // With code 'd' the number reads as a float; with 'x', a code outside the known ones, the
    // default 9 comes back. 0.25 is exact in binary, so plain equality works.
    m_Store->SetNumber("d", 0.25, 'd');
    EXPECT_EQ(0.25f, PlayerPrefs::GetFloat("d", 0.0f));
    m_Store->SetNumber("d", 0.25, 'x');
    EXPECT_EQ(9.0f, PlayerPrefs::GetFloat("d", 9.0f));
}

TEST_F(PlayerPrefsTest, DeleteAllRemovesKeysOtherCodeWrote)
{
    PlayerPrefs::SetInt("mine", 1);
    m_Store->SetInteger("OrvunGraphicsQuality", 2, 'q');
    // Written past PlayerPrefs, this key keeps its "@". DeleteKey would look for "raw_key" and
    // miss it, so DeleteAll has to work on the store's own keys.
    m_Store->SetString("raw@key", "kept as it stands");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("mine"));
    EXPECT_FALSE(PlayerPrefs::HasKey("OrvunGraphicsQuality"));
    EXPECT_TRUE(m_Store->Keys().empty());
}

TEST_F(PlayerPrefsTest, SavedValuesPersistInANewStoreOnTheSameFile)
{
    PlayerPrefs::SetInt("level", 12);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetString("name", "Zoë");
    ASSERT_TRUE(PlayerPrefs::Sync());

    Bind(m_Folder / "prefs.json");
    EXPECT_EQ(12, PlayerPrefs::GetInt("level", 0));
    EXPECT_EQ(0.75f, PlayerPrefs::GetFloat("volume", 0.0f));
    EXPECT_EQ("Zoë", PlayerPrefs::GetString("name", ""));
    // The kind survives the file as well: the float 0.75 is still no integer after reloading.
    EXPECT_EQ(-1, PlayerPrefs::GetInt("volume", -1));
}

TEST_F(PlayerPrefsTest, ExtremeValuesSurviveTheFile)
{
    // The largest and lowest floats, the smallest denormal, negative zero and another denormal:
    // values that a short decimal form or a flush to zero would change.
    const float kFloats[] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                             std::numeric_limits<float>::denorm_min(), -0.0f, 1e-38f};
    PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    for (size_t i = 0; i < std::size(kFloats); ++i)
        PlayerPrefs::SetFloat("float" + std::to_string(i), kFloats[i]);
    // 4 << 20 is 4,194,304 bytes of text.
    const std::string big(4 << 20, 'z');
    std::string binary;
    // Codes 1 to 127 cover the control characters, the quote and the backslash, which need
    // escaping in JSON. Bytes from 128 up would not be valid UTF-8 on their own.
    for (int c = 1; c < 128; ++c)
        binary += static_cast<char>(c);
    PlayerPrefs::SetString("big", big);
    PlayerPrefs::SetString("controls", binary);
    PlayerPrefs::SetString(std::string(10000, 'k'), "long key");
    ASSERT_TRUE(PlayerPrefs::Sync());

    Bind(m_Folder / "prefs.json");
    ASSERT_TRUE(m_Store->LastError().empty()) << m_Store->LastError();
    EXPECT_EQ(std::numeric_limits<int>::max(), PlayerPrefs::GetInt("max", 0));
    EXPECT_EQ(std::numeric_limits<int>::min(), PlayerPrefs::GetInt("min", 0));
    for (size_t i = 0; i < std::size(kFloats); ++i)
    {
        SCOPED_TRACE(i);
        // The default 7 is none of the stored values, so a lost key cannot pass for a stored one.
        const float read = PlayerPrefs::GetFloat("float" + std::to_string(i), 7.0f);
        EXPECT_EQ(kFloats[i], read);
        // -0.0 equals 0.0 in a comparison, so the sign is checked separately.
        EXPECT_EQ(std::signbit(kFloats[i]), std::signbit(read));
    }
    EXPECT_EQ(big, PlayerPrefs::GetString("big", ""));
    EXPECT_EQ(binary, PlayerPrefs::GetString("controls", ""));
    EXPECT_EQ("long key", PlayerPrefs::GetString(std::string(10000, 'k'), ""));
}

// JSON numbers cannot express infinity or NaN, so these floats need a special form in the file.
// That form must not catch the ordinary text "inf", which has to stay a string.
TEST_F(PlayerPrefsTest, InfiniteAndNaNFloatsSurviveTheFileAndLoseNothingElse)
{
    const float kInfinity = std::numeric_limits<float>::infinity();
    PlayerPrefs::SetInt("level", 3);
    PlayerPrefs::SetFloat("up", kInfinity);
    PlayerPrefs::SetFloat("down", -kInfinity);
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString("text", "inf");
    ASSERT_TRUE(PlayerPrefs::Sync());

    Bind(m_Folder / "prefs.json");
    ASSERT_TRUE(m_Store->LastError().empty()) << m_Store->LastError();
    EXPECT_EQ(3, PlayerPrefs::GetInt("level", 0));
    EXPECT_EQ(kInfinity, PlayerPrefs::GetFloat("up", 0.0f));
    EXPECT_EQ(-kInfinity, PlayerPrefs::GetFloat("down", 0.0f));
    // NaN is unequal even to itself, hence isnan.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 0.0f)));
    EXPECT_EQ("inf", PlayerPrefs::GetString("text", ""));
    EXPECT_EQ(0.5f, PlayerPrefs::GetFloat("text", 0.5f)) << "a string stays a string";
}

TEST_F(PlayerPrefsTest, FailedSaveIsReportedWithTheStoreReason)
{
    // The folder does not exist, so the save already fails on the .tmp file it writes first. Sync
    // returns false and logs the store's reason, and the value in memory is unaffected.
    Bind(m_Folder / "missing/prefs.json");
    PlayerPrefs::SetInt("k", 1);
    LogCapture capture;
    EXPECT_FALSE(PlayerPrefs::Sync());
    EXPECT_EQ(std::vector<std::string>{"Player preferences could not be saved: cannot write " + m_Folder.Path() +
                                       "/missing/prefs.json.tmp: No such file or directory"},
              capture.Messages());
    // The value is still there for this run.
    EXPECT_EQ(1, PlayerPrefs::GetInt("k", 0));
}

TEST_F(PlayerPrefsTest, TextThatCannotBeStoredIsRefused)
{
    LogCapture capture;
    // Five ways to break UTF-8, in values and in a key: a lead byte without its continuation, a
    // byte that never occurs, a surrogate, an overlong form and a sequence cut short. Each is
    // refused and logged, and nothing is stored under "k".
    EXPECT_FALSE(PlayerPrefs::SetString("k", "bad \xC3("));
    EXPECT_FALSE(PlayerPrefs::SetInt("bad \xFF", 1));
    EXPECT_FALSE(PlayerPrefs::SetString("k", "\xED\xA0\x80")); // an encoded surrogate
    EXPECT_FALSE(PlayerPrefs::SetString("k", "\xC0\xAF"));     // an overlong "/"
    EXPECT_FALSE(PlayerPrefs::SetString("k", "cut \xE2\x82"));
    EXPECT_EQ(5, capture.Count("was not stored: keys and texts must be valid UTF-8"));
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    // Valid sequences of three and four bytes go through unchanged.
    EXPECT_TRUE(PlayerPrefs::SetString("k", "\xE2\x82\xAC \xF0\x9F\x8E\xB5"));
    EXPECT_EQ("\xE2\x82\xAC \xF0\x9F\x8E\xB5", PlayerPrefs::GetString("k", ""));
}

// Without a store nothing crashes: setters and Sync return false, getters return the default, and
// each call logs one line. Calls on a key name it in the message.
TEST_F(PlayerPrefsTest, WithoutAStoreSettersFailAndGettersGiveTheDefault)
{
    PlayerPrefs::SetUserDefaults(nullptr);
    LogCapture capture;
    EXPECT_FALSE(PlayerPrefs::SetInt("k", 1));
    EXPECT_EQ(4, PlayerPrefs::GetInt("k", 4));
    EXPECT_FALSE(PlayerPrefs::Sync());
    EXPECT_EQ((std::vector<std::string>{
                  "Player preference 'k' is not available: no user defaults store is bound",
                  "Player preference 'k' is not available: no user defaults store is bound",
                  "Player preferences cannot be saved: no user defaults store is bound",
              }),
              capture.Messages());
}

TEST_F(PlayerPrefsTest, CorePreferencesLiveAmongThePlayerPreferences)
{
    // The core functions escape keys in the same way and store a boolean as the text "yes".
    // Reading it as an integer therefore gives the default, just as reading the integer "count" as
    // a string gives an empty one.
    EXPECT_TRUE(SetBoolPreference("Show@Hints", true));
    EXPECT_EQ("yes", PlayerPrefs::GetString("Show_Hints", ""));
    EXPECT_TRUE(GetBoolPreference("Show_Hints", false));
    PlayerPrefs::SetInt("count", 3);
    EXPECT_EQ("", GetStringPreference("count"));
    // The quality level is such an integer preference.
    EXPECT_TRUE(SetIntPreference("OrvunGraphicsQuality", 2));
    EXPECT_EQ(2, PlayerPrefs::GetInt("OrvunGraphicsQuality", -1));
    EXPECT_EQ(2, GetIntPreference("OrvunGraphicsQuality", -1));
    EXPECT_EQ(-1, GetIntPreference("Show_Hints", -1));
}
}
