/*
 * Moves the stored fields of script objects through a binary write, a binary read, a reference
 * remap or a type tree pass. MakeScriptFieldContext looks up the class's layout, which is built by
 * reflection on first use and then cached, and TransferScriptFields walks that layout and sends
 * each field to the transfer for its kind. Nested classes come back into the same walk one level
 * deeper. All four passes follow the same layout, which keeps the written data, the reads and the
 * type trees in the same field order. Contexts point into the cache, so none may outlive a call to
 * ForgetScriptFieldLayouts.
 */
#include "Runtime/Mono/ScriptFieldTransfer.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/GradientNEW.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/GUIStyle.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypeQueries.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Objects/InstanceIdMap.h"

namespace
{
// These exclusions are tested before access and attributes, so a static, readonly or
// non-serialized field stays out even when it carries the serialize attribute.
constexpr int kStoredFieldExclusions =
    MONO_FIELD_ATTR_STATIC | MONO_FIELD_ATTR_INIT_ONLY | MONO_FIELD_ATTR_NOT_SERIALIZED;
// The largest value type stored in place (a matrix); type trees of element classes describe
// fields in scratch bytes this large.
constexpr size_t kScratchSize = 64;

// Color32 and LayerMask in their stored forms; both are one word in the managed layout.
struct ScriptColor32
{
    UInt32 rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rgba, "rgba", kMetaFlagHidden);
    }
};

struct ScriptLayerMask
{
    UInt32 bits;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Hidden, and marked as a mask of layers for editors.
        constexpr int kLayerMaskMetaFlags = 0x400000 | kMetaFlagHidden;
        transfer.SetVersion(2);
        transfer.Transfer(bits, "m_Bits", kLayerMaskMetaFlags);
    }
};

// Takes over the attribute info and frees it, so callers pass a fresh result straight in and must
// not use it afterwards. A class without attributes gives null and counts as not having it; an
// attribute class missing from the table also gives false, but the info is still freed.
bool HasAttribute(MonoCustomAttrInfo* attributes, MonoClass* attribute)
{
    if (!attributes)
        return false;
    const bool has = attribute && mono_custom_attrs_has_attr(attributes, attribute);
    mono_custom_attrs_free(attributes);
    return has;
}

// Private, internal, protected and protected internal fields need either the attribute on the
// field or the mark on their declaring class. The class's mark is tested first, which saves the
// attribute lookup for every field of a marked class.
bool IsStoredField(MonoClassField* field, MonoClass* owner, bool serializePrivate, const CommonScriptingClasses& classes)
{
    const uint32_t attributes = mono_field_get_flags(field);
    if (attributes & kStoredFieldExclusions)
        return false;
    switch (attributes & MONO_FIELD_ATTR_FIELD_ACCESS_MASK)
    {
    case MONO_FIELD_ATTR_PRIVATE:
    case MONO_FIELD_ATTR_ASSEMBLY:
    case MONO_FIELD_ATTR_FAMILY:
    case MONO_FIELD_ATTR_FAM_OR_ASSEM:
        return serializePrivate || HasAttribute(mono_custom_attrs_from_field(owner, field), classes.serializeField);
    default:
        return true;
    }
}

// bool and byte: one byte, then alignment; a bool's node is marked as one.
template <class TransferFunction>
void TransferByteField(void* storage, bool isBool, const char* name, TransferFunction& transfer)
{
    // Only the type tree pass needs the boolean mark. It describes a bool as a UInt8 with an extra
    // flag, while reading and writing move the bool itself.
    if constexpr (kIsTypeTreeTransfer<TransferFunction>)
        transfer.Transfer(*static_cast<UInt8*>(storage), name,
                          kMetaFlagScriptField | (isBool ? kMetaFlagBoolean : 0));
    else if (isBool)
        transfer.Transfer(*static_cast<bool*>(storage), name, kMetaFlagScriptField);
    else
        transfer.Transfer(*static_cast<UInt8*>(storage), name, kMetaFlagScriptField);
    transfer.Align();
}

