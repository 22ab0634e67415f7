/*
 * Carries script calls between managed arguments and a bit stream, in both directions. For
 * sending, PackRPCParameters finds the scripts of a game object that declare the call, checks the
 * arguments against each declaration and writes them once. For an arriving call,
 * InvokeRPCOnScripts walks the same way, rewinds the stream for each script and lets
 * InvokeRPCMethod read the parameters and run the method. The stream holds no type information, so
 * both ends must agree on the declaration, and the writing and reading switches must treat each
 * type alike.
 */
#include "Runtime/Network/NetworkRPCDispatch.h"

#include <alloca.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kits/Net/StringCompressor.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/BlockArena.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// These are Mono's own element type codes, compared directly with the results of
// mono_type_get_type, so the numbers must not change. kArray covers only one-dimensional arrays
// that start at zero; other arrays have another code.
enum ElementType
{
    kBoolean = 0x02,
    kByte = 0x05,
    kInt = 0x08,
    kFloat = 0x0c,
    kString = 0x0e,
    kValueType = 0x11,
    kArray = 0x1d,
};

// The supported value types, by their common class.
enum ValueKind
{
    kNotSupported,
    kPlayer,
    kViewID,
    kVector3,
    kQuaternion,
    kMessageInfo,
};

// Classes are compared by pointer, so only these exact types match. The null test comes first so
// that a null class cannot equal a common class that is null itself.
ValueKind KindOf(MonoClass* klass)
{
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    if (!klass)
        return kNotSupported;
    if (klass == common.networkPlayer)
        return kPlayer;
    if (klass == common.networkViewID)
        return kViewID;
    if (klass == common.vector3)
        return kVector3;
    if (klass == common.quaternion)
        return kQuaternion;
    if (klass == common.networkMessageInfo)
        return kMessageInfo;
    return kNotSupported;
}

// An enum reports kValueType and not the code of its underlying integer, so it ends in KindOf and
// counts as not supported.
int ElementTypeOf(MonoClass* klass)
{
    return mono_type_get_type(mono_class_get_type(klass));
}

int InstanceIDOf(const NetworkView* view)
{
    return view ? view->GetInstanceID() : 0;
}

// Through the manager, which counts what an arriving call causes rather than logging each.
void Error(const std::string& message, const NetworkView* view, const char* file = __builtin_FILE(),
           int line = __builtin_LINE())
{
    // The file and line defaults are evaluated where Error is called, so the entry points to the
    // failing check and not to this helper.
    if (NetworkManager* manager = GetNetworkManagerIfExists())
        manager->NetworkError(message, InstanceIDOf(view), file, line);
    else
        ErrorStringObject(message, InstanceIDOf(view));
}

// The declared parameter types of a method, in order.
struct Signature
{
    // Mono keeps its place in the iterator, which must start as null; a null type ends the list.
    // The instance a method is called on is not among the parameters.
    explicit Signature(ScriptingMethod& method)
    {
        MonoMethodSignature* signature = mono_method_signature(method.monoMethod);
        void* iterator = nullptr;
        while (MonoType* type = mono_signature_get_params(signature, &iterator))
            table.push_back(type);
        count = int(table.size());
    }
    int count = 0;
    std::vector<MonoType*> table;
};

std::string MismatchCountError(ScriptingMethod& method, const char* rpcWord, int expected, int got)
{
    return std::string("Sending RPC '") + method.GetName() + "' failed because the number of supplied parameters "
           "doesn't match the " + rpcWord + " declaration. Expected " + std::to_string(expected) + " but got " +
           std::to_string(got) + " parameters.";
}

std::string NotSupportedError(ScriptingMethod& method, int index, MonoClass* klass)
{
    return std::string("Sending RPC failed because '") + method.GetName() + "' parameter " + std::to_string(index) +
           " (" + mono_class_get_name(klass) + ") is not supported.";
}

std::string MismatchTypeError(ScriptingMethod& method, int index, MonoClass* declared, MonoClass* given)
{
    return std::string("Sending RPC failed because '") + method.GetName() + "' parameter " + std::to_string(index) +
           " didn't match the RPC declaration. Expected '" + mono_class_get_name(declared) + "' but got '" +
           mono_class_get_name(given) + "'";
}

// The UTF-8 text cut so that no character is split and at most limit bytes remain.
size_t CutAtCharacter(const std::string& text, size_t limit)
{
    // Reading text[limit] below is valid because the text is longer than limit here. For "aé"
    // (bytes 61 C3 A9) and limit 2, text[2] is a continuation byte, so end steps back to 1 and
    // only "a" remains.
    if (text.size() <= limit)
        return text.size();
    size_t end = limit;
    // Step back over continuation bytes (10xxxxxx) to the start of the split character.
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}
}  // namespace

