// Remote calls between the scripts of a server's views and a raw kit peer that joined as a client.

#include "Runtime/Network/ScriptTests/NetworkScriptFixture.h"

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Network/NetworkRPCDispatch.h"
#include "Runtime/Objects/DelayedCallManager.h"

namespace
{
// Sends script calls over a real connection between a server's view and raw peers, and judges them
// by the text the scripts append to one static log. Arriving calls are written bit by bit through
// Call and take effect only while Pump runs, so a test waits for a log entry or message before it
// checks. Calls sent with view.SendRPC run any local scripts before returning, and what the first
// peer receives collects in m_Calls. The log and m_Calls both grow during a test, so expectations
// cover everything since the last reset. The remaining tests cover coroutines, state packing and
// calls addressed to one player.
TEST_F(NetworkScriptTest, AnArrivingCallRunsOnEveryDeclaringScriptInOrderWithItsInfo)
{
    NetworkView& view = MakeView({"Receiver", "SecondReceiver"});
    Call("Hear", view, NetworkManager::kRPCServer,
         [](NetKit::BitStream& stream) { WriteHear(stream, 7, "hello", Vector3f(1, 2, 3), {4, 5, 6}); });
    ASSERT_TRUE(Pump([] { return HeardLog().size() > 0; }));
    // Receiver writes the A entry: the number, the string's length (5 for "hello"), the vector and
    // the array. SecondReceiver writes B with the number alone. A before B shows that scripts run
    // in the order they were added.
    EXPECT_EQ("A:7,5,1/2/3,4 5 6;B:7;", HeardLog());
    const NetworkMessageInfo info = HeardInfo();
    EXPECT_EQ(1, info.sender);
    EXPECT_EQ(view.GetViewID(), info.viewID);
    // GetTime counts milliseconds and the info holds seconds, hence the division; the 5 s
    // tolerance leaves room for a slow run.
    EXPECT_NEAR(double(NetKit::GetTime()) / 1000.0, info.timestamp, 5.0);
}

TEST_F(NetworkScriptTest, ACallForAViewNoOneHasIsDroppedWithOneMessage)
{
    NetworkView& view = MakeView({"Receiver"});
    // The view object still exists, but a disabled view is not found by its ID, so the arriving
    // call is treated as one for an unknown view.
    view.SetEnabled(false);
    LogCapture log;
    Call("Hear", view, NetworkManager::kRPCServer,
         [](NetKit::BitStream& stream) { WriteHear(stream, 7, "hello", Vector3f(1, 2, 3), {4, 5, 6}); });
    ASSERT_TRUE(Pump([&] { return log.Contains("doesn't exist"); }));
    // Comparing the whole message list, not just searching it, also proves that nothing else was
    // logged.
    EXPECT_EQ((std::vector<std::string>{"Could't invoke RPC function 'Hear' because the networkView '" +
                                        view.GetViewID().ToString() + "' doesn't exist"}),
              log.Messages());
    EXPECT_EQ("", HeardLog());
}

TEST_F(NetworkScriptTest, ModesTwoAndSixRunOnTheSenderFirstWithNoSender)
{
    NetworkView& view = MakeView({"Receiver"});
    // Each row pairs a mode with the log expected on the sender: 1 and 5 run nothing locally, 2
    // and 6 do. All four must reach the peer.
    const struct
    {
        int mode;
        const char* local;
    } cases[] = {{1, ""}, {2, "A:1,2,1/2/3,4 5 6;"}, {6, "A:1,2,1/2/3,4 5 6;"}, {5, ""}};
    size_t sent = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // The log is static and would otherwise carry the previous row's entry into this
        // comparison.
        mono_field_static_set_value(HeardTable(), HeardField("log"), NewManagedStringOrEmpty(""));
        view.SendRPC("Hear", c.mode, HearArguments(1, "hi"));
        // Checked before pumping, so the local run must have finished inside SendRPC and cannot
        // depend on network traffic.
        EXPECT_EQ(c.local, HeardLog());
        if (*c.local)
        {
            EXPECT_EQ(-1, HeardInfo().sender);
        }
        // m_Calls is not cleared between rows; waiting for it to exceed the count already taken
        // ties each arrival to its own send.
        ASSERT_TRUE(Pump([&] { return m_Calls.size() > sent; }));
        ++sent;
    }
    // The raw peer heard the arguments packed once: view ID, mode, then the int.
    NetKit::BitStream call(m_Calls[0].data(), m_Calls[0].size());
    NetworkViewID id;
    ASSERT_TRUE(id.Read(call));
    EXPECT_EQ(view.GetViewID(), id);
    // The mode occupies three bits, enough for 6. Skipping a different number would misalign the
    // integer that follows.
    call.IgnoreBits(3);
    int32_t number = 0;
    ASSERT_TRUE(call.Read(number));
    EXPECT_EQ(1, number);
    // Four calls were sent but two are kept, so buffering depends on the mode and not on sending
    // alone.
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
    // Number declares one parameter, so the empty list and the three integers fail on count, while
    // the single float fails on type even though 3.0 is a whole number.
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
         "RPC call failed because the function 'Nothing' does not exist in any script attached to'Speaker'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh capture for each row keeps an earlier row's message out of the count.
        LogCapture log;
        view.SendRPC(c.method, NetworkManager::kRPCAll, Arguments(c.arguments));
        EXPECT_EQ(1, log.Count(c.error)) << log.AllText();
        // This mode also runs on the sender, so an empty log shows that the refusal comes before
        // the local run as well as before sending.
        EXPECT_EQ("", HeardLog());
    }
    // A supplied info value is refused, but the info may be left to the engine.
    view.SendRPC("Counted", NetworkManager::kRPCAll, Arguments({Box(mono_get_int32_class(), &number)}));
    EXPECT_EQ("K:3;", HeardLog());
    // The condition never holds, so this waits out the full time and lets any wrongly sent call
    // arrive. The single call counted next is then the accepted Counted one.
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
    // Receiver had already run when the dispatch reached Unmarked; the missing B entry shows that
    // SecondReceiver was not reached.
    EXPECT_EQ("A:2,1,0/0/0,;", HeardLog());
    EXPECT_EQ(1, log.Count("RPC call failed because the function 'Hear' in 'Unmarked' does not have the RPC attribute. "
                           "You need to add the RPC attribute in front of the function declaration"));
    // On sending, the call is dropped before anything goes out.
    view.SendRPC("Hear", NetworkManager::kRPCAll, HearArguments(1, "hi"));
    // Unchanged, so sending differs from arrival: here not even Receiver, which stands before the
    // unmarked script, gets to run.
    EXPECT_EQ("A:2,1,0/0/0,;", HeardLog());
}

