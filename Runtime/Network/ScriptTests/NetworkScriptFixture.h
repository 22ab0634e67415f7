/*
 * Gives each test a server on the local machine, a joined raw client and a view of what the
 * managed test scripts recorded. SetUp makes and starts the server, then joins m_Raw. The server's
 * update and the peers' receive loops run in Pump, so a test has to pump before it can expect a
 * call to have arrived. Handlers store payloads in m_Calls, and objects listed in m_Objects are
 * destroyed by TearDown before the peers and the server go.
 */
#pragma once
// A server in the manager's slot holding views with scripts from NetworkTestScripts.dll (in a
// script runtime of this binary's own), and a raw kit peer that joined it as a client.

#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Kits/Net/StringCompressor.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkRPCDispatch.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Testing/StoredNetworkManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"

inline MonoClass* TestClass(const char* name)
{
    return ScriptingHost::Manager().GetClassFromAssembly(name, "NetworkTests", "NetworkTestScripts.dll");
}

inline MonoClassField* HeardField(const char* name)
{
    return mono_class_get_field_from_name(TestClass("Heard"), name);
}

inline MonoVTable* HeardTable()
{
    // Mono keeps static fields per domain, so they are reached through the class's table in the
    // current domain.
    return mono_class_vtable(mono_domain_get(), TestClass("Heard"));
}

inline std::string HeardLog()
{
    MonoString* log = nullptr;
    mono_field_static_get_value(HeardTable(), HeardField("log"), &log);
    return ConvertManagedString(log);
}

inline NetworkMessageInfo HeardInfo()
{
    // Mono copies the managed struct's bytes straight into the native one, so the two layouts must
    // match field for field.
    NetworkMessageInfo info;
    mono_field_static_get_value(HeardTable(), HeardField("info"), &info);
    return info;
}

inline MonoObject* Box(MonoClass* klass, void* value)
{
    // Boxing copies the value, so callers may pass the address of a local.
    return mono_value_box(mono_domain_get(), klass, value);
}