// A string holds no object reference, so the remap pass has nothing to do here. Without an
// instance the empty text is still transferred, which is enough for a type tree to describe the
// field.
template <class TransferFunction>
void TransferStringField(const ScriptFieldContext& context, MonoClassField* field, const char* name,
                         TransferFunction& transfer)
{
    if constexpr (kIsRemapTransfer<TransferFunction>)
        return;
    std::string text;
    if (context.instance && !transfer.IsReading())
    {
        MonoString* value = nullptr;
        // Mono copies a reference field into a pointer variable, hence the address here; setting
        // such a field takes the object itself, not its address.
        mono_field_get_value(context.instance, field, &value);
        text = ConvertManagedString(value);
    }
    transfer.Transfer(text, name, kMetaFlagScriptField);
    if (transfer.IsReading() && context.instance)
        mono_field_set_value(context.instance, field, StdStringToManaged(text));
}

// What moves is the instance ID, not the managed pointer. The type tree branch returns before it
// touches the instance, so it is the only pass that may come here without one.
template <class TransferFunction>
void TransferReferenceField(const ScriptFieldContext& context, MonoClassField* field, MonoClass* fieldClass,
                            const char* name, TransferFunction& transfer)
{
    ScriptObjectReference reference;
    if constexpr (kIsTypeTreeTransfer<TransferFunction>)
    {
        char typeName[kScriptReferenceTypeNameSize];
        BuildScriptReferenceTypeName(typeName, sizeof(typeName), fieldClass);
        transfer.BeginNode(name, typeName, &reference, kMetaFlagScriptField);
        transfer.TransferPPtr(reference);
        transfer.EndNode();
        return;
    }
    if (!transfer.IsReading())
    {
        MonoObject* value = nullptr;
        mono_field_get_value(context.instance, field, &value);
        reference.instanceID = GetManagedInstanceID(value);
    }
    if constexpr (kIsRemapTransfer<TransferFunction>)
    {
        // TransferPPtr takes no flags, so the remap pass gets the script field mark by a push,
        // which must be matched by the pop after it.
        transfer.PushMetaFlag(kMetaFlagScriptField);
        transfer.TransferPPtr(reference);
        transfer.PopMetaFlag();
    }
    else
        transfer.TransferPPtr(reference);
    // The remap pass writes back too, because the transfer may have replaced the ID. An ID whose
    // object does not fit the field's class sets the field to null.
    if (transfer.IsReading() || kIsRemapTransfer<TransferFunction>)
        mono_field_set_value(context.instance, field,
                             ScriptingObjectFromInstanceID(reference.instanceID, IsLoadingThreadTransfer(transfer),
                                                           fieldClass));
}

// The record behind a wrapper; a default one stands in when there is none (type trees of element
// classes, a wrapper made without its constructor).
template <class Native, class TransferFunction>
void TransferWrappedNative(MonoObject* wrapper, const char* name, TransferFunction& transfer)
{
    Native* native = static_cast<Native*>(GetWrapperNativePointer(wrapper));
    Native standIn;
    transfer.Transfer(native ? *native : standIn, name, kMetaFlagScriptField);
}