TEST_F(NetworkScriptTest, AnExceptionEndsTheDispatchForTheLaterScripts)
{
    NetworkView& view = MakeView({"Thrower", "SecondReceiver"});
    LogCapture log;
    Call("Hear", view, NetworkManager::kRPCServer,
         [](NetKit::BitStream& stream) { WriteHear(stream, 2, "x", Vector3f(0, 0, 0), {1}); });
    ASSERT_TRUE(Pump([&] { return log.Contains("no hearing"); }));
    // Thrower logs before it throws. A dispatch that carried on would have added "B:2;" from
    // SecondReceiver.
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
             // The fields follow the order Hear reads them: number, string, vector, then the
             // array's count and elements. Only the count is wrong, so the earlier fields decode
             // and the refusal must come from the array check.
             NetworkValuePacker packer(stream, false);
             int number = 1;
             packer.Serialize(number);
             NetKit::StringCompressor::Instance().EncodeString("a", kMaxRPCStringBytes, stream, 0);
             Vector3f position;
             packer.Serialize(position, -1.0f);
             // A billion four-byte integers would need about 4 GB, yet only one 32-bit element
             // follows. The count has to be compared with the bits left before memory is reserved.
             int count = 1000000000;
             packer.Serialize(count);
             stream.Write(int32_t(9));
         }},
    };
    LogCapture log;
    for (const auto& c : cases)
        Call("Hear", view, NetworkManager::kRPCServer, c.write);
    Call("Hear", view, NetworkManager::kRPCServer, [](NetKit::BitStream& stream) {
        NetworkValuePacker packer(stream, false);
        int number = 1;
        packer.Serialize(number);
        NetKit::StringCompressor::Instance().EncodeString("a", kMaxRPCStringBytes, stream, 0);
        Vector3f position;
        packer.Serialize(position, -1.0f);
        // A negative count needs its own case, since it would pass a check that only looks for
        // counts that are too large.
        int count = -1;
        packer.Serialize(count);
    });
    // A call that fits, in order behind them, shows that all have arrived.
    Call("Hear", view, NetworkManager::kRPCServer,
         [](NetKit::BitStream& stream) { WriteHear(stream, 2, "x", Vector3f(0, 0, 0), {}); });
    ASSERT_TRUE(Pump([&] { return !HeardLog().empty(); }));
    EXPECT_EQ("A:2,1,0/0/0,;", HeardLog());
    // The first refusal is written; the rest, from the same sender within 10 s, are counted.
    EXPECT_EQ(1, log.Count(mismatch));
}

