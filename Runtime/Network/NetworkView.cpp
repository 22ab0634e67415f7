/*
 * Ties one observed component to the network: it keeps the view's ID and owner, tracks for each
 * player whether the view is in scope and whether an initial state went out, and sends and applies
 * states. SendStateToPlayers sorts players into updates and initials, WriteStateMessage puts a
 * header before the values, and ApplyReceivedState takes a stream already past that header. Both
 * directions run through SerializeObserved, so the order of values is written down once. In delta
 * mode the last sent and last received states are the bases for the next message and have to stay
 * in step between the two ends.
 */
#include "Runtime/Network/NetworkView.h"

#include <vector>

#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Network/ScriptStateSerialization.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IAnimationStateNetworkProvider.h"
#include "Runtime/Objects/IPhysics.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// Above this many bytes the animation records come from the heap instead of the stack.
constexpr size_t kStackRecordLimit = 2000;

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}
}  // namespace

NetworkView::NetworkView(MemoryLabel label) : Super(label)
{
    // IPv4 0: the server or not known yet.
    m_OwnerAddress.binaryAddress = 0;
}

NetworkView::~NetworkView()
{
    // The manager's lists link to nodes inside this view, so both must be unlinked before their
    // memory goes away.
    m_AllSourcesNode.RemoveFromList();
    m_SourcesNode.RemoveFromList();
}

template <class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_StateSynchronization);
    TRANSFER(m_Observed);
    transfer.Transfer(m_ViewID, "m_ViewID", kMetaFlagNotEditable);
    // The owner, the groups' scope and the last states belong to the running session.
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

void NetworkView::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager)
        manager->AddToAllSources(m_AllSourcesNode);
    Orvun::GameObject* gameObject = GetGameObject();
    if (gameObject && gameObject->IsActive())
        AssignSceneViewID();
    // Puts a scene ID under the current level prefix and keeps its index, so the same scene loaded
    // under another prefix gets different IDs.
    if ((mode & kLoadedOnMainThread) && m_ViewID.IsSceneID() && manager)
        m_ViewID = NetworkViewID(uint32_t(manager->GetLevelPrefix()), m_ViewID.GetIndex(), NetworkViewID::kScene);
    // Comes last so that it also drops an ID assigned further up: a prefab asset must not carry
    // one that its instances would share.
    if (IsPrefabAsset())
        m_ViewID = NetworkViewID();
}

void NetworkView::AssignSceneViewID()
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    // IDs are handed out here only while the world is not playing; during play the view keeps the
    // ID it has.
    if (!manager || IsWorldPlaying())
        return;
    if (m_ViewID.IsUnassigned())
    {
        if (manager->GetDebugLevel() >= 1)
            LogString("Allocating scene view ID to new object");
        m_ViewID = manager->AllocateSceneViewID();
    }
    else
    {
        m_ViewID = manager->ValidateSceneViewID(*this, m_ViewID);
    }
}

void NetworkView::ResetDefaults()
{
    Super::ResetDefaults();
    Orvun::GameObject* gameObject = GetGameObject();
    if (!m_Observed.Get() && gameObject)
        m_Observed = gameObject->GetComponentExactType(ClassID::Transform);
}

void NetworkView::RegisterWithManager()
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (!manager)
        return;
    // The list follows from the mode at the time of this call. One node serves both lists, which
    // is why UnregisterFromManager needs no mode to unlink it.
    if (m_StateSynchronization != kSynchronizationOff)
        manager->AddSource(m_SourcesNode);
    else
        manager->AddNonSyncSource(m_SourcesNode);
}

void NetworkView::UnregisterFromManager()
{
    m_SourcesNode.RemoveFromList();
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    NetworkManager& manager = GetNetworkManager();
    manager.NetworkLog("Assigning a view ID: old view ID '" + m_ViewID.ToString() + "', new view ID '" +
                       viewID.ToString() + "'\n");
    // The order matters: an ID allocated here belongs to this machine even on the server. For
    // other IDs only the server looks up the player; elsewhere the owner stays 0.
    if (manager.WasViewIdAllocatedByMe(viewID))
        m_OwnerAddress = manager.GetInternalAddress();
    else if (manager.IsServer())
        m_OwnerAddress = manager.GetPlayerAddress(manager.GetOwnerOfViewID(viewID));
    else
        m_OwnerAddress.binaryAddress = 0;
    // Players that already hold an index start in scope. With 2 scope bits and 5 used indexes,
    // bits 2 to 4 are added as set while bits 0 and 1 keep their values.
    const size_t used = manager.GetUsedInitIndexCount();
    if (m_Scope.size() < used)
        m_Scope.resize(used, true);
    m_ViewID = viewID;
}

Orvun::Component* NetworkView::GetObserved() const
{
    return m_Observed.Get();
}

