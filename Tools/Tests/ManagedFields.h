#pragma once
// A script instance's field values by their names, for the tests that read what the tool stored.

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <string>

#include "Runtime/Mono/ScriptingStrings.h"

inline MonoObject* ManagedField(MonoObject* object, const char* name)
{
    MonoObject* value = nullptr;
    mono_field_get_value(object, mono_class_get_field_from_name(mono_object_get_class(object), name), &value);
    return value;
}

template <class T>
T ManagedValue(MonoObject* object, const char* name)
{
    T value{};
    mono_field_get_value(object, mono_class_get_field_from_name(mono_object_get_class(object), name), &value);
    return value;
}

inline std::string ManagedText(MonoObject* object, const char* name)
{
    return ConvertManagedString(reinterpret_cast<MonoString*>(ManagedField(object, name)));
}