// Curves, gradients, rect offsets and styles. False when the class is none of them.
template <class TransferFunction>
bool TransferWrapperField(const ScriptFieldContext& context, MonoClassField* field, MonoClass* fieldClass,
                          const char* name, TransferFunction& transfer)
{
    const CommonScriptingClasses& classes = *context.classes;
    if (fieldClass != classes.animationCurve && fieldClass != classes.gradient && fieldClass != classes.rectOffset &&
        fieldClass != classes.guiStyle)
        return false;
    // A null field is filled in whenever there is an instance, also when writing. A null curve is
    // therefore stored as a newly constructed one, and the script sees that object in its field
    // afterwards.
    MonoObject* wrapper = GetOrCreateFieldObject(fieldClass, field, context.instance);
    // The style is handled before the remap test below because its record goes through the remap
    // pass as well, unlike the other three.
    if (fieldClass == classes.guiStyle)
    {
        TransferWrappedNative<GUIStyle>(wrapper, name, transfer);
        // Off the main thread the owner's enable message does it (skins apply every style they
        // hold); without the GUI there are no caches to refresh.
        void (*apply)(MonoObject*) = GetScriptComponentServices().applyReadStyle;
        if (transfer.IsReading() && wrapper && apply && !IsLoadingThreadTransfer(transfer))
            apply(wrapper);
    }
    else if constexpr (kIsRemapTransfer<TransferFunction>)
        return true;  // no references inside; the object only had to exist
    else if (fieldClass == classes.animationCurve)
        TransferWrappedNative<AnimationCurve>(wrapper, name, transfer);
    else if (fieldClass == classes.gradient)
        TransferWrappedNative<GradientNEW>(wrapper, name, transfer);
    else
        TransferWrappedNative<RectOffset>(wrapper, name, transfer);
    return true;
}

// The fields of a nested object are written in line, with no mark for null: a null field first
// gets a constructed object. Two classes that hold each other would go on creating objects this
// way, and only the depth limit in TransferScriptFields ends it.
template <class TransferFunction>
void TransferNestedClass(const ScriptFieldContext& context, MonoClassField* field, MonoClass* fieldClass,
                         const char* name, TransferFunction& transfer)
{
    MonoObject* child = GetOrCreateFieldObject(fieldClass, field, context.instance);
    // The field's declared class picks the layout, not the class of the object found there, so
    // fields that a derived object adds are not stored.
    const ScriptFieldContext childContext =
        MakeScriptFieldContext(child, fieldClass, *context.classes, context.depth + 1);
    if constexpr (kIsTypeTreeTransfer<TransferFunction>)
    {
        transfer.BeginNode(name, mono_class_get_name(fieldClass), child, kMetaFlagScriptField);
        TransferScriptFields(childContext, transfer);
        transfer.EndNode();
    }
    else if constexpr (kIsRemapTransfer<TransferFunction>)
    {
        transfer.PushMetaFlag(kMetaFlagScriptField);
        TransferScriptFields(childContext, transfer);
        transfer.PopMetaFlag();
    }
    else
        TransferScriptFields(childContext, transfer);
}

// How a stored field moves, decided once per class.
enum StoredFieldKind : UInt8
{
    kStoredBool,
    kStoredByte,  // also an enumeration over byte
    kStoredInt,   // also an enumeration over int
    kStoredFloat,
    kStoredDouble,
    kStoredString,
    kStoredValue,  // one of the value types of ScriptValueKind
    kStoredUnsupportedEnum,  // not stored; reported on every pass
    kStoredReference,
    kStoredWrapper,
    kStoredNestedClass,
    // A class the walk does not store, but whose field still ends a walk nested too deep.
    kStoredOtherClass,
    kStoredArray,
};

struct StoredScriptField
{
    MonoClassField* field;
    // Mono's own string, neither copied nor freed here; it lasts as long as the class's metadata.
    const char* name;
    MonoType* type;
    MonoClass* fieldClass;  // value, reference, wrapper and nested kinds
    int offset;             // from the start of the managed object
    StoredFieldKind kind;
    // Has a meaning only for kStoredValue; it is kScriptValueNone for the other kinds.
    ScriptValueKind valueKind;
};

// The fields one class of the chain declares, in declaration order.
struct StoredFieldSegment
{
    MonoClass* klass;
    // Kept for each class of the chain, because the mark on a derived class does not open the
    // private fields of its base class.
    bool serializePrivate;
    std::vector<StoredScriptField> fields;
};

}  // namespace

// The class's stored fields with those of its script base classes, the most basic class first.
struct ScriptFieldLayout
{
    std::vector<StoredFieldSegment> segments;
};

