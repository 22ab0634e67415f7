// Network.Instantiate between the server in the manager's slot and a raw kit peer that joined as
// a client, with prefabs registered by asset GUID.

#include <gtest/gtest.h>

#include "Runtime/Network/ScriptTests/NetworkScriptFixture.h"

#include "Kits/Net/BitStream.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// Four different words, so that a word out of place shows when the GUID is read back: data[2] must
// be 3.
const GUID kPrefabGUID = {{1, 2, 3, 4}};

// Adds a three-view prefab to the joined server, and helpers that write a client's instantiate
// call by hand, so that tests can also send calls that do not fit the prefab.
class NetworkInstantiateTest : public NetworkScriptTest
{
protected:
    void SetUp() override
    {
        NetworkScriptTest::SetUp();
        m_Raw.RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate",
                                            [this](const NetKit::RPCParameters& call) { Keep(call); });
        // Root, child and grandchild, each with a view.
        Orvun::GameObject* previous = nullptr;
        // Each object becomes the child of the one before, which makes a single chain. Only the
        // root is kept in m_Prefab.
        for (const char* name : {"Root", "Child", "Grandchild"})
        {
            Orvun::GameObject* gameObject = Orvun::CreateGameObject(name, "Transform", "NetworkView", nullptr);
            if (previous)
                gameObject->GetTransform()->SetParent(previous->GetTransform());
            else
                m_Prefab = gameObject;
            previous = gameObject;
        }
        // The children go with their root.
        m_Objects.push_back(m_Prefab);
        // This script sits on the root and records its network callback in the log and info that
        // the tests read back.
        EXPECT_NE(nullptr, AddScriptComponent(*m_Prefab, TestClass("Spawned")));
        NetworkPrefabMap map;
        map.push_back(NetworkPrefabEntry{kPrefabGUID, PPtr<Orvun::GameObject>(m_Prefab)});
        // The base has already started the server and joined m_Raw, so this rereads the prefab
        // table into a running server.
        LoadServer(map);
    }

    // The view IDs of a copy's hierarchy, in order.
    static std::vector<NetworkViewID> IDsOf(Orvun::GameObject& root)
    {
        // Follows the first child alone, which is enough for a chain but would miss siblings.
        // Every object on the way must have a view, because the query result is used unchecked.
        std::vector<NetworkViewID> ids;
        for (Transform* transform = root.GetTransform(); transform;
             transform = transform->GetChildrenCount() ? transform->GetChild(0) : nullptr)
            ids.push_back(transform->GetGameObject()->QueryComponent<NetworkView>()->GetViewID());
        return ids;
    }

    // Writes the call in wire order: group, four GUID words, component index, position, rotation,
    // ID count, IDs. The count is separate from the list so that a test can claim more IDs than it
    // writes. Index 255 asks for the game object itself instead of one of its components.
    static NetKit::BitStream Payload(const GUID& guid, uint8_t component, const std::vector<NetworkViewID>& ids,
                                     uint32_t count)
    {
        NetKit::BitStream stream;
        stream.Write(uint32_t(0));
        for (uint32_t word : guid.data)
            stream.Write(word);
        stream.Write(component);
        NetworkValuePacker packer(stream, false);
        Vector3f position(5.0f, 0.0f, 0.0f);
        Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
        packer.Serialize(position, -1.0f);
        packer.Serialize(rotation, -1.0f);
        stream.Write(count);
        for (const NetworkViewID& id : ids)
            id.Write(stream);
        return stream;
    }

    void SendInstantiate(const NetKit::BitStream& payload)
    {
        const NetKit::Time stamp = NetKit::GetTime();
        m_Raw.RPC("__RPCNetworkInstantiate", &payload, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0,
                  m_ServerAddress, false, &stamp);
    }

    // The last game object named so, made by a copy.
    static Orvun::GameObject* FindCopy(const char* name)
    {
        // Returns null when nothing matches. The prefab is named "Root", so a search for
        // "Root(Clone)" does not find the prefab itself.
        std::vector<Object*> objects;
        Object::FindObjectsOfType(ClassID::GameObject, &objects, true);
        Orvun::GameObject* found = nullptr;
        for (Object* object : objects)
        {
            if (std::string(object->GetName()) == name)
                found = static_cast<Orvun::GameObject*>(object);
        }
        return found;
    }

    // The root of the chain. It is also in m_Objects, which is how TearDown destroys it.
    Orvun::GameObject* m_Prefab = nullptr;
};

