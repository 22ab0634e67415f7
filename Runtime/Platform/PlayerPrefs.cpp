/*
 * Turns typed reads and writes of player preferences into calls on one bound user-defaults store,
 * held as a plain pointer and looked up anew on each call. Writes first pass a check for a store
 * and well-formed UTF-8, then go in under the escaped key with a type code; reads escape the key
 * the same way and accept an entry only when its kind fits. Until a store is bound, reads give
 * defaults and writes fail, each with an error logged. The same entries also serve the core's
 * preferences through a small adapter.
 */
#include "Runtime/Platform/PlayerPrefs.h"

#include <algorithm>
#include <cstring>

#include "Kits/Host/UserDefaults.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Preferences.h"

namespace
{
// The number type codes of integers (8- to 64-bit, signed and unsigned) and of floats.
constexpr const char* kIntegerTypeCodes = "cCiIsSlLqQ";
constexpr const char* kFloatTypeCodes = "fd";

UserDefaults* s_Store = nullptr;

// The zero test comes first because strchr also matches a string's terminator, so an entry without
// a type code would otherwise pass for every list.
bool IsTypeCodeOf(const UserDefaults::Value& value, const char* codes)
{
    return value.typeCode != '\0' && std::strchr(codes, value.typeCode) != nullptr;
}

// The store keeps platform strings, which cannot hold malformed UTF-8.
bool IsValidUTF8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        unsigned int codePoint = 0;
        if (lead >= 0x80)
        {
            // The count of leading one bits gives the number of continuation bytes; a stray
            // continuation byte or a lead of 0xF8 and up gives 0 and is refused.
            extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
            if (extra == 0)
                return false;
            // Keeps the payload bits of the lead: for 0xC3 0xA9 the mask is 0x1F, leaving 3, and
            // the next byte makes it (3 << 6) | 0x29 = 0xE9.
            codePoint = lead & (0x3F >> extra);
        }
        else
            codePoint = lead;
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + extra >= text.size() && extra != 0)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Smallest code point allowed for each count of extra bytes. It refuses overlong forms:
        // 0xC0 0x80 decodes to 0, below 0x80. Surrogates and values above 0x10FFFF fail too.
        static const unsigned int kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

UserDefaults* StoreFor(const std::string& key)
{
    if (!s_Store)
        ErrorString("Player preference '" + key + "' is not available: no user defaults store is bound");
    return s_Store;
}

// The store to write the key to, or null (reported) when it cannot be written.
UserDefaults* WritableStoreFor(const std::string& key, const std::string* text)
{
    UserDefaults* store = StoreFor(key);
    if (!store)
        return nullptr;
    if (!IsValidUTF8(key) || (text && !IsValidUTF8(*text)))
    {
        ErrorString("Player preference '" + key + "' was not stored: keys and texts must be valid UTF-8");
        return nullptr;
    }
    return store;
}

const UserDefaults::Value* Lookup(const std::string& key)
{
    UserDefaults* store = StoreFor(key);
    return store ? store->Find(PlayerPrefs::EscapeKey(key)) : nullptr;
}

// The core's preferences (text, yes/no, and integers such as the quality level) live among the
// player preferences.
class PlayerPrefsPreferenceStore : public PreferenceStore
{
public:
    int GetInt(const std::string& key, int defaultValue) override { return PlayerPrefs::GetInt(key, defaultValue); }
    bool SetInt(const std::string& key, int value) override { return PlayerPrefs::SetInt(key, value); }
    std::string GetString(const std::string& key, const std::string& defaultValue) override
    {
        return PlayerPrefs::GetString(key, defaultValue);
    }
    bool SetString(const std::string& key, const std::string& value) override
    {
        return PlayerPrefs::SetString(key, value);
    }
};

// Holds no state of its own, so it can stay registered while the bound store changes.
PlayerPrefsPreferenceStore s_PreferenceStore;
}

void PlayerPrefs::SetUserDefaults(UserDefaults* store)
{
    s_Store = store;
    // Unbinding also withdraws the adapter, so the core does not keep calling into preferences
    // that have no store.
    SetPreferenceStore(store ? &s_PreferenceStore : nullptr);
}

std::string PlayerPrefs::EscapeKey(const std::string& key)
{
    std::string escaped = key;
    std::replace(escaped.begin(), escaped.end(), '@', '_');
    return escaped;
}

bool PlayerPrefs::SetInt(const std::string& key, int value)
{
    UserDefaults* store = WritableStoreFor(key, nullptr);
    if (!store)
        return false;
    store->SetInteger(EscapeKey(key), value, 'i');
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    UserDefaults* store = WritableStoreFor(key, nullptr);
    if (!store)
        return false;
    store->SetNumber(EscapeKey(key), value, 'f');
    return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    UserDefaults* store = WritableStoreFor(key, &value);
    if (!store)
        return false;
    store->SetString(EscapeKey(key), value);
    return true;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue)
{
    const UserDefaults::Value* value = Lookup(key);
    // Nothing is converted between kinds: after SetFloat("a", 2), GetInt("a", 7) gives 7.
    if (!value || value->kind != UserDefaults::Kind::kInteger || !IsTypeCodeOf(*value, kIntegerTypeCodes))
        return defaultValue;
    return static_cast<int>(value->integer);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    const UserDefaults::Value* value = Lookup(key);
    if (!value || value->kind != UserDefaults::Kind::kFloat || !IsTypeCodeOf(*value, kFloatTypeCodes))
        return defaultValue;
    return static_cast<float>(value->number);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    const UserDefaults::Value* value = Lookup(key);
    if (!value || value->kind != UserDefaults::Kind::kString)
        return defaultValue;
    return value->text;
}

bool PlayerPrefs::HasKey(const std::string& key)
{
    // True for an entry of any kind, so a typed getter can still return its default for a key
    // reported here.
    return Lookup(key) != nullptr;
}

void PlayerPrefs::DeleteKey(const std::string& key)
{
    if (UserDefaults* store = StoreFor(key))
        store->Remove(EscapeKey(key));
}

void PlayerPrefs::DeleteAll()
{
    if (!s_Store)
    {
        ErrorString("Player preferences cannot be deleted: no user defaults store is bound");
        return;
    }
    // Keys go back unescaped: one that other code stored as "a@b" would be missed if it were
    // removed as "a_b".
    for (const std::string& key : s_Store->Keys())
        s_Store->Remove(key);
}

bool PlayerPrefs::Sync()
{
    if (!s_Store)
    {
        ErrorString("Player preferences cannot be saved: no user defaults store is bound");
        return false;
    }
    if (s_Store->Synchronize())
        return true;
    ErrorString("Player preferences could not be saved: " + s_Store->LastError());
    return false;
}
