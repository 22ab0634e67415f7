/*
 * Backs the script-side networking classes with plain functions that the Mono runtime calls as
 * internal calls. Arguments arrive as raw managed pointers or by-reference structs, are turned
 * into native values, and go to the network manager, to the native view behind a wrapper, or to
 * the packer a stream points at; results travel back the same way. The functions keep no network
 * state of their own, only a cached field lookup for the stream wrapper. Tables pair managed names
 * with functions, and RegisterNetworkBindings hands them to the runtime, so it has to run before a
 * script makes one of these calls.
 */
#include "Runtime/Network/Bindings/NetworkBindings.h"

#include <mono/metadata/object.h>

#include <string>

#include <iterator>

#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Objects/Component.h"

// The managed view ID is three 32-bit words in the native order, passed by reference.
static_assert(sizeof(NetworkViewID) == 12, "NetworkViewID crosses to scripts by layout");

namespace
{
// NetworkPlayer

MonoString* NetworkPlayer_Internal_GetIPAddress(int player)
{
    // The player number is passed on as the script gave it; the native string is turned into a new
    // managed one on the way out.
    return StdStringToManaged(GetNetworkManager().GetIPAddress(player));
}

int NetworkPlayer_Internal_GetPort(int player)
{
    return GetNetworkManager().GetPort(player);
}

MonoString* NetworkPlayer_Internal_GetExternalIP()
{
    // The external pair takes no player: both calls describe this machine as the manager knows it.
    return StdStringToManaged(GetNetworkManager().GetExternalIP());
}

int NetworkPlayer_Internal_GetExternalPort()
{
    return GetNetworkManager().GetExternalPort();
}

MonoString* NetworkPlayer_Internal_GetLocalIP()
{
    // Comes from the free function in LocalAddress rather than from the manager, unlike the port
    // that goes with it.
    return StdStringToManaged(GetLocalIP());
}

int NetworkPlayer_Internal_GetLocalPort()
{
    // What scripts call the local port is the manager's internal port; the two names mean the same
    // value here.
    return GetNetworkManager().GetInternalPort();
}

int NetworkPlayer_Internal_GetPlayerIndex()
{
    // The same number that Network_Internal_GetPlayer gives, so both routes have to keep asking
    // GetPlayerID.
    return GetNetworkManager().GetPlayerID();
}

MonoString* NetworkPlayer_Internal_GetGUID(int player)
{
    return StdStringToManaged(GetNetworkManager().GetGUID(player));
}

MonoString* NetworkPlayer_Internal_GetLocalGUID()
{
    return StdStringToManaged(GetNetworkManager().GetLocalGUID());
}

// NetworkViewID

NetworkViewID NetworkViewID_get_unassigned()
{
    // A default-constructed ID is the unassigned one, so the constructor of NetworkViewID decides
    // what scripts compare against.
    return NetworkViewID();
}

MonoBoolean NetworkViewID_INTERNAL_CALL_Internal_IsMine(const NetworkViewID* id)
{
    // Ownership here means that this peer allocated the ID; it is not derived from
    // GetOwnerOfViewID, which serves the next call.
    return GetNetworkManager().WasViewIdAllocatedByMe(*id);
}

// The owner leaves through the pointer, not as a return value, so the managed side must pass a
// real int to write to.
void NetworkViewID_INTERNAL_CALL_Internal_GetOwner(const NetworkViewID* id, int* player)
{
    *player = GetNetworkManager().GetOwnerOfViewID(*id);
}

MonoString* NetworkViewID_INTERNAL_CALL_Internal_GetString(const NetworkViewID* id)
{
    return StdStringToManaged(id->ToString());
}

MonoBoolean NetworkViewID_INTERNAL_CALL_Internal_Compare(const NetworkViewID* lhs, const NetworkViewID* rhs)
{
    // Equality is the native operator, so scripts and engine code agree on when two IDs are the
    // same. Both pointers come from by-reference structs and are followed without a null check.
    return *lhs == *rhs;
}

// NetworkView

NetworkView& View(MonoObject* self)
{
    // The view calls below reach their native object through here. The result is a reference, so
    // this suits only a wrapper that must have a live view behind it; where null is a legal
    // argument, use the OrNull conversion as in NetworkView_set_observed.
    return *ManagedObjectToNative<NetworkView>(self);
}

void NetworkView_Internal_RPC(MonoObject* self, MonoString* name, int mode, MonoArray* arguments)
{
    // The view is looked up before the name is converted. Keep that order: a managed exception
    // leaving the lookup would not run C++ destructors, and at this point no std::string is alive
    // to be lost.
    NetworkView& view = View(self);
    // The converted name is a temporary that lives until the end of this statement, so its c_str()
    // is good for the duration of SendRPC and no longer. The argument array is handed over still
    // managed, for the view to unpack.
    view.SendRPC(ConvertManagedString(name).c_str(), mode, arguments);
}

void NetworkView_Internal_RPC_Target(MonoObject* self, MonoString* name, int target, MonoArray* arguments)
{
    NetworkView& view = View(self);
    // Differs from the call above only in the integer: here it names one player, there it is a
    // mode. Both are plain ints, so the compiler won't notice if the two are swapped.
    view.SendRPCToPlayer(ConvertManagedString(name).c_str(), target, arguments);
}

MonoObject* NetworkView_get_observed(MonoObject* self)
{
    return NativeObjectToManaged(View(self).GetObserved());
}

void NetworkView_set_observed(MonoObject* self, MonoObject* component)
{
    NetworkView& view = View(self);
    // The pointer is not followed here, so the OrNull conversion is used and a script may assign
    // null; SetObserved receives that null as it is.
    view.SetObserved(ManagedObjectToNativeOrNull<Orvun::Component>(component));
}

int NetworkView_get_stateSynchronization(MonoObject* self)
{
    // The mode crosses as a plain int both ways, so the managed enumeration and the native values
    // must keep the same numbers.
    return View(self).GetStateSynchronization();
}

void NetworkView_set_stateSynchronization(MonoObject* self, int mode)
{
    View(self).SetStateSynchronization(mode);
}

void NetworkView_Internal_GetViewID(MonoObject* self, NetworkViewID* id)
{
    *id = View(self).GetViewID();
}

void NetworkView_INTERNAL_CALL_Internal_SetViewID(MonoObject* self, const NetworkViewID* id)
{
    // The ID is read through the script's pointer during the call; the 12-byte layout asserted at
    // the top is what makes this read line up.
    View(self).SetViewID(*id);
}

int NetworkView_get_group(MonoObject* self)
{
    return View(self).GetGroup();
}

void NetworkView_set_group(MonoObject* self, int group)
{
    View(self).SetGroup(group);
}

// Managed booleans are one byte: only the low 8 bits of the register are the value.
MonoBoolean NetworkView_SetScope(MonoObject* self, int player, MonoBoolean relevant)
{
    // Comparing with zero makes a true bool of whatever non-zero byte arrives: 1 and 255 both
    // count as relevant.
    return View(self).SetScope(player, relevant != 0);
}

MonoObject* NetworkView_INTERNAL_CALL_Find(const NetworkViewID* id)
{
    // The lookup goes from ID to view through the manager, and the view is then given back as its
    // managed wrapper.
    return NativeObjectToManaged(GetNetworkManager().ViewIDToNetworkView(*id));
}

// BitStream

WrapperFieldCache s_StreamField;

// The packer of the running "OnSerializeNetworkView"; a stream kept past it raises.
NetworkValuePacker& Packer(MonoObject* self)
{
    // A null stream yields a null slot instead of being looked into, so the next test covers both
    // a missing wrapper and a wrapper whose packer pointer is gone.
    void** slot = self ? GetWrapperNativePointerSlot(self, s_StreamField) : nullptr;
    // The raise must not return, because the line after it follows the slot. Callers therefore
    // fetch the packer while they hold no C++ object that needs its destructor.
    if (!slot || !*slot)
        RaiseNullExceptionNoMessage(self);
    return *static_cast<NetworkValuePacker*>(*slot);
}

// The value leaves as 1 or 0 either way, so the script reads back what went.
void BitStream_Serializeb(MonoObject* self, int* value)
{
    // The managed side passes a 32-bit int, while the packer works on a bool, hence the local.
    // Writing 5 sends true and leaves 1 in the script's variable; reading false leaves 0.
    bool flag = *value != 0;
    Packer(self).Serialize(flag);
    *value = flag ? 1 : 0;
}

// One byte on the wire: a read replaces the character's low byte only.
void BitStream_Serializec(MonoObject* self, uint16_t* value)
{
    // Writing 0x0141 sends 0x41; if a read then brings 0x42, the variable becomes 0x0142. The
    // uint8_t cast on the way back matters where char is signed: a byte of 0xE9 would otherwise
    // widen to 0xFFE9 and overwrite the high byte that is to be kept.
    char byte = char(*value & 0xFF);
    Packer(self).Serialize(byte);
    *value = uint16_t((*value & 0xFF00) | uint8_t(byte));
}

void BitStream_Serializes(MonoObject* self, short* value)
{
    // The static type of the value picks the Serialize that runs, so changing the parameter from
    // short to int would change how the value is packed and not just how it is declared.
    Packer(self).Serialize(*value);
}

void BitStream_Serializei(MonoObject* self, int* value)
{
    // The packer works directly on the script's variable: the same call sends it when writing and
    // overwrites it when reading.
    Packer(self).Serialize(*value);
}

void BitStream_Serializef(MonoObject* self, float* value, float maxDelta)
{
    // The extra argument goes to the packer untouched, here and for the quaternion and the vector.
    // Sender and receiver run the same script line, so they normally supply the same value.
    Packer(self).Serialize(*value, maxDelta);
}

void BitStream_INTERNAL_CALL_Serializeq(MonoObject* self, Quaternionf* value, float maxDelta)
{
    Packer(self).Serialize(*value, maxDelta);
}

void BitStream_INTERNAL_CALL_Serializev(MonoObject* self, Vector3f* value, float maxDelta)
{
    Packer(self).Serialize(*value, maxDelta);
}

void BitStream_INTERNAL_CALL_Serializen(MonoObject* self, NetworkViewID* value)
{
    Packer(self).Serialize(*value);
}

MonoBoolean BitStream_get_isReading(MonoObject* self)
{
    // This and get_isWriting are the same flag seen from two sides, so exactly one of them holds
    // for a live stream; on a dead one both raise.
    return Packer(self).IsReading();
}

MonoBoolean BitStream_get_isWriting(MonoObject* self)
{
    return !Packer(self).IsReading();
}

void BitStream_Serialize(MonoObject* self, MonoString** value)
{
    // Fetched once and before the string exists, since Packer may raise.
    NetworkValuePacker& packer = Packer(self);
    // On a read the script's current string is never looked at, so it may be null then.
    std::string text = packer.IsReading() ? std::string() : ConvertManagedString(*value);
    packer.Serialize(text);
    // Only a read replaces the script's reference; a write leaves it alone. The reference may sit
    // inside a managed object, so it is stored through the collector's write barrier, and a plain
    // assignment could hide the new string from a generational collection.
    if (packer.IsReading())
        mono_gc_wbarrier_generic_store(value, reinterpret_cast<MonoObject*>(StdStringToManaged(text)));
}

// NetworkMessageInfo

MonoObject* NetworkMessageInfo_NullNetworkView()
{
    // The class lookup makes sure the view's managed class is known before a null of it is given.
    GetScriptingManager().ClassIDToScriptingClass(ClassID::NetworkView);
    return nullptr;
}

// The text is what the runtime binds by, as namespace, class and method, so a spelling that
// differs from the managed declaration leaves that method unbound. The runtime does not compare
// parameter lists either: a changed signature has to be changed on both sides together.
const InternalCallEntry kIdentifierBindings[] = {
    {"OrvunEngine.NetworkPlayer::Internal_GetIPAddress", BindingFunction(NetworkPlayer_Internal_GetIPAddress)},
    {"OrvunEngine.NetworkPlayer::Internal_GetPort", BindingFunction(NetworkPlayer_Internal_GetPort)},
    {"OrvunEngine.NetworkPlayer::Internal_GetExternalIP", BindingFunction(NetworkPlayer_Internal_GetExternalIP)},
    {"OrvunEngine.NetworkPlayer::Internal_GetExternalPort", BindingFunction(NetworkPlayer_Internal_GetExternalPort)},
    {"OrvunEngine.NetworkPlayer::Internal_GetLocalIP", BindingFunction(NetworkPlayer_Internal_GetLocalIP)},
    {"OrvunEngine.NetworkPlayer::Internal_GetLocalPort", BindingFunction(NetworkPlayer_Internal_GetLocalPort)},
    {"OrvunEngine.NetworkPlayer::Internal_GetPlayerIndex", BindingFunction(NetworkPlayer_Internal_GetPlayerIndex)},
    {"OrvunEngine.NetworkPlayer::Internal_GetGUID", BindingFunction(NetworkPlayer_Internal_GetGUID)},
    {"OrvunEngine.NetworkPlayer::Internal_GetLocalGUID", BindingFunction(NetworkPlayer_Internal_GetLocalGUID)},
    {"OrvunEngine.NetworkViewID::get_unassigned", BindingFunction(NetworkViewID_get_unassigned)},
    {"OrvunEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine", BindingFunction(NetworkViewID_INTERNAL_CALL_Internal_IsMine)},
    {"OrvunEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner", BindingFunction(NetworkViewID_INTERNAL_CALL_Internal_GetOwner)},
    {"OrvunEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString",
     BindingFunction(NetworkViewID_INTERNAL_CALL_Internal_GetString)},
    {"OrvunEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare", BindingFunction(NetworkViewID_INTERNAL_CALL_Internal_Compare)},
};

const InternalCallEntry kViewBindings[] = {
    {"OrvunEngine.NetworkView::Internal_RPC", BindingFunction(NetworkView_Internal_RPC)},
    {"OrvunEngine.NetworkView::Internal_RPC_Target", BindingFunction(NetworkView_Internal_RPC_Target)},
    {"OrvunEngine.NetworkView::get_observed", BindingFunction(NetworkView_get_observed)},
    {"OrvunEngine.NetworkView::set_observed", BindingFunction(NetworkView_set_observed)},
    {"OrvunEngine.NetworkView::get_stateSynchronization", BindingFunction(NetworkView_get_stateSynchronization)},
    {"OrvunEngine.NetworkView::set_stateSynchronization", BindingFunction(NetworkView_set_stateSynchronization)},
    {"OrvunEngine.NetworkView::Internal_GetViewID", BindingFunction(NetworkView_Internal_GetViewID)},
    {"OrvunEngine.NetworkView::INTERNAL_CALL_Internal_SetViewID", BindingFunction(NetworkView_INTERNAL_CALL_Internal_SetViewID)},
    {"OrvunEngine.NetworkView::get_group", BindingFunction(NetworkView_get_group)},
    {"OrvunEngine.NetworkView::set_group", BindingFunction(NetworkView_set_group)},
    {"OrvunEngine.NetworkView::SetScope", BindingFunction(NetworkView_SetScope)},
    {"OrvunEngine.NetworkView::INTERNAL_CALL_Find", BindingFunction(NetworkView_INTERNAL_CALL_Find)},
};

// The one-letter endings are part of the managed names: they keep the overloads apart, because a
// table entry carries no parameter types.
const InternalCallEntry kStreamBindings[] = {
    {"OrvunEngine.BitStream::Serializeb", BindingFunction(BitStream_Serializeb)},
    {"OrvunEngine.BitStream::Serializec", BindingFunction(BitStream_Serializec)},
    {"OrvunEngine.BitStream::Serializes", BindingFunction(BitStream_Serializes)},
    {"OrvunEngine.BitStream::Serializei", BindingFunction(BitStream_Serializei)},
    {"OrvunEngine.BitStream::Serializef", BindingFunction(BitStream_Serializef)},
    {"OrvunEngine.BitStream::INTERNAL_CALL_Serializeq", BindingFunction(BitStream_INTERNAL_CALL_Serializeq)},
    {"OrvunEngine.BitStream::INTERNAL_CALL_Serializev", BindingFunction(BitStream_INTERNAL_CALL_Serializev)},
    {"OrvunEngine.BitStream::INTERNAL_CALL_Serializen", BindingFunction(BitStream_INTERNAL_CALL_Serializen)},
    {"OrvunEngine.BitStream::get_isReading", BindingFunction(BitStream_get_isReading)},
    {"OrvunEngine.BitStream::get_isWriting", BindingFunction(BitStream_get_isWriting)},
    {"OrvunEngine.BitStream::Serialize", BindingFunction(BitStream_Serialize)},
};

const InternalCallEntry kMessageInfoBindings[] = {
    {"OrvunEngine.NetworkMessageInfo::NullNetworkView", BindingFunction(NetworkMessageInfo_NullNetworkView)},
};
}  // namespace

// Seven tables in the order the header promises, three of them fetched from other files. A
// BindingTable only points at its entries, which works because the arrays have static storage and
// outlive the returned vector.
std::vector<BindingTable> GetNetworkBindings()
{
    return {{kIdentifierBindings, std::size(kIdentifierBindings)},
            GetPingBindings(),
            {kViewBindings, std::size(kViewBindings)},
            GetNetworkFacadeBindings(),
            {kStreamBindings, std::size(kStreamBindings)},
            GetMasterServerBindings(),
            {kMessageInfoBindings, std::size(kMessageInfoBindings)}};
}

void RegisterNetworkBindings()
{
    // The loop keeps the returned vector alive until it ends, so the references into it stay
    // valid.
    for (const BindingTable& table : GetNetworkBindings())
        AddInternalCalls(table.entries, table.count);
}
