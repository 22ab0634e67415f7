/*
 * Connects the network classes and starts one script runtime for the whole test binary, then stops
 * it after the last test.
 */
#include "Runtime/Network/ScriptTests/NetworkScriptFixture.h"

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Network/NetworkClasses.h"

namespace
{
class Environment : public testing::Environment
{
public:
    void SetUp() override
    {
        ConnectNetwork();
        LogCapture capture;
        const std::string folder = ScriptingHost::MakeTemporaryDataFolder(
            {"OrvunEngine.dll", "OrvunEngine.dll.mdb", "NetworkTestScripts.dll", "NetworkTestScripts.dll.mdb"});
        ASSERT_TRUE(ScriptingHost::Start(folder, {"OrvunEngine.dll", "", "NetworkTestScripts.dll"}))
            << capture.AllText();
    }
    void TearDown() override { ScriptingHost::Stop(); }
};

// Registered during static initialisation, before the tests run. googletest owns and deletes the
// environment, so it is not freed here.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new Environment);

}  // namespace
