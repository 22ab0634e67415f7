#pragma once
// The application's typed key-value store, kept across launches in one file that is replaced
// atomically when written. Values keep their type: integers and floats carry the one-character
// type code of the number they were stored as ("i", "q", "f", "d", ...), strings are strings.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class UserDefaults
{
public:
    enum class Kind
    {
        kInteger,
        kFloat,
        kString,
    };

    struct Value
    {
        Kind kind = Kind::kInteger;
        char typeCode = 'i';
        int64_t integer = 0;
        double number = 0.0;
        std::string text;
    };

    // Reads the file when it exists. A file that cannot be read or parsed leaves the store empty
    // and the reason in LastError(); the next Synchronize replaces it.
    explicit UserDefaults(std::string path);

    const std::string& GetPath() const { return m_Path; }
    bool Load();

    void SetInteger(const std::string& key, int64_t value, char typeCode);
    void SetNumber(const std::string& key, double value, char typeCode);
    void SetString(const std::string& key, const std::string& value);
    // Null when nothing is stored under the key.
    const Value* Find(const std::string& key) const;
    void Remove(const std::string& key);
    std::vector<std::string> Keys() const;

    // Writes the store to disk now: a temporary file beside the target, flushed, then renamed
    // over it. False, with the reason in LastError(), when any step fails.
    bool Synchronize();
    bool IsDirty() const { return m_Dirty; }
    const std::string& LastError() const { return m_LastError; }

private:
    bool Fail(const std::string& reason);

    std::string m_Path;
    std::map<std::string, Value> m_Values;
    bool m_Dirty = false;
    std::string m_LastError;
};