namespace
{
// The field's storage: inside the instance, or the scratch bytes when there is no instance.
void* FieldStorage(MonoObject* instance, const StoredScriptField& stored, void* scratch)
{
    // Access through this pointer bypasses Mono's field functions and their write barrier. It may
    // be used only for kinds that hold no managed reference: bool, byte, int, float, double and
    // the known value types.
    return instance ? reinterpret_cast<char*>(instance) + stored.offset : scratch;
}

// False when the field is not stored at all.
bool ClassifyClassField(MonoClass* owner, MonoClass* fieldClass, const CommonScriptingClasses& classes,
                        StoredScriptField& stored)
{
    // Delegates are dropped before anything else, so they do not even count as the other class
    // that ends a walk nested too deep.
    if (classes.multicastDelegate && mono_class_is_subclass_of(fieldClass, classes.multicastDelegate, false))
        return false;
    // Asked before the test for the owner's own type: a script may hold a reference to another
    // instance of its own class, which is stored as an ID and does not nest.
    if (ClassIDFromScriptingClass(fieldClass) != -1)
        stored.kind = kStoredReference;
    else if (fieldClass == classes.animationCurve || fieldClass == classes.gradient ||
             fieldClass == classes.rectOffset || fieldClass == classes.guiStyle)
        stored.kind = kStoredWrapper;
    // A class never stores a field of its own type.
    else if (fieldClass == owner)
        return false;
    else
        stored.kind = IsSerializableScriptClass(fieldClass) ? kStoredNestedClass : kStoredOtherClass;
    return true;
}

// False when the field is not stored at all.
bool ClassifyField(MonoClass* owner, MonoClassField* field, const CommonScriptingClasses& classes,
                   StoredScriptField& stored)
{
    // The kind is filled in only when the answer is true. Types without a case, such as long,
    // short, char and object, reach the default and are not stored.
    stored.field = field;
    stored.name = mono_field_get_name(field);
    stored.type = mono_field_get_type(field);
    stored.fieldClass = nullptr;
    stored.offset = static_cast<int>(mono_field_get_offset(field));
    stored.valueKind = kScriptValueNone;
    switch (mono_type_get_type(stored.type))
    {
    case MONO_TYPE_BOOLEAN:
        stored.kind = kStoredBool;
        return true;
    case MONO_TYPE_U1:
        stored.kind = kStoredByte;
        return true;
    case MONO_TYPE_I4:
        stored.kind = kStoredInt;
        return true;
    case MONO_TYPE_R4:
        stored.kind = kStoredFloat;
        return true;
    case MONO_TYPE_R8:
        stored.kind = kStoredDouble;
        return true;
    case MONO_TYPE_STRING:
        stored.kind = kStoredString;
        return true;
    case MONO_TYPE_VALUETYPE:
    {
        MonoClass* valueClass = mono_type_get_class(stored.type);
        stored.fieldClass = valueClass;
        // The known value types are tested before enumerations. A struct that is neither is not
        // stored.
        if ((stored.valueKind = ScriptValueKindOf(valueClass, classes)) != kScriptValueNone)
        {
            stored.kind = kStoredValue;
            return true;
        }
        if (!mono_class_is_enum(valueClass))
            return false;
        switch (mono_type_get_type(mono_class_enum_basetype(valueClass)))
        {
        case MONO_TYPE_U1:
            stored.kind = kStoredByte;
            break;
        case MONO_TYPE_I4:
            stored.kind = kStoredInt;
            break;
        default:
            stored.kind = kStoredUnsupportedEnum;
            break;
        }
        return true;
    }
    case MONO_TYPE_CLASS:
        stored.fieldClass = mono_type_get_class(stored.type);
        return ClassifyClassField(owner, stored.fieldClass, classes, stored);
    case MONO_TYPE_GENERICINST:
    case MONO_TYPE_SZARRAY:
        // The element type is not looked at here. Arrays and generic instances alike are kept in
        // the layout, and TransferScriptArray gets the full type on each pass.
        stored.kind = kStoredArray;
        return true;
    default:
        return false;
    }
}

StoredFieldSegment BuildSegment(MonoClass* klass, const CommonScriptingClasses& classes)
{
    StoredFieldSegment segment{klass, ClassHasSerializePrivateVariables(klass, classes), {}};
    void* iterator = nullptr;
    // Mono returns only the fields this class declares itself, which is why the base classes need
    // segments of their own. The iterator must start as null, and a null field ends the loop.
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        StoredScriptField stored;
        // The order matters: reflection on the type is done only for fields that may be stored,
        // and the record is kept only when ClassifyField has filled it in.
        if (IsStoredField(field, klass, segment.serializePrivate, classes) && ClassifyField(klass, field, classes, stored))
            segment.fields.push_back(stored);
    }
    return segment;
}