void NetworkView::SetObserved(Orvun::Component* observed)
{
    m_Observed = observed;
}

void NetworkView::SetGroup(int group)
{
    // The cast covers negative numbers as well: -1 becomes 4294967295 and is refused, and the old
    // group stays.
    if (unsigned(group) >= 32)
    {
        ErrorString("Groups must be between 0 and 31.");
        return;
    }
    m_Group = group;
}

bool NetworkView::SetScope(int playerID, bool inScope)
{
    NetworkManager& manager = GetNetworkManager();
    const PlayerRecord* record = manager.FindPlayer(playerID);
    // An initIndex of -1 means the player has no slot in the scope bits yet, which is reported
    // like an unknown player.
    if (record && record->initIndex != -1)
    {
        SetScopeIndex(record->initIndex, inScope);
        return true;
    }
    manager.NetworkError("Player index " + std::to_string(playerID) + " not found when setting scope in network view " +
                         m_ViewID.ToString());
    return false;
}

bool NetworkView::IsInScope(int initIndex)
{
    if (initIndex < 0)
        return false;
    if (size_t(initIndex) < m_Scope.size())
        return m_Scope.test(size_t(initIndex));
    // An index not seen before is put in scope by the question itself, so this call can grow
    // m_Scope and cannot be const.
    SetScopeIndex(initIndex, true);
    return true;
}

void NetworkView::SetScopeIndex(int initIndex, bool inScope)
{
    if (initIndex < 0)
        return;
    const std::string state = inScope ? "in" : "out of";
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (size_t(initIndex) < m_Scope.size())
    {
        m_Scope.set(size_t(initIndex), inScope);
        if (manager)
            manager->NetworkInfo("Scope index " + std::to_string(initIndex) + " is now " + state + " scope for " +
                                 m_ViewID.ToString());
        return;
    }
    // Growth fills with false: setting index 4 when the size is 2 also creates indexes 2 and 3,
    // out of scope.
    m_Scope.resize(size_t(initIndex) + 1, false);
    m_Scope.set(size_t(initIndex), inScope);
    if (manager)
        manager->NetworkInfo("New scope index " + std::to_string(initIndex) + " is now " + state + " scope for " +
                             m_ViewID.ToString());
}

void NetworkView::SetInitialStateSent(int initIndex, bool sent)
{
    if (initIndex < 0)
        return;
    if (size_t(initIndex) < m_InitialStateSent.size())
    {
        m_InitialStateSent.set(size_t(initIndex), sent);
        if (NetworkManager* manager = GetNetworkManagerIfExists())
            manager->NetworkInfo("Initial state being sent to index " + std::to_string(initIndex));
        return;
    }
    // Past the end already reads as not sent in GetInitialStateSent, so clearing such an index
    // needs no storage.
    if (!sent)
        return;
    m_InitialStateSent.resize(size_t(initIndex) + 1, false);
    m_InitialStateSent.set(size_t(initIndex));
}

bool NetworkView::GetInitialStateSent(int initIndex) const
{
    return initIndex >= 0 && size_t(initIndex) < m_InitialStateSent.size() && m_InitialStateSent.test(size_t(initIndex));
}

void NetworkView::ResetState()
{
    // Without these marks each player counts as new again, and the next state sent to it is an
    // initial one.
    m_InitialStateSent.resize(0);
    m_OwnerAddress.binaryAddress = 0;
}

void NetworkView::SendToRecords(const std::vector<PlayerRecord>& records, const NetKit::BitStream& message,
                                int reliability, const char* failure)
{
    NetworkManager& manager = GetNetworkManager();
    for (const PlayerRecord& record : records)
    {
        // A failed send is logged and the loop goes on, so one unreachable player does not keep
        // the state from the others.
        if (!manager.SendMessageTo(message, record.address, reliability))
            manager.NetworkError(failure, GetInstanceID());
        else if (record.relayedByProxy)
            manager.NetworkLog("Sending state update relay message through proxy, destination is " +
                                   record.address.ToString(),
                               GetInstanceID());
    }
}

