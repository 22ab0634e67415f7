// A view's remote calls: sending by mode or to one player, and the kit's handler of every
// arriving call, which the server relays before the view's scripts run it.

#include <set>
#include <string>

#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPCDispatch.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// Carries modes 0 to 7. The code below picks the kind of call from the low two bits, so modes 2
// and 6 are the same kind; the third bit travels along.
constexpr int kModeBits = 3;

// Built on first use, so a name can be registered at any point of start-up.
std::set<std::string>& KnownNames()
{
    static std::set<std::string> s_Names;
    return s_Names;
}

// Highest bit first, which ReadMode relies on: mode 6 goes out as 1, 1, 0 and is rebuilt as 1, 3,
// 6.
void WriteMode(NetKit::BitStream& stream, int mode)
{
    for (int bit = kModeBits - 1; bit >= 0; --bit)
        stream.WriteBit(((mode >> bit) & 1) != 0);
}

bool ReadMode(NetKit::BitStream& stream, int& mode)
{
    mode = 0;
    for (int bit = 0; bit < kModeBits; ++bit)
    {
        bool value = false;
        if (!stream.ReadBit(value))
            return false;
        mode = (mode << 1) | (value ? 1 : 0);
    }
    return true;
}

void RegisterWith(NetworkManager& manager, const std::string& name)
{
    // The handler captures its own copy of the string, because the caller's text may be gone when
    // a call arrives.
    manager.RegisterRPC(name.c_str(), [name](const NetKit::RPCParameters& call) { ReceiveViewRPC(name.c_str(), call); });
}
}  // namespace

void NetworkView::InitializeClass()
{
    SetRPCRegistrationCallback(&RegisterViewRPCName);
}

void RegisterViewRPCName(const char* name)
{
    // Stored even when a manager exists, so that a manager created later can be given the name as
    // well.
    KnownNames().insert(name);
    if (NetworkManager* manager = GetNetworkManagerIfExists())
        RegisterWith(*manager, name);
}

void RegisterKnownViewRPCNames(NetworkManager& manager)
{
    for (const std::string& name : KnownNames())
        RegisterWith(manager, name);
}

// The checks every send makes and the call's header: the view's ID and the mode. Null when the
// call is not to be sent.
Orvun::GameObject* NetworkView::BeginRPC(NetworkManager& manager, const char* name, int mode, NetKit::BitStream& stream)
{
    if (manager.GetPeerType() == NetworkManager::kDisconnected)
    {
        manager.NetworkError("Can't send RPC function since no connection was started.");
        return nullptr;
    }
    if (!manager.GetSendingGlobal(m_Group))
    {
        manager.NetworkInfo(std::string("RPC ") + name + " is ignored since the group of its network view is disabled.");
        return nullptr;
    }
    Orvun::GameObject* gameObject = GetGameObject();
    if (!gameObject)
        return nullptr;
    // ReceiveViewRPC reads the view ID and then the mode before anything else, so this order is
    // part of the message format.
    m_ViewID.Write(stream);
    WriteMode(stream, mode);
    return gameObject;
}

void NetworkView::SendRPC(const char* name, int mode, MonoArray* arguments)
{
    NetworkManager& manager = GetNetworkManager();
    NetKit::BitStream stream;
    Orvun::GameObject* gameObject = BeginRPC(manager, name, mode, stream);
    if (!gameObject)
        return;
    // The header's length varies with the view ID (16 or 32 bits, plus 3 for the mode), so the
    // start of the arguments is recorded, not assumed.
    const size_t start = stream.GetNumberOfBitsUsed();
    if (!PackRPCParameters(*gameObject, name, stream, arguments, this))
        return;
    // The scripts may destroy this view: what the call needs is taken first.
    const NetworkViewID viewID = m_ViewID;
    const int group = m_Group;
    // Tests the low two bits, so that mode 6 runs here just as mode 2 does.
    if ((mode & 3) == NetworkManager::kRPCAll)
    {
        // The script call expects the stream at its first argument, past the view ID and mode.
        stream.SetReadOffset(start);
        InvokeRPCOnScripts(*gameObject, name, stream, manager.GetInternalAddress(), viewID, NetKit::GetTime(), this);
    }
    // Sent after the local run, so a call that a script makes from inside its method reaches the
    // manager before this one. From here on only the copies are used, not the view's members.
    manager.PerformRPC(name, mode, stream, viewID, group);
}