TEST_F(NetworkInstantiateTest, AThreeViewPrefabGetsEqualIDsInHierarchyOrderOnBothSides)
{
    Object* copy = m_Server->Instantiate(*m_Prefab, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), 0);
    ASSERT_NE(nullptr, copy);
    Orvun::GameObject& root = *static_cast<Orvun::GameObject*>(copy);
    // Listed right away, so that TearDown destroys the copy even if a later assertion ends the
    // test early.
    m_Objects.push_back(&root);
    EXPECT_STREQ("Root(Clone)", root.GetName());
    const std::vector<NetworkViewID> ids = IDsOf(root);
    ASSERT_EQ(3u, ids.size());
    // No view took an ID from this server before, so its allocation starts at 1 and runs root,
    // child, grandchild.
    EXPECT_EQ(NetworkViewID(0, 1, 0), ids[0]);
    EXPECT_EQ(NetworkViewID(0, 2, 0), ids[1]);
    EXPECT_EQ(NetworkViewID(0, 3, 0), ids[2]);
    EXPECT_EQ(Vector3f(1, 2, 3), root.GetTransform()->GetPosition());
    // The script was called inside Instantiate, before any pumping. The sender is -1 for an object
    // the server makes itself.
    EXPECT_EQ("spawned:Root(Clone);", HeardLog());
    EXPECT_EQ(-1, HeardInfo().sender);
    ASSERT_EQ(1u, m_Server->GetRPCBuffer().size());
    // The buffered call is filed under the root's ID, the first of the three.
    EXPECT_EQ(ids[0], m_Server->GetRPCBuffer()[0].viewID);

    // The client hears the same IDs, in the same order, behind the prefab's GUID.
    ASSERT_TRUE(Pump([&] { return !m_Calls.empty(); }));
    NetKit::BitStream call(m_Calls[0].data(), m_Calls[0].size());
    // Starts at a value other than the expected 0, so a 0 must have come from the call.
    uint32_t group = 9;
    GUID guid{};
    uint8_t component = 0;
    ASSERT_TRUE(call.Read(group) && call.Read(guid.data[0]) && call.Read(guid.data[1]) && call.Read(guid.data[2]) &&
                call.Read(guid.data[3]) && call.Read(component));
    EXPECT_EQ(0u, group);
    EXPECT_EQ(3u, guid.data[2]);
    EXPECT_EQ(255, component);
    // Skips three position and four rotation floats, 224 bits in all, to reach the count.
    call.IgnoreBits(7 * 32);
    uint32_t count = 0;
    ASSERT_TRUE(call.Read(count));
    ASSERT_EQ(3u, count);
    for (const NetworkViewID& expected : ids)
    {
        NetworkViewID id;
        ASSERT_TRUE(id.Read(call));
        EXPECT_EQ(expected, id);
    }
}

TEST_F(NetworkInstantiateTest, APrefabWithoutViewsSendsNoIDsAndIsBufferedUnderTheZeroID)
{
    Orvun::GameObject* plain = Orvun::CreateGameObject("Plain", "Transform", nullptr);
    m_Objects.push_back(plain);
    // Starts from the server's current table, because loading replaces it and the first prefab
    // should stay registered.
    NetworkPrefabMap map = m_Server->GetAssetToPrefab();
    map.push_back(NetworkPrefabEntry{GUID{{5, 6, 7, 8}}, PPtr<Orvun::GameObject>(plain)});
    LoadServer(map);
    Object* copy = m_Server->Instantiate(*plain, Vector3f(), Quaternionf(0, 0, 0, 1), 0);
    ASSERT_NE(nullptr, copy);
    m_Objects.push_back(static_cast<Orvun::GameObject*>(copy));
    ASSERT_EQ(1u, m_Server->GetRPCBuffer().size());
    EXPECT_TRUE(m_Server->GetRPCBuffer()[0].viewID.IsUnassigned());
    ASSERT_TRUE(Pump([&] { return !m_Calls.empty(); }));
    NetKit::BitStream call(m_Calls[0].data(), m_Calls[0].size());
    // Skips group and GUID (160 bits), the component index (8) and the seven floats (224), 392
    // bits together, so the next word is the count.
    call.IgnoreBits(5 * 32 + 8 + 7 * 32);
    uint32_t count = 9;
    ASSERT_TRUE(call.Read(count));
    EXPECT_EQ(0u, count);
}

TEST_F(NetworkInstantiateTest, PassingAComponentReturnsTheCopysComponent)
{
    NetworkView* view = m_Prefab->QueryComponent<NetworkView>();
    Object* copy = m_Server->Instantiate(*view, Vector3f(), Quaternionf(0, 0, 0, 1), 0);
    // The checked cast proves the type of the result before the plain cast below relies on it.
    ASSERT_NE(nullptr, dynamic_cast<NetworkView*>(copy));
    NetworkView* copied = static_cast<NetworkView*>(copy);
    m_Objects.push_back(copied->GetGameObject());
    // The result has to be the view on the new object, not the one passed in.
    EXPECT_NE(view, copied);
    EXPECT_STREQ("Root(Clone)", copied->GetGameObject()->GetName());
}

