#include "Runtime/Mono/ScriptingTypeQueries.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <cstring>

MonoObject* SystemTypeOf(MonoClass* klass)
{
    if (!klass)
        return nullptr;
    return reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)));
}

bool BoxedBoolIsTrue(MonoObject* object)
{
    if (!object)
        return false;
    MonoClass* klass = mono_object_get_class(object);
    if (mono_type_get_type(mono_class_get_type(klass)) != MONO_TYPE_BOOLEAN)
        return false;
    return *static_cast<const unsigned char*>(mono_object_unbox(object)) != 0;
}

MonoClassField* ListElementField(int typeCode, MonoType* type)
{
    if (typeCode != MONO_TYPE_GENERICINST)
        return nullptr;
    MonoClass* klass = mono_class_from_mono_type(type);
    if (mono_class_get_image(klass) != mono_get_corlib() || strcmp(mono_class_get_name(klass), "List`1") != 0 ||
        strcmp(mono_class_get_namespace(klass), "System.Collections.Generic") != 0)
        return nullptr;
    // Asked by name: the installed class library orders the list's fields differently.
    return mono_class_get_field_from_name(klass, "_items");
}
