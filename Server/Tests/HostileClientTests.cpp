// The server against clients that do not play by the rules: bodies cut short, bytes sent one at a
// time, too many connections from one address, requests back to back, bodies with something after
// the object. Each over a bare connection or a real HTTP client on loopback.

#include "ServerTestSupport.h"

#include "Server/Protocol/ResultCodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using nlohmann::json;
using namespace std::chrono_literals;

namespace
{
std::string Signature(Dancer& dancer)
{
    json list = dancer.client.Post("/get-character-list", json{{"sessionNumber", dancer.sessionNumber}}).Json();
    return list.is_object() && !list["profiles"].empty() ? list["profiles"][0]["text2"].get<std::string>() : "?";
}

// Bytes of a request's head, one every `pause`, until stopped: the connection a slow client holds.
class SlowClient
{
public:
    SlowClient(int port, const char* from, std::chrono::milliseconds pause) : m_Connection(port, from)
    {
        m_Thread = std::thread([this, pause] {
            const std::string head = "POST /startup HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: ";
            for (size_t i = 0; !m_Stop; ++i)
            {
                if (!m_Connection.Send(std::string(1, i < head.size() ? head[i] : 'a')))
                    return;
                for (auto slept = 0ms; slept < pause && !m_Stop; slept += 10ms)
                    std::this_thread::sleep_for(10ms);
            }
        });
    }
    ~SlowClient()
    {
        m_Stop = true;
        m_Thread.join();
    }
    RawConnection& Connection() { return m_Connection; }

private:
    RawConnection m_Connection;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

server::ServerOptions Options(int threads, std::chrono::milliseconds deadline, size_t perAddress)
{
    server::ServerOptions options = DancingOptions();
    options.threads = threads;
    options.requestDeadline = deadline;
    options.connectionsPerAddress = perAddress;
    return options;
}
}

// A Content-Length beyond the bytes sent is a request never finished: refused, nothing applied,
// whether the client then hangs up its side or waits.
TEST(HostileClient, ABodyCutShortIsRefusedAndNothingOfItApplied)
{
    LoopbackServer server(Options(4, 500ms, 32));
    ASSERT_TRUE(server.Ready()) << server.Error();
    Dancer dancer(server.Port(), "3f2504e0-4f89-41d3-9a0c-0305e82c3301", "Shorty");
    ASSERT_GT(dancer.id, 0);
    for (bool hangUp : {true, false})
    {
        SCOPED_TRACE(hangUp ? "the client hangs up its side" : "the client waits");
        RawConnection connection(server.Port());
        ASSERT_TRUE(connection.Connected());
        const std::string form = JsonForm({{"id", dancer.id}, {"text", "cut short"}});
        ASSERT_TRUE(connection.Send(RawPost("/set-signature", form, dancer.client.SessionCookie(), form.size() + 10)));
        if (hangUp)
            connection.CloseWrite();
        std::string reply = connection.Receive(5s);
        EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply;
        EXPECT_NE(reply.find("{\"status\":40,\"error\":\"body: shorter than its Content-Length"), std::string::npos) << reply;
        EXPECT_EQ(Signature(dancer), "");
    }
    // The same body whole is taken.
    RawConnection whole(server.Port());
    const std::string form = JsonForm({{"id", dancer.id}, {"text", "whole"}});
    ASSERT_TRUE(whole.Send(RawPost("/set-signature", form, dancer.client.SessionCookie())));
    EXPECT_NE(whole.Receive(2s).find("{\"status\":0,\"text\":\"whole\"}"), std::string::npos);
    EXPECT_EQ(Signature(dancer), "whole");
}

// Slow clients hold connections, not the server: twice as many as it has request threads, each
// sending a byte of its head every 2 s, and a normal request is answered at once.
TEST(HostileClient, SlowClientsBlockNobody)
{
    const int threads = 2;
    LoopbackServer server(Options(threads, 20s, 32));
    ASSERT_TRUE(server.Ready()) << server.Error();
    std::vector<std::unique_ptr<SlowClient>> slow;
    for (int i = 0; i < 2 * threads; ++i)
        slow.push_back(std::make_unique<SlowClient>(server.Port(), "127.0.0.1", 2000ms));
    std::this_thread::sleep_for(300ms); // every slow client has begun its head
    GameClient client(server.Port());
    for (int i = 0; i < 5; ++i)
    {
        const auto started = std::chrono::steady_clock::now();
        HttpAnswer answer = client.Post("/startup", json{{"text", "1.0"}});
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(answer.Status(), 0) << answer.body;
        EXPECT_LT(took, 100ms) << "request " << i << " took "
                               << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    }
}

// A request's head and body have one deadline from the first byte, however steadily the bytes
// come; an address holds only its share of connections, and other addresses are served.
TEST(HostileClient, ARequestHasADeadlineAndAnAddressItsShareOfConnections)
{
    LoopbackServer server(Options(2, 600ms, 3));
    ASSERT_TRUE(server.Ready()) << server.Error();
    {
        SlowClient slow(server.Port(), "127.0.0.2", 50ms);
        bool closed = false;
        const auto started = std::chrono::steady_clock::now();
        std::string got = slow.Connection().Receive(3s, &closed);
        EXPECT_TRUE(closed) << "a head sent a byte every 50 ms is cut off at the deadline: " << got;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    }
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i)
    {
        held.push_back(std::make_unique<RawConnection>(server.Port(), "127.0.0.3"));
        ASSERT_TRUE(held.back()->Connected());
        ASSERT_TRUE(held.back()->Send("P"));
    }
    std::this_thread::sleep_for(100ms);
    RawConnection fourth(server.Port(), "127.0.0.3");
    bool closed = false;
    fourth.Receive(400ms, &closed);
    EXPECT_TRUE(closed) << "a fourth connection from one address is refused";
    GameClient other(server.Port());
    EXPECT_EQ(other.Post("/startup", json{{"text", "1.0"}}).Status(), 0);
}