// Clears the scripts' log and joins the raw peer before each test.
class NetworkScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // To set a reference field Mono takes the object itself, whereas reading one, as in
        // HeardLog, takes the address of a pointer.
        MonoString* empty = NewManagedStringOrEmpty("");
        mono_field_static_set_value(HeardTable(), HeardField("log"), empty);
        // The server must exist before it can be initialised. An empty table is enough here, and
        // tests that need prefabs load again.
        LoadServer(NetworkPrefabMap());
        ASSERT_EQ(0, m_Server->InitializeServer(4, 0, false));
        // The handlers are registered before the join, because joining pumps and calls could
        // already arrive then.
        m_Raw.RegisterAsRemoteProcedureCall("Hear", [this](const NetKit::RPCParameters& call) { Keep(call); });
        m_Raw.RegisterAsRemoteProcedureCall("Text", [this](const NetKit::RPCParameters& call) { Keep(call); });
        m_Raw.RegisterAsRemoteProcedureCall("Counted", [this](const NetKit::RPCParameters& call) { Keep(call); });
        ASSERT_TRUE(JoinRaw(m_Raw));
    }

    void TearDown() override
    {
        // The list must hold roots only, each once, since children go with their root. An object
        // that a test destroys itself must not be listed.
        for (Orvun::GameObject* gameObject : m_Objects)
            Orvun::DestroyObjectWithChecks(gameObject);
        for (NetKit::Peer* peer : m_Peers)
            peer->Shutdown(0);
        Orvun::DestroyObjectWithChecks(m_Server);
        // Refills the slots now that the server is destroyed, so that the next test does not start
        // with it in its slot.
        FillManagerSlots();
    }

    // The server as the player loads it: made by its class, read from its stored form with the
    // prefabs, woken, and put in its slot with every other live manager. A server already made
    // reads the new table over its old one.
    void LoadServer(const NetworkPrefabMap& prefabs)
    {
        if (!m_Server)
            m_Server = static_cast<NetworkManager*>(
                CreateObjectFromClassId(ClassID::NetworkManager, 0, kMemManager, kCreateObjectDefault));
        StoredNetworkManager stored;
        stored.m_AssetToPrefab = prefabs;
        ASSERT_TRUE(ReadObjectFromMemory(*m_Server, stored.Bytes(), 0));
        m_Server->CheckConsistency();
        m_Server->OnLoaded(kLoadModeDefault);
        FillManagerSlots();
    }

    // The script tests' host loads no global managers from a file: the missing ones stay missing.
    static void FillManagerSlots()
    {
        std::string missing;
        ValidateGameManagerTable(missing);
    }

    void Keep(const NetKit::RPCParameters& call)
    {
        // Copies the payload so that it outlasts the callback. Bits are rounded up to whole bytes:
        // 9 bits take (9 + 7) / 8 = 2.
        m_Calls.emplace_back(call.input, call.input + (call.numberOfBitsOfData + 7) / 8);
    }

    // Runs rounds of server update and peer receive until the condition holds, and returns false
    // on time-out. The condition is tested after each round, so it sees what that round delivered.
    bool Pump(const std::function<bool()>& done, int timeoutMs = 3000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_Server->NetworkUpdate();
            for (NetKit::Peer* peer : m_Peers)
            {
                // Empties the peer's queue in each round. A packet goes back to the peer it came
                // from, after its first byte has been noted for m_Raw.
                while (NetKit::Packet* packet = peer->Receive())
                {
                    if (peer == &m_Raw)
                        m_Packets.push_back(packet->data[0]);
                    peer->DeallocatePacket(packet);
                }
            }
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Starts the peer and makes it the server's next player.
    bool JoinRaw(NetKit::Peer& peer)
    {
        NetKit::SocketDescriptor socket;
        peer.Startup(2, 1, socket);
        // Listed before connecting, because Pump serves listed peers only and the connection could
        // not complete otherwise. It also lets TearDown shut the peer down if the join fails.
        m_Peers.push_back(&peer);
        // Taken beforehand so that the join shows as one more player: with m_Raw already in,
        // m_Second waits for a count of 2.
        const int players = m_Server->GetConnectionCount();
        // The port is asked of the running server, not assumed.
        const uint16_t port = m_Server->GetPeer().GetInternalID().port;
        m_ServerAddress = NetKit::SystemAddress();
        m_ServerAddress.FromString(("127.0.0.1:" + std::to_string(port)).c_str());
        peer.Connect("127.0.0.1", port, nullptr, 0);
        // A kit connection alone does not make a player. The server counts the peer after the
        // message sent below, which is why there are two waits.
        if (!Pump([&] { return peer.IsConnected(m_ServerAddress); }))
            return false;
        NetKit::BitStream init;
        init.Write(uint8_t(131));
        init.Write(int32_t(1));
        peer.Send(&init, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, m_ServerAddress, false);
        return Pump([&] { return m_Server->GetConnectionCount() == players + 1; });
    }

    // A game object with a network view (no state) and the scripts, in order.
    NetworkView& MakeView(const std::vector<const char*>& scripts)
    {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject("Speaker", "Transform", "NetworkView", nullptr);
        m_Objects.push_back(gameObject);
        for (const char* script : scripts)
            EXPECT_NE(nullptr, AddScriptComponent(*gameObject, TestClass(script))) << script;
        NetworkView& view = *gameObject->QueryComponent<NetworkView>();
        view.SetStateSynchronization(NetworkView::kSynchronizationOff);
        // The ID comes from the server's own allocation. A test that needs a client's view sets
        // another ID afterwards.
        view.SetViewID(m_Server->AllocateViewID());
        return view;
    }

    // The view ID and mode, then what the writer adds, as the raw client's call.
    void Call(const char* name, const NetworkView& view, int mode, const std::function<void(NetKit::BitStream&)>& write)
    {
        NetKit::BitStream stream;
        view.GetViewID().Write(stream);
        // The mode takes three bits, highest first: 5 is written as 1, 0, 1.
        for (int bit = 2; bit >= 0; --bit)
            stream.WriteBit(((mode >> bit) & 1) != 0);
        write(stream);
        const NetKit::Time stamp = NetKit::GetTime();
        m_Raw.RPC(name, &stream, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, m_ServerAddress, false, &stamp);
    }

    static void WriteHear(NetKit::BitStream& stream, int number, const char* text, Vector3f position,
                          const std::vector<int>& values)
    {
        // Writes the arguments in the order HearArguments lists them: number, text, position, then
        // the array.
        NetworkValuePacker packer(stream, false);
        packer.Serialize(number);
        NetKit::StringCompressor::Instance().EncodeString(text, kMaxRPCStringBytes, stream, 0);
        packer.Serialize(position, -1.0f);
        // The array goes as its length and then its raw bytes, so three ints are a 3 followed by
        // 12 bytes. The cast is needed because the packer takes a writable pointer for reading and
        // writing alike.
        int count = int(values.size());
        packer.Serialize(count);
        packer.Serialize(reinterpret_cast<char*>(const_cast<int*>(values.data())), count * 4);
    }

    // The managed arguments of Hear.
    static MonoArray* HearArguments(int number, const char* text)
    {
        const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
        MonoArray* arguments = mono_array_new(mono_domain_get(), mono_get_object_class(), 4);
        Vector3f position(1.0f, 2.0f, 3.0f);
        MonoArray* values = mono_array_new(mono_domain_get(), mono_get_int32_class(), 3);
        // Fills the array with 4, 5 and 6.
        for (int i = 0; i < 3; ++i)
            mono_array_set(values, int, i, 4 + i);
        // The array holds objects, so the int and the vector are boxed while the string and the
        // int array go in as they are. Storing through setref tells the garbage collector about
        // each reference.
        mono_array_setref(arguments, 0, Box(mono_get_int32_class(), &number));
        mono_array_setref(arguments, 1, reinterpret_cast<MonoObject*>(NewManagedStringOrEmpty(text)));
        mono_array_setref(arguments, 2, Box(common.vector3, &position));
        mono_array_setref(arguments, 3, reinterpret_cast<MonoObject*>(values));
        return arguments;
    }

    static MonoArray* Arguments(const std::vector<MonoObject*>& values)
    {
        MonoArray* arguments = mono_array_new(mono_domain_get(), mono_get_object_class(), values.size());
        for (size_t i = 0; i < values.size(); ++i)
            mono_array_setref(arguments, i, values[i]);
        return arguments;
    }

    // Made by the first LoadServer and reused by later ones in the same test.
    NetworkManager* m_Server = nullptr;
    NetKit::Peer m_Raw;
    // A second player, for the tests that need one.
    NetKit::Peer m_Second;
    // Set again by each join, always to the one server's address.
    NetKit::SystemAddress m_ServerAddress;
    // The first byte of each packet m_Raw received, in order of arrival.
    std::vector<int> m_Packets;
    // Peers in the order they joined. They are members of the fixture or the test, so the list
    // does not own them.
    std::vector<NetKit::Peer*> m_Peers;
    // One entry per kept call, holding its payload bytes without the call's name.
    std::vector<std::vector<uint8_t>> m_Calls;
    std::vector<Orvun::GameObject*> m_Objects;
};

