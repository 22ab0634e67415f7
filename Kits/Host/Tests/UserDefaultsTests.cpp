/*
 * Checks that a user-defaults store survives being written and loaded again, and that it reports
 * bad files and failed writes instead of losing data. Each test gets its own folder and a path
 * inside it. Most set values, call Synchronize, and then open a second store on the same path, so
 * that what they read can only have come from the file.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Kits/Host/UserDefaults.h"
#include "Testing/TempFolder.h"

namespace
{
class UserDefaultsTest : public testing::Test
{
protected:
    void WriteFile(const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is on file before a
        // store opens it.
        std::ofstream(m_Path) << text;
    }

    TempFolder m_Folder{"defaults"};
    // Must stay declared after m_Folder, since members are initialised in declaration order and
    // this one is built from it.
    std::string m_Path = m_Folder / "defaults.json";
};

TEST_F(UserDefaultsTest, ValuesKeepTheirKindAndTypeCodeAcrossLaunches)
{
    {
        UserDefaults store(m_Path);
        EXPECT_TRUE(store.LastError().empty());
        store.SetInteger("level", 5, 'i');
        // 2 to the power 40 does not fit in 32 bits, so a narrowing anywhere on the way would
        // show.
        store.SetInteger("big", 1LL << 40, 'q');
        // 0.75 is exact in binary, which allows the plain equality check after loading.
        store.SetNumber("volume", 0.75, 'f');
        store.SetString("name", "Zoë");
        ASSERT_TRUE(store.Synchronize()) << store.LastError();
        EXPECT_FALSE(store.IsDirty());
    }
    UserDefaults store(m_Path);
    ASSERT_TRUE(store.LastError().empty()) << store.LastError();
    ASSERT_EQ(4u, store.Keys().size());
    const UserDefaults::Value* level = store.Find("level");
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(UserDefaults::Kind::kInteger, level->kind);
    EXPECT_EQ('i', level->typeCode);
    EXPECT_EQ(5, level->integer);
    EXPECT_EQ(1LL << 40, store.Find("big")->integer);
    EXPECT_EQ('q', store.Find("big")->typeCode);
    EXPECT_EQ(UserDefaults::Kind::kFloat, store.Find("volume")->kind);
    EXPECT_EQ(0.75, store.Find("volume")->number);
    EXPECT_EQ(UserDefaults::Kind::kString, store.Find("name")->kind);
    EXPECT_EQ("Zoë", store.Find("name")->text);
}

TEST_F(UserDefaultsTest, TheFileIsReadableByItsUserOnly)
{
    UserDefaults store(m_Path);
    store.SetString("guest", "key");
    ASSERT_TRUE(store.Synchronize()) << store.LastError();
    struct stat info;
    ASSERT_EQ(0, stat(m_Path.c_str(), &info));
    // The mask drops the file-type bits, leaving read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
}

TEST_F(UserDefaultsTest, OverwritingChangesTheKindAndRemoveForgets)
{
    UserDefaults store(m_Path);
    store.SetInteger("k", 1, 'i');
    store.SetString("k", "text");
    EXPECT_EQ(UserDefaults::Kind::kString, store.Find("k")->kind);
    store.Remove("k");
    EXPECT_EQ(nullptr, store.Find("k"));
    // Removing a key that is not there must be harmless.
    store.Remove("never there");
    ASSERT_TRUE(store.Synchronize());
    EXPECT_TRUE(UserDefaults(m_Path).Keys().empty());
}

TEST_F(UserDefaultsTest, UnwritableFolderReportsFailureAndKeepsValues)
{
    if (geteuid() == 0)
    {
        // Root ignores folder permissions; a path under a regular file fails for everyone.
        WriteFile("{}");
        UserDefaults store(m_Path + "/inside");
        store.SetInteger("k", 1, 'i');
        EXPECT_FALSE(store.Synchronize());
        EXPECT_NE(std::string::npos, store.LastError().find("cannot write"));
        EXPECT_TRUE(store.IsDirty());
        return;
    }
    UserDefaults store(m_Path);
    store.SetInteger("k", 1, 'i');
    // Read and search stay allowed but creating files does not, so only the write can fail. The
    // store must stay dirty and keep its value, so that a later Synchronize could still save it.
    ASSERT_EQ(0, chmod(m_Folder.Path().c_str(), 0555));
    EXPECT_FALSE(store.Synchronize());
    EXPECT_NE(std::string::npos, store.LastError().find("cannot write"));
    EXPECT_TRUE(store.IsDirty());
    EXPECT_NE(nullptr, store.Find("k"));
}

TEST_F(UserDefaultsTest, FailedWriteReportsFailureAndKeepsTheOldFile)
{
    {
        UserDefaults store(m_Path);
        store.SetString("k", "old");
        ASSERT_TRUE(store.Synchronize());
    }
    UserDefaults store(m_Path);
    store.SetString("k", std::string(4096, 'x'));
    // A file-size limit fails the write the way a full disk does.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Far below the 4096-character value, so the write cannot finish. Only the soft limit is
    // lowered, which lets the process raise it again without privileges.
    limited.rlim_cur = 64;
    // By default SIGXFSZ would end the process; ignored, the write returns an error instead.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool written = store.Synchronize();
    // Both settings apply to the whole process, so they are put back before the checks, whose own
    // output may go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_NE(std::string::npos, store.LastError().find("cannot write")) << store.LastError();
    // The earlier value must still load, and no .tmp file may be left beside it.
    EXPECT_EQ("old", UserDefaults(m_Path).Find("k")->text);
    EXPECT_NE(0, access((m_Path + ".tmp").c_str(), F_OK));
}

TEST_F(UserDefaultsTest, DamagedFilesLoadEmptyWithAReason)
{
    struct Case { const char* name; const char* text; const char* reason; };
    // The reasons fall into three groups: the whole text is not a JSON object, an entry lacks a
    // usable type and value, or the value does not match its type code.
    const Case cases[] = {
        {"not json", "{ nope", "is not a user-defaults file"},
        {"not an object", "[1, 2]", "is not a user-defaults file"},
        {"no type", "{\"a\": {\"value\": 1}}", "has no valid type and value"},
        {"entry not an object", "{\"a\": 5}", "has no valid type and value"},
        {"type not a string", "{\"a\": {\"type\": 5, \"value\": 1}}", "has no valid type and value"},
        {"kind mismatch", "{\"a\": {\"type\": \"i\", \"value\": \"x\"}}", "a value of another kind"},
        {"unknown type", "{\"a\": {\"type\": \"z\", \"value\": 1}}", "a value of another kind"},
        {"float named wrongly", "{\"a\": {\"type\": \"f\", \"value\": \"infinity\"}}", "a value of another kind"},
        {"integer named infinite", "{\"a\": {\"type\": \"i\", \"value\": \"inf\"}}", "a value of another kind"},
        {"float as null", "{\"a\": {\"type\": \"d\", \"value\": null}}", "a value of another kind"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(c.text);
        UserDefaults store(m_Path);
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_NE(std::string::npos, store.LastError().find(c.reason)) << store.LastError();
    }
}

TEST_F(UserDefaultsTest, MissingFileIsAnEmptyStoreWithoutError)
{
    UserDefaults store(m_Folder / "absent.json");
    EXPECT_TRUE(store.Keys().empty());
    // Unlike a damaged file, an absent one is the normal first launch and gives no reason.
    EXPECT_TRUE(store.LastError().empty());
}
}
