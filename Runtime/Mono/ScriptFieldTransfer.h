#pragma once
// The stored fields of a script instance: which fields of the managed class are stored, their
// type-tree nodes, their bytes and their object references. One walk serves the four visitors.
// Numeric and value-type fields move straight between the stream and the instance's storage;
// strings, references and objects go through the runtime's field accessors, which apply the
// collector's write barrier.
//
// Which fields a class stores, and how, is found by reflection once per class and kept (the
// class's layout) until the script manager's classes change; every pass walks the layout. What a
// pass does to the instance (default objects for null fields, the unsupported-enum error) still
// happens on every pass.
//
// The collector moves objects: a pass may allocate (default objects for null fields, new arrays),
// so a field's address is taken from the instance afresh at each use, never kept across a call
// that allocates. Instances are held on the native stack, which pins them for the collector.
//
// Runs on the thread that serializes the object; on the loading thread (transfer option
// kLoadingThreadTransfer) references resolve under the instance-ID map lock.

#include <type_traits>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Mono/ScriptingTypes.h"

struct CommonScriptingClasses;
struct ScriptFieldLayout;

struct ScriptFieldContext
{
    // Null only while a type tree describes an element class of an array.
    MonoObject* instance;
    MonoClass* klass;
    // The class itself is marked OrvunEngine.SerializePrivateVariables.
    bool serializePrivate;
    const CommonScriptingClasses* classes;
    // 0 for the script class; nested classes one more than their parent.
    int depth;
    // The stored fields of klass and its script base classes.
    const ScriptFieldLayout* layout;
};

// A walk of a class's stored fields, base classes first (below MonoBehaviour or ScriptableObject).
template <class TransferFunction>
void TransferScriptFields(const ScriptFieldContext& context, TransferFunction& transfer);

// The context of a class's own walk.
ScriptFieldContext MakeScriptFieldContext(MonoObject* instance, MonoClass* klass, const CommonScriptingClasses& classes,
                                          int depth);
// Drops every kept layout; called whenever the classes they were found from may change (the
// assemblies reload, the class tables are rebuilt). No walk may run meanwhile.
void ForgetScriptFieldLayouts();

// The object with the instance ID as the managed object a field of fieldClass may hold: null for
// 0, for a missing object and for an object whose managed class is not fieldClass or derived from
// it (damaged or foreign data must not put another class into a typed field). On the loading
// thread an object not yet in memory is loaded there.
MonoObject* ScriptingObjectFromInstanceID(int instanceID, bool loadingThread, MonoClass* fieldClass);

// Serializable, neither abstract nor an interface nor generic, and declared in a script assembly.
bool IsSerializableScriptClass(MonoClass* klass);
bool ClassHasSerializePrivateVariables(MonoClass* klass, const CommonScriptingClasses& classes);

// The object the field holds; when null, a new one made by the class's parameterless constructor
// is stored there. Null for a null owner.
MonoObject* GetOrCreateFieldObject(MonoClass* klass, MonoClassField* field, MonoObject* owner);
// A new instance of the class after its parameterless constructor ran.
MonoObject* NewConstructedObject(MonoClass* klass);

// The native record behind a wrapper whose first field points to it (curves, gradients, rect
// offsets, styles); null for a null wrapper or an unset pointer.
void* GetWrapperNativePointer(MonoObject* wrapper);

// An object reference field while it is transferred: an instance ID, stored as file and path ID.
struct ScriptObjectReference
{
    int instanceID = 0;
    int GetInstanceID() const { return instanceID; }
    void SetInstanceID(int id) { instanceID = id; }
};

// "PPtr<$" + the class's simple name + ">", into a buffer of size bytes ("PPtr<$>" when the name
// does not fit).
void BuildScriptReferenceTypeName(char* buffer, size_t size, MonoClass* klass);
constexpr size_t kScriptReferenceTypeNameSize = 256;

// Array and list fields (type codes 29 and 21), stored as a count and the elements.
template <class TransferFunction>
void TransferScriptArray(MonoObject* holder, MonoClassField* field, MonoType* fieldType, const char* fieldName,
                         const ScriptFieldContext& context, TransferFunction& transfer, int metaFlags);

// Logs the error for an enumeration whose underlying type is neither byte nor int.
void ReportUnsupportedEnum(MonoType* enumType, MonoClass* ownerClass, const char* fieldName);

// Whether the class is one of the value types the walk stores, and which.
enum ScriptValueKind
{
    kScriptValueNone,
    kScriptValueVector2,
    kScriptValueVector3,
    kScriptValueVector4,
    kScriptValueQuaternion,
    kScriptValueRect,
    kScriptValueMatrix4x4,
    kScriptValueBounds,
    kScriptValueColor,
    kScriptValueColor32,
    kScriptValueLayerMask,
};
ScriptValueKind ScriptValueKindOf(MonoClass* klass, const CommonScriptingClasses& classes);

// Moves one stored value type between the visitor and its storage in the managed layout.
template <class TransferFunction>
void TransferScriptValue(ScriptValueKind kind, void* storage, const char* name, int metaFlags,
                         TransferFunction& transfer);

template <class TransferFunction>
constexpr bool kIsTypeTreeTransfer = std::is_same<TransferFunction, TypeTreeTransfer>::value;
template <class TransferFunction>
constexpr bool kIsRemapTransfer = std::is_same<TransferFunction, PPtrRemapTransfer>::value;

template <class TransferFunction>
bool IsLoadingThreadTransfer(const TransferFunction& transfer)
{
    return (transfer.GetOptions() & kLoadingThreadTransfer) != 0;
}
