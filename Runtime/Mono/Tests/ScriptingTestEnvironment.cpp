#include "ScriptingTestEnvironment.h"

#include <gtest/gtest.h>
#include <mono/metadata/class.h>

#include <fstream>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"

namespace
{
MonoManager* s_Manager = nullptr;
std::string s_DataFolder;
std::string s_StartupLog;
bool s_Started = false;

void Natives_RaiseNull() { RaiseNullException("native %s", "null"); }
void Natives_RaiseLongArgument(int length)
{
    // The raise never returns, so the text must not live on this frame.
    static std::string s_Text;
    s_Text.assign(length, 'x');
    RaiseArgumentException("%s", s_Text.c_str());
}
void Natives_RaiseOutOfRange() { RaiseOutOfRangeException("index %d", 7); }
void Natives_RaiseSecurity() { RaiseSecurityException("not allowed"); }
void Natives_RaiseOrvun() { RaiseOrvunException("engine said %d", 3); }
void Natives_RaiseNoMessage() { RaiseNullExceptionNoMessage(nullptr); }
MonoObject* Natives_CheckNotNull(MonoObject* value) { return CheckArgumentNotNull(value); }
int Natives_TextAssetID(MonoObject* wrapper) { return ManagedObjectToNative<TextAsset>(wrapper)->GetInstanceID(); }
int Natives_MonoScriptID(MonoObject* wrapper) { return ManagedObjectToNative<MonoScript>(wrapper)->GetInstanceID(); }

const InternalCallEntry kTestInternalCalls[] = {
    {"ScriptingTests.Natives::RaiseNull", reinterpret_cast<const void*>(Natives_RaiseNull)},
    {"ScriptingTests.Natives::RaiseLongArgument", reinterpret_cast<const void*>(Natives_RaiseLongArgument)},
    {"ScriptingTests.Natives::RaiseOutOfRange", reinterpret_cast<const void*>(Natives_RaiseOutOfRange)},
    {"ScriptingTests.Natives::RaiseSecurity", reinterpret_cast<const void*>(Natives_RaiseSecurity)},
    {"ScriptingTests.Natives::RaiseOrvun", reinterpret_cast<const void*>(Natives_RaiseOrvun)},
    {"ScriptingTests.Natives::RaiseNoMessage", reinterpret_cast<const void*>(Natives_RaiseNoMessage)},
    {"ScriptingTests.Natives::CheckNotNull", reinterpret_cast<const void*>(Natives_CheckNotNull)},
    {"ScriptingTests.Natives::TextAssetID", reinterpret_cast<const void*>(Natives_TextAssetID)},
    {"ScriptingTests.Natives::MonoScriptID", reinterpret_cast<const void*>(Natives_MonoScriptID)},
};

class Environment : public testing::Environment
{
public:
    void SetUp() override
    {
        s_DataFolder = ScriptingHost::MakeTemporaryDataFolder(
            {"OrvunEngine.dll", "OrvunEngine.dll.mdb", "MonoTestScripts.dll", "MonoTestScripts.dll.mdb"});
        ASSERT_FALSE(s_DataFolder.empty());
        std::ofstream(s_DataFolder + "/Managed/NotAnAssembly.dll") << "these bytes are no assembly";

        LogCapture capture;
        AddInternalCalls(kTestInternalCalls, sizeof(kTestInternalCalls) / sizeof(kTestInternalCalls[0]));
        s_Started = ScriptingHost::Start(s_DataFolder, {"OrvunEngine.dll", "NeverLoaded.dll", "MonoTestScripts.dll",
                                                        "Missing.dll", "NotAnAssembly.dll"});
        s_Manager = &ScriptingHost::Manager();
        s_StartupLog = capture.AllText();
    }

    void TearDown() override
    {
        ScriptingHost::Stop();
        s_Manager = nullptr;
        EXPECT_FALSE(IsScriptingRuntimeInitialized());
    }
};

const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new Environment);
}

MonoManager& ScriptingTestEnvironment::Manager()
{
    return *s_Manager;
}

const std::string& ScriptingTestEnvironment::DataFolder()
{
    return s_DataFolder;
}

const std::string& ScriptingTestEnvironment::StartupLog()
{
    return s_StartupLog;
}

bool ScriptingTestEnvironment::StartedCleanly()
{
    return s_Started;
}

MonoClass* ScriptingTestEnvironment::TestClass(const char* name)
{
    return s_Manager->GetClassFromAssembly(name, "ScriptingTests", "MonoTestScripts.dll");
}