template <class TransferFunction>
void TransferStoredField(const ScriptFieldContext& context, const StoredScriptField& stored, TransferFunction& transfer)
{
    // Only type trees of element classes, which read nothing from it, use the scratch bytes.
    alignas(16) UInt8 scratch[kScratchSize];
    // Plain values are moved in place through FieldStorage, while strings, references, wrappers
    // and nested objects go through Mono's field functions, since they change managed references.
    switch (stored.kind)
    {
    case kStoredBool:
        TransferByteField(FieldStorage(context.instance, stored, scratch), true, stored.name, transfer);
        break;
    case kStoredByte:
        TransferByteField(FieldStorage(context.instance, stored, scratch), false, stored.name, transfer);
        break;
    case kStoredInt:
        transfer.Transfer(*static_cast<SInt32*>(FieldStorage(context.instance, stored, scratch)), stored.name,
                          kMetaFlagScriptField);
        break;
    case kStoredFloat:
        transfer.Transfer(*static_cast<float*>(FieldStorage(context.instance, stored, scratch)), stored.name,
                          kMetaFlagScriptField);
        break;
    case kStoredDouble:
        transfer.Transfer(*static_cast<double*>(FieldStorage(context.instance, stored, scratch)), stored.name,
                          kMetaFlagScriptField);
        break;
    case kStoredString:
        TransferStringField(context, stored.field, stored.name, transfer);
        break;
    case kStoredValue:
        TransferScriptValue(stored.valueKind, FieldStorage(context.instance, stored, scratch), stored.name,
                            kMetaFlagScriptField, transfer);
        break;
    case kStoredUnsupportedEnum:
        ReportUnsupportedEnum(stored.type, context.klass, stored.name);
        break;
    case kStoredReference:
        TransferReferenceField(context, stored.field, stored.fieldClass, stored.name, transfer);
        break;
    case kStoredWrapper:
        TransferWrapperField(context, stored.field, stored.fieldClass, stored.name, transfer);
        break;
    case kStoredNestedClass:
        TransferNestedClass(context, stored.field, stored.fieldClass, stored.name, transfer);
        break;
    // Nothing is moved. The kind stays in the layout only for the depth test in
    // TransferScriptFields.
    case kStoredOtherClass:
        break;
    case kStoredArray:
        TransferScriptArray(context.instance, stored.field, stored.type, stored.name, context, transfer,
                            kMetaFlagScriptField);
        break;
    }
}

// Layouts by class and class table. Walks on the loading thread look them up as the main thread does.
class LayoutCache
{
public:
    // The pointer stays good after the lock is released, because the map owns each layout through
    // its own allocation and adding others does not move it. Only Clear ends its life.
    const ScriptFieldLayout* Find(MonoClass* klass, const CommonScriptingClasses& classes)
    {
        Mutex::AutoLock lock(m_Lock);
        auto found = m_Layouts.find(Key(klass, &classes));
        return found == m_Layouts.end() ? nullptr : found->second.get();
    }
    // A layout found meanwhile by another thread wins; the new one is dropped.
    const ScriptFieldLayout* Add(MonoClass* klass, const CommonScriptingClasses& classes,
                                 std::unique_ptr<ScriptFieldLayout> layout)
    {
        Mutex::AutoLock lock(m_Lock);
        return m_Layouts.emplace(Key(klass, &classes), std::move(layout)).first->second.get();
    }
    void Clear()
    {
        Mutex::AutoLock lock(m_Lock);
        m_Layouts.clear();
    }

private:
    // The class table is part of the key because classification compares field classes with the
    // table's entries, so one class can have a different layout under another table.
    typedef std::pair<MonoClass*, const CommonScriptingClasses*> Key;
    Mutex m_Lock;
    std::map<Key, std::unique_ptr<ScriptFieldLayout>> m_Layouts;
};