// Requests written back to back on one connection are each answered, in order.
TEST(HostileClient, PipelinedRequestsAreAnsweredInTurn)
{
    LoopbackServer server;
    ASSERT_TRUE(server.Ready()) << server.Error();
    RawConnection connection(server.Port());
    const std::string good = JsonForm({{"text", "1.0"}});
    const std::string bad = JsonForm({{"text", 7}});
    ASSERT_TRUE(connection.Send(RawPost("/startup", good) + RawPost("/startup", bad) + RawPost("/startup", good)));
    std::string replies = connection.Receive(1500ms);
    const size_t first = replies.find("{\"status\":0}");
    const size_t second = replies.find("{\"status\":40,\"error\":\"text:");
    const size_t third = replies.find("{\"status\":0}", first + 1);
    ASSERT_NE(first, std::string::npos) << replies;
    EXPECT_NE(second, std::string::npos) << replies;
    EXPECT_NE(third, std::string::npos) << replies;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

// What follows the object, after a NUL or not, and a member given twice are refused; the texts of
// a head or a body over the limits say which limit.
TEST(HostileClient, BodiesAndHeadsBeyondTheRulesAreRefusedWithTheirReason)
{
    LoopbackServer server;
    ASSERT_TRUE(server.Ready()) << server.Error();
    GameClient client(server.Port());
    struct Case
    {
        const char* what;
        std::string form;
        const char* error;
    } cases[] = {
        {"a NUL and garbage after the object", "json=%7B%22text%22%3A%22a%22%7D%00garbage", "body: not one JSON text"},
        {"garbage after the object", "json=%7B%22text%22%3A%22a%22%7Dgarbage", "body: not one JSON text"},
        {"a NUL inside a text", "json=%7B%22text%22%3A%22a%00b%22%7D", "body: not one JSON text"},
        {"a member given twice", "json=%7B%22text%22%3A%22a%22%2C%22text%22%3A%22b%22%7D", "text: given twice"},
        {"a form over the cap", "json=" + std::string(70000, 'a'), "body: larger than the 69632 bytes the server takes"},
        {"a form just over the body cap", "json=" + std::string(65540, 'a'), "body: longer than 65536 bytes"},
    };
    for (const Case& c : cases)
    {
        HttpAnswer answer = client.PostRaw("/startup", "application/x-www-form-urlencoded", c.form);
        EXPECT_EQ(answer.status, 400) << c.what;
        EXPECT_NE(answer.body.find(std::string("\"error\":\"") + c.error), std::string::npos) << c.what << ": " << answer.body;
    }
    RawConnection connection(server.Port());
    const std::string form = JsonForm({{"text", "1.0"}});
    ASSERT_TRUE(connection.Send("POST /startup HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " + std::string(70000, 'b') +
                                "\r\nContent-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form));
    std::string reply = connection.Receive(2s);
    EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply.substr(0, 200);
    EXPECT_NE(reply.find("\"error\":\"head: "), std::string::npos) << reply.substr(0, 400);
}
