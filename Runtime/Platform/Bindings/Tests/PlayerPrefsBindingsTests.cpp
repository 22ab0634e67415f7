/*
 * Tests the PlayerPrefs calls from the script side: a real Mono runtime loads the engine assembly,
 * and the tests invoke the managed methods by name, so the managed wrapper, the binding and the
 * store are covered together. The environment starts the runtime once for the whole binary, and
 * the fixture binds a new store object for each test.
 */
#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/object.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Kits/Host/UserDefaults.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Platform/Bindings/PlayerPrefsBindings.h"
#include "Runtime/Platform/PlayerPrefs.h"

namespace
{
// Set by the environment before the first test runs; the fixture places its preferences file in
// this folder.
std::string s_DataFolder;

// One script runtime for the binary, holding only the engine assembly.
class Environment : public testing::Environment
{
public:
    void SetUp() override
    {
        // Registered ahead of the start, in the same order as the shell does it.
        RegisterPlayerPrefsBindings();
        // Collects the log during the start so that a failed start shows its messages in the
        // assertion text.
        LogCapture capture;
        s_DataFolder = ScriptingHost::MakeTemporaryDataFolder({"OrvunEngine.dll"});
        ASSERT_TRUE(ScriptingHost::Start(s_DataFolder, {"OrvunEngine.dll"})) << capture.AllText();
    }

    void TearDown() override { ScriptingHost::Stop(); }
};

// The initialiser runs before main, which registers the environment in time for the test run.
// GoogleTest owns the object and deletes it.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new Environment);

class PlayerPrefsBindingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Store = std::make_unique<UserDefaults>(s_DataFolder + "/prefs.json");
        PlayerPrefs::SetUserDefaults(m_Store.get());
    }
    // Unbinds the store while it is still alive: m_Store is destroyed with the fixture, after
    // TearDown, and PlayerPrefs would otherwise keep a dangling pointer.
    void TearDown() override { PlayerPrefs::SetUserDefaults(nullptr); }

    // Calls OrvunEngine.PlayerPrefs.<name> with the given number of parameters; the thrown
    // exception, if any, is returned through exception.
    static MonoObject* Call(const char* name, int count, void** parameters, MonoObject** exception)
    {
        MonoClass* klass = mono_class_from_name(mono_image_loaded("OrvunEngine"), "OrvunEngine", "PlayerPrefs");
        EXPECT_NE(nullptr, klass);
        MonoMethod* method = klass ? mono_class_get_method_from_name(klass, name, count) : nullptr;
        EXPECT_NE(nullptr, method) << name;
        *exception = nullptr;
        // The methods are static, so no object is passed. Mono reports a thrown exception through
        // the last argument instead of unwinding into the test.
        return method ? mono_runtime_invoke(method, nullptr, parameters, exception) : nullptr;
    }

    // For calls that are expected to succeed: an exception fails the test here, under the method's
    // name.
    static MonoObject* Call(const char* name, int count, void** parameters)
    {
        MonoObject* exception = nullptr;
        MonoObject* result = Call(name, count, parameters, &exception);
        EXPECT_EQ(nullptr, exception) << name;
        return result;
    }

    static MonoString* Text(const char* text) { return NewManagedStringOrEmpty(text); }

    std::unique_ptr<UserDefaults> m_Store;
};

TEST_F(PlayerPrefsBindingsTest, ScriptsStoreAndReadEachType)
{
    int number = 5;
    float fraction = 1.5f;
    // Mono's calling rule: a reference type such as a string is passed as the object pointer
    // itself, a value type as the address of the value.
    void* setInt[] = {Text("a@b"), &number};
    Call("SetInt", 2, setInt);
    void* setFloat[] = {Text("f"), &fraction};
    Call("SetFloat", 2, setFloat);
    void* setString[] = {Text("s"), Text("Zoë")};
    Call("SetString", 2, setString);

    // Written as "a@b" and read as "a_b": both spellings must reach the same entry.
    void* getInt[] = {Text("a_b")};
    EXPECT_EQ(5, *static_cast<int*>(mono_object_unbox(Call("GetInt", 1, getInt))));
    int seven = 7;
    void* getIntOfFloat[] = {Text("f"), &seven};
    // The entry under "f" holds a float, so reading it as an int must give the default, 7, and not
    // a converted 1.
    EXPECT_EQ(7, *static_cast<int*>(mono_object_unbox(Call("GetInt", 2, getIntOfFloat))));
    void* getFloat[] = {Text("f")};
    EXPECT_EQ(1.5f, *static_cast<float*>(mono_object_unbox(Call("GetFloat", 1, getFloat))));
    void* getString[] = {Text("s")};
    EXPECT_EQ("Zoë", ConvertManagedString(reinterpret_cast<MonoString*>(Call("GetString", 1, getString))));
    void* getMissing[] = {Text("missing"), Text("fallback")};
    EXPECT_EQ("fallback", ConvertManagedString(reinterpret_cast<MonoString*>(Call("GetString", 2, getMissing))));

    void* hasKey[] = {Text("a@b")};
    EXPECT_TRUE(*static_cast<bool*>(mono_object_unbox(Call("HasKey", 1, hasKey))));
    void* deleteKey[] = {Text("a_b")};
    Call("DeleteKey", 1, deleteKey);
    EXPECT_FALSE(PlayerPrefs::HasKey("a_b"));
    Call("Save", 0, nullptr);
    Call("DeleteAll", 0, nullptr);
    EXPECT_TRUE(m_Store->Keys().empty());
    EXPECT_TRUE(std::filesystem::exists(s_DataFolder + "/prefs.json"));
}

TEST_F(PlayerPrefsBindingsTest, RefusedValueRaisesTheStoreException)
{
    // With no store bound SetInt cannot keep the value, and the refusal has to surface in the
    // script as an exception.
    PlayerPrefs::SetUserDefaults(nullptr);
    LogCapture capture;
    int number = 1;
    void* setInt[] = {Text("k"), &number};
    MonoObject* exception = nullptr;
    Call("SetInt", 2, setInt, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("PlayerPrefsStoreException", mono_class_get_name(mono_object_get_class(exception)));
    // Compares the whole message list, so a second log line for the same refusal would also fail
    // the test.
    EXPECT_EQ(std::vector<std::string>{"Player preference 'k' is not available: no user defaults store is bound"},
              capture.Messages());
}
}
