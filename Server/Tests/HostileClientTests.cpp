// The server against clients that do not play by the rules: bodies cut short, bytes sent one at a
// time, too many connections from one address, requests back to back, bodies with something after
// the object. Each over a bare connection or a real HTTP client on loopback.

#include "ServerTestSupport.h"

#include "Server/Protocol/ResultCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using nlohmann::json;
using namespace std::chrono_literals;

namespace
{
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

// `count` connections spread over `addresses` loopback addresses (127.0.0.2 up), each sending a
// byte of a request head about once a second and never finishing it, each reopened when the server
// closes it: a crowd of slow clients, each address within its share, that outnumbers the server's
// connection threads.
class SlowCrowd
{
public:
    SlowCrowd(int port, int count, int addresses) : m_Port(port)
    {
        for (int i = 0; i < count; ++i)
            m_Connections.push_back(Open(i % addresses));
        m_Thread = std::thread([this, addresses] {
            const std::string head = "POST /startup HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: ";
            std::vector<size_t> sent(m_Connections.size(), 0);
            for (size_t round = 0; !m_Stop; ++round)
            {
                std::vector<pollfd> entries;
                for (const auto& connection : m_Connections)
                    entries.push_back({connection->Socket(), POLLIN, 0});
                poll(entries.data(), entries.size(), 0);
                for (size_t i = 0; i < m_Connections.size(); ++i)
                {
                    // Closed by the server: opened again from the same address, a few at a time,
                    // so that the crowd does not spin.
                    if ((entries[i].revents & (POLLIN | POLLHUP | POLLERR)) && m_ReopenedNow < 20)
                    {
                        m_Connections[i] = Open(static_cast<int>(i) % addresses);
                        sent[i] = 0;
                        ++m_ReopenedNow;
                        ++m_Reopened;
                    }
                    else if ((i + round) % 100 == 0)
                    {
                        m_Connections[i]->Send(std::string(1, sent[i] < head.size() ? head[sent[i]] : 'a'));
                        ++sent[i];
                    }
                }
                m_ReopenedNow = 0;
                std::this_thread::sleep_for(10ms);
            }
        });
    }
    ~SlowCrowd()
    {
        m_Stop = true;
        m_Thread.join();
    }
    size_t Reopened() const { return m_Reopened; }

private:
    std::unique_ptr<RawConnection> Open(int address)
    {
        const std::string from = "127.0.0." + std::to_string(2 + address);
        auto connection = std::make_unique<RawConnection>(m_Port, from.c_str());
        connection->Send("P");
        return connection;
    }