// Takes the class of the array, not of its element. Only elements that can be copied as plain
// memory pass, and the array must have one dimension. Sender and receiver both ask here, so they
// accept the same arrays.
bool IsSupportedRPCArrayElement(MonoClass* arrayClass)
{
    MonoClass* element = mono_class_get_element_class(arrayClass);
    if (!element || mono_class_get_rank(arrayClass) != 1)
        return false;
    switch (ElementTypeOf(element))
    {
    case kBoolean:
    case kByte:
    case kInt:
    case kFloat:
        return true;
    case kValueType:
    {
        const ValueKind kind = KindOf(element);
        // NetworkMessageInfo is known but refused, because the receiver makes it up itself and it
        // never travels.
        return kind != kNotSupported && kind != kMessageInfo;
    }
    default:
        // Strings and other references cannot travel as raw bytes.
        return false;
    }
}

void WriteRPCString(NetKit::BitStream& stream, MonoString* string)
{
    std::string text = ConvertManagedString(string);
    // The limit leaves one byte unused, so 4095 bytes go out whole and 4096 are cut. If a two-byte
    // character starts at byte 4094, the text is cut to 4094 bytes.
    if (text.size() >= size_t(kMaxRPCStringBytes))
    {
        ErrorString("Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
        // The encoder would keep 4095 bytes, which may split a character the receiver then
        // cannot decode at all.
        text.resize(CutAtCharacter(text, size_t(kMaxRPCStringBytes - 1)));
    }
    NetKit::StringCompressor::Instance().EncodeString(text, kMaxRPCStringBytes, stream, 0);
}

// Reads what WriteRPCString wrote, with the same limit. False with a null string means that the
// stream could not be decoded, which InvokeRPCMethod counts as a mismatch.
bool ReadRPCString(NetKit::BitStream& stream, MonoString*& string)
{
    std::string text;
    if (!NetKit::StringCompressor::Instance().DecodeString(text, kMaxRPCStringBytes, stream, 0))
    {
        string = nullptr;
        return false;
    }
    string = NewManagedStringFromUTF8Length(text.data(), text.size());
    // Text that decoded but could not become a managed string is replaced by an empty one, so a
    // script never gets null from a successful read.
    if (!string)
        string = NewManagedStringOrEmpty("");
    return true;
}

// With the ratio 1/1 the ticks come back unchanged. The multiplication stands before the division
// so that another ratio would not lose its fraction first.
uint64_t TicksToNanoseconds(uint64_t ticks)
{
    struct Timebase
    {
        uint64_t numer;
        uint64_t denom;
    };
    // The monotonic clock counts nanoseconds; read once, as every caller shares it.
    static const Timebase s_Timebase = {1, 1};
    return ticks * s_Timebase.numer / s_Timebase.denom;
}

// Has three results: 1 with method set, 0 when this script simply doesn't declare the call, and -1
// for an error that has already been logged. ForEachDeclaringScript goes on after 0 and stops at
// -1. The method is null unless the result is 1.
int FindRPCMethod(Orvun::Component& component, const char* name, const NetworkView* view, ScriptingMethod*& method)
{
    method = nullptr;
    if (!component.IsDerivedFrom(ClassID::MonoBehaviour))
    {
        Error("RPC call failed because the observed object is not a script.", view);
        return -1;
    }
    MonoBehaviour& script = static_cast<MonoBehaviour&>(component);
    ScriptingMethod* found = script.FindMethod(name);
    if (found)
    {
        // The name alone is not enough: a script's method can be called over the network only if
        // it carries the attribute.
        if (found->HasAttribute(GetScriptingManager().GetCommonClasses().rpc))
        {
            method = found;
            return 1;
        }
        Error(std::string("RPC call failed because the function '") + name + "' in '" + script.GetScriptClassName() +
                  "' does not have the RPC attribute. You need to add the RPC attribute in front of the function "
                  "declaration",
              view);
        return -1;
    }
    // A missing method means "not declared" only if the script has a managed instance. Without one
    // its methods cannot be known, so that is an error and not a reason to try the next script.
    if (script.GetInstance())
        return 0;
    Error(std::string("RPC call failed because the script couldn't be loaded. The function was '") + name + "'.",
          view);
    return -1;
}

// Checks every argument against the declaration and, if write is set, adds it to the stream. With
// write false the same checks run and the stream stays as it is. After a false result the stream
// may already hold the earlier arguments, so it must not be sent.
bool PackRPCParametersForMethod(ScriptingMethod& method, NetKit::BitStream& stream, MonoArray* arguments,
                                const NetworkView* view, bool write)
{
    const Signature signature(method);
    const int supplied = arguments ? int(mono_array_length(arguments)) : 0;
    const int declared = signature.count;
    // One argument too few is let through for now, as the last parameter may be a
    // NetworkMessageInfo. With 3 declared, 2 or 3 supplied go on, and 1 or 4 fail here. A null
    // array counts as 0 supplied.
    if (supplied != declared && supplied + 1 != declared)
    {
        Error(MismatchCountError(method, "rpc", declared, supplied), view);
        return false;
    }
    NetworkValuePacker packer(stream, false);
    for (int i = 0; i < declared; ++i)
    {
        MonoType* type = signature.table[size_t(i)];
        MonoClass* declaredClass = mono_class_from_mono_type(type);
        // Reached only when one argument is missing, and then only for the last parameter. A
        // NetworkMessageInfo takes no room in the stream, since the receiver fills it in; any
        // other type means that an argument was forgotten.
        if (i == supplied)
        {
            if (mono_type_get_type(type) == kValueType && KindOf(declaredClass) == kMessageInfo)
                return true;
            Error(MismatchCountError(method, "RPC", declared, supplied), view);
            return false;
        }
        MonoObject* argument = mono_array_get(arguments, MonoObject*, i);
        if (!argument)
        {
            Error(std::string("Sending RPC failed because '") + method.GetName() + "' parameter " + std::to_string(i) +
                      " was null",
                  view);
            return false;
        }
        MonoClass* argumentClass = mono_object_get_class(argument);
        const int elementType = ElementTypeOf(argumentClass);
        // Compares only the broad type code. All structs share kValueType, so that case below
        // compares the classes as well, or a Vector3 would pass for a Quaternion.
        if (elementType != mono_type_get_type(type))
        {
            Error(MismatchTypeError(method, i, declaredClass, argumentClass), view);
            return false;
        }
        // Strings and arrays are references and are used as objects; for the others this points at
        // the value inside the boxed argument.
        void* value = elementType == kString || elementType == kArray ? nullptr : mono_object_unbox(argument);
        switch (elementType)
        {
        case kBoolean:
        {
            // A managed bool takes one byte; any non-zero value becomes a single true bit.
            bool bit = *static_cast<uint8_t*>(value) != 0;
            if (write)
                packer.Serialize(bit);
            break;
        }
        case kInt:
            if (write)
                packer.Serialize(*static_cast<int*>(value));
            break;
        case kFloat:
            if (write)
                packer.Serialize(*static_cast<float*>(value), -1.0f);
            break;
        case kString:
            if (write)
                WriteRPCString(stream, reinterpret_cast<MonoString*>(argument));
            break;
        case kValueType:
        {
            if (argumentClass != declaredClass)
            {
                Error(MismatchTypeError(method, i, declaredClass, argumentClass), view);
                return false;
            }
            const ValueKind kind = KindOf(argumentClass);
            // A NetworkMessageInfo passed explicitly is refused, even where the declaration has
            // one; the caller has to leave it out.
            if (kind == kNotSupported || kind == kMessageInfo)
            {
                Error(NotSupportedError(method, i, argumentClass), view);
                return false;
            }
            if (!write)
                break;
            if (kind == kPlayer)
                packer.Serialize(*static_cast<int*>(value));
            else if (kind == kViewID)
                static_cast<NetworkViewID*>(value)->Write(stream);
            else if (kind == kVector3)
                packer.Serialize(*static_cast<Vector3f*>(value), -1.0f);
            else
                packer.Serialize(*static_cast<Quaternionf*>(value), -1.0f);
            break;
        }
        case kArray:
        {
            if (!IsSupportedRPCArrayElement(argumentClass))
            {
                Error(NotSupportedError(method, i, argumentClass), view);
                return false;
            }
            if (!write)
                break;
            MonoArray* array = reinterpret_cast<MonoArray*>(argument);
            // The element count goes first, then the elements as raw memory: an int array of 3
            // writes the count 3 and 12 bytes. The receiver needs the count to know how much to
            // read, and the same element layout to make sense of it.
            int count = int(mono_array_length(array));
            const int size = mono_array_element_size(argumentClass);
            packer.Serialize(count);
            packer.Serialize(mono_array_addr_with_size(array, size, 0), count * size);
            break;
        }
        // A single byte ends here too: bytes are supported as array elements but not as a
        // parameter of their own.
        default:
            Error(NotSupportedError(method, i, argumentClass), view);
            return false;
        }
    }
    return true;
}

namespace
{
// each(script, method, first) for every script of the game object that declares the call, in
// component order; false at the first error, or with the error when no script declares it. A call
// may add or remove components, or destroy the view or its game object: the count is taken anew
// each step, and a destroyed object ends the walk (true).
template <class Each>
bool ForEachDeclaringScript(Orvun::GameObject& gameObject, const char* name, const NetworkView*& view, Each each)
{
    // Both IDs are taken before the first call, because afterwards the objects may be gone and
    // could not be asked.
    const int objectID = gameObject.GetInstanceID();
    const int viewObjectID = view ? view->GetInstanceID() : 0;
    bool declared = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != ClassID::MonoBehaviour)
            continue;
        Orvun::Component* component = gameObject.GetComponentAtIndex(i);
        if (!component)
            continue;
        ScriptingMethod* method = nullptr;
        const int found = FindRPCMethod(*component, name, view, method);
        if (found < 0)
            return false;
        if (found == 0)
            continue;
        // Tells the callback whether an earlier script has declared the call, which
        // PackRPCParameters uses to write the arguments only once.
        const bool first = !declared;
        declared = true;
        const bool done = each(static_cast<MonoBehaviour&>(*component), *method, first);
        // This test must come before anything else touches the game object, even before done is
        // looked at: the loop condition and the error text both read it.
        if (!Object::IDToPointer(objectID))
            return true;
        // The view is a reference to the caller's variable, which the callbacks capture as well,
        // so clearing it here keeps later scripts and error reports from using a destroyed view.
        if (view && !Object::IDToPointer(viewObjectID))
            view = nullptr;
        if (!done)
            return false;
    }
    if (declared)
        return true;
    Error(std::string("RPC call failed because the function '") + name + "' does not exist in any script attached to'" +
              gameObject.GetName() + "'",
          view);
    return false;
}
}  // namespace

