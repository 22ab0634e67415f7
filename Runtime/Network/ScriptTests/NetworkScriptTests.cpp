// Remote calls between the scripts of a server's views and a raw kit peer that joined as a client:
// the server in the manager's slot, scripts from NetworkTestScripts.dll in a runtime of this
// binary's own.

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
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"

namespace
{
class Environment : public testing::Environment
{
public:
    void SetUp() override
    {
        ConnectNetwork();
        LogCapture capture;
        const std::string folder = ScriptingHost::MakeTemporaryDataFolder(
            {"OrvunEngine.dll", "OrvunEngine.dll.mdb", "NetworkTestScripts.dll", "NetworkTestScripts.dll.mdb"});
        ASSERT_TRUE(ScriptingHost::Start(folder, {"OrvunEngine.dll", "", "NetworkTestScripts.dll"}))
            << capture.AllText();
    }
    void TearDown() override { ScriptingHost::Stop(); }
};

const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new Environment);

MonoClass* TestClass(const char* name)
{
    return ScriptingHost::Manager().GetClassFromAssembly(name, "NetworkTests", "NetworkTestScripts.dll");
}

MonoClassField* HeardField(const char* name)
{
    return mono_class_get_field_from_name(TestClass("Heard"), name);
}

MonoVTable* HeardTable()
{
    return mono_class_vtable(mono_domain_get(), TestClass("Heard"));
}

std::string HeardLog()
{
    MonoString* log = nullptr;
    mono_field_static_get_value(HeardTable(), HeardField("log"), &log);
    return ConvertManagedString(log);
}

NetworkMessageInfo HeardInfo()
{
    NetworkMessageInfo info;
    mono_field_static_get_value(HeardTable(), HeardField("info"), &info);
    return info;
}

MonoObject* Box(MonoClass* klass, void* value)
{
    return mono_value_box(mono_domain_get(), klass, value);
}

class NetworkScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MonoString* empty = NewManagedStringOrEmpty("");
        mono_field_static_set_value(HeardTable(), HeardField("log"), empty);
        m_Server = static_cast<NetworkManager*>(CreateGameManagerFromCode(ClassID::NetworkManager));
        SetGameManager(kNetworkManagerSlot, m_Server);
        ASSERT_EQ(0, m_Server->InitializeServer(4, 0, false));
        m_Raw.RegisterAsRemoteProcedureCall("Hear", [this](const NetKit::RPCParameters& call) { Keep(call); });
        m_Raw.RegisterAsRemoteProcedureCall("Text", [this](const NetKit::RPCParameters& call) { Keep(call); });
        m_Raw.RegisterAsRemoteProcedureCall("Counted", [this](const NetKit::RPCParameters& call) { Keep(call); });
        NetKit::SocketDescriptor socket;
        m_Raw.Startup(2, 1, socket);
        ASSERT_TRUE(JoinRaw());
    }

    void TearDown() override
    {
        for (Orvun::GameObject* gameObject : m_Objects)
            Orvun::DestroyObjectWithChecks(gameObject);
        m_Raw.Shutdown(0);
        SetGameManager(kNetworkManagerSlot, nullptr);
        Orvun::DestroyObjectWithChecks(m_Server);
    }

    void Keep(const NetKit::RPCParameters& call)
    {
        m_Calls.emplace_back(call.input, call.input + (call.numberOfBitsOfData + 7) / 8);
    }

    bool Pump(const std::function<bool()>& done, int timeoutMs = 3000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_Server->NetworkUpdate();
            while (NetKit::Packet* packet = m_Raw.Receive())
            {
                m_Packets.push_back(packet->data[0]);
                m_Raw.DeallocatePacket(packet);
            }
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    bool JoinRaw()
    {
        const uint16_t port = m_Server->GetPeer().GetInternalID().port;
        m_Raw.Connect("127.0.0.1", port, nullptr, 0);
        if (!Pump([&] { return !m_Packets.empty() && m_Packets.back() == NetKit::ID_CONNECTION_REQUEST_ACCEPTED; }))
            return false;
        m_ServerAddress = NetKit::SystemAddress();
        m_ServerAddress.FromString(("127.0.0.1:" + std::to_string(port)).c_str());
        NetKit::BitStream init;
        init.Write(uint8_t(131));
        init.Write(int32_t(1));
        m_Raw.Send(&init, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, m_ServerAddress, false);
        return Pump([&] { return m_Server->GetConnectionCount() == 1; });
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
        view.SetViewID(m_Server->AllocateViewID());
        return view;
    }

    // The view ID and mode, then what the writer adds, as the raw client's call.
    void Call(const char* name, const NetworkView& view, int mode, const std::function<void(NetKit::BitStream&)>& write)
    {
        NetKit::BitStream stream;
        view.GetViewID().Write(stream);
        for (int bit = 2; bit >= 0; --bit)
            stream.WriteBit(((mode >> bit) & 1) != 0);
        write(stream);
        const NetKit::Time stamp = NetKit::GetTime();
        m_Raw.RPC(name, &stream, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, m_ServerAddress, false, &stamp);
    }

    static void WriteHear(NetKit::BitStream& stream, int number, const char* text, Vector3f position,
                          const std::vector<int>& values)
    {
        NetworkValuePacker packer(stream, false);
        packer.Serialize(number);
        NetKit::StringCompressor::Instance().EncodeString(text, kMaxRPCStringBytes, stream, 0);
        packer.Serialize(position, -1.0f);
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
        for (int i = 0; i < 3; ++i)
            mono_array_set(values, int, i, 4 + i);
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

    NetworkManager* m_Server = nullptr;
    NetKit::Peer m_Raw;
    NetKit::SystemAddress m_ServerAddress;
    std::vector<int> m_Packets;
    std::vector<std::vector<uint8_t>> m_Calls;
    std::vector<Orvun::GameObject*> m_Objects;
};

TEST_F(NetworkScriptTest, AnArrivingCallRunsOnEveryDeclaringScriptInOrderWithItsInfo)
{
    NetworkView& view = MakeView({"Receiver", "SecondReceiver"});
    Call("Hear", view, NetworkManager::kRPCServer,
         [](NetKit::BitStream& stream) { WriteHear(stream, 7, "hello", Vector3f(1, 2, 3), {4, 5, 6}); });
    ASSERT_TRUE(Pump([] { return HeardLog().size() > 0; }));
    EXPECT_EQ("A:7,5,1/2/3,4 5 6;B:7;", HeardLog());
    const NetworkMessageInfo info = HeardInfo();
    EXPECT_EQ(1, info.sender);
    EXPECT_EQ(view.GetViewID(), info.viewID);
    EXPECT_NEAR(double(NetKit::GetTime()) / 1000.0, info.timestamp, 5.0);
}

TEST_F(NetworkScriptTest, ModesTwoAndSixRunOnTheSenderFirstWithNoSender)
{
    NetworkView& view = MakeView({"Receiver"});
    const struct
    {
        int mode;
        const char* local;
    } cases[] = {{1, ""}, {2, "A:1,2,1/2/3,4 5 6;"}, {6, "A:1,2,1/2/3,4 5 6;"}, {5, ""}};
    size_t sent = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        mono_field_static_set_value(HeardTable(), HeardField("log"), NewManagedStringOrEmpty(""));
        view.SendRPC("Hear", c.mode, HearArguments(1, "hi"));
        EXPECT_EQ(c.local, HeardLog());
        if (*c.local)
        {
            EXPECT_EQ(-1, HeardInfo().sender);
        }
        ASSERT_TRUE(Pump([&] { return m_Calls.size() > sent; }));
        ++sent;
    }
    // The raw peer heard the arguments packed once: view ID, mode, then the int.
    NetKit::BitStream call(m_Calls[0].data(), m_Calls[0].size());
    NetworkViewID id;
    ASSERT_TRUE(id.Read(call));
    EXPECT_EQ(view.GetViewID(), id);
    call.IgnoreBits(3);
    int32_t number = 0;
    ASSERT_TRUE(call.Read(number));
    EXPECT_EQ(1, number);
    EXPECT_EQ(2u, m_Server->GetRPCBuffer().size());
}

