// Reads damaged bytes into a GUI skin (a script object of the engine assembly) through the
// script-field transfer, then has the GUI use it: the enable message's refresh and style apply,
// lookups by name and a style drawn on a recording device. Whatever the bytes, the read ends
// cleanly (a reported corruption at worst) and the managed use throws nothing.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target GUISkinReadFuzz
//   mkdir -p build/fuzz/corpus-guiskin && build/fuzz/Fuzz/GUISkinReadFuzz build/fuzz/corpus-guiskin -max_total_time=600

#include <mono/metadata/object.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIConnection.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ObjectsFromScripts.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
MonoBehaviour* s_Skin = nullptr;
std::vector<UInt8> s_Valid;
RecordingGfxDevice* s_Device = nullptr;

MonoObject* CallHarness(const char* method, MonoObject* skin)
{
    ScriptingInvocation call("GUISkinFuzz", "Harness", method);
    call.Arguments().AddObject(skin);
    call.logException = false;
    MonoObject* exception = nullptr;
    MonoObject* result = call.Invoke(&exception);
    if (exception)
    {
        MonoString* text = mono_object_to_string(exception, nullptr);
        fprintf(stderr, "the skin's use threw:\n%s\n", text ? ConvertManagedString(text).c_str() : "(no text)");
        abort();
    }
    return result;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ConnectGraphics();
    ConnectIMGUI();
    ConnectGUI();
    const std::string managed = ORVUN_MANAGED_DIR;
    if (!ScriptingHost::Start(managed.substr(0, managed.rfind('/')), {"OrvunEngine.dll", "", "GUISkinFuzzScripts.dll"}))
        abort();
    SetConsolePrintHook(&DiscardConsole);
    s_Device = new RecordingGfxDevice();
    SetCurrentGfxDevice(s_Device);
    InitGUIState();
    MonoClass* klass = ScriptingHost::Manager().GetClassFromAssembly("GUISkin", "OrvunEngine", "OrvunEngine.dll");
    ScriptingHost::Manager().CreateMonoScriptForClass(klass);
    MonoObject* skin = CreateScriptableObjectByName("GUISkin");
    s_Skin = skin ? dynamic_cast<MonoBehaviour*>(static_cast<Object*>(GetManagedCachedPtr(skin))) : nullptr;
    if (!s_Skin)
        abort();
    CallHarness("Fill", skin);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*s_Skin, bytes, kNoTransferOptions);
    s_Valid.assign(bytes.begin(), bytes.end());
    return 0;
}

// The Behaviour part, the script reference and the empty name stay: the skin stays a skin.
constexpr size_t kFixedPart = 12 + 8 + 4;

// data[0..1]: the first damaged byte of the script fields; the rest is XORed in from there.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<UInt8> damaged = s_Valid;
    if (size >= 2)
    {
        const std::vector<UInt8> fields(s_Valid.begin() + kFixedPart, s_Valid.end());
        const std::vector<UInt8> hit = XorInto(fields, size_t(data[0]) << 8 | data[1], data + 2, size - 2);
        std::copy(hit.begin(), hit.end(), damaged.begin() + kFixedPart);
    }
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(damaged.data(), damaged.data() + damaged.size());
    ReadObjectFromMemory(*s_Skin, bytes, kNoTransferOptions);
    if (MonoObject* skin = s_Skin->GetInstance())
        CallHarness("Exercise", skin);
    s_Device->ClearCalls();
    return 0;
}
