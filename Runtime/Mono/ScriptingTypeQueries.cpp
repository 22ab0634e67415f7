/*
 * Answers questions about managed classes and boxed values from the runtime's type codes, flags
 * and metadata tables. The functions keep no state of their own and do not call one another.
 */
#include "Runtime/Mono/ScriptingTypeQueries.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/row-indexes.h>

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
    // Checked before unboxing, as only a value type can be unboxed and only a boolean may be read
    // as this one byte.
    if (mono_type_get_type(mono_class_get_type(klass)) != MONO_TYPE_BOOLEAN)
        return false;
    return *static_cast<const unsigned char*>(mono_object_unbox(object)) != 0;
}

MonoClassField* ListElementField(int typeCode, MonoType* type)
{
    if (typeCode != MONO_TYPE_GENERICINST)
        return nullptr;
    MonoClass* klass = mono_class_from_mono_type(type);
    // Name and namespace alone would also match a game's own type called the same, so the image
    // must be the core library.
    if (mono_class_get_image(klass) != mono_get_corlib() || strcmp(mono_class_get_name(klass), "List`1") != 0 ||
        strcmp(mono_class_get_namespace(klass), "System.Collections.Generic") != 0)
        return nullptr;
    // Asked by name: the installed class library orders the list's fields differently.
    return mono_class_get_field_from_name(klass, "_items");
}

bool IsGenericClass(MonoClass* klass)
{
    if (mono_type_get_type(mono_class_get_type(klass)) == MONO_TYPE_GENERICINST)
        return true;
    const MonoTableInfo* table = mono_image_get_table_info(mono_class_get_image(klass), MONO_TABLE_GENERICPARAM);
    const int rows = table ? mono_table_info_get_rows(table) : 0;
    const uint32_t typeDefinition = mono_metadata_token_index(mono_class_get_type_token(klass));
    // The table stores an owner as a coded token: the row index shifted left by one tag bit, which
    // is 0 for a type and 1 for a method. Type definition 5 gives 10, while method 5 would be 11
    // and does not match.
    const uint32_t owner = (typeDefinition << MONO_TYPEORMETHOD_BITS) | MONO_TYPEORMETHOD_TYPE;
    for (int row = 0; row < rows; ++row)
    {
        if (mono_metadata_decode_row_col(table, row, MONO_GENERICPARAM_OWNER) == owner)
            return true;
    }
    return false;
}

bool ClassIsInterfaceOrGenericParameter(MonoClass* klass)
{
    return (mono_class_get_flags(klass) & MONO_TYPE_ATTR_INTERFACE) ||
           mono_type_is_generic_parameter(mono_class_get_type(klass));
}

bool ClassIsAbstract(MonoClass* klass)
{
    // Also true for interfaces and C# static classes, whose metadata carries the abstract flag.
    return (mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0;
}
