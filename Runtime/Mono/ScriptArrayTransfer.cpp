// Array and list fields of scripts: an SInt32 count, then the elements. A list is reduced to its
// items array and count, both found by name: class library versions order the list's fields
// differently, and the count does not follow the items reference directly on every layout.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/GUIStyle.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypeQueries.h"

namespace
{
enum ElementKind
{
    kElementPlain,      // numbers and value types, moved as bytes
    kElementString,
    kElementRectOffset,
    kElementStyle,
    kElementScriptClass,
    kElementReference,
    kElementUnsupported,
    kElementBadEnum,
};

struct ElementType
{
    ElementKind kind = kElementUnsupported;
    // Plain elements: the stored value and its size in the managed array.
    enum PlainType
    {
        kByte,
        kBool,
        kInt,
        kFloat,
        kValue,
    } plain = kByte;
    ScriptValueKind value = kScriptValueNone;
    size_t size = 0;
};

size_t ValueSize(ScriptValueKind kind)
{
    switch (kind)
    {
    case kScriptValueVector2:
        return 8;
    case kScriptValueVector3:
        return 12;
    case kScriptValueMatrix4x4:
        return 64;
    case kScriptValueBounds:
        return 24;
    case kScriptValueColor32:
    case kScriptValueLayerMask:
        return 4;
    default:
        return 16;
    }
}

ElementType Plain(ElementType::PlainType plain, size_t size)
{
    ElementType type;
    type.kind = kElementPlain;
    type.plain = plain;
    type.size = size;
    return type;
}

ElementType ClassifyElement(MonoClass* elementClass, const CommonScriptingClasses& classes)
{
    ElementType type;
    switch (mono_type_get_type(mono_class_get_type(elementClass)))
    {
    case MONO_TYPE_U1:
        return Plain(ElementType::kByte, 1);
    case MONO_TYPE_BOOLEAN:
        return Plain(ElementType::kBool, 1);
    case MONO_TYPE_I4:
        return Plain(ElementType::kInt, 4);
    case MONO_TYPE_R4:
        return Plain(ElementType::kFloat, 4);
    case MONO_TYPE_STRING:
        type.kind = kElementString;
        return type;
    case MONO_TYPE_VALUETYPE:
        // Bounds have no array form.
        if (const ScriptValueKind value = ScriptValueKindOf(elementClass, classes); value && value != kScriptValueBounds)
        {
            type = Plain(ElementType::kValue, ValueSize(value));
            type.value = value;
            return type;
        }
        if (!mono_class_is_enum(elementClass))
            return type;
        switch (mono_type_get_type(mono_class_enum_basetype(elementClass)))
        {
        case MONO_TYPE_U1:
            return Plain(ElementType::kByte, 1);
        case MONO_TYPE_I4:
            return Plain(ElementType::kInt, 4);
        default:
            type.kind = kElementBadEnum;
            return type;
        }
    case MONO_TYPE_CLASS:
        if (elementClass == classes.rectOffset)
            type.kind = kElementRectOffset;
        else if (elementClass == classes.guiStyle)
            type.kind = kElementStyle;
        else if (ClassIDFromScriptingClass(elementClass) != -1)
            type.kind = kElementReference;
        else
            type.kind = kElementScriptClass;
        return type;
    default:
        return type;
    }
}

// Where the items array and the count live.
struct ArrayField
{
    // The object holding the items field: the script instance, or the list.
    MonoObject* holder = nullptr;
    MonoClassField* itemsField = nullptr;
    // Null for an array, whose count is its length.
    MonoClassField* countField = nullptr;
    MonoClass* listClass = nullptr;
    MonoClass* elementClass = nullptr;
};

bool DecodeScriptArrayField(int typeCode, MonoType* fieldType, MonoClassField* field, ArrayField& out)
{
    if (typeCode == MONO_TYPE_SZARRAY)
    {
        out.itemsField = field;
        out.elementClass = mono_class_get_element_class(mono_class_from_mono_type(fieldType));
        return out.elementClass != nullptr;
    }
    MonoClassField* items = ListElementField(typeCode, fieldType);
    if (!items)
        return false;
    out.listClass = mono_class_from_mono_type(fieldType);
    out.itemsField = items;
    out.countField = mono_class_get_field_from_name(out.listClass, "_size");
    out.elementClass = mono_class_get_element_class(mono_class_from_mono_type(mono_field_get_type(items)));
    return out.countField && out.elementClass;
}

MonoArray* GetItems(const ArrayField& array)
{
    MonoArray* items = nullptr;
    if (array.holder)
        mono_field_get_value(array.holder, array.itemsField, &items);
    return items;
}

size_t GetCount(const ArrayField& array)
{
    if (!array.holder)
        return 0;
    if (!array.countField)
        return GetManagedArrayLength(GetItems(array));
    SInt32 count = 0;
    mono_field_get_value(array.holder, array.countField, &count);
    const size_t length = GetManagedArrayLength(GetItems(array));
    return count < 0 ? 0 : std::min(static_cast<size_t>(count), length);
}

void SetItems(const ArrayField& array, MonoArray* items, size_t count)
{
    mono_field_set_value(array.holder, array.itemsField, items);
    if (array.countField)
    {
        SInt32 value = static_cast<SInt32>(count);
        mono_field_set_value(array.holder, array.countField, &value);
    }
}

// A stored count, refused (reported, read as 0) when negative or when fewer bytes remain than
// that many elements of the smallest stored size take.
SInt32 ReadCount(BinaryReadTransfer& transfer, size_t minimumElementSize)
{
    SInt32 count = 0;
    transfer.GetCursor().Read(count);
    return transfer.GetCursor().CheckCount(count, minimumElementSize) ? count : 0;
}

template <class TransferFunction>
void DescribePlainElement(const ElementType& type, TransferFunction& transfer)
{
    alignas(16) UInt8 scratch[64] = {};
    switch (type.plain)
    {
    case ElementType::kByte:
    case ElementType::kBool:
        transfer.Transfer(*reinterpret_cast<UInt8*>(scratch), "data");
        break;
    case ElementType::kInt:
        transfer.Transfer(*reinterpret_cast<SInt32*>(scratch), "data");
        break;
    case ElementType::kFloat:
        transfer.Transfer(*reinterpret_cast<float*>(scratch), "data");
        break;
    case ElementType::kValue:
        TransferScriptValue(type.value, scratch, "data", kNoMetaFlags, transfer);
        break;
    }
}

void DescribeArray(const ArrayField& array, const ElementType& type, const char* fieldName,
                   const ScriptFieldContext& context, TypeTreeTransfer& transfer, int metaFlags)
{
    const bool isBool = type.kind == kElementPlain && type.plain == ElementType::kBool;
    const bool aligned = type.kind == kElementPlain && (type.plain == ElementType::kByte || isBool);
    const char* typeName = type.kind == kElementScriptClass ? mono_class_get_name(array.elementClass) : "vector";
    transfer.BeginNode(fieldName, typeName, nullptr, metaFlags | (isBool ? kMetaFlagBoolean : 0));
    SInt32 size = 0;
    transfer.BeginArray("Array", "Array", &size, kNoMetaFlags);
    switch (type.kind)
    {
    case kElementPlain:
        DescribePlainElement(type, transfer);
        break;
    case kElementString:
    {
        std::string text;
        transfer.Transfer(text, "data");
        break;
    }
    case kElementRectOffset:
    {
        RectOffset offset;
        transfer.Transfer(offset, "data");
        break;
    }
    case kElementStyle:
    {
        GUIStyle style;
        transfer.Transfer(style, "data");
        break;
    }
    case kElementReference:
    {
        char referenceType[kScriptReferenceTypeNameSize];
        BuildScriptReferenceTypeName(referenceType, sizeof(referenceType), array.elementClass);
        ScriptObjectReference reference;
        transfer.BeginNode("data", referenceType, &reference, kNoMetaFlags);
        transfer.TransferPPtr(reference);
        transfer.EndNode();
        break;
    }
    case kElementScriptClass:
        transfer.BeginNode("data", "Generic Mono", nullptr, kNoMetaFlags);
        TransferScriptFields(MakeScriptFieldContext(nullptr, array.elementClass, *context.classes, context.depth + 1),
                             transfer);
        transfer.EndNode();
        break;
    default:
        break;
    }
    transfer.EndArray();
    if (aligned)
        transfer.Align();
    transfer.EndNode();
}

// The managed element objects of rect offsets or styles, copied to and from native records.
template <class Native>
void CopyNativeFromElements(MonoArray* items, size_t count, std::vector<Native>& natives)
{
    natives.assign(count, Native());
    for (size_t i = 0; i < count; ++i)
        if (const Native* native = static_cast<const Native*>(GetWrapperNativePointer(GetManagedObjectArrayElement(items, i))))
            natives[i] = *native;
}

template <class Native>
void CopyNativeToElements(const ArrayField& array, MonoArray* items, const std::vector<Native>& natives)
{
    for (size_t i = 0; i < natives.size(); ++i)
    {
        MonoObject* element = GetManagedObjectArrayElement(items, i);
        if (!element)
        {
            element = NewConstructedObject(array.elementClass);
            SetManagedObjectArrayElement(items, i, element);
        }
        if (Native* native = static_cast<Native*>(GetWrapperNativePointer(element)))
            *native = natives[i];
    }
}

template <class Native, class TransferFunction>
void TransferWrappedElements(const ArrayField& array, TransferFunction& transfer, size_t minimumStoredSize)
{
    std::vector<Native> natives;
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        natives.resize(static_cast<size_t>(ReadCount(transfer, minimumStoredSize)));
        for (Native& native : natives)
            transfer.Transfer(native, "data");
        MonoArray* items = NewManagedArray(array.elementClass, natives.size());
        CopyNativeToElements(array, items, natives);
        SetItems(array, items, natives.size());
        return;
    }
    const size_t count = GetCount(array);
    MonoArray* items = GetItems(array);
    CopyNativeFromElements(items, count, natives);
    if constexpr (std::is_same<TransferFunction, BinaryWriteTransfer>::value)
    {
        transfer.GetCursor().Write(static_cast<SInt32>(count));
        for (Native& native : natives)
            transfer.Transfer(native, "data");
    }
    else
    {
        for (Native& native : natives)
            transfer.Transfer(native, "data");
        if (!items)
            items = NewManagedArray(array.elementClass, count);
        CopyNativeToElements(array, items, natives);
        SetItems(array, items, count);
    }
}