void NetworkView::SendStateToPlayers(const NetKit::SystemAddress& target, bool broadcast)
{
    NetworkManager& manager = GetNetworkManager();
    const std::vector<PlayerRecord> players = manager.GetPlayers();
    std::vector<PlayerRecord> updates;
    std::vector<PlayerRecord> initials;
    for (const PlayerRecord& record : players)
    {
        // The target has two meanings: for a broadcast it is the one address left out, otherwise
        // the one address served.
        const bool matches = broadcast ? record.address != target : record.address == target;
        // A client skips both the address and the group test and needs only scope. IsInScope comes
        // last, so a record that fails the first part does not add a scope bit.
        const bool selected =
            ((matches && manager.IsSendingEnabled(record.address, m_Group)) || manager.IsClient()) &&
            IsInScope(record.initIndex);
        if (!selected)
            continue;
        if (GetInitialStateSent(record.initIndex))
        {
            updates.push_back(record);
        }
        else
        {
            initials.push_back(record);
            SetInitialStateSent(record.initIndex, true);
        }
    }
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // A delta is read against the state before it, so none may be lost or arrive out of order. A
    // full update replaces the one before, so a lost one is made good by the next.
    const int updateReliability = delta ? NetKit::RELIABLE_ORDERED : NetKit::UNRELIABLE_SEQUENCED;
    NetKit::BitStream message;
    // Updates go before initials because they are packed against m_LastSentState, which the
    // initial branch replaces.
    if (!updates.empty())
    {
        dynamic_array<uint8_t> newState;
        newState.reserve(m_LastSentState.size());
        // Only mode 1 keeps a state: a packer given one writes change bits, which the receivers of
        // the other modes do not read.
        if (WriteStateMessage(message, delta ? &newState : nullptr, delta ? &m_LastSentState : nullptr,
                              kStateUpdateMessage))
        {
            SendToRecords(updates, message, updateReliability, "Failed to send state update");
            manager.NetworkLog(std::string("Sending generic state update, broadcast ") + OnOff(broadcast) +
                               ", view ID '" + m_ViewID.ToString() + "'\n");
            // Swapped only when something was sent, so the base stays what the receivers hold.
            // Outside delta mode newState is empty and so is the stored state afterwards.
            m_LastSentState.swap(newState);
        }
    }
    if (!initials.empty())
    {
        dynamic_array<uint8_t> newState;
        newState.reserve(m_LastSentState.size());
        // A full state, but in mode 1 it is also the base of the next update. It goes even when
        // every value is at its default; only a view with nothing to pack writes no message.
        WriteStateMessage(message, delta ? &newState : nullptr, nullptr, kInitialStateMessage);
        if (message.GetNumberOfBitsUsed() == 0)
            return;
        SendToRecords(initials, message, NetKit::RELIABLE_ORDERED, "Failed to send initial update");
        manager.NetworkLog(std::string("Sending generic initial state update, broadcast ") + OnOff(broadcast) +
                           ", view ID '" + m_ViewID.ToString() + "'\n");
        m_LastSentState.swap(newState);
    }
}

bool NetworkView::IsSupportedObserved(const Orvun::Component& observed) const
{
    // These classes must match the branches of SerializeObserved; one accepted only here would
    // send a header with no values behind it.
    return observed.IsDerivedFrom(ClassID::Rigidbody) || observed.IsDerivedFrom(ClassID::Transform) ||
           observed.IsDerivedFrom(ClassID::Animation) || observed.IsDerivedFrom(ClassID::MonoBehaviour);
}

bool NetworkView::WriteStateMessage(NetKit::BitStream& stream, dynamic_array<uint8_t>* newState,
                                    const dynamic_array<uint8_t>* base, uint8_t identifier)
{
    // The caller uses one stream for both messages, so leftovers of an update must go. An early
    // return then leaves zero bits, which the initial branch tests for.
    stream.Reset();
    Orvun::Component* observed = GetObserved();
    if (!observed)
        return false;
    if (!IsSupportedObserved(*observed))
    {
        GetNetworkManager().NetworkError(std::string("Network View synchronization of  ") + observed->GetClassName() +
                                             " is not supported. Pack the state manually from a script.",
                                         GetInstanceID());
        return false;
    }
    stream.Write(uint8_t(NetKit::ID_TIMESTAMP));
    stream.Write(uint64_t(NetKit::GetTime()));
    stream.Write(identifier);
    m_ViewID.Write(stream);
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    if (newState)
    {
        // A null base means comparing with zeros, not leaving out the change bits. An initial
        // position of (0, 5, 0) goes as a clear bit, a set bit with 5, and a clear bit; the
        // receiver clears its own base first and so reads the same values.
        NetworkValuePacker packer(stream, newState, base ? base->data() : nullptr, base ? int(base->size()) : 0,
                                  false);
        SerializeObserved(*observed, packer, info);
        // Without a base every value went in full, which is always worth sending.
        return packer.isDifferent();
    }
    NetworkValuePacker packer(stream, false);
    SerializeObserved(*observed, packer, info);
    return packer.isDifferent();
}

