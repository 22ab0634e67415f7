/*
 * Copies a fixed table of texts to the heap and hands out those copies, so equal texts share one
 * pointer between StaticInitialize and StaticDestroy. Both callbacks are registered during static
 * initialisation, and a null s_Entries makes both lookups answer null.
 */
#include "Runtime/Objects/InternedNames.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"

namespace
{
const char* const kInternedTexts[] = {"", "TextMesh"};
constexpr int kInternedCount = sizeof(kInternedTexts) / sizeof(kInternedTexts[0]);

char** s_Entries = nullptr;

[[maybe_unused]] const bool s_InternedNamesStartUpRegistered =
    RegisterInitCleanup(0, &InternedNames::StaticInitialize, &InternedNames::StaticDestroy);

char* CopyStaticText(const char* text)
{
    size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(ORVUN_MALLOC(kMemStaticString, size));
    if (copy)
        memcpy(copy, text, size);
    return copy;
}
}  // namespace

void InternedNames::StaticInitialize()
{
    // A repeated call keeps the existing table, so pointers already handed out stay valid.
    if (s_Entries)
        return;
    s_Entries = static_cast<char**>(ORVUN_MALLOC(kMemString, sizeof(char*) * kInternedCount));
    if (!s_Entries)
        return;
    for (int i = 0; i < kInternedCount; ++i)
        s_Entries[i] = CopyStaticText(kInternedTexts[i]);
}

void InternedNames::StaticDestroy()
{
    if (!s_Entries)
        return;
    for (int i = 0; i < kInternedCount; ++i)
        ORVUN_FREE(kMemStaticString, s_Entries[i]);
    ORVUN_FREE(kMemString, s_Entries);
    // Null lets a later StaticInitialize build the table again.
    s_Entries = nullptr;
}

const char* InternedNames::Find(const char* text)
{
    if (!s_Entries)
        return nullptr;
    for (int i = 0; i < kInternedCount; ++i)
    {
        // An entry is null when its copy could not be allocated; strcmp must not receive it.
        if (s_Entries[i] && strcmp(s_Entries[i], text) == 0)
            return s_Entries[i];
    }
    return nullptr;
}

const char* InternedNames::GetEmpty()
{
    return s_Entries ? s_Entries[0] : nullptr;
}