template <class TransferFunction>
void TransferPlainElements(const ArrayField& array, const ElementType& type, TransferFunction& transfer)
{
    const bool aligned = type.plain == ElementType::kByte || type.plain == ElementType::kBool;
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        const SInt32 count = ReadCount(transfer, type.size);
        MonoArray* items = NewManagedArray(array.elementClass, static_cast<size_t>(count));
        if (count)
        {
            UInt8* bytes = static_cast<UInt8*>(GetManagedArrayElementPtr(items, 0, type.size));
            transfer.ReadDirect(bytes, static_cast<size_t>(count) * type.size);
            // A damaged byte must not become a bool that is neither.
            if (type.plain == ElementType::kBool)
                for (SInt32 i = 0; i < count; ++i)
                    bytes[i] = bytes[i] != 0;
        }
        SetItems(array, items, static_cast<size_t>(count));
    }
    else if constexpr (std::is_same<TransferFunction, BinaryWriteTransfer>::value)
    {
        const size_t count = GetCount(array);
        transfer.GetCursor().Write(static_cast<SInt32>(count));
        if (count)
            transfer.GetCursor().WriteDirect(GetManagedArrayElementPtr(GetItems(array), 0, type.size), count * type.size);
    }
    if (aligned)
        transfer.Align();
}

