// Network.Instantiate: the caller allocates a view ID per network view of a registered prefab,
// sends one buffered call naming the prefab by its asset GUID, and makes its own copy; every
// receiver (and every later player, from the buffer) makes the same copy with the same IDs.

#include "Runtime/Network/NetworkInstantiate.h"

#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPCDispatch.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectCloning.h"
#include "Runtime/Objects/Transform.h"

const char kNetworkInstantiateCall[] = "__RPCNetworkInstantiate";

namespace
{
constexpr uint8_t kGameObjectPassed = 255;
// The shortest packed view ID.
constexpr size_t kMinimumViewIDBits = 16;

void WriteGUID(NetKit::BitStream& stream, const GUID& guid)
{
    for (uint32_t word : guid.data)
        stream.Write(word);
}

bool SameGUID(const GUID& a, const GUID& b)
{
    return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] && a.data[3] == b.data[3];
}

// Stops at the first word the stream cannot supply, leaving guid partly filled, so the caller must
// drop it on false.
bool ReadGUID(NetKit::BitStream& stream, GUID& guid)
{
    for (uint32_t& word : guid.data)
    {
        if (!stream.Read(word))
            return false;
    }
    return true;
}
}  // namespace

// Walks depth first: a game object's own views in component order, then its children in order.
// Sender and receivers must walk alike, since an ID is matched to a view by position alone. When
// counting, count goes up and ids is not touched. When assigning, count starts at ids.size() and
// holds the IDs still to hand out: 0 at the end is a match, above 0 means IDs left over, -1 means
// more views than IDs.
void AssignViewIDsRecursively(Transform& transform, const std::vector<NetworkViewID>& ids, int& count, int mode)
{
    Orvun::GameObject* gameObject = transform.GetGameObject();
    if (gameObject)
    {
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            if (gameObject->GetComponentClassIDAtIndex(i) != ClassID::NetworkView)
                continue;
            NetworkView* view = static_cast<NetworkView*>(gameObject->GetComponentAtIndex(i));
            if (!view)
                continue;
            if (mode == kCountViews)
            {
                ++count;
                continue;
            }
            if (count <= 0)
            {
                count = -1;
                return;
            }
            // Turns the remaining count into an index from the front: with 3 IDs, counts 3, 2 and
            // 1 pick ids[0], ids[1] and ids[2].
            view->SetViewID(ids[ids.size() - size_t(count)]);
            --count;
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        if (Transform* child = transform.GetChild(i))
            AssignViewIDsRecursively(*child, ids, count, mode);
        // A negative count comes only from running out of IDs, and unwinds the whole recursion.
        if (count < 0)
            return;
    }
}

// A script may destroy what it was instantiated with: a destroyed transform ends the walk.
void SendOnNetworkInstantiate(Transform& transform, uint64_t timestamp, const NetKit::SystemAddress& sender)
{
    // Instance IDs are taken before any script runs, because afterwards the pointers may dangle
    // and only an ID lookup can tell.
    const int transformID = transform.GetInstanceID();
    Orvun::GameObject* gameObject = transform.GetGameObject();
    if (gameObject)
    {
        const int objectID = gameObject->GetInstanceID();
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            if (gameObject->GetComponentClassIDAtIndex(i) != ClassID::MonoBehaviour)
                continue;
            MonoBehaviour* script = static_cast<MonoBehaviour*>(gameObject->GetComponentAtIndex(i));
            if (!script)
                continue;
            if (!script->GetInstance())
            {
                ErrorStringObject(std::string("Network instantiated object, ") + gameObject->GetName() +
                                      ", has a missing script component attached",
                                  gameObject->GetInstanceID());
                continue;
            }
            ScriptingMethod* method = script->GetMethod(kNetworkInstantiateSlot);
            if (!method)
                continue;
            // The callback has no arguments of its own, so it gets an empty stream, with the
            // sender and timestamp passed alongside.
            NetKit::BitStream empty;
            InvokeRPCMethod(*script, *method, empty, sender, NetworkViewID(), timestamp, nullptr);
            // The loop condition reads gameObject again, so the walk must end here if the script
            // destroyed it.
            if (!Object::IDToPointer(objectID))
                return;
        }
    }
    // The lookup comes before GetChildrenCount on each pass, since a child's script can destroy
    // this parent too.
    for (int i = 0; Object::IDToPointer(transformID) && i < transform.GetChildrenCount(); ++i)
    {
        if (Transform* child = transform.GetChild(i))
            SendOnNetworkInstantiate(*child, timestamp, sender);
    }
}

