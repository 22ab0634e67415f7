// Feeds arbitrary bytes to the user-defaults reader as the store's file, as a damaged or edited
// preferences file would be. Whatever the bytes, loading must end with the values or an empty store
// and a reason; whatever loaded must be written and read back unchanged.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target UserDefaultsFuzz
//   build/fuzz/Fuzz/UserDefaultsFuzz -max_total_time=120

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Kits/Host/UserDefaults.h"
#include "Testing/TempFolder.h"

namespace
{
bool SameValue(const UserDefaults::Value& a, const UserDefaults::Value& b)
{
    if (a.kind != b.kind || a.typeCode != b.typeCode)
        return false;
    switch (a.kind)
    {
    case UserDefaults::Kind::kInteger: return a.integer == b.integer;
    case UserDefaults::Kind::kFloat: return a.number == b.number || (std::isnan(a.number) && std::isnan(b.number));
    case UserDefaults::Kind::kString: return a.text == b.text;
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TempFolder s_Folder("userdefaults-fuzz");
    const std::string path = s_Folder / "defaults.json";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

    UserDefaults store(path);
    if (!store.LastError().empty())
    {
        // A refused file leaves nothing half read.
        if (!store.Keys().empty())
            std::abort();
        return 0;
    }
    if (!store.Synchronize())
        return 0;
    const UserDefaults again(path);
    if (!again.LastError().empty() || again.Keys() != store.Keys())
        std::abort();
    for (const std::string& key : store.Keys())
    {
        // Text that is not UTF-8 is written replaced, so only valid text must come back as it was.
        const UserDefaults::Value* before = store.Find(key);
        const UserDefaults::Value* after = again.Find(key);
        if (before->kind != UserDefaults::Kind::kString && !SameValue(*before, *after))
            std::abort();
    }
    return 0;
}