// A targeted call has one more bit after the mode: 0 when it goes straight to the target, 1 when a
// 32-bit player ID follows and the receiver is to pass the call on. The arguments come last, so
// the target must be settled before they are packed.
void NetworkView::SendRPCToPlayer(const char* name, int targetPlayerID, MonoArray* arguments)
{
    NetworkManager& manager = GetNetworkManager();
    NetKit::BitStream stream;
    Orvun::GameObject* gameObject = BeginRPC(manager, name, NetworkManager::kRPCSpecific, stream);
    if (!gameObject)
        return;
    const PlayerRecord* record = manager.FindPlayer(targetPlayerID);
    if (record)
    {
        stream.Write0();
    }
    else if (!manager.IsClient())
    {
        manager.NetworkError("Can't send RPC function because the target is not connected to the server.",
                             GetInstanceID());
        return;
    }
    else
    {
        // The server forwards a call for a player this client does not know.
        stream.Write1();
        stream.Write(int32_t(targetPlayerID));
        // On a client, player 0 is the server's record; the message goes there while the real
        // target travels inside it.
        record = manager.FindPlayer(0);
        if (!record)
        {
            manager.NetworkError("Can't send RPC function because this client has no connection to the server.",
                                 GetInstanceID());
            return;
        }
    }
    if (!PackRPCParameters(*gameObject, name, stream, arguments, this))
        return;
    manager.PerformRPCSpecificTarget(name, *record, stream, m_Group);
}

// Reads the header, then takes one of two paths. A targeted call with its relay bit set is rebuilt
// and forwarded without touching a view; any other call must find its view and pass the group
// check before it is relayed by mode and run on the scripts.
void ReceiveViewRPC(const char* name, const NetKit::RPCParameters& call)
{
    NetworkManager& manager = GetNetworkManager();
    // Rounded up to whole bytes, so 17 bits give 3 bytes and the stream can end in up to 7 padding
    // bits.
    NetKit::BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
    NetworkViewID viewID;
    int mode = 0;
    if (!viewID.Read(stream) || !ReadMode(stream, mode))
    {
        manager.NetworkError(std::string("Refused the call '") + name + "' from " + call.sender.ToString() +
                             ", which is too short for its view ID and mode.");
        return;
    }
    manager.NetworkLog(std::string("Received RPC '") + name + "'- mode " + std::to_string(mode & 3) + " - sender " +
                       call.sender.ToString());
    bool relay = false;
    // Only targeted calls carry this bit; reading it for another mode would swallow the first bit
    // of the arguments.
    if ((mode & 3) == NetworkManager::kRPCSpecific && stream.GetNumberOfUnreadBits() > 0)
        stream.ReadBit(relay);
    if (relay)
    {
        int32_t target = 0;
        if (!stream.Read(target))
        {
            manager.NetworkError(std::string("Refused the call '") + name + "' from " + call.sender.ToString() +
                                 ", which names no target player.");
            return;
        }
        manager.NetworkLog("Relay RPC to specifc target - player ID " + std::to_string(target));
        // Rebuilt, not resent: the player ID is dropped and the relay bit becomes 0, so the target
        // runs the call instead of passing it on again.
        NetKit::BitStream forwarded;
        viewID.Write(forwarded);
        WriteMode(forwarded, mode);
        forwarded.Write0();
        bool bit = false;
        // Copied bit by bit because the arguments need not start on a byte boundary: after a
        // 16-bit view ID they begin at bit 20 of the new message.
        while (stream.ReadBit(bit))
            forwarded.WriteBit(bit);
        manager.RelayRPCToPlayer(name, forwarded, target);
        // Leaves before the view lookup, so a call can be forwarded even if this peer has no such
        // view.
        return;
    }
    NetworkView* view = manager.FindNetworkView(viewID);
    if (!view)
    {
        manager.NetworkError(std::string("Could't invoke RPC function '") + name + "' because the networkView '" +
                             viewID.ToString() + "' doesn't exist");
        return;
    }
    // Checked before the relay below, so a call from a group that is closed for this sender is
    // neither passed on nor run.
    if (!manager.IsReceivingEnabled(call.sender, view->GetGroup()))
    {
        manager.NetworkInfo(std::string("RPC ") + name + " is ignored since the group of the network view is disabled.");
        return;
    }
    // The relay passes the whole call on; the scripts read on from the arguments.
    manager.RelayRPC(name, mode, viewID, view->GetGroup(), call.remoteTimestamp, call.sender, stream);
    // Kept after the relay, which still needs the view's group: a script may destroy the view.
    // Without a game object the call has been relayed but nothing runs here.
    if (Orvun::GameObject* gameObject = view->GetGameObject())
        InvokeRPCOnScripts(*gameObject, name, stream, call.sender, viewID, call.remoteTimestamp, view);
}
