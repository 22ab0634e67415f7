// Arriving remote calls against scripts that declare every supported parameter type: the bytes are
// the call's arguments as the view's handler hands them on, after its view ID and mode. Whatever
// they hold, a call runs or is refused with its error; no count the sender gives sizes anything
// beyond the bytes that came.
//
// Input: 1 byte choosing the method, then the arguments.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target RPCArgumentsFuzz
//   mkdir -p build/fuzz/corpus-rpc-arguments
//   build/fuzz/Fuzz/RPCArgumentsFuzz build/fuzz/corpus-rpc-arguments -max_total_time=600

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Fuzz/FuzzSetup.h"
#include "Kits/Net/BitStream.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Network/NetworkRPCDispatch.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"

namespace
{
const char* const kMethods[] = {"Every", "Hear", "Counted", "Text", "Later"};
Orvun::GameObject* s_Target = nullptr;
MonoVTable* s_HeardTable = nullptr;
MonoClassField* s_HeardLog = nullptr;

MonoClass* TestClass(const char* name)
{
    return ScriptingHost::Manager().GetClassFromAssembly(name, "NetworkTests", "NetworkTestScripts.dll");
}

void Start()
{
    const std::string managed = ORVUN_MANAGED_DIR;
    if (!ScriptingHost::Start(managed.substr(0, managed.rfind('/')), {"OrvunEngine.dll", "", "NetworkTestScripts.dll"}))
        abort();
    SetConsolePrintHook(DiscardConsole);
    s_Target = Orvun::CreateGameObject("Target", "Transform", nullptr);
    if (!AddScriptComponent(*s_Target, TestClass("EveryType")) || !AddScriptComponent(*s_Target, TestClass("Receiver")))
        abort();
    s_HeardTable = mono_class_vtable(mono_domain_get(), TestClass("Heard"));
    s_HeardLog = mono_class_get_field_from_name(TestClass("Heard"), "log");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!s_Target)
        Start();
    if (size < 1)
        return 0;
    const char* method = kMethods[data[0] % (sizeof(kMethods) / sizeof(kMethods[0]))];
    NetKit::BitStream stream(data + 1, size - 1);
    mono_field_static_set_value(s_HeardTable, s_HeardLog, NewManagedStringOrEmpty(""));
    InvokeRPCOnScripts(*s_Target, method, stream, NetKit::SystemAddress(), NetworkViewID(), 1000, nullptr);
    // The scripts log what they got: an array longer than the input would be a count believed.
    MonoString* log = nullptr;
    mono_field_static_get_value(s_HeardTable, s_HeardLog, &log);
    if (ConvertManagedString(log).size() > 64 + 4 * size)
    {
        fprintf(stderr, "a call made more than its bytes hold: %s\n", ConvertManagedString(log).c_str());
        abort();
    }
    return 0;
}