LayoutCache& Layouts()
{
    static LayoutCache s_Layouts;
    return s_Layouts;
}
}  // namespace

namespace
{
// The chain is collected from the derived class upwards and then reversed. For Boss derived from
// Enemy derived from MonoBehaviour it holds Boss, Enemy, and the segments become Enemy, Boss. A
// plain nested class has neither stopping class above it, so its chain runs up to the root class,
// which adds an empty segment.
std::unique_ptr<ScriptFieldLayout> BuildLayout(MonoClass* klass, const CommonScriptingClasses& classes)
{
    // The walk stops below OrvunEngine.MonoBehaviour and OrvunEngine.ScriptableObject.
    std::vector<MonoClass*> chain{klass};
    for (MonoClass* parent = mono_class_get_parent(klass);
         parent && parent != classes.monoBehaviour && parent != classes.scriptableObject;
         parent = mono_class_get_parent(parent))
        chain.push_back(parent);
    std::unique_ptr<ScriptFieldLayout> layout(new ScriptFieldLayout());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        layout->segments.push_back(BuildSegment(*it, classes));
    return layout;
}

const ScriptFieldLayout& LayoutOf(MonoClass* klass, const CommonScriptingClasses& classes)
{
    if (const ScriptFieldLayout* layout = Layouts().Find(klass, classes))
        return *layout;
    // Built outside the lock: reflection may wait on the runtime, and other walks should not.
    return *Layouts().Add(klass, classes, BuildLayout(klass, classes));
}
}  // namespace

// The chain starts with klass itself, so the layout has at least one segment and the last one is
// the class's own; that is where serializePrivate comes from.
ScriptFieldContext MakeScriptFieldContext(MonoObject* instance, MonoClass* klass, const CommonScriptingClasses& classes,
                                          int depth)
{
    const ScriptFieldLayout& layout = LayoutOf(klass, classes);
    return ScriptFieldContext{instance, klass, layout.segments.back().serializePrivate, &classes, depth, &layout};
}

// The layouts hold Mono class, field and type pointers, which end with the domain that loaded
// them. Call this when scripts are unloaded, and only while no walk is running, since a context in
// use would point at a freed layout.
void ForgetScriptFieldLayouts()
{
    Layouts().Clear();
}

template <class TransferFunction>
void TransferScriptFields(const ScriptFieldContext& context, TransferFunction& transfer)
{
    for (const StoredFieldSegment& segment : context.layout->segments)
    {
        // A copy that names the declaring class, so that an error or a nested transfer sees the
        // base class and its own private-field mark instead of the class of the instance.
        ScriptFieldContext own = context;
        own.klass = segment.klass;
        own.serializePrivate = segment.serializePrivate;
        // For a script class entered at depth 0 the limit takes effect at depth 8. If a class
        // there declares an int, a nested class and a float, the int is moved and the other two
        // are not. The break leaves only this segment, so the next derived class still gets its
        // turn. As the test depends on the layout alone, reads and writes stop at the same field.
        for (const StoredScriptField& stored : segment.fields)
        {
            // Nesting ends eight levels below the script class, with the rest of that class.
            if (context.depth > 7 && (stored.kind == kStoredNestedClass || stored.kind == kStoredOtherClass))
                break;
            TransferStoredField(own, stored, transfer);
        }
    }
}

// The template bodies exist only in this source file, so a further transfer type needs its own
// line here or its users will not link.
template void TransferScriptFields(const ScriptFieldContext&, BinaryWriteTransfer&);
template void TransferScriptFields(const ScriptFieldContext&, BinaryReadTransfer&);
template void TransferScriptFields(const ScriptFieldContext&, PPtrRemapTransfer&);
template void TransferScriptFields(const ScriptFieldContext&, TypeTreeTransfer&);