    int m_Port;
    std::vector<std::unique_ptr<RawConnection>> m_Connections;
    int m_ReopenedNow = 0;
    std::atomic<size_t> m_Reopened{0};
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

// However many slow connections clients hold, more than the server has connection threads and
// each address within its share, a player at another address is answered while they wait: the
// connection that waited longest for bytes makes room for the new one.
TEST(HostileClient, ACrowdOfSlowConnectionsPastEveryThreadBlocksNobody)
{
    LoopbackServer server(Options(8, 120s, 32));
    ASSERT_TRUE(server.Ready()) << server.Error();
    SlowCrowd crowd(server.Port(), 2000, 64);
    std::this_thread::sleep_for(1s); // the crowd holds every thread, and more wait
    std::vector<double> took;
    for (int i = 0; i < 100 && !HasFailure(); ++i)
    {
        // A new player each time, on a connection of its own; far less than the crowd's deadline
        // passes before its client gives up, so a player waiting for a thread to come free fails.
        const auto started = std::chrono::steady_clock::now();
        HttpAnswer answer = GameClient(server.Port(), "127.0.1.1").Post("/startup", json{{"text", "1.0"}});
        took.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        EXPECT_EQ(answer.Status(), 0) << "request " << i << ": " << answer.body;
    }
    EXPECT_GT(crowd.Reopened(), 0u) << "the crowd outnumbered the threads";
    std::sort(took.begin(), took.end());
    std::printf("a player's request beside 2000 slow connections: p50 %.3f s, p99 %.3f s; the crowd reopened %zu\n",
                took[took.size() / 2], took[took.size() * 99 / 100], crowd.Reopened());
}

// A request's head and body have one deadline from the first byte, however steadily the bytes
// come.
TEST(HostileClient, ARequestHasADeadlineFromItsFirstByte)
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
}

// Past its share, an address's connection that waited longest for bytes is closed for the new
// one, so that a client holding its address's connections open does not shut out the players
// behind the same address (a NAT); one running a request is never the one closed.
TEST(HostileClient, AnAddressPastItsShareIsServedAndItsOldestIdleConnectionClosed)
{
    LoopbackServer server(Options(2, 20s, 3));
    ASSERT_TRUE(server.Ready()) << server.Error();
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i)
    {
        held.push_back(std::make_unique<RawConnection>(server.Port(), "127.0.0.1"));
        ASSERT_TRUE(held.back()->Connected());
        ASSERT_TRUE(held.back()->Send("POST /startup HTTP/1.1\r\nX-Slow: "));
        std::this_thread::sleep_for(50ms);
    }
    // The newest of the three sends again, so the second is now the one that waited longest.
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(held[0]->Send("a"));
    std::this_thread::sleep_for(50ms);
    GameClient client(server.Port());
    for (int i = 0; i < 3; ++i)
    {
        HttpAnswer answer = client.Post("/startup", json{{"text", "1.0"}});
        EXPECT_EQ(answer.status, 200) << "request " << i << ": " << answer.body;
        EXPECT_EQ(answer.Status(), 0) << "request " << i << ": " << answer.body;
    }
    bool closed[3] = {false, false, false};
    for (int i = 0; i < 3; ++i)
        held[i]->Receive(200ms, &closed[i]);
    EXPECT_FALSE(closed[0]) << "it sent bytes since";
    EXPECT_TRUE(closed[1]) << "the connection that waited longest makes room";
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

// A head that a proxy in front could read otherwise than the server (two lengths, a list, a length
// beside chunked encoding, lines of another form) is refused at once with what is wrong, and so is
// a length that cannot be served, before any body comes: nothing waits for the request deadline.
TEST(HostileClient, AHeadThatDoesNotFrameOneRequestIsRefusedAtOnceWithTheReason)
{
    LoopbackServer server;
    ASSERT_TRUE(server.Ready()) << server.Error();
    const std::string form = JsonForm({{"text", "1.0"}});
    const std::string length = std::to_string(form.size());
    const std::string start = "POST /startup HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    std::string manyLines;
    for (int i = 0; i < 10000; ++i)
        manyLines += "X-A: 123\r\n";
    struct Case
    {
        const char* what;
        std::string headers;
        const char* error;
    } cases[] = {
        {"two lengths", "Content-Length: " + length + "\r\nContent-Length: " + std::to_string(form.size() + 5) + "\r\n",
         "Content-Length: given twice"},
        {"one length twice", "Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n", "Content-Length: given twice"},
        {"a list of lengths", "Content-Length: " + length + ", " + length + "\r\n", "Content-Length: must be one decimal number"},
        {"chunked and a length", "Transfer-Encoding: chunked\r\nContent-Length: " + length + "\r\n",
         "Transfer-Encoding: sent with a Content-Length"},
        {"a line without a colon", "X-Plain\r\nContent-Length: " + length + "\r\n", "head: a header line without a colon"},
        {"a folded line", "X-Folded: a\r\n b\r\nContent-Length: " + length + "\r\n", "head: a header line continues"},
        {"a NUL in a value", std::string("X-Nul: a") + '\0' + "b\r\nContent-Length: " + length + "\r\n", "head: a header line holds a NUL"},
        {"a space before the colon", "Content-Length : " + length + "\r\n", "head: a space before a header's colon"},
        {"10,000 header lines", manyLines + "Content-Length: " + length + "\r\n", "head: more than 100 header lines"},
        {"a length of 1e12", "Content-Length: 1000000000000\r\n", "body: larger than the 69632 bytes the server takes"},
        {"a length of 2^64+1", "Content-Length: 18446744073709551617\r\n", "body: larger than the 69632 bytes"},
        {"a negative length", "Content-Length: -1\r\n", "Content-Length: must be one decimal number of bytes"},
        {"a hexadecimal length", "Content-Length: 0x1c\r\n", "Content-Length: must be one decimal number of bytes"},
    };
    for (const Case& c : cases)
    {
        RawConnection connection(server.Port());
        ASSERT_TRUE(connection.Send(start + c.headers + "\r\n" + form)) << c.what;
        const auto started = std::chrono::steady_clock::now();
        bool closed = false;
        std::string reply = connection.Receive(3s, &closed);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << c.what;
        EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << c.what << ": " << reply.substr(0, 300);
        EXPECT_NE(reply.find(std::string("{\"status\":40,\"error\":\"") + c.error), std::string::npos)
            << c.what << ": " << reply.substr(0, 300);
        EXPECT_EQ(reply.find("\"status\":0"), std::string::npos) << c.what << ": nothing of it is served";
        EXPECT_TRUE(closed) << c.what;
    }
    // The same request with one plain length is served.
    RawConnection connection(server.Port());
    ASSERT_TRUE(connection.Send(start + "Content-Length: " + length + "\r\n\r\n" + form));
    EXPECT_NE(connection.Receive(2s).find("{\"status\":0}"), std::string::npos);
}

namespace
{
class HostileStoreTest : public ::testing::TestWithParam<StoreKind>
{
};
}
ORVUN_ON_EVERY_STORE(HostileStoreTest);

// An escaped NUL ("\u0000") in any text is refused at the parser with the member's name, with or
// without a session, and nothing of the request reaches the store.
TEST_P(HostileStoreTest, AnEscapedNulInAnyTextIsRefusedWithTheMembersName)
{
    LoopbackServer server(GetParam());
    ASSERT_TRUE(server.Ready()) << server.Error();
    Dancer dancer(server.Port(), "1d2e3f40-5a6b-4c7d-8e9f-0a1b2c3d4e5f", "Nully");
    ASSERT_GT(dancer.id, 0);
    const std::string nul("a\0b", 3);
    struct Case
    {
        const char* path;
        json body;
        const char* member;
    } cases[] = {
        {"/startup", {{"text", nul}}, "text"},
        {"/login", {{"value", 0}, {"text", "someone1"}, {"secondText", nul}, {"thirdText", ""}}, "secondText"},
        {"/web-login", {{"text", nul}, {"secondText", "key"}}, "text"},
        {"/register", {{"text", ""}, {"secondText", "newname1"}, {"thirdText", nul}}, "thirdText"},
        {"/set-signature", {{"id", dancer.id}, {"text", nul}}, "text"},
        {"/set-head-icon", {{"id", dancer.id}, {"text", nul}}, "text"},
        {"/send-chat", {{"id", dancer.id}, {"value", 0}, {"text", nul}, {"secondValue", 2}}, "text"},
        {"/search-players", {{"id", dancer.id}, {"text", nul}}, "text"},
        {"/send-chat-message", {{"id", dancer.id}, {"text", "1"}, {"short1", 0}, {"secondText", nul}, {"value", 0}}, "secondText"},
    };
    for (const Case& c : cases)
    {
        HttpAnswer answer = dancer.client.Post(c.path, c.body);
        EXPECT_EQ(answer.status, 400) << c.path << ": " << answer.body;
        EXPECT_NE(answer.body.find(std::string("\"error\":\"") + c.member + ": must not hold a NUL character"), std::string::npos)
            << c.path << ": " << answer.body;
    }
    // The web login page's form is held to the same rule.
    HttpAnswer page = dancer.client.PostRaw("/web-login/key", "application/x-www-form-urlencoded", "account=a%00b&password=secret");
    EXPECT_EQ(page.status, 400) << page.body;
    json list = dancer.client.Post("/get-character-list", json{{"sessionNumber", dancer.sessionNumber}}).Json();
    ASSERT_FALSE(list["profiles"].empty()) << list;
    EXPECT_EQ(list["profiles"][0]["text1"], "");
    EXPECT_EQ(list["profiles"][0]["text2"], "");
    json messages = dancer.client.Post("/get-messages", json{{"id", dancer.id}, {"value", 2}, {"secondValue", 0}}).Json();
    EXPECT_TRUE(messages["entries"].empty()) << messages;
}

// A round is paid only once its song's length has passed since its start, less a small margin; a
// round whose results come sooner closes with nothing gained and leaves no record. Each start
// spends a play, none is given with no play left, and a start closes the round still open.
TEST_P(HostileStoreTest, RoundsArePaidNoFasterThanTheirSongsAndEachSpendsAPlay)
{
    server::ServerOptions options = DancingOptions();
    options.songLengths[1] = 4.0;
    LoopbackServer server(GetParam(), options);
    ASSERT_TRUE(server.Ready()) << server.Error();
    Dancer dancer(server.Port(), "6a7b8c9d-0e1f-4a2b-8c3d-4e5f6a7b8c9d", "Hasty");
    ASSERT_GT(dancer.id, 0);
    auto post = [&](const char* path, json body) {
        body["id"] = dancer.id;
        return dancer.client.Post(path, body).Json();
    };
    auto info = [&] { return post("/get-player-info", json::object()); };
    const json before = info();
    const int plays = before["short1"].get<int>();
    ASSERT_GE(plays, 3);
    auto round = [&](int steps) {
        EXPECT_EQ(post("/request-robot-match", {{"value", 1}})["status"], 0);
        EXPECT_EQ(post("/dance-start", json::object())["status"], 0);
        EXPECT_EQ(post("/step-results", {{"entries", PerfectSteps(steps)}})["status"], 0);
    };

    // Ten rounds posted as fast as they go: none is paid.
    for (int i = 0; i < 10 && !HasFailure(); ++i)
    {
        if (i == plays)
        {
            ASSERT_EQ(post("/buy-offer", {{"value", 235}})["status"], 0); // six plays more
        }
        round(20);
        json results = post("/dance-results", json::object());
        ASSERT_EQ(results["status"], 0) << results;
        EXPECT_EQ(results["results"][0]["score"], 2000);
        EXPECT_EQ(results["results"][0]["gain1"], 0) << "round " << i;
        EXPECT_EQ(results["results"][0]["gain2"], 0) << "round " << i;
    }
    json after = info();
    EXPECT_EQ(after["short2"], before["short2"]) << after;
    EXPECT_EQ(after["int8"], before["int8"]) << after;
    EXPECT_EQ(after["int3"].get<int>(), before["int3"].get<int>() - 500) << "only the plays bought were paid: " << after;
    EXPECT_EQ(after["short1"], plays + 6 - 10) << "each round spent a play";
    EXPECT_TRUE(post("/get-song-records", json::object())["entries"].empty());

    // A round that lasted its song is paid.
    round(20);
    std::this_thread::sleep_for(3s);
    json paid = post("/dance-results", json::object());
    ASSERT_EQ(paid["status"], 0) << paid;
    EXPECT_EQ(paid["results"][0]["gain2"], 10) << paid;
    EXPECT_EQ(info()["int3"].get<int>(), after["int3"].get<int>() + 10);

    // One open round at a time: a second start closes the first, unpaid, and the steps go to the
    // new one.
    ASSERT_EQ(post("/buy-offer", {{"value", 234}})["status"], 0);
    round(5);
    ASSERT_EQ(post("/dance-start", json::object())["status"], 0);
    json fresh = post("/step-results", {{"entries", PerfectSteps(1)}});
    EXPECT_EQ(fresh["score"], 100) << fresh;

    // With no play left a round does not start.
    for (int left = info()["short1"].get<int>(); left > 0; --left)
        ASSERT_EQ(post("/dance-start", json::object())["status"], 0);
    EXPECT_EQ(post("/dance-start", json::object())["status"], server::kBalanceTooLow);
    EXPECT_EQ(info()["short1"], 0);
}