// However many scripts declare the call, the stream gets one copy of the arguments, written for
// the first. The others are only checked, so a single script with a different declaration makes
// the whole call fail.
bool PackRPCParameters(Orvun::GameObject& gameObject, const char* name, NetKit::BitStream& stream,
                       MonoArray* arguments, const NetworkView* view)
{
    return ForEachDeclaringScript(gameObject, name, view, [&](MonoBehaviour&, ScriptingMethod& method, bool first) {
        return PackRPCParametersForMethod(method, stream, arguments, view, first);
    });
}

bool InvokeRPCOnScripts(Orvun::GameObject& gameObject, const char* name, NetKit::BitStream& stream,
                        const NetKit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                        const NetworkView* view)
{
    // The start of the parameters, remembered because all declaring scripts read the same copy.
    // Without the rewind in the callback the second script would begin where the first stopped.
    const size_t start = stream.GetReadOffset();
    return ForEachDeclaringScript(gameObject, name, view, [&](MonoBehaviour& script, ScriptingMethod& method, bool) {
        stream.SetReadOffset(start);
        // A false result ends the walk, so after a mismatch or an exception the remaining scripts
        // do not get the call.
        return InvokeRPCMethod(script, method, stream, sender, viewID, timestamp, view);
    });
}

// Builds the argument table from the stream in the order of the declaration, then calls the method
// only if every parameter was supported and could be read. The reads must mirror
// PackRPCParametersForMethod step by step, since one wrong width would shift everything after it.
bool InvokeRPCMethod(MonoBehaviour& script, ScriptingMethod& method, NetKit::BitStream& stream,
                     const NetKit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                     const NetworkView* view)
{
    const Signature signature(method);
    // Mono expects a pointer to the data for value types and the object itself for strings and
    // arrays. The table lies on the stack, where Mono's collector looks for references, so a
    // string made for one parameter survives the allocations for the next. The extra slot avoids a
    // size of zero.
    void** table = static_cast<void**>(alloca(sizeof(void*) * size_t(signature.count + 1)));
    // Holds the values the table points to, so it must live until the method has returned.
    BlockArena arena;
    NetworkValuePacker packer(stream, true);
    // Problems are collected in these flags instead of returning at once, so all of them lead to
    // the single error after the loop.
    bool supported = true;
    bool countsFit = true;
    for (int i = 0; i < signature.count; ++i)
    {
        MonoType* type = signature.table[size_t(i)];
        MonoClass* klass = mono_class_from_mono_type(type);
        table[i] = nullptr;
        switch (mono_type_get_type(type))
        {
        case kBoolean:
        {
            bool bit = false;
            packer.Serialize(bit);
            uint8_t* value = static_cast<uint8_t*>(arena.Allocate(1));
            *value = bit ? 1 : 0;
            table[i] = value;
            break;
        }
        case kInt:
            table[i] = arena.Allocate(4);
            // The value is set to 0 before the read, so it is defined even if the stream runs out.
            packer.Serialize(*static_cast<int*>(table[i]) = 0);
            break;
        case kFloat:
            table[i] = arena.Allocate(4);
            packer.Serialize(*static_cast<float*>(table[i]) = 0.0f, -1.0f);
            break;
        case kString:
        {
            MonoString* string = nullptr;
            if (!ReadRPCString(stream, string))
                countsFit = false;
            table[i] = string;
            break;
        }
        case kValueType:
            switch (KindOf(klass))
            {
            case kPlayer:
                table[i] = arena.Allocate(4);
                packer.Serialize(*static_cast<int*>(table[i]) = 0);
                break;
            case kViewID:
            {
                NetworkViewID* id = new (arena.Allocate(sizeof(NetworkViewID))) NetworkViewID();
                if (!id->Read(stream))
                    countsFit = false;
                table[i] = id;
                break;
            }
            case kVector3:
                table[i] = new (arena.Allocate(sizeof(Vector3f))) Vector3f();
                packer.Serialize(*static_cast<Vector3f*>(table[i]), -1.0f);
                break;
            case kQuaternion:
                table[i] = new (arena.Allocate(sizeof(Quaternionf))) Quaternionf();
                packer.Serialize(*static_cast<Quaternionf*>(table[i]), -1.0f);
                break;
            // Nothing is read for this parameter. It is filled from what came with the call: a
            // timestamp of 1500 milliseconds becomes 1.5 seconds, and the sender is -1 without a
            // manager.
            case kMessageInfo:
            {
                NetworkMessageInfo* info = new (arena.Allocate(sizeof(NetworkMessageInfo))) NetworkMessageInfo();
                info->timestamp = double(timestamp) / 1000.0;
                NetworkManager* manager = GetNetworkManagerIfExists();
                info->sender = manager ? manager->GetPlayerIDForAddress(sender) : -1;
                info->viewID = viewID;
                table[i] = info;
                break;
            }
            default:
                supported = false;
                break;
            }
            break;
        case kArray:
        {
            if (!IsSupportedRPCArrayElement(klass))
            {
                supported = false;
                break;
            }
            int count = 0;
            packer.Serialize(count);
            // Kept in 64 bits because the count is not yet checked: 1,000,000,000 ints are
            // 32,000,000,000 bits, which would wrap in 32 bits and could then pass the test.
            const uint64_t size = uint64_t(mono_array_element_size(klass));
            // The count comes from the sender: it must fit the bits that are left before the
            // array is made, or a few bytes could ask for gigabytes.
            if (!packer.isReadOK() || count < 0 || uint64_t(count) * size * 8 > stream.GetNumberOfUnreadBits())
            {
                countsFit = false;
                break;
            }
            MonoArray* array = mono_array_new(mono_domain_get(), mono_class_get_element_class(klass), uintptr_t(count));
            packer.Serialize(mono_array_addr_with_size(array, int(size), 0), int(uint64_t(count) * size));
            table[i] = array;
            break;
        }
        default:
            supported = false;
            break;
        }
    }
    // The last gate before the script runs, so a method is never called with a partly filled
    // table. The packer's own read state is asked here once for all plain values.
    if (!supported || !countsFit || !packer.isReadOK())
    {
        Error(std::string("Failed to invoke arriving RPC method because the parameters didn't match the function "
                          "declaration. '") +
                  method.GetName() + "' of '" + script.GetScriptClassName() + "'.",
              view);
        return false;
    }
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString(kThreadNotAttachedMessage);
        return false;
    }
    // Saved before the call, because the method may destroy its own script, and the ID is still
    // needed for the exception log and the test below.
    const int instanceID = script.GetInstanceID();
    MonoObject* exception = nullptr;
    MonoObject* returned = mono_runtime_invoke(method.monoMethod, script.GetInstance(), table, &exception);
    // As an exception slot was passed, Mono hands a thrown exception back here. It is logged and
    // reported as failure.
    if (exception)
    {
        LogManagedException(exception, instanceID, "");
        return false;
    }
    // A method without a return value gives null. Otherwise the script may have to run the result
    // as a coroutine, but only if it outlived the call.
    if (returned && MonoBehaviour::IsAliveAfterCall(instanceID))
        script.HandleCoroutineReturnValue(&method, returned);
    return true;
}
