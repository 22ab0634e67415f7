// Reads arbitrary bytes as the script fields of a script component whose class stores every kind
// of field, with the script runtime running: the fixed part is the component's own, the rest is
// the input. Whatever the bytes, the read must end cleanly (a reported corruption at worst), and
// the component must write, describe and remap what it read.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ScriptFieldFuzz
//   mkdir -p build/fuzz/corpus-scriptfields && build/fuzz/Fuzz/ScriptFieldFuzz build/fuzz/corpus-scriptfields -max_total_time=600

#include <cstdint>
#include <cstring>
#include <string>

#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
MonoBehaviour* s_Script = nullptr;
dynamic_array<UInt8>* s_FixedPart = nullptr;

class KeepIDs : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 instanceID, int) override { return instanceID; }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string managed = ORVUN_MANAGED_DIR;
    if (!ScriptingHost::Start(managed.substr(0, managed.rfind('/')), {"OrvunEngine.dll", "", "MonoTestScripts.dll"}))
        abort();
    SetConsolePrintHook(&DiscardConsole);
    Orvun::GameObject* gameObject = Orvun::CreateGameObject("Fuzzed", "Transform", nullptr);
    s_Script = AddScriptComponent(*gameObject, ScriptingHost::Manager().FindClass("ScriptingTests", "AllKinds"));
    if (!s_Script)
        abort();
    // The Behaviour part, the script reference and the empty name.
    s_FixedPart = new dynamic_array<UInt8>(kMemSerialization);
    WriteObjectToMemory(*s_Script, *s_FixedPart, kNoTransferOptions);
    s_FixedPart->resize_uninitialized(12 + 8 + 4);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dynamic_array<UInt8> stored(kMemSerialization);
    stored.resize_uninitialized(s_FixedPart->size() + size);
    memcpy(stored.data(), s_FixedPart->data(), s_FixedPart->size());
    if (size)
        memcpy(stored.data() + s_FixedPart->size(), data, size);
    ReadObjectFromMemory(*s_Script, stored, kNoTransferOptions);
    dynamic_array<UInt8> written(kMemSerialization);
    WriteObjectToMemory(*s_Script, written, kNoTransferOptions);
    TypeTree tree;
    BuildObjectTypeTree(*s_Script, tree, kNoTransferOptions);
    KeepIDs functor;
    PPtrRemapTransfer remap(kNoTransferOptions, true);
    remap.SetGenerateIDFunctor(&functor);
    s_Script->RemapReferences(remap);
    return 0;
}