TEST_F(NetworkInstantiateTest, AClientsInstantiateIsMadeRelayedAndBufferedOnlyWithItsOwnIDs)
{
    // These IDs belong to player 1's batch. They are written by hand because the raw peer has no
    // manager to allocate them.
    const std::vector<NetworkViewID> own = {NetworkViewID(0, 50, 0), NetworkViewID(0, 51, 0), NetworkViewID(0, 52, 0)};
    SendInstantiate(Payload(kPrefabGUID, 255, own, 3));
    // The buffer growing to one entry is the sign that the server has handled the call, after
    // which the copy can be looked up.
    ASSERT_TRUE(Pump([&] { return m_Server->GetRPCBuffer().size() == 1; }));
    Orvun::GameObject* copy = FindCopy("Root(Clone)");
    ASSERT_NE(nullptr, copy);
    m_Objects.push_back(copy);
    EXPECT_EQ(own, IDsOf(*copy));
    EXPECT_EQ(1, HeardInfo().sender);

    // IDs of the server's own batch are not the client's to give.
    LogCapture log;
    SendInstantiate(Payload(kPrefabGUID, 255, {NetworkViewID(0, 1, 0), NetworkViewID(0, 2, 0), NetworkViewID(0, 3, 0)}, 3));
    ASSERT_TRUE(Pump([&] { return log.Contains("which the sender does not own"); }));
    // The refused call leaves no trace: the buffer still holds one entry and the last copy found
    // is still the first one.
    EXPECT_EQ(1u, m_Server->GetRPCBuffer().size());
    EXPECT_EQ(copy, FindCopy("Root(Clone)"));
}

TEST_F(NetworkInstantiateTest, PayloadsThatDoNotFitThePrefabAreReported)
{
    // A second client hears what the server passes on.
    int relayed = 0;
    m_Second.RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", [&](const NetKit::RPCParameters&) { ++relayed; });
    ASSERT_TRUE(JoinRaw(m_Second));
    const char* mismatch = "Network.Instantiate received non-matching number of view id's as contained in prefab";
    const GUID unknown = {{9, 9, 9, 9}};
    // Each case pairs a payload with the error it must log and whether the server makes the copy
    // all the same. Too few IDs are reported but still give a copy; a count the stream cannot
    // hold, an unknown asset or a bad component index gives none.
    const struct
    {
        const char* name;
        NetKit::BitStream payload;
        const char* error;
        bool made;
    } cases[] = {
        {"one view fewer", Payload(kPrefabGUID, 255, {NetworkViewID(0, 50, 0), NetworkViewID(0, 51, 0)}, 2), mismatch,
         true},
        {"a count beyond the bits", Payload(kPrefabGUID, 255, {NetworkViewID(0, 53, 0)}, 100000000), mismatch, false},
        {"an unknown asset", Payload(unknown, 255, {}, 0),
         "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project",
         false},
        {"a component past the last", Payload(kPrefabGUID, 7, {}, 0),
         "Network.Instantiate component index is out of bounds.", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The buffer and the relay counter carry over from case to case, so each case compares
        // against its own starting values.
        const size_t buffered = m_Server->GetRPCBuffer().size();
        const int heard = relayed;
        SendInstantiate(c.payload);
        ASSERT_TRUE(Pump([&] { return log.Contains(c.error); }));
        Orvun::GameObject* copy = FindCopy("Root(Clone)");
        EXPECT_EQ(c.made, copy != nullptr);
        EXPECT_EQ(1, log.Count(c.error));
        // Only what the server made goes on to the others and into the buffer.
        EXPECT_EQ(buffered + (c.made ? 1 : 0), m_Server->GetRPCBuffer().size());
        // A relayed call can be waited for. That nothing was relayed can only be shown by pumping
        // for a while and finding the counter unchanged.
        if (c.made)
        {
            ASSERT_TRUE(Pump([&] { return relayed == heard + 1; }));
        }
        else
        {
            Pump([] { return false; }, 100);
            EXPECT_EQ(heard, relayed);
        }
        if (copy)
        {
            // The views that got IDs keep them.
            EXPECT_EQ(NetworkViewID(0, 50, 0), IDsOf(*copy)[0]);
            EXPECT_EQ(NetworkViewID(0, 51, 0), IDsOf(*copy)[1]);
            EXPECT_TRUE(IDsOf(*copy)[2].IsUnassigned());
            // Destroyed here so that the next case's search does not find this copy and take it
            // for its own. It is not in m_Objects, so TearDown does not destroy it a second time.
            Orvun::DestroyObjectWithChecks(copy);
        }
    }
}

TEST_F(NetworkInstantiateTest, NothingIsMadeOrSentWithoutAConnectionOrARegisteredPrefab)
{
    Orvun::GameObject* other = Orvun::CreateGameObject("Other", "Transform", nullptr);
    m_Objects.push_back(other);
    LogCapture log;
    // Still connected at this point, so the missing table entry is what stops the call.
    EXPECT_EQ(nullptr, m_Server->Instantiate(*other, Vector3f(), Quaternionf(0, 0, 0, 1), 0));
    EXPECT_EQ(1, log.Count("The object Other must be a prefab in the project view."));
    m_Server->Disconnect(0, true);
    // Here the prefab is registered and the connection is gone, so the other check is the one that
    // fails.
    EXPECT_EQ(nullptr, m_Server->Instantiate(*m_Prefab, Vector3f(), Quaternionf(0, 0, 0, 1), 0));
    EXPECT_EQ(1, log.Count("Failed Network.Instantiate because we are not connected."));
    EXPECT_EQ(nullptr, FindCopy("Root(Clone)"));
}
}  // namespace
