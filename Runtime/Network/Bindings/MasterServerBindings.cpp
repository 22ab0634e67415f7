// The internal calls of the managed Ping and MasterServer classes.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Network/Bindings/NetworkBindings.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/PingTime.h"

namespace
{
// Ping

WrapperFieldCache s_PingField;

// The wrapper's record; the finaliser thread may take it at any time, so the slot is swapped
// atomically.
PingTime** PingSlot(MonoObject* self)
{
    // Returns the address of the slot, not its content, so that callers can load, store or
    // exchange it atomically.
    return reinterpret_cast<PingTime**>(GetWrapperNativePointerSlot(self, s_PingField));
}

// The acquire pairs with the release store in Ping_CTor: a thread that sees the pointer also sees
// the finished object. Null means the ping has been destroyed or not yet stored.
PingTime* PingOf(MonoObject* self)
{
    return __atomic_load_n(PingSlot(self), __ATOMIC_ACQUIRE);
}

void Ping_CTor(MonoObject* self, MonoString* address)
{
    PingTime* ping = new PingTime(ConvertManagedString(address));
    // The slot is filled before the manager is told of the ping. What it holds is given back by
    // Ping_DestroyPing.
    __atomic_store_n(PingSlot(self), ping, __ATOMIC_RELEASE);
    GetNetworkManager().AddPing(ping);
}

void Ping_DestroyPing(MonoObject* self)
{
    // The exchange hands the pointer to one caller only. If a script destroys the ping and the
    // finaliser follows, the second call gets null and Release is not run twice.
    if (PingTime* ping = __atomic_exchange_n(PingSlot(self), nullptr, __ATOMIC_ACQ_REL))
        ping->Release();
}

MonoBoolean Ping_get_isDone(MonoObject* self)
{
    PingTime* ping = PingOf(self);
    // A destroyed ping reads as not done, so a script that waits for completion must not destroy
    // it first.
    return ping && ping->GetIsDone();
}

// A destroyed ping reads as never measured, with no address.
int Ping_get_time(MonoObject* self)
{
    PingTime* ping = PingOf(self);
    return ping ? ping->GetTime() : -1;
}

MonoString* Ping_get_ip(MonoObject* self)
{
    PingTime* ping = PingOf(self);
    return StdStringToManaged(ping ? ping->GetIP() : std::string());
}

const InternalCallEntry kPingBindings[] = {
    {"OrvunEngine.Ping::.ctor", BindingFunction(Ping_CTor)},
    {"OrvunEngine.Ping::DestroyPing", BindingFunction(Ping_DestroyPing)},
    {"OrvunEngine.Ping::get_isDone", BindingFunction(Ping_get_isDone)},
    {"OrvunEngine.Ping::get_time", BindingFunction(Ping_get_time)},
    {"OrvunEngine.Ping::get_ip", BindingFunction(Ping_get_ip)},
};

// MasterServer

MasterServerInterface& Master()
{
    return GetMasterServerInterface();
}

MonoString* MasterServer_get_ipAddress()
{
    return StdStringToManaged(Master().GetMasterServerAddress().ToString(false));
}

void MasterServer_set_ipAddress(MonoString* ip)
{
    // Starts from the current address, so the port survives a change of IP.
    NetKit::SystemAddress address = Master().GetMasterServerAddress();
    NetKit::SystemAddress parsed;
    // Parsed into a separate object, of which only the binary address is taken. Text that does not
    // parse leaves the old address in place, and that is set again unchanged.
    if (parsed.FromString(ConvertManagedString(ip).c_str()))
        address.binaryAddress = parsed.binaryAddress;
    Master().SetMasterServerAddress(address);
}

int MasterServer_get_port()
{
    return Master().GetMasterServerAddress().port;
}

void MasterServer_set_port(int port)
{
    // Checked before the cast to 16 bits, which would otherwise turn 70000 into 4464. A refused
    // port leaves the address as it was.
    if (!IsNetworkPort(port, "master server port"))
        return;
    NetKit::SystemAddress address = Master().GetMasterServerAddress();
    address.port = uint16_t(port);
    Master().SetMasterServerAddress(address);
}

// Returns no hosts itself; scripts read them through PollHostList.
void MasterServer_RequestHostList(MonoString* gameType)
{
    Master().QueryHostList(ConvertManagedString(gameType));
}

// The field offsets are the runtime's; references go in through the write barrier.
void SetReferenceField(MonoObject* object, MonoClassField* field, MonoObject* value)
{
    mono_gc_wbarrier_generic_store(reinterpret_cast<char*>(object) + mono_field_get_offset(field), value);
}

// For fields that are 32 bits wide and hold no reference, which is why a plain store is enough.
// The offset already counts the object header, so nothing is subtracted.
void SetIntField(MonoObject* object, MonoClassField* field, int value)
{
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(object) + mono_field_get_offset(field)) = value;
}

