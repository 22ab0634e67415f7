// Reads arbitrary bytes as a language file with the game assembly loaded in the script runtime: the
// toolkit's line reader turns them into pairs, the string table loads them from a text asset of those
// bytes, and every key read is looked up. Nothing may throw, and every key and value must be whole
// UTF-16 text (no lone surrogate).
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target UILanguageFuzz
//   mkdir -p build/fuzz/corpus-uilanguage && cp Fuzz/Seeds/UILanguage/* build/fuzz/corpus-uilanguage/
//   build/fuzz/Fuzz/UILanguageFuzz build/fuzz/corpus-uilanguage -max_total_time=600

#include "Fuzz/ManagedHarness.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Platform/Bindings/PlayerPrefsBindings.h"

namespace
{
// A text asset holding the bytes as they stand, as the content tool stores a language file.
MonoObject* NewLanguageAsset(MonoArray* bytes)
{
    TextAsset* asset =
        CheckedObjectCast<TextAsset>(CreateObjectFromClassId(TextAsset::kClassID, 0, kMemTextAsset, kCreateObjectDefault));
    asset->SetName("Fuzz");
    const uint8_t* start = GetManagedArrayStart<uint8_t>(bytes);
    asset->SetScriptBytes(std::string(reinterpret_cast<const char*>(start), GetManagedArrayLength(bytes)));
    return NativeObjectToManaged(asset);
}

const InternalCallEntry kCalls[] = {
    {"UILanguageFuzz.Harness::NewLanguageAsset", BindingFunction(NewLanguageAsset)},
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    AddInternalCalls(kCalls, sizeof(kCalls) / sizeof(kCalls[0]));
    // No store is bound: the table's keeping of its language fails and is logged, as a refusing store.
    RegisterPlayerPrefsBindings();
    ManagedHarness::Start({"OrvunEngine.dll", "", "OrvunGame.dll", "UILanguageFuzzScripts.dll"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagedHarness::Run("UILanguageFuzz", data, size, "A language file broke the reader or the string table");
    return 0;
}