void NetworkView::SerializeObserved(Orvun::Component& observed, NetworkValuePacker& packer,
                                    const NetworkMessageInfo& info)
{
    const bool reading = packer.IsReading();
    if (observed.IsDerivedFrom(ClassID::Rigidbody))
    {
        IPhysics* physics = GetPhysicsInterface();
        // Starts at zero, which is what gets written when there is no physics interface. When
        // reading without one, the values are still taken from the stream but not applied.
        PhysicsBodyState state{};
        if (physics && !reading)
            physics->ReadBodyState(observed, state);
        packer.Serialize(state.position, 0.00001f);
        packer.Serialize(state.rotation, 0.0001f);
        packer.Serialize(state.velocity, 0.00001f);
        packer.Serialize(state.angularVelocity, 0.00001f);
        // Applied only after all four values arrived, so a message cut short does not move the
        // body with half a state.
        if (physics && reading && packer.isReadOK())
            physics->ApplyBodyState(observed, state);
    }
    else if (observed.IsDerivedFrom(ClassID::Transform))
    {
        Transform& transform = static_cast<Transform&>(observed);
        // These serve as the values to send when writing; when reading, they are replaced and go
        // back in a single call once every read succeeded.
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(scale, 0.00001f);
        if (reading && packer.isReadOK())
            transform.SetLocalTRS(position, rotation, scale);
    }
    else if (observed.IsDerivedFrom(ClassID::Animation))
    {
        IAnimationStateNetworkProvider* provider = GetAnimationStateNetworkProvider();
        if (!provider)
            return;
        // The provider's records are the component itself, which derives from Component alone.
        Animation& animation = reinterpret_cast<Animation&>(observed);
        // The count comes from the local component and is not sent, so both ends need the same
        // number of animation states for the values to line up.
        const int count = provider->GetNetworkAnimationStateCount(animation);
        if (count <= 0)
            return;
        NetworkAnimationState stackRecords[kStackRecordLimit / sizeof(NetworkAnimationState)];
        // Declared outside the branch because records points into it until the end of this block.
        std::vector<NetworkAnimationState> heapRecords;
        NetworkAnimationState* records = stackRecords;
        if (size_t(count) > std::size(stackRecords))
        {
            heapRecords.resize(size_t(count));
            records = heapRecords.data();
        }
        if (!reading)
            provider->GetNetworkAnimationState(animation, records, count);
        for (int i = 0; i < count; ++i)
        {
            packer.Serialize(records[i].enabled);
            // In delta mode a weight last sent as 0.5 stays unsent at 0.505 and goes out at 0.52.
            packer.Serialize(records[i].weight, 0.01f);
            packer.Serialize(records[i].time, 0.01f);
        }
        if (reading && packer.isReadOK())
            provider->SetNetworkAnimationState(animation, records, count);
    }
    else if (observed.IsDerivedFrom(ClassID::MonoBehaviour))
    {
        // The one branch that uses info; the built-in components are packed without it.
        SerializeScriptState(observed, packer, info);
    }
}

void NetworkView::ApplyReceivedState(NetKit::BitStream& stream, const NetworkMessageInfo& info, int identifier)
{
    NetworkManager& manager = GetNetworkManager();
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // The sender packed an initial state without a base, so the old one is dropped before reading.
    // Keeping it would turn clear change bits into stale values instead of zeros.
    if (identifier == kInitialStateMessage)
    {
        m_HasReceivedInitialState = true;
        m_LastReceivedState.clear();
    }
    else if (delta && !m_HasReceivedInitialState)
    {
        manager.NetworkError("Received state update for view ID " + m_ViewID.ToString() +
                             " but no initial state has ever been sent. Ignoring message.\n");
        return;
    }
    // The packer appends each value it reads, so the fresh state only reserves its room.
    dynamic_array<uint8_t> newState;
    newState.reserve(m_LastReceivedState.size());
    Orvun::Component* observed = GetObserved();
    if (!observed)
    {
        manager.NetworkError(
            "Receiving state for an object whose network view exists but the observed object no longer exists",
            GetInstanceID());
    }
    else if (!IsSupportedObserved(*observed))
    {
        manager.NetworkError("Network View synchronization error. Received packet but the observed class is not "
                             "supported as a synchronization type",
                             GetInstanceID());
    }
    else
    {
        // The message does not say whether it holds change bits, so both ends must use the same
        // synchronization mode. A reader in the wrong mode would take change bits for values.
        NetworkValuePacker packer = delta ? NetworkValuePacker(stream, &newState, m_LastReceivedState.data(),
                                                               int(m_LastReceivedState.size()), true)
                                          : NetworkValuePacker(stream, true);
        SerializeObserved(*observed, packer, info);
        // A state cut short would become the base every later delta is read against.
        if (!packer.isReadOK())
        {
            manager.NetworkError("Refused a state message for view ID " + m_ViewID.ToString() +
                                 " that ends before its values.\n");
            return;
        }
    }
    manager.NetworkLog("Received state update for view ID " + m_ViewID.ToString() + "\n");
    // Makes this state the base of the next delta: after an x of 3.0 is read, a clear bit in the
    // next update means 3.0 again. In the other modes newState is empty and nothing is kept.
    m_LastReceivedState.swap(newState);
}