template <class TransferFunction>
void TransferStringElements(const ArrayField& array, TransferFunction& transfer)
{
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        const SInt32 count = ReadCount(transfer, sizeof(SInt32));
        MonoArray* items = NewManagedArray(mono_get_string_class(), static_cast<size_t>(count));
        for (SInt32 i = 0; i < count; ++i)
        {
            std::string text;
            transfer.Transfer(text, "data");
            SetManagedStringArrayElement(items, static_cast<size_t>(i), StdStringToManaged(text));
        }
        SetItems(array, items, static_cast<size_t>(count));
    }
    else if constexpr (std::is_same<TransferFunction, BinaryWriteTransfer>::value)
    {
        const size_t count = GetCount(array);
        MonoArray* items = GetItems(array);
        transfer.GetCursor().Write(static_cast<SInt32>(count));
        for (size_t i = 0; i < count; ++i)
        {
            std::string text = ConvertManagedString(GetManagedStringArrayElement(items, i));
            transfer.Transfer(text, "data");
        }
    }
}

template <class TransferFunction>
void TransferReferenceElements(const ArrayField& array, TransferFunction& transfer)
{
    std::vector<ScriptObjectReference> references;
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        references.resize(static_cast<size_t>(ReadCount(transfer, 2 * sizeof(SInt32))));
        for (ScriptObjectReference& reference : references)
            transfer.TransferPPtr(reference);
    }
    else
    {
        const size_t count = GetCount(array);
        MonoArray* items = GetItems(array);
        references.resize(count);
        for (size_t i = 0; i < count; ++i)
            references[i].instanceID = GetManagedInstanceID(GetManagedObjectArrayElement(items, i));
        if constexpr (std::is_same<TransferFunction, BinaryWriteTransfer>::value)
        {
            transfer.GetCursor().Write(static_cast<SInt32>(count));
            for (ScriptObjectReference& reference : references)
                transfer.TransferPPtr(reference);
            return;
        }
        else
            for (ScriptObjectReference& reference : references)
                transfer.TransferPPtr(reference);
    }
    const bool loadingThread = IsLoadingThreadTransfer(transfer);
    MonoArray* items = nullptr;
    if constexpr (std::is_same<TransferFunction, PPtrRemapTransfer>::value)
        items = GetItems(array);
    if (!items)
        items = NewManagedArray(array.elementClass, references.size());
    for (size_t i = 0; i < references.size(); ++i)
        SetManagedObjectArrayElement(
            items, i, ScriptingObjectFromInstanceID(references[i].instanceID, loadingThread, array.elementClass));
    SetItems(array, items, references.size());
}