// Classes are compared by pointer, so only an exact match counts. The null test has to come first:
// a class missing from the table is null there, and a null klass would match it.
ScriptValueKind ScriptValueKindOf(MonoClass* klass, const CommonScriptingClasses& classes)
{
    // Most frequent first; asked for every value-type field on every pass.
    if (!klass)
        return kScriptValueNone;
    if (klass == classes.vector3)
        return kScriptValueVector3;
    if (klass == classes.vector2)
        return kScriptValueVector2;
    if (klass == classes.quaternion)
        return kScriptValueQuaternion;
    if (klass == classes.color)
        return kScriptValueColor;
    if (klass == classes.vector4)
        return kScriptValueVector4;
    if (klass == classes.rect)
        return kScriptValueRect;
    if (klass == classes.matrix4x4)
        return kScriptValueMatrix4x4;
    if (klass == classes.bounds)
        return kScriptValueBounds;
    if (klass == classes.color32)
        return kScriptValueColor32;
    if (klass == classes.layerMask)
        return kScriptValueLayerMask;
    return kScriptValueNone;
}

// The storage is reinterpreted as the native type, so the managed struct must have the same size
// and field order as its native counterpart. A Matrix4x4f, for example, takes sixteen floats, 64
// bytes, from that address.
template <class TransferFunction>
void TransferScriptValue(ScriptValueKind kind, void* storage, const char* name, int metaFlags,
                         TransferFunction& transfer)
{
    // Vectors, quaternions and Color carry the extra flag; Rect, Matrix4x4, Bounds, Color32 and
    // LayerMask get the caller's flags unchanged.
    const int vectorFlags = metaFlags | kMetaFlagVectorValueType;
    switch (kind)
    {
    case kScriptValueVector2:
        transfer.Transfer(*static_cast<Vector2f*>(storage), name, vectorFlags);
        break;
    case kScriptValueVector3:
        transfer.Transfer(*static_cast<Vector3f*>(storage), name, vectorFlags);
        break;
    case kScriptValueVector4:
        transfer.Transfer(*static_cast<Vector4f*>(storage), name, vectorFlags);
        break;
    case kScriptValueQuaternion:
        transfer.Transfer(*static_cast<Quaternionf*>(storage), name, vectorFlags);
        break;
    case kScriptValueRect:
        transfer.Transfer(*static_cast<Rectf*>(storage), name, metaFlags);
        break;
    case kScriptValueMatrix4x4:
        transfer.Transfer(*static_cast<Matrix4x4f*>(storage), name, metaFlags);
        break;
    case kScriptValueBounds:
        transfer.Transfer(*static_cast<AABB*>(storage), name, metaFlags);
        break;
    case kScriptValueColor:
        transfer.Transfer(*static_cast<ColorRGBA*>(storage), name, vectorFlags);
        break;
    case kScriptValueColor32:
        transfer.Transfer(*static_cast<ScriptColor32*>(storage), name, metaFlags);
        break;
    case kScriptValueLayerMask:
        transfer.Transfer(*static_cast<ScriptLayerMask*>(storage), name, metaFlags);
        break;
    case kScriptValueNone:
        break;
    }
}

template void TransferScriptValue(ScriptValueKind, void*, const char*, int, BinaryWriteTransfer&);
template void TransferScriptValue(ScriptValueKind, void*, const char*, int, BinaryReadTransfer&);
template void TransferScriptValue(ScriptValueKind, void*, const char*, int, PPtrRemapTransfer&);
template void TransferScriptValue(ScriptValueKind, void*, const char*, int, TypeTreeTransfer&);

