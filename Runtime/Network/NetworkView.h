#pragma once
// The component that gives a game object its identity on the network: the view ID through which
// calls and state updates find the object on every peer, and the synchronisation of one observed
// component (a transform, a rigid body, an animation or a script that packs its own state). Per
// player, by the player's init index, it keeps whether the player is in its scope and whether the
// player has had its initial state. Main thread only.
//
// The manager links every loaded view into its list of all views, and an enabled view on an
// active game object into its sending list (a mode other than 0) or its non-sending list; only
// views in one of the last two are found by view ID.

#include <cstdint>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/SystemAddress.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/DynamicBitset.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Mono/ScriptingTypes.h"

class NetworkManager;
class NetworkValuePacker;
namespace NetKit
{
struct RPCParameters;
}

// Every name the script method cache reported, registered with the manager's peer; a manager made
// later registers them all (NetworkManager's constructor).
void RegisterViewRPCName(const char* name);
void RegisterKnownViewRPCNames(NetworkManager& manager);
// The kit's handler of every script call: relays it or hands it to the view's scripts.
void ReceiveViewRPC(const char* name, const NetKit::RPCParameters& call);

class NetworkView : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::NetworkView;

    // The message identifiers of state messages.
    static constexpr uint8_t kStateUpdateMessage = 127;
    static constexpr uint8_t kInitialStateMessage = 128;

    enum StateSynchronization
    {
        kSynchronizationOff = 0,
        kReliableDeltaCompressed = 1,
        kUnreliable = 2,
    };

    explicit NetworkView(MemoryLabel label);
    ~NetworkView() override;

    int GetClassID() const override { return kClassID; }
    // Has the script method cache report every RPC method name, which the manager's peer then knows.
    static void InitializeClass();
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(NetworkView)
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    // Also makes the owner the peer the new ID was allocated to, and grows the scope to every
    // init index in use.
    void SetViewID(const NetworkViewID& viewID);
    // A scene ID for a view that has none, or a fresh one for a duplicate; nothing while playing.
    void AssignSceneViewID();
    Orvun::Component* GetObserved() const;
    void SetObserved(Orvun::Component* observed);
    int GetGroup() const { return m_Group; }
    // 0 to 31; anything else is refused with an error.
    void SetGroup(int group);
    int GetStateSynchronization() const { return m_StateSynchronization; }
    // Only stored: the view stays in the list it joined when it was enabled.
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }
    const NetKit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }

    // False, with an error, for a player not in the manager's list.
    bool SetScope(int playerID, bool inScope);
    // An index beyond the scope's length joins the scope.
    bool IsInScope(int initIndex);
    void SetScopeIndex(int initIndex, bool inScope);
    void SetInitialStateSent(int initIndex, bool sent);
    bool GetInitialStateSent(int initIndex) const;
    bool HasReceivedInitialState() const { return m_HasReceivedInitialState; }

    // One send pass: with broadcast to every player but the target, else to the target only.
    void SendStateToPlayers(const NetKit::SystemAddress& target, bool broadcast);
    void BroadcastStateExceptOwner() { SendStateToPlayers(m_OwnerAddress, true); }
    // The stream is positioned after the view ID; identifier 127 or 128.
    void ApplyReceivedState(NetKit::BitStream& stream, const NetworkMessageInfo& info, int identifier);
    // At disconnect: every player gets an initial state again, and the owner is unknown.
    void ResetState();

    // Calls a method of the game object's scripts on other peers by mode (the manager's RPCMode);
    // modes 2 and 6 run it here first. The arguments are a managed object array.
    void SendRPC(const char* name, int mode, MonoArray* arguments);
    // On a client, a player it does not know is reached through the server.
    void SendRPCToPlayer(const char* name, int targetPlayerID, MonoArray* arguments);

    // The state message of one pass: the header, then the observed component's values, against the
    // base when one is given; the values go into newState when it is given. True when the packer
    // wrote something worth sending.
    bool WriteStateMessage(NetKit::BitStream& stream, dynamic_array<uint8_t>* newState,
                           const dynamic_array<uint8_t>* base, uint8_t identifier);

private:
    Orvun::GameObject* BeginRPC(NetworkManager& manager, const char* name, int mode, NetKit::BitStream& stream);
    // Packs or unpacks the observed component's values, whichever way the packer goes.
    void SerializeObserved(Orvun::Component& observed, NetworkValuePacker& packer, const NetworkMessageInfo& info);
    bool IsSupportedObserved(const Orvun::Component& observed) const;
    void SendToRecords(const std::vector<struct PlayerRecord>& records, const NetKit::BitStream& message,
                       int reliability, const char* failure);

    NetworkViewID m_ViewID;
    PPtr<Orvun::Component> m_Observed;
    NetKit::SystemAddress m_OwnerAddress;
    int m_Group = 0;
    int m_StateSynchronization = kReliableDeltaCompressed;
    dynamic_array<uint8_t> m_LastSentState;
    dynamic_array<uint8_t> m_LastReceivedState;
    dynamic_bitset m_InitialStateSent;
    dynamic_bitset m_Scope;
    ListNode<NetworkView> m_SourcesNode{this};
    ListNode<NetworkView> m_AllSourcesNode{this};
    bool m_HasReceivedInitialState = false;
};
