#pragma once
// The argument list of a call into managed code: a fixed record, so a call allocates nothing
// (strings excepted, which are managed allocations).

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

class ScriptingArguments
{
public:
    enum
    {
        kMaxArguments = 10
    };
    enum ArgumentType
    {
        kArgumentBoolean = 0,
        kArgumentInt = 1,
        kArgumentFloat = 2,
        kArgumentString = 3,
        kArgumentObject = 4,
        kArgumentArray = 6,
    };

    ScriptingArguments() = default;
    // The parameter array points into the record itself.
    ScriptingArguments(const ScriptingArguments&) = delete;
    ScriptingArguments& operator=(const ScriptingArguments&) = delete;

    // Each returns false, logs an error and marks the list unusable when all slots are taken.
    bool AddBoolean(bool value);
    bool AddInt(int value);
    bool AddFloat(float value);
    // UTF-8 text; null or text that does not convert passes an empty string.
    bool AddString(const char* text);
    bool AddObject(MonoObject* object);
    bool AddArray(MonoArray* array);

    int GetCount() const { return m_Count; }
    void SetCount(int count) { m_Count = count; }
    int GetType(int index) const { return m_Types[index]; }
    void* GetArgument(int index) const { return m_Arguments[index]; }
    void** InArray() { return m_Arguments; }
    // An argument was refused: calling with this list would pass the wrong arguments.
    bool HasOverflowed() const { return m_Overflowed; }

private:
    bool AddValue(ArgumentType type, uint32_t bits);
    bool AddReference(ArgumentType type, void* reference);
    bool CanAdd();

    uint32_t m_Values[kMaxArguments] = {};
    void* m_Arguments[kMaxArguments] = {};
    int m_Types[kMaxArguments] = {};
    int m_Count = 0;
    bool m_Overflowed = false;
};
