/*
 * Fills a fixed argument record in the form mono_runtime_invoke reads: a value's bits go into a
 * slot that the parameter array points at, while a reference goes into the parameter array itself.
 * A refused argument leaves the stored ones unchanged.
 */
#include "Runtime/Mono/ScriptingArguments.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingStrings.h"

bool ScriptingArguments::CanAdd()
{
    if (m_Count < kMaxArguments)
        return true;
    ErrorString("A call into managed code takes at most 10 arguments; the call will not be made");
    // The flag is not cleared again, so lowering the count later does not make the list usable.
    m_Overflowed = true;
    return false;
}

bool ScriptingArguments::AddValue(ArgumentType type, uint32_t bits)
{
    if (!CanAdd())
        return false;
    m_Values[m_Count] = bits;
    m_Arguments[m_Count] = &m_Values[m_Count];
    m_Types[m_Count] = type;
    ++m_Count;
    return true;
}

bool ScriptingArguments::AddReference(ArgumentType type, void* reference)
{
    if (!CanAdd())
        return false;
    m_Values[m_Count] = 0;
    m_Arguments[m_Count] = reference;
    m_Types[m_Count] = type;
    ++m_Count;
    return true;
}

bool ScriptingArguments::AddBoolean(bool value)
{
    return AddValue(kArgumentBoolean, value ? 1 : 0);
}

bool ScriptingArguments::AddInt(int value)
{
    return AddValue(kArgumentInt, static_cast<uint32_t>(value));
}

bool ScriptingArguments::AddFloat(float value)
{
    uint32_t bits;
    // Copies the bits instead of converting: 1.0f is stored as 0x3F800000, and CallThunk reads the
    // slot back as a float.
    memcpy(&bits, &value, sizeof(bits));
    return AddValue(kArgumentFloat, bits);
}

bool ScriptingArguments::AddString(const char* text)
{
    // Tested ahead of AddReference so that a full list allocates no managed string.
    if (!CanAdd())
        return false;
    return AddReference(kArgumentString, NewManagedStringOrEmpty(text));
}

bool ScriptingArguments::AddObject(MonoObject* object)
{
    return AddReference(kArgumentObject, object);
}

bool ScriptingArguments::AddArray(MonoArray* array)
{
    return AddReference(kArgumentArray, array);
}