// ID 0 stands for no object. The main thread asks for the managed object directly, while the
// loading thread looks in the instance map and, when the object is not there, has the persistent
// manager load it.
MonoObject* ScriptingObjectFromInstanceID(int instanceID, bool loadingThread, MonoClass* fieldClass)
{
    if (instanceID == 0)
        return nullptr;
    MonoObject* managed = nullptr;
    if (!loadingThread)
        managed = InstanceIDToManaged(instanceID);
    else
    {
        LockInstanceIdMap();
        Object* object = GetInstanceIdMap()->Find(instanceID);
        // The lock covers the lookup only and is released before the load, so other threads can
        // use the map while an object is being read.
        UnlockInstanceIdMap();
        if (!object)
            if (IPersistentManager* manager = GetPersistentManagerInterface())
                object = manager->LoadObjectThreaded(instanceID);
        managed = NativeObjectToManaged(object);
    }
    // Stored data may name an object that no longer fits, for example after the field's type was
    // changed in the script. Such a reference becomes null, since Mono would not check the type
    // when the field is set. A null fieldClass skips the test.
    if (managed && fieldClass && !mono_object_isinst(managed, fieldClass))
        return nullptr;
    return managed;
}

bool IsSerializableScriptClass(MonoClass* klass)
{
    if (!klass)
        return false;
    const uint32_t flags = mono_class_get_flags(klass);
    // Abstract classes, interfaces and generic parameters are refused because a null field of the
    // class must be filled with a new instance, and none of these can be constructed.
    if (!(flags & MONO_TYPE_ATTR_SERIALIZABLE) || ClassIsAbstract(klass) || ClassIsInterfaceOrGenericParameter(klass))
        return false;
    MonoImage* image = mono_class_get_image(klass);
    // Core library classes can carry the serializable flag as well, but are not stored as nested
    // script data.
    if (image == mono_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    // Only classes from an assembly the manager knows as a script assembly qualify. Without a
    // manager the answer is false, and a layout built then treats the field as kStoredOtherClass.
    return manager && manager->IsScriptAssemblyImage(image) != -1;
}

bool ClassHasSerializePrivateVariables(MonoClass* klass, const CommonScriptingClasses& classes)
{
    return HasAttribute(mono_custom_attrs_from_class(klass), classes.serializePrivateVariables);
}

// mono_object_new only allocates zeroed memory. The constructor has to run for field initializers
// to take effect and for a wrapper to get its native record.
MonoObject* NewConstructedObject(MonoClass* klass)
{
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    CallDefaultConstructor(object);
    return object;
}

// An object already in the field is returned as it is, so a read fills it in place and other
// references to it see the new values. A null owner, as in type trees of element classes, gives
// null and creates nothing.
MonoObject* GetOrCreateFieldObject(MonoClass* klass, MonoClassField* field, MonoObject* owner)
{
    if (!owner)
        return nullptr;
    MonoObject* object = nullptr;
    mono_field_get_value(owner, field, &object);
    if (object)
        return object;
    object = NewConstructedObject(klass);
    mono_field_set_value(owner, field, object);
    return object;
}

void* GetWrapperNativePointer(MonoObject* wrapper)
{
    void** slot = GetWrapperNativePointerSlot(wrapper);
    return slot ? *slot : nullptr;
}

// A class Enemy gives PPtr<$Enemy>, 12 characters, so the buffer needs 13 bytes with the
// terminator. snprintf returns the length the full text would have, so a result equal to the size
// already means it was cut; the nameless form then replaces it, as it does for a null class.
void BuildScriptReferenceTypeName(char* buffer, size_t size, MonoClass* klass)
{
    const char* name = klass ? mono_class_get_name(klass) : nullptr;
    const int written = name ? snprintf(buffer, size, "PPtr<$%s>", name) : -1;
    if (written < 0 || static_cast<size_t>(written) >= size)
        snprintf(buffer, size, "PPtr<$>");
}

// ownerClass is the class that declares the field, because TransferStoredField passes the class of
// the segment. The field itself is left untouched and nothing is written for it.
void ReportUnsupportedEnum(MonoType* enumType, MonoClass* ownerClass, const char* fieldName)
{
    std::string message;
    FormatUnsupportedEnumTypeMessage(message, enumType, mono_class_get_type(ownerClass), fieldName);
    ErrorString(message);
}