MonoArray* MasterServer_PollHostList()
{
    // A local copy, so the number of hosts cannot change between sizing the array and filling it.
    const std::vector<HostRecord> hosts = Master().PollHostList();
    MonoClass* klass = GetScriptingManager().GetCommonClasses().hostData;
    MonoArray* array = NewManagedArray(klass, hosts.size());
    // The order is tied to the numbers used in the loop below: fields[3] is m_ConnectedPlayers and
    // fields[6] is m_Port. A name added in the middle shifts every index after it.
    const char* names[] = {"m_Nat",  "m_GameType",          "m_GameName", "m_ConnectedPlayers", "m_PlayerLimit",
                           "m_IP",   "m_Port", "m_PasswordProtected", "m_Comment",  "m_GUID"};
    MonoClassField* fields[std::size(names)];
    // The lookup by name is done once per call, not once per host.
    for (size_t i = 0; i < std::size(names); ++i)
        fields[i] = mono_class_get_field_from_name(klass, names[i]);
    for (size_t i = 0; i < hosts.size(); ++i)
    {
        const HostRecord& host = hosts[i];
        MonoObject* record = mono_object_new(mono_domain_get(), klass);
        // The record goes into the array before its fields are filled. Each string made below can
        // start a collection, and by then the record is reachable through the array.
        SetManagedObjectArrayElement(array, i, record);
        SetIntField(record, fields[0], host.usesNat);
        SetReferenceField(record, fields[1], reinterpret_cast<MonoObject*>(StdStringToManaged(host.gameTypeName)));
        SetReferenceField(record, fields[2], reinterpret_cast<MonoObject*>(StdStringToManaged(host.hostName)));
        SetIntField(record, fields[3], host.playerCount);
        SetIntField(record, fields[4], host.maxPlayers);
        // A host can have several internal addresses, so this field takes an array of strings, not
        // a single string.
        SetReferenceField(record, fields[5], reinterpret_cast<MonoObject*>(StringVectorToManagedArray(host.internalAddresses)));
        SetIntField(record, fields[6], host.port);
        // Written as a full 32-bit integer, 1 or 0, like the other number fields.
        SetIntField(record, fields[7], host.hasPassword ? 1 : 0);
        SetReferenceField(record, fields[8], reinterpret_cast<MonoObject*>(StdStringToManaged(host.comment)));
        SetReferenceField(record, fields[9], reinterpret_cast<MonoObject*>(StdStringToManaged(host.guidText)));
    }
    return array;
}

void MasterServer_RegisterHost(MonoString* gameType, MonoString* gameName, MonoString* comment)
{
    Master().RegisterHost(ConvertManagedString(gameType), ConvertManagedString(gameName), ConvertManagedString(comment));
}

void MasterServer_UnregisterHost()
{
    Master().UnregisterHost();
}

void MasterServer_ClearHostList()
{
    Master().ClearHostList();
}

int MasterServer_get_updateRate()
{
    return Master().GetUpdateRate();
}

void MasterServer_set_updateRate(int seconds)
{
    Master().SetUpdateRate(seconds);
}

MonoBoolean MasterServer_get_dedicatedServer()
{
    return Master().GetDedicatedServer();
}

// Any value other than 0 counts as true.
void MasterServer_set_dedicatedServer(MonoBoolean dedicated)
{
    Master().SetDedicatedServer(dedicated != 0);
}

// Builds the managed name and the native function from one word: get_port gives a string ending in
// ::get_port and the function MasterServer_get_port. A function must therefore follow that naming
// to be listed.
#define MASTER_BINDING(name) {"OrvunEngine.MasterServer::" #name, BindingFunction(MasterServer_##name)}
const InternalCallEntry kMasterServerBindings[] = {
    MASTER_BINDING(get_ipAddress),   MASTER_BINDING(set_ipAddress),   MASTER_BINDING(get_port),
    MASTER_BINDING(set_port),        MASTER_BINDING(RequestHostList), MASTER_BINDING(PollHostList),
    MASTER_BINDING(RegisterHost),    MASTER_BINDING(UnregisterHost),  MASTER_BINDING(ClearHostList),
    MASTER_BINDING(get_updateRate),  MASTER_BINDING(set_updateRate),  MASTER_BINDING(get_dedicatedServer),
    MASTER_BINDING(set_dedicatedServer),
};
#undef MASTER_BINDING
}  // namespace

// Hands out a pointer to the static table, not a copy, so the caller may keep it and must not free
// it. Registering the entries is left to the caller.
BindingTable GetPingBindings()
{
    return {kPingBindings, std::size(kPingBindings)};
}

// Works like GetPingBindings, with the count again taken from the array so that it follows added
// rows.
BindingTable GetMasterServerBindings()
{
    return {kMasterServerBindings, std::size(kMasterServerBindings)};
}
