// The internal calls of the managed Network class: each asks the network manager in its slot.

#include <mono/metadata/object.h>

#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Network/Bindings/NetworkBindings.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/NetworkManager.h"

namespace
{
NetworkManager& Manager()
{
    // Fetched again for each call and not kept, so a manager that is replaced in its slot is
    // picked up by the next call.
    return GetNetworkManager();
}

// The IPv4 part of the address from dotted text; the port stays.
void SetIP(NetKit::SystemAddress& address, MonoString* text)
{
    NetKit::SystemAddress parsed;
    if (parsed.FromString(ConvertManagedString(text).c_str()))
        address.binaryAddress = parsed.binaryAddress;
}

int Network_InitializeServer(int connections, int listenPort, MonoBoolean useNat)
{
    // Managed booleans arrive as a byte, and the comparison turns them into a proper bool; the
    // same pattern is used for the flags below.
    return Manager().InitializeServer(connections, listenPort, useNat != 0);
}

int Network_Internal_InitializeServerDeprecated(int connections, int listenPort)
{
    // The older form has no NAT argument, so it is the newer call with NAT switched off. It does
    // not consult the useNat property.
    return Manager().InitializeServer(connections, listenPort, false);
}

MonoString* Network_get_incomingPassword()
{
    return StdStringToManaged(Manager().GetIncomingPassword());
}

void Network_set_incomingPassword(MonoString* password)
{
    Manager().SetIncomingPassword(ConvertManagedString(password));
}

int Network_get_logLevel()
{
    return Manager().GetDebugLevel();
}

void Network_set_logLevel(int level)
{
    Manager().SetDebugLevel(level);
}

void Network_InitializeSecurity()
{
    Manager().InitializeSecurity();
}

int Network_Internal_ConnectToSingleIP(MonoString* ip, int remotePort, int localPort, MonoString* password)
{
    // Address and password are converted to native strings that last for this one call. The ports
    // go to the manager without passing IsNetworkPort, which guards only the port properties
    // further down.
    return Manager().Connect(ConvertManagedString(ip), remotePort, localPort, ConvertManagedString(password));
}

int Network_Internal_ConnectToGuid(MonoString* guid, MonoString* password)
{
    return Manager().ConnectToGuid(ConvertManagedString(guid), 0, ConvertManagedString(password));
}

int Network_Internal_ConnectToIPs(MonoArray* ips, int remotePort, int localPort, MonoString* password)
{
    std::vector<std::string> hosts;
    // A null array counts as an empty one, so the manager is still asked, with no hosts, and its
    // return value tells the script what came of it.
    const size_t count = ips ? GetManagedArrayLength(ips) : 0;
    // The hosts keep the order of the script's array, so element 0 is the first one the manager
    // sees.
    for (size_t i = 0; i < count; ++i)
        hosts.push_back(ConvertManagedString(GetManagedStringArrayElement(ips, i)));
    return Manager().ConnectToIPs(hosts, remotePort, localPort, ConvertManagedString(password));
}

void Network_Disconnect(int timeoutMs)
{
    // Negative times become 0 before the conversion to unsigned. Without the clamp, -1 would turn
    // into 4294967295 milliseconds, a wait of about 49 days.
    Manager().Disconnect(unsigned(timeoutMs < 0 ? 0 : timeoutMs), true);
}

void Network_CloseConnection(int player, MonoBoolean sendDisconnectionNotification)
{
    // The script decides whether the other side is told; Network_Disconnect has no such choice and
    // passes true for its own flag.
    Manager().CloseConnection(player, sendDisconnectionNotification != 0);
}

MonoArray* Network_get_connections()
{
    // The list is held in a local, so the array length and the loop bound come from the same set
    // of players.
    const std::vector<int> players = Manager().GetConnections();
    // The element class is the managed player struct, yet the loop below fills it as ints. That
    // holds only while the struct is exactly one 32-bit int; another field in it would shift each
    // element after the first. No connections gives an array of length 0, not null.
    MonoArray* array = NewManagedArray(GetScriptingManager().GetCommonClasses().networkPlayer, players.size());
    for (size_t i = 0; i < players.size(); ++i)
        GetManagedArrayStart<int>(array)[i] = players[i];
    return array;
}

int Network_Internal_GetPlayer()
{
    return Manager().GetPlayerID();
}

// The new ID is written into the script's struct through the pointer. Calling this takes an ID
// from the manager, so it is not a query that can be repeated freely.
void Network_Internal_AllocateViewID(NetworkViewID* id)
{
    *id = Manager().AllocateViewID();
}

MonoObject* Network_INTERNAL_CALL_Instantiate(MonoObject* prefab, const Vector3f* position, const Quaternionf* rotation,
                                              int group)
{
    // The prefab is dereferenced at once, so null is not a legal argument here. It is taken as a
    // plain Object, leaving it to the manager to deal with what kind of object it is.
    Object& object = *ManagedObjectToNative<Object>(prefab);
    // Position and rotation arrive by reference and are read for this call. The script gets the
    // wrapper of the new instance, not of the prefab.
    return NativeObjectToManaged(Manager().Instantiate(object, *position, *rotation, group));
}

void Network_INTERNAL_CALL_Destroy(const NetworkViewID* id)
{
    // Scripts destroy over the network by view ID, so the object is found on the manager's side
    // and no wrapper is converted here.
    Manager().Destroy(*id);
}

void Network_DestroyPlayerObjects(int player)
{
    Manager().DestroyPlayerObjects(player);
}

void Network_INTERNAL_CALL_Internal_RemoveRPCs(int player, const NetworkViewID* id, uint32_t groupMask)
{
    // The three filters go on together: a player, a view ID and a 32-bit group mask. The mask is
    // unsigned on this side, so a managed -1 arrives with all 32 bits set.
    Manager().RemoveRPCs(player, *id, groupMask);
}

MonoBoolean Network_get_isClient()
{
    return Manager().IsClient();
}

MonoBoolean Network_get_isServer()
{
    return Manager().IsServer();
}

int Network_get_peerType()
{
    // Sent as a plain int, so the managed enumeration has to keep the native numbering.
    return Manager().GetPeerType();
}

void Network_SetLevelPrefix(int prefix)
{
    Manager().SetLevelPrefix(prefix);
}

int Network_GetLastPing(int player)
{
    return Manager().GetLastPing(player);
}

int Network_GetAveragePing(int player)
{
    return Manager().GetAveragePing(player);
}

float Network_get_sendRate()
{
    return Manager().GetSendRate();
}

void Network_set_sendRate(float rate)
{
    Manager().SetSendRate(rate);
}

MonoBoolean Network_get_isMessageQueueRunning()
{
    return Manager().GetMessageQueueRunning();
}

void Network_set_isMessageQueueRunning(MonoBoolean running)
{
    Manager().SetMessageQueueRunning(running != 0);
}

void Network_SetReceivingEnabled(int player, int group, MonoBoolean enabled)
{
    // Receiving is switched per player and group, whereas sending has two calls below: one for a
    // group as a whole and one for a group towards a single player.
    Manager().SetReceivingEnabled(player, group, enabled != 0);
}

void Network_Internal_SetSendingGlobal(int group, MonoBoolean enabled)
{
    Manager().SetSendingGlobal(group, enabled != 0);
}

void Network_Internal_SetSendingSpecific(int player, int group, MonoBoolean enabled)
{
    Manager().SetSendingSpecific(player, group, enabled != 0);
}

// The double leaves through a pointer, so the managed side declares an out parameter and not a
// return value.
void Network_Internal_GetTime(double* time)
{
    *time = Manager().GetTime();
}

int Network_get_minimumAllocatableViewIDs()
{
    return Manager().GetMinimumAllocatableViewIDs();
}

void Network_set_minimumAllocatableViewIDs(int count)
{
    Manager().SetMinimumAllocatableViewIDs(count);
}

MonoBoolean Network_get_useNat()
{
    return Manager().GetUseNat();
}

void Network_set_useNat(MonoBoolean useNat)
{
    Manager().SetUseNat(useNat != 0);
}

MonoString* Network_get_natFacilitatorIP()
{
    const NetKit::SystemAddress& address = Manager().GetFacilitatorAddress(true);
    return StdStringToManaged(address.ToString(false) + ":" + std::to_string(address.port));
}

void Network_set_natFacilitatorIP(MonoString* ip)
{
    // A copy is changed and then handed back, so the manager sees the new address only through
    // SetFacilitatorAddress. Editing in place would go round whatever that setter does. The other
    // address setters follow the same three steps.
    NetKit::SystemAddress address = Manager().GetFacilitatorAddress(false);
    // If the text does not parse, the address set on the next line is the one just fetched.
    SetIP(address, ip);
    Manager().SetFacilitatorAddress(address);
}

int Network_get_natFacilitatorPort()
{
    return Manager().GetFacilitatorAddress(true).port;
}

void Network_set_natFacilitatorPort(int port)
{
    // Checked before anything is fetched, so a refused port logs its error and leaves the old
    // address in force.
    if (!IsNetworkPort(port, "NAT facilitator port"))
        return;
    NetKit::SystemAddress address = Manager().GetFacilitatorAddress(false);
    // The check above makes this cast lossless. Without it 70000 would quietly become 4464, since
    // only the low 16 bits survive.
    address.port = uint16_t(port);
    Manager().SetFacilitatorAddress(address);
}

int Network_TestConnection(MonoBoolean forceTest)
{
    // The first argument is what separates this from TestConnectionNAT, which passes true; the
    // script's own flag is the second.
    return Manager().TestConnection(false, forceTest != 0);
}

int Network_TestConnectionNAT(MonoBoolean forceTest)
{
    return Manager().TestConnection(true, forceTest != 0);
}

MonoString* Network_get_connectionTesterIP()
{
    return StdStringToManaged(Manager().GetConnectionTesterAddress().ToString(false));
}

void Network_set_connectionTesterIP(MonoString* ip)
{
    // Only the host part is to change, so the present address is fetched first and its port
    // carried over.
    NetKit::SystemAddress address = Manager().GetConnectionTesterAddress();
    SetIP(address, ip);
    Manager().SetConnectionTesterAddress(address);
}

int Network_get_connectionTesterPort()
{
    return Manager().GetConnectionTesterAddress().port;
}

void Network_set_connectionTesterPort(int port)
{
    if (!IsNetworkPort(port, "connection tester port"))
        return;
    NetKit::SystemAddress address = Manager().GetConnectionTesterAddress();
    address.port = uint16_t(port);
    Manager().SetConnectionTesterAddress(address);
}

MonoBoolean Network_HavePublicAddress()
{
    // The call resolves to the free function from LocalAddress; the prefix on the binding keeps
    // the two names apart, so this is not a recursion.
    return HavePublicAddress();
}

int Network_get_maxConnections()
{
    return Manager().GetMaxConnections();
}

void Network_set_maxConnections(int count)
{
    Manager().SetMaxConnections(count);
}

MonoString* Network_get_proxyIP()
{
    return StdStringToManaged(Manager().GetProxyAddress(false).ToString(false));
}

void Network_set_proxyIP(MonoString* ip)
{
    // The proxy address is fetched with false in all four of its calls, so getters and setters
    // work from the same one.
    NetKit::SystemAddress address = Manager().GetProxyAddress(false);
    SetIP(address, ip);
    Manager().SetProxyAddress(address);
}

int Network_get_proxyPort()
{
    return Manager().GetProxyAddress(false).port;
}

void Network_set_proxyPort(int port)
{
    // The text names the setting in the error message, so each caller passes its own.
    if (!IsNetworkPort(port, "proxy port"))
        return;
    NetKit::SystemAddress address = Manager().GetProxyAddress(false);
    address.port = uint16_t(port);
    Manager().SetProxyAddress(address);
}

MonoBoolean Network_get_useProxy()
{
    return Manager().GetUseProxy();
}

void Network_set_useProxy(MonoBoolean useProxy)
{
    Manager().SetUseProxy(useProxy != 0);
}

MonoString* Network_get_proxyPassword()
{
    return StdStringToManaged(Manager().GetProxyPassword());
}

void Network_set_proxyPassword(MonoString* password)
{
    Manager().SetProxyPassword(ConvertManagedString(password));
}

// Builds both halves of an entry from one word: get_useNat gives the text
// "OrvunEngine.Network::get_useNat" and the function Network_get_useNat. A function here must
// therefore carry the managed name after its prefix, and an entry without a matching function does
// not compile.
#define NETWORK_BINDING(name) {"OrvunEngine.Network::" #name, BindingFunction(Network_##name)}
const InternalCallEntry kNetworkFacadeBindings[] = {
    NETWORK_BINDING(InitializeServer),
    NETWORK_BINDING(Internal_InitializeServerDeprecated),
    NETWORK_BINDING(get_incomingPassword),
    NETWORK_BINDING(set_incomingPassword),
    NETWORK_BINDING(get_logLevel),
    NETWORK_BINDING(set_logLevel),
    NETWORK_BINDING(InitializeSecurity),
    NETWORK_BINDING(Internal_ConnectToSingleIP),
    NETWORK_BINDING(Internal_ConnectToGuid),
    NETWORK_BINDING(Internal_ConnectToIPs),
    NETWORK_BINDING(Disconnect),
    NETWORK_BINDING(CloseConnection),
    NETWORK_BINDING(get_connections),
    NETWORK_BINDING(Internal_GetPlayer),
    NETWORK_BINDING(Internal_AllocateViewID),
    NETWORK_BINDING(INTERNAL_CALL_Instantiate),
    NETWORK_BINDING(INTERNAL_CALL_Destroy),
    NETWORK_BINDING(DestroyPlayerObjects),
    NETWORK_BINDING(INTERNAL_CALL_Internal_RemoveRPCs),
    NETWORK_BINDING(get_isClient),
    NETWORK_BINDING(get_isServer),
    NETWORK_BINDING(get_peerType),
    NETWORK_BINDING(SetLevelPrefix),
    NETWORK_BINDING(GetLastPing),
    NETWORK_BINDING(GetAveragePing),
    NETWORK_BINDING(get_sendRate),
    NETWORK_BINDING(set_sendRate),
    NETWORK_BINDING(get_isMessageQueueRunning),
    NETWORK_BINDING(set_isMessageQueueRunning),
    NETWORK_BINDING(SetReceivingEnabled),
    NETWORK_BINDING(Internal_SetSendingGlobal),
    NETWORK_BINDING(Internal_SetSendingSpecific),
    NETWORK_BINDING(Internal_GetTime),
    NETWORK_BINDING(get_minimumAllocatableViewIDs),
    NETWORK_BINDING(set_minimumAllocatableViewIDs),
    NETWORK_BINDING(get_useNat),
    NETWORK_BINDING(set_useNat),
    NETWORK_BINDING(get_natFacilitatorIP),
    NETWORK_BINDING(set_natFacilitatorIP),
    NETWORK_BINDING(get_natFacilitatorPort),
    NETWORK_BINDING(set_natFacilitatorPort),
    NETWORK_BINDING(TestConnection),
    NETWORK_BINDING(TestConnectionNAT),
    NETWORK_BINDING(get_connectionTesterIP),
    NETWORK_BINDING(set_connectionTesterIP),
    NETWORK_BINDING(get_connectionTesterPort),
    NETWORK_BINDING(set_connectionTesterPort),
    NETWORK_BINDING(HavePublicAddress),
    NETWORK_BINDING(get_maxConnections),
    NETWORK_BINDING(set_maxConnections),
    NETWORK_BINDING(get_proxyIP),
    NETWORK_BINDING(set_proxyIP),
    NETWORK_BINDING(get_proxyPort),
    NETWORK_BINDING(set_proxyPort),
    NETWORK_BINDING(get_useProxy),
    NETWORK_BINDING(set_useProxy),
    NETWORK_BINDING(get_proxyPassword),
    NETWORK_BINDING(set_proxyPassword),
};
#undef NETWORK_BINDING
// Dropping or adding an entry stops the build until the number is changed too, which makes the
// change a deliberate one. It counts entries only and would not notice one listed twice in place
// of another.
static_assert(std::size(kNetworkFacadeBindings) == 58, "the Network class has 58 internal calls");
}  // namespace

// Defined outside the unnamed namespace because the header offers it to the other binding files.
bool IsNetworkPort(int port, const char* what)
{
    // Both ends are included: 0 and 65535 pass, -1 and 65536 do not. Zero being accepted means a
    // caller that needs a real port must test for that itself.
    if (port >= 0 && port <= 0xFFFF)
        return true;
    // For the proxy port and 70000 this reads "The proxy port 70000 is outside 0 to 65535 and is
    // refused."
    ErrorString(std::string("The ") + what + " " + std::to_string(port) + " is outside 0 to 65535 and is refused.");
    return false;
}

// The array is private to this file, so this is how the registration code reaches it. The returned
// table points at static storage and stays valid.
BindingTable GetNetworkFacadeBindings()
{
    return {kNetworkFacadeBindings, std::size(kNetworkFacadeBindings)};
}