TEST_F(NetworkScriptTest, ALongStringIsCutAtTheLastWholeCharacter)
{
    NetworkView& view = MakeView({"Receiver"});
    // 5000 bytes of two-byte characters: the 4095-byte limit falls inside one.
    std::string text;
    // Each pass adds two bytes, and 4095 is odd, so the cut must step back to 4094 bytes, which is
    // 2047 characters. The character's code is 233, which the log reports as the last one.
    for (int i = 0; i < 2500; ++i)
        text += "\xC3\xA9";
    LogCapture log;
    view.SendRPC("Text", NetworkManager::kRPCAll,
                 Arguments({reinterpret_cast<MonoObject*>(NewManagedStringOrEmpty(text.c_str()))}));
    EXPECT_EQ(1, log.Count("Strings sent via RPC calls may not be larger than 4096 UTF8 characters"));
    // 2047 whole characters, the last still the accented one.
    EXPECT_EQ("T:2047:233;", HeardLog());
    // The length message does not stop the call: the shortened string still goes out to the peer.
    ASSERT_TRUE(Pump([&] { return !m_Calls.empty(); }));
}

TEST_F(NetworkScriptTest, AReturnedEnumeratorRunsAsACoroutine)
{
    ScriptFrameClock clock;
    DelayedCallManager* calls = CheckedObjectCast<DelayedCallManager>(
        CreateObjectFromClassId(DelayedCallManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    // With a clock the test controls, the coroutine cannot resume by itself between the two log
    // checks.
    calls->SetClock(&clock);
    FillManagerSlots();
    NetworkView& view = MakeView({"Receiver"});
    Call("Later", view, NetworkManager::kRPCServer, [](NetKit::BitStream&) {});
    ASSERT_TRUE(Pump([] { return !HeardLog().empty(); }));
    // The body runs up to its first yield during the dispatch itself; the rest waits for a script
    // frame.
    EXPECT_EQ("L1;", HeardLog());
    RunScriptFrame(*calls, clock, 0.02f, 0);
    EXPECT_EQ("L1;L2;", HeardLog());
    DestroyObjectLocked(calls);
    FillManagerSlots();
}

TEST_F(NetworkScriptTest, AScriptObservingViewPacksItsStateOncePerPassWithItsInfo)
{
    NetworkView& view = MakeView({"StateWriter"});
    view.SetObserved(view.GetGameObject()->QueryComponent<MonoBehaviour>());
    // A rate of 1000 per second makes a send due every millisecond, so the 3 ms sleep after each
    // pass leaves the next one due again.
    m_Server->SetSendRate(1000.0f);
    MonoClassField* calls = mono_class_get_field_from_name(TestClass("StateWriter"), "calls");
    MonoVTable* table = mono_class_vtable(mono_domain_get(), TestClass("StateWriter"));
    int count = 0;
    // The counter is static and may hold packs from earlier use, so it starts from zero here.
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
    // Three passes allow at most three packs; serving both lists in the same pass would exceed
    // this.
    EXPECT_LE(count, 3);
    EXPECT_EQ(view.GetViewID(), HeardInfo().viewID);
    // The state is packed locally and has not arrived from anyone, so sender and timestamp both
    // hold -1.
    EXPECT_EQ(-1, HeardInfo().sender);
    EXPECT_EQ(-1.0, HeardInfo().timestamp);
}
TEST_F(NetworkScriptTest, ACallForOnePlayerReachesOnlyItAlsoWhenTheServerForwardsIt)
{
    std::vector<std::vector<uint8_t>> heard;
    m_Second.RegisterAsRemoteProcedureCall("Hear", [&](const NetKit::RPCParameters& call) {
        // The length is given in bits and rounded up to whole bytes: 33 bits copy 5 bytes, so the
        // last partial byte is kept.
        heard.emplace_back(call.input, call.input + (call.numberOfBitsOfData + 7) / 8);
    });
    // The fixture's raw peer is already player 1, so this one becomes player 2, the target used
    // below.
    ASSERT_TRUE(JoinRaw(m_Second));
    NetworkView& view = MakeView({"Receiver"});
    view.SendRPCToPlayer("Hear", 2, HearArguments(8, "to two"));
    ASSERT_TRUE(Pump([&] { return heard.size() == 1; }));
    EXPECT_TRUE(m_Calls.empty());
    // View ID, mode 3 and a clear relay bit come before the arguments; nothing ran on the server.
    NetKit::BitStream call(heard[0].data(), heard[0].size());
    NetworkViewID id;
    ASSERT_TRUE(id.Read(call));
    call.IgnoreBits(3);
    // Starting from true means the expectation below can only pass if Read really stored a clear
    // bit.
    bool relay = true;
    ASSERT_TRUE(call.Read(relay));
    EXPECT_FALSE(relay);
    EXPECT_EQ("", HeardLog());

    LogCapture log;
    view.SendRPCToPlayer("Hear", 7, HearArguments(8, "nobody"));
    EXPECT_EQ(1, log.Count("Can't send RPC function because the target is not connected to the server."));

    // The first player asks the server to pass a call on to the second.
    Call("Hear", view, NetworkManager::kRPCSpecific, [](NetKit::BitStream& stream) {
        // A set relay bit is followed by the target player's number, and only then by the
        // arguments.
        stream.Write1();
        stream.Write(int32_t(2));
        WriteHear(stream, 9, "via", Vector3f(0, 0, 0), {7});
    });
    ASSERT_TRUE(Pump([&] { return heard.size() == 2; }));
    NetKit::BitStream forwarded(heard[1].data(), heard[1].size());
    ASSERT_TRUE(id.Read(forwarded));
    EXPECT_EQ(view.GetViewID(), id);
    forwarded.IgnoreBits(3);
    ASSERT_TRUE(forwarded.Read(relay));
    EXPECT_FALSE(relay);
    int32_t number = 0;
    // The number comes straight after the relay bit, so the server has removed the target: reading
    // 2 here would mean it was still in the stream.
    ASSERT_TRUE(forwarded.Read(number));
    EXPECT_EQ(9, number);
    Pump([] { return false; }, 100);
    // The asking player does not get its own call back, and the empty log below shows that the
    // server passed it on without running it on its own Receiver.
    EXPECT_TRUE(m_Calls.empty());
    EXPECT_EQ("", HeardLog());
}
}  // namespace