// The items array for count elements read back: kept when it already fits, else replaced.
MonoArray* ResizeScriptClassArray(const ArrayField& array, size_t count)
{
    MonoArray* items = GetItems(array);
    const size_t length = GetManagedArrayLength(items);
    bool keep;
    if (!array.countField)
        keep = items && length == count;
    else
        keep = items && length >= count && GetCount(array) <= count;
    if (!keep)
        items = NewManagedArray(array.elementClass, count);
    SetItems(array, items, count);
    return items;
}

template <class TransferFunction>
void TransferScriptClassElements(const ArrayField& array, const ScriptFieldContext& context,
                                 TransferFunction& transfer)
{
    size_t count;
    MonoArray* items;
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        // An element stores at least one byte, except for a class without stored fields.
        count = static_cast<size_t>(ReadCount(transfer, 1));
        items = ResizeScriptClassArray(array, count);
    }
    else
    {
        count = GetCount(array);
        items = GetItems(array);
        if constexpr (std::is_same<TransferFunction, BinaryWriteTransfer>::value)
            transfer.GetCursor().Write(static_cast<SInt32>(count));
    }
    for (size_t i = 0; i < count; ++i)
    {
        MonoObject* element = GetManagedObjectArrayElement(items, i);
        if (!element)
        {
            element = NewConstructedObject(array.elementClass);
            SetManagedObjectArrayElement(items, i, element);
        }
        TransferScriptFields(MakeScriptFieldContext(element, array.elementClass, *context.classes, context.depth + 1),
                             transfer);
    }
}

template <class TransferFunction>
void TransferElements(const ArrayField& array, const ElementType& type, const ScriptFieldContext& context,
                      TransferFunction& transfer)
{
    switch (type.kind)
    {
    case kElementPlain:
        TransferPlainElements(array, type, transfer);
        break;
    case kElementString:
        TransferStringElements(array, transfer);
        break;
    case kElementReference:
        TransferReferenceElements(array, transfer);
        break;
    case kElementRectOffset:
        TransferWrappedElements<RectOffset>(array, transfer, 4 * sizeof(SInt32));
        break;
    case kElementStyle:
    {
        // An unnamed style's stored size, the smallest there is.
        constexpr size_t kMinimumStyleSize = 312;
        TransferWrappedElements<GUIStyle>(array, transfer, kMinimumStyleSize);
        break;
    }
    case kElementScriptClass:
        TransferScriptClassElements(array, context, transfer);
        break;
    default:
        break;
    }
}
}  // namespace

template <class TransferFunction>
void TransferScriptArray(MonoObject* holder, MonoClassField* field, MonoType* fieldType, const char* fieldName,
                         const ScriptFieldContext& context, TransferFunction& transfer, int metaFlags)
{
    ArrayField array;
    if (!DecodeScriptArrayField(mono_type_get_type(fieldType), fieldType, field, array))
        return;
    const ElementType type = ClassifyElement(array.elementClass, *context.classes);
    if (type.kind == kElementUnsupported)
        return;
    if (type.kind == kElementBadEnum)
    {
        ReportUnsupportedEnum(mono_class_get_type(array.elementClass), context.klass, fieldName);
        return;
    }
    if (type.kind == kElementScriptClass && (context.depth > 7 || !IsSerializableScriptClass(array.elementClass)))
        return;

    // A list field always holds a list after a pass, also a null one before it.
    MonoObject* list = nullptr;
    if (array.listClass && holder)
    {
        mono_field_get_value(holder, field, &list);
        if (!list)
            list = NewConstructedObject(array.listClass);
        array.holder = list;
    }
    else
        array.holder = holder;

    if constexpr (kIsTypeTreeTransfer<TransferFunction>)
        DescribeArray(array, type, fieldName, context, transfer, metaFlags);
    else if constexpr (kIsRemapTransfer<TransferFunction>)
    {
        transfer.PushMetaFlag(metaFlags);
        TransferElements(array, type, context, transfer);
        transfer.PopMetaFlag();
    }
    else
        TransferElements(array, type, context, transfer);

    if (list)
        mono_field_set_value(holder, field, list);
}

template void TransferScriptArray(MonoObject*, MonoClassField*, MonoType*, const char*, const ScriptFieldContext&,
                                  BinaryWriteTransfer&, int);
template void TransferScriptArray(MonoObject*, MonoClassField*, MonoType*, const char*, const ScriptFieldContext&,
                                  BinaryReadTransfer&, int);
template void TransferScriptArray(MonoObject*, MonoClassField*, MonoType*, const char*, const ScriptFieldContext&,
                                  PPtrRemapTransfer&, int);
template void TransferScriptArray(MonoObject*, MonoClassField*, MonoType*, const char*, const ScriptFieldContext&,
                                  TypeTreeTransfer&, int);