TEST_F(NetworkScriptTest, ArgumentsThatDoNotFitTheDeclarationAreRefusedBeforeSending)
{
    NetworkView& view = MakeView({"Receiver"});
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    int number = 3;
    float real = 3.0f;
    float colour[4] = {1, 0, 0, 1};
    NetworkMessageInfo info;
    const struct
    {
        const char* name;
        const char* method;
        std::vector<MonoObject*> arguments;
        const char* error;
    } cases[] = {
        {"a float for an int", "Number", {Box(mono_get_single_class(), &real)},
         "Sending RPC failed because 'Number' parameter 0 didn't match the RPC declaration. Expected 'Int32' but got "
         "'Single'"},
        {"a colour", "Colour", {Box(common.color, colour)},
         "Sending RPC failed because 'Colour' parameter 0 (Color) is not supported."},
        {"a supplied info", "Counted", {Box(mono_get_int32_class(), &number), Box(common.networkMessageInfo, &info)},
         "Sending RPC failed because 'Counted' parameter 1 (NetworkMessageInfo) is not supported."},
        {"too few", "Number", {},
         "Sending RPC 'Number' failed because the number of supplied parameters doesn't match the RPC declaration. "
         "Expected 1 but got 0 parameters."},
        {"too many", "Number", {Box(mono_get_int32_class(), &number), Box(mono_get_int32_class(), &number),
                                Box(mono_get_int32_class(), &number)},
         "Sending RPC 'Number' failed because the number of supplied parameters doesn't match the rpc declaration. "
         "Expected 1 but got 3 parameters."},
        {"a null", "Number", {nullptr}, "Sending RPC failed because 'Number' parameter 0 was null"},
        {"no such method", "Nothing", {},
         "RPC call failed because the function 'Nothing' does not exist in the any script attached to'Speaker'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        view.SendRPC(c.method, NetworkManager::kRPCAll, Arguments(c.arguments));
        EXPECT_EQ(1, log.Count(c.error)) << log.AllText();
        EXPECT_EQ("", HeardLog());
    }
    // A supplied info value is refused, but the info may be left to the engine.
    view.SendRPC("Counted", NetworkManager::kRPCAll, Arguments({Box(mono_get_int32_class(), &number)}));
    EXPECT_EQ("K:3;", HeardLog());
    Pump([] { return false; }, 100);
    EXPECT_EQ(1u, m_Calls.size());
}

TEST_F(NetworkScriptTest, AScriptWithoutTheAttributeStopsTheScriptsAfterIt)
{
    NetworkView& view = MakeView({"Receiver", "Unmarked", "SecondReceiver"});
    LogCapture log;
    Call("Hear", view, NetworkManager::kRPCServer,
         [](NetKit::BitStream& stream) { WriteHear(stream, 2, "x", Vector3f(0, 0, 0), {}); });
    ASSERT_TRUE(Pump([&] { return log.Contains("does not have the RPC attribute"); }));
    EXPECT_EQ("A:2,1,0/0/0,;", HeardLog());
    EXPECT_EQ(1, log.Count("RPC call failed because the function 'Hear' in 'Unmarked' does not have the RPC attribute. "
                           "You need to add the RPC attribute in front of the function declaration"));
    // On sending, the call is dropped before anything goes out.
    view.SendRPC("Hear", NetworkManager::kRPCAll, HearArguments(1, "hi"));
    EXPECT_EQ("A:2,1,0/0/0,;", HeardLog());
}

TEST_F(NetworkScriptTest, AnExceptionEndsTheDispatchForTheLaterScripts)
{
    NetworkView& view = MakeView({"Thrower", "SecondReceiver"});
    LogCapture log;
    Call("Hear", view, NetworkManager::kRPCServer,
         [](NetKit::BitStream& stream) { WriteHear(stream, 2, "x", Vector3f(0, 0, 0), {1}); });
    ASSERT_TRUE(Pump([&] { return log.Contains("no hearing"); }));
    EXPECT_EQ("throw;", HeardLog());
}

TEST_F(NetworkScriptTest, ArrivingArgumentsThatDoNotFitAreRefusedBeforeAnyArrayIsMade)
{
    NetworkView& view = MakeView({"Receiver"});
    const char* mismatch = "Failed to invoke arriving RPC method because the parameters didn't match the function "
                           "declaration. 'Hear' of 'Receiver'.";
    const struct
    {
        const char* name;
        std::function<void(NetKit::BitStream&)> write;
    } cases[] = {
        {"an early end", [](NetKit::BitStream& stream) { stream.Write(int32_t(5)); }},
        {"a count beyond the bits left",
         [](NetKit::BitStream& stream) {
             NetworkValuePacker packer(stream, false);
             int number = 1;
             packer.Serialize(number);
             NetKit::StringCompressor::Instance().EncodeString("a", kMaxRPCStringBytes, stream, 0);
             Vector3f position;
             packer.Serialize(position, -1.0f);
             int count = 1000000000;
             packer.Serialize(count);
             stream.Write(int32_t(9));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Call("Hear", view, NetworkManager::kRPCServer, c.write);
        ASSERT_TRUE(Pump([&] { return log.Count(mismatch) == 1 || !HeardLog().empty(); }));
        EXPECT_EQ("", HeardLog());
    }
    LogCapture log;
    Call("Hear", view, NetworkManager::kRPCServer, [](NetKit::BitStream& stream) {
        NetworkValuePacker packer(stream, false);
        int number = 1;
        packer.Serialize(number);
        NetKit::StringCompressor::Instance().EncodeString("a", kMaxRPCStringBytes, stream, 0);
        Vector3f position;
        packer.Serialize(position, -1.0f);
        int count = -1;
        packer.Serialize(count);
    });
    ASSERT_TRUE(Pump([&] { return log.Count(mismatch) == 1; }));
    EXPECT_EQ("", HeardLog());
}

TEST_F(NetworkScriptTest, ALongStringIsCutAtTheLastWholeCharacter)
{
    NetworkView& view = MakeView({"Receiver"});
    // 5000 bytes of two-byte characters: the 4095-byte limit falls inside one.
    std::string text;
    for (int i = 0; i < 2500; ++i)
        text += "\xC3\xA9";
    LogCapture log;
    view.SendRPC("Text", NetworkManager::kRPCAll,
                 Arguments({reinterpret_cast<MonoObject*>(NewManagedStringOrEmpty(text.c_str()))}));
    EXPECT_EQ(1, log.Count("Strings sent via RPC calls may not be larger than 4096 UTF8 characters"));
    // 2047 whole characters, the last still the accented one.
    EXPECT_EQ("T:2047:233;", HeardLog());
    ASSERT_TRUE(Pump([&] { return !m_Calls.empty(); }));
}

TEST_F(NetworkScriptTest, AReturnedEnumeratorRunsAsACoroutine)
{
    ScriptFrameClock clock;
    DelayedCallManager* calls = CheckedObjectCast<DelayedCallManager>(
        CreateObjectFromClassId(DelayedCallManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    calls->SetClock(&clock);
    SetGameManager(kDelayedCallManagerSlot, calls);
    NetworkView& view = MakeView({"Receiver"});
    Call("Later", view, NetworkManager::kRPCServer, [](NetKit::BitStream&) {});
    ASSERT_TRUE(Pump([] { return !HeardLog().empty(); }));
    EXPECT_EQ("L1;", HeardLog());
    RunScriptFrame(*calls, clock, 0.02f, 0);
    EXPECT_EQ("L1;L2;", HeardLog());
    SetGameManager(kDelayedCallManagerSlot, nullptr);
    DestroyObjectLocked(calls);
}

TEST_F(NetworkScriptTest, AScriptObservingViewPacksItsStateOncePerPassWithItsInfo)
{
    NetworkView& view = MakeView({"StateWriter"});
    view.SetObserved(view.GetGameObject()->QueryComponent<MonoBehaviour>());
    m_Server->SetSendRate(1000.0f);
    MonoClassField* calls = mono_class_get_field_from_name(TestClass("StateWriter"), "calls");
    MonoVTable* table = mono_class_vtable(mono_domain_get(), TestClass("StateWriter"));
    int count = 0;
    mono_field_static_set_value(table, calls, &count);
    // The state writer is enabled only after the view, in mode 2 from then on.
    view.SetEnabled(false);
    view.SetStateSynchronization(NetworkView::kUnreliable);
    view.SetEnabled(true);
    for (int pass = 0; pass < 3; ++pass)
    {
        m_Server->NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    mono_field_static_get_value(table, calls, &count);
    // Each pass packs once for the update list or once for the initial list.
    EXPECT_GE(count, 2);
    EXPECT_LE(count, 3);
    EXPECT_EQ(view.GetViewID(), HeardInfo().viewID);
    EXPECT_EQ(-1, HeardInfo().sender);
    EXPECT_EQ(-1.0, HeardInfo().timestamp);
}
}  // namespace