// Packs the call once, sends it, then builds the local copy by reading the same bytes back, so
// both sides go through the same parsing. Returns the copy of what was passed, a game object or a
// component, or null after a failure or when a script destroyed the copy.
Object* NetworkManager::Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kDisconnected)
    {
        NetworkError("Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    Orvun::GameObject* gameObject = dynamic_cast<Orvun::GameObject*>(&prefab);
    Orvun::Component* component = dynamic_cast<Orvun::Component*>(&prefab);
    if (component)
        gameObject = component->GetGameObject();
    if (!gameObject)
    {
        NetworkError(std::string("The prefab '") + prefab.GetName() + "' reference must be a component or game object.");
        return nullptr;
    }
    const GUID* asset = FindAssetOfPrefab(PPtr<Orvun::GameObject>(gameObject));
    if (!asset)
    {
        NetworkError(std::string("The object ") + gameObject->GetName() + " must be a prefab in the project view.");
        return nullptr;
    }
    // Stays at this value when a game object was passed; otherwise it records which component to
    // return from the copy.
    int componentIndex = kGameObjectPassed;
    if (component)
    {
        componentIndex = gameObject->GetComponentIndex(component);
        // The index travels in one byte, and 255 means a game object.
        if (componentIndex >= kGameObjectPassed)
        {
            NetworkError(std::string("Network.Instantiate of '") + gameObject->GetName() + "' failed because component " +
                         std::to_string(componentIndex) + " cannot be sent; pass a component among the first 255.");
            return nullptr;
        }
    }
    Transform* root = gameObject->GetTransform();
    std::vector<NetworkViewID> ids;
    int count = 0;
    // The prefab is walked once just to count: two views on the root and one on a child give 3,
    // and so three allocated IDs.
    if (root)
        AssignViewIDsRecursively(*root, ids, count, kCountViews);
    for (int i = 0; i < count; ++i)
        ids.push_back(AllocateViewID());

    NetKit::BitStream stream;
    // The group leads the payload because ReceiveInstantiate reads it alone before parsing the
    // rest. The order of all fields written here must match ReadInstantiatePayload.
    stream.Write(uint32_t(group));
    WriteGUID(stream, *asset);
    stream.Write(uint8_t(componentIndex));
    NetworkValuePacker packer(stream, false);
    // Serialize both reads and writes through its reference, so the const arguments are copied
    // first.
    Vector3f sentPosition = position;
    Quaternionf sentRotation = rotation;
    packer.Serialize(sentPosition, -1.0f);
    packer.Serialize(sentRotation, -1.0f);
    stream.Write(uint32_t(ids.size()));
    for (const NetworkViewID& id : ids)
        id.Write(stream);
    // Sent before the local copy is made, so calls that scripts make from their instantiate
    // callback come after this one. The first view ID labels the call, or a default one when the
    // prefab has no views.
    PerformRPC(kNetworkInstantiateCall, kRPCAll | kRPCBuffered, stream, ids.empty() ? NetworkViewID() : ids[0], group);
    stream.ResetReadPointer();
    return NetworkInstantiateImpl(stream, m_Peer->GetInternalID(), NetKit::GetTime());
}

bool NetworkManager::ReadInstantiatePayload(NetKit::BitStream& stream, InstantiatePayload& payload) const
{
    NetworkValuePacker packer(stream, true);
    uint32_t count = 0;
    if (!stream.Read(payload.group) || !ReadGUID(stream, payload.asset) || !stream.Read(payload.componentIndex))
        return false;
    packer.Serialize(payload.position, -1.0f);
    packer.Serialize(payload.rotation, -1.0f);
    // The packer's two reads are checked together here, before the count that follows them is
    // read.
    if (!packer.isReadOK() || !stream.Read(count))
        return false;
    // The count is the sender's: more IDs than the bits left can hold is a damaged call, refused
    // before any list is sized by it.
    if (count > stream.GetNumberOfUnreadBits() / kMinimumViewIDBits)
        return false;
    // With 40 bits left, 40 / 16 gives 2, so a count of 3 never gets here. IDs longer than the
    // minimum can still run out in the loop below.
    payload.viewIDs.resize(count);
    for (NetworkViewID& id : payload.viewIDs)
    {
        if (!id.Read(stream))
            return false;
    }
    return true;
}

// Maps the asset GUID to the local prefab, or to one of its components, and logs the reason when
// it returns null. The search does not stop at a match, so the last of several equal GUIDs wins.
Object* NetworkManager::FindInstantiateOriginal(const InstantiatePayload& payload) const
{
    const NetworkPrefabEntry* entry = nullptr;
    for (const NetworkPrefabEntry& candidate : m_AssetToPrefab)
    {
        if (SameGUID(candidate.first, payload.asset))
            entry = &candidate;
    }
    if (!entry)
    {
        NetworkError("Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                     "project");
        return nullptr;
    }
    Orvun::GameObject* prefab = entry->second.Get();
    if (!prefab)
    {
        NetworkError("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* original = prefab;
    if (payload.componentIndex != kGameObjectPassed)
    {
        // The index comes from the sender, so it is checked against this peer's prefab before use.
        if (payload.componentIndex >= prefab->GetComponentCount())
        {
            NetworkError("Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        original = prefab->GetComponentAtIndex(payload.componentIndex);
    }
    return original;
}

// Makes the caller's own copy for Instantiate. Group and ownership checks are in
// ReceiveInstantiate, which runs the same steps itself.
Object* NetworkManager::NetworkInstantiateImpl(NetKit::BitStream& stream, const NetKit::SystemAddress& sender,
                                               uint64_t timestamp)
{
    InstantiatePayload payload;
    if (!ReadInstantiatePayload(stream, payload))
    {
        NetworkError("Network.Instantiate received non-matching number of view id's as contained in prefab");
        return nullptr;
    }
    Object* original = FindInstantiateOriginal(payload);
    return original ? InstantiateFromPayload(payload, *original, sender, timestamp) : nullptr;
}

Object* NetworkManager::InstantiateFromPayload(const InstantiatePayload& payload, Object& original,
                                               const NetKit::SystemAddress& sender, uint64_t timestamp)
{
    Object* copy = InstantiateAt(&original, payload.position, payload.rotation);
    if (!copy)
        return nullptr;
    // Kept for the lookup at the end, as copy may dangle once scripts have run.
    const int copyID = copy->GetInstanceID();
    Orvun::GameObject* copyObject = dynamic_cast<Orvun::GameObject*>(copy);
    if (Orvun::Component* component = dynamic_cast<Orvun::Component*>(copy))
        copyObject = component->GetGameObject();
    Transform* root = copyObject ? copyObject->GetTransform() : nullptr;
    // Without a transform there is nothing to walk, so the copy is returned with no IDs assigned
    // and no callback sent.
    if (!root)
        return copy;
    int count = int(payload.viewIDs.size());
    AssignViewIDsRecursively(*root, payload.viewIDs, count, kAssignViewIDs);
    // A mismatch is only logged and the copy stays: 3 IDs for 2 views leave 1, while 2 IDs for 3
    // views end at -1.
    if (count != 0)
        NetworkError("Network.Instantiate received non-matching number of view id's as contained in prefab");
    // Comes after the IDs are assigned, so scripts find their views already identified.
    SendOnNetworkInstantiate(*root, timestamp, sender);
    // A script may have destroyed the copy.
    return Object::IDToPointer(copyID);
}

// Checks run before anything is created: sender and group, payload, ID ownership on the server,
// then the prefab. Only a call that passes them is instantiated and relayed.
void NetworkManager::ReceiveInstantiate(const NetKit::RPCParameters& call)
{
    // Rounds the bit count up to whole bytes: 13 bits give (13 + 7) / 8 = 2.
    NetKit::BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
    uint32_t group = 0;
    const PlayerRecord* record = FindPlayerByAddress(call.sender);
    if (!stream.Read(group) || !record || group >= 32)
    {
        NetworkError("Refused a Network.Instantiate that names no group of 0 to 31 or comes from no known player");
        return;
    }
    // One bit per group, so group 5 tests mask 32; the limit of 31 above keeps the shift within
    // the 32-bit mask.
    if ((record->receivingGroups & (1u << group)) == 0)
    {
        NetworkInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // Back to the start, because ReadInstantiatePayload reads the group again as its first field.
    stream.ResetReadPointer();
    InstantiatePayload payload;
    if (!ReadInstantiatePayload(stream, payload))
    {
        NetworkError("Network.Instantiate received non-matching number of view id's as contained in prefab");
        return;
    }
    // A client skips this test, since calls passed on by its server can carry IDs that belong to
    // other players.
    if (m_PeerType == kServer)
    {
        // A client makes objects only with IDs of its own batches, or it could take over others'.
        for (const NetworkViewID& id : payload.viewIDs)
        {
            if (GetOwnerOfViewID(id) != record->playerIndex)
                return Refuse(("a Network.Instantiate with view ID " + id.ToString() + ", which the sender does not own,")
                                  .c_str());
        }
    }
    // What this peer cannot make is not passed on, nor kept for later players.
    Object* original = FindInstantiateOriginal(payload);
    if (!original)
        return;
    InstantiateFromPayload(payload, *original, call.sender, call.remoteTimestamp);
    // Parsing moved the read position, and the relay has to carry the payload from its first
    // field. The original timestamp and sender go with it.
    stream.ResetReadPointer();
    RelayRPC(kNetworkInstantiateCall, kRPCAll | kRPCBuffered, payload.viewIDs.empty() ? NetworkViewID() : payload.viewIDs[0],
             int(group), call.remoteTimestamp, call.sender, stream);
}
