/*
 * Drives UrlLoader and UrlConnection against a loopback HTTP server and checks the order, content
 * and thread of what the delegate is told. The fixture owns the server, a main queue and a loader
 * bound to that queue. A test starts a request with a Recorder as delegate, then drains the queue
 * itself until the recorder has seen "finish" or "fail". Delegate calls happen only while the
 * queue runs, so the recorder's fields are read without a lock. Other cases cover the blocking
 * request, the wait for running transfers, the shared cookies and the status phrases.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Host/MainQueue.h"
#include "Kits/Host/UrlConnection.h"
#include "Testing/LoopbackHttpServer.h"

namespace
{
// What a connection told its delegate, checked to arrive on the main thread only.
class Recorder : public UrlConnectionDelegate
{
public:
    explicit Recorder(MainQueue& queue) : m_Queue(queue) {}

    // A second response would overwrite these fields but leave two "response" entries, which a
    // test comparing the full event list would notice.
    void DidReceiveResponse(int code, const HttpHeaderList& fields, int64_t expected) override
    {
        Note("response");
        status = code;
        headers = fields;
        expectedLength = expected;
    }
    void DidReceiveData(const uint8_t* data, size_t size) override
    {
        Note("data");
        body.append(reinterpret_cast<const char*>(data), size);
        // Body and count are brought up to date before the hook runs, so a hook that cancels the
        // connection still leaves this chunk recorded.
        ++chunks;
        if (onData)
            onData();
    }
    void DidSendBodyData(int64_t written, int64_t expected) override
    {
        Note("upload");
        // Each report replaces the last one, so after the end these hold the final progress
        // figures.
        uploaded = written;
        uploadExpected = expected;
    }
    void DidFinishLoading() override { Note("finish"); }
    void DidFail(const std::string& text) override
    {
        Note("fail");
        error = text;
    }

    // Looks at the last event only: a call arriving after the end would turn the answer back to
    // false.
    bool Ended() const { return !events.empty() && (events.back() == "finish" || events.back() == "fail"); }
    std::string Header(const std::string& name) const
    {
        for (const auto& field : headers)
            if (field.first == name)
                return field.second;
        return "<none>";
    }

    std::vector<std::string> events;
    int status = -1;
    HttpHeaderList headers;
    // Starts at -2 because -1 is a real answer, the one for a body of unannounced length.
    int64_t expectedLength = -2;
    std::string body;
    int chunks = 0;
    int64_t uploaded = 0;
    int64_t uploadExpected = 0;
    std::string error;
    // Stays set once a call came in on another thread; Run checks it after the request ended.
    bool offMainThread = false;
    std::function<void()> onData;

private:
    // Each delegate method passes through here, so the thread check covers them all.
    void Note(const char* event)
    {
        if (!m_Queue.IsMainThread())
            offMainThread = true;
        // Upload progress may repeat; one entry for a run of them.
        if (std::string(event) == "upload" && !events.empty() && events.back() == "upload")
            return;
        events.push_back(event);
    }
    MainQueue& m_Queue;
};

class UrlConnectionTest : public testing::Test
{
protected:
    // Only the URL is filled in; every other field keeps the default of UrlRequest, and tests
    // change what they need.
    UrlRequest Get(const std::string& path)
    {
        UrlRequest request;
        request.url = server.Url(path);
        return request;
    }

    // Starts the request and runs the main queue until it ended (or `limit` passed).
    std::shared_ptr<Recorder> Run(const UrlRequest& request, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        auto recorder = std::make_shared<Recorder>(queue);
        // Kept in the fixture so that a test can query or cancel the connection after Run
        // returned.
        connection = loader.Start(request, recorder);
        Pump([&] { return recorder->Ended(); }, limit);
        EXPECT_FALSE(recorder->offMainThread);
        return recorder;
    }

    // Runs the queue on the calling thread, which therefore acts as the main thread. The condition
    // is tested before each round, so nothing runs when it already holds. Reaching the limit is
    // not reported: the caller has to look at the state it waited for. The steady clock keeps the
    // limit independent of changes to the system time.
    template <class Done>
    void Pump(Done done, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            queue.RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The order of these members matters: loader is built from queue, and destruction runs in
    // reverse, so the connection and the loader go before the queue and the server.
    LoopbackHttpServer server;
    MainQueue queue;
    UrlLoader loader{queue};
    std::shared_ptr<UrlConnection> connection;
};

// A body of this size may come in several data calls, so the test pins only the first and last
// events and compares the joined bytes.
TEST_F(UrlConnectionTest, AGetDeliversTheResponseThenTheBodyThenTheEnd)
{
    const auto recorder = Run(Get("/bytes/100000"));
    ASSERT_EQ(recorder->events.back(), "finish");
    EXPECT_EQ(recorder->events.front(), "response");
    EXPECT_EQ(recorder->status, 200);
    EXPECT_EQ(recorder->expectedLength, 100000);
    EXPECT_EQ(recorder->Header("Content-Length"), "100000");
    EXPECT_EQ(recorder->body, LoopbackHttpServer::PatternBytes(0, 100000));
    EXPECT_TRUE(connection->HasEnded());
}

TEST_F(UrlConnectionTest, ABodyWithoutLengthHasNoExpectedLength)
{
    // The query makes the server leave out Content-Length and send chunks, and -1 then stands for
    // an unknown length.
    const auto recorder = Run(Get("/bytes/70000?length=0"));
    ASSERT_EQ(recorder->events.back(), "finish");
    EXPECT_EQ(recorder->expectedLength, -1);
    EXPECT_EQ(recorder->Header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(recorder->body, LoopbackHttpServer::PatternBytes(0, 70000));
}

// The raw echo answers with the request as it was received, so the reply's body shows the exact
// bytes sent.
TEST_F(UrlConnectionTest, HeadersGoOnTheWireInTheGivenOrderAfterTheLibrarysOwn)
{
    UrlRequest request;
    request.url = server.RawEchoUrl("/raw");
    request.post = true;
    request.body = "0123456789";
    request.headers = {{"Content-Length", "10"}, {"Zeta", "1"}, {"Alpha", "2"}, {"Empty", ""}};
    const auto recorder = Run(request);
    ASSERT_EQ(recorder->events.back(), "finish") << recorder->error;
    const std::string& wire = recorder->body;
    // A reverse search from position 0 can match only at index 0, which makes it a "starts with"
    // test.
    ASSERT_EQ(wire.rfind("POST /raw HTTP/1.1\r\n", 0), 0u) << wire;
    // The leading line break ties each match to the start of a header line, so a name cannot be
    // found inside another field.
    const size_t length = wire.find("\r\nContent-Length: 10\r\n");
    const size_t zeta = wire.find("\r\nZeta: 1\r\n");
    const size_t alpha = wire.find("\r\nAlpha: 2\r\n");
    ASSERT_NE(length, std::string::npos) << wire;
    EXPECT_LT(length, zeta) << wire;
    EXPECT_LT(zeta, alpha) << wire;
    // A header with an empty value must still be sent, not dropped.
    EXPECT_NE(wire.find("\r\nEmpty:\r\n"), std::string::npos) << wire;
    EXPECT_EQ(wire.find("Expect:"), std::string::npos) << wire;
    // The last 14 bytes are the 4 that end the head plus the 10 of the body, so nothing comes
    // between them or after them.
    EXPECT_EQ(wire.substr(wire.size() - 14), "\r\n\r\n0123456789");
}

// A field that cannot be written as one header line is left out on its own: the request still goes
// through and the good field with it. The search for "Injected" covers both places for a line
// break, in a value and in a name.
TEST_F(UrlConnectionTest, HeadersThatCouldSplitTheRequestAreNotSent)
{
    UrlRequest request = Get("/echo");
    request.url = server.RawEchoUrl("/raw");
    request.headers = {{"Good", "yes"},
                       {"Bad", "x\r\nInjected: 1"},
                       {"Evil\nInjected", "2"},
                       {"Colon:Name", "3"},
                       {"", "4"},
                       {"Space Name", "5"}};
    const auto recorder = Run(request);
    ASSERT_EQ(recorder->events.back(), "finish") << recorder->error;
    EXPECT_NE(recorder->body.find("\r\nGood: yes\r\n"), std::string::npos);
    EXPECT_EQ(recorder->body.find("Injected"), std::string::npos) << recorder->body;
    EXPECT_EQ(recorder->body.find("Colon"), std::string::npos) << recorder->body;
    EXPECT_EQ(recorder->body.find("Space"), std::string::npos) << recorder->body;
}

TEST_F(UrlConnectionTest, AnErrorStatusIsAResponseNotAFailure)
{
    const auto recorder = Run(Get("/status/404"));
    // The full list is compared, so this also says that the short error body came in a single data
    // call.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(recorder->status, 404);
    EXPECT_EQ(recorder->Header("Content-Type"), "text/plain");
}

// Ten hops are followed and an eleventh fails. The missing Location header shows that the fields
// of the intermediate redirects are not mixed into those of the final response.
TEST_F(UrlConnectionTest, RedirectsReportTheFinalResponseAndStopAfterTen)
{
    const auto followed = Run(Get("/redirects/10"));
    ASSERT_EQ(followed->events.back(), "finish") << followed->error;
    EXPECT_EQ(followed->status, 200);
    EXPECT_EQ(followed->body.rfind("GET\n", 0), 0u);
    EXPECT_EQ(followed->Header("Location"), "<none>");
    EXPECT_EQ(server.CountRequests("/echo"), 1);

    const auto tooMany = Run(Get("/redirects/11"));
    ASSERT_EQ(tooMany->events.back(), "fail");
    EXPECT_NE(tooMany->error.find("redirects"), std::string::npos) << tooMany->error;
}

TEST_F(UrlConnectionTest, CredentialsAnswerTheOwnHostsChallengeOnce)
{
    struct Case
    {
        const char* name;
        bool hasCredentials;
        const char* password;
        int status;
        int requests;
    };
    // Two requests are the plain one that gets challenged and the one that answers it. Refused
    // credentials are not tried again, so they cost two as well, while a request without
    // credentials stops at the first 401.
    const Case cases[] = {
        {"right credentials", true, "p", 200, 2},
        {"refused credentials", true, "wrong", 401, 2},
        {"no credentials", false, "", 401, 1},
    };
    const std::string path = "/basic-auth/u/p";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The server counts over the whole test, so each case measures the difference: the counts
        // before the cases are 0, 2 and 4.
        const int before = server.CountRequests(path);
        UrlRequest request = Get(path);
        request.hasCredentials = c.hasCredentials;
        request.user = "u";
        request.password = c.password;
        const auto recorder = Run(request);
        ASSERT_EQ(recorder->events.back(), "finish");
        EXPECT_EQ(recorder->status, c.status);
        EXPECT_EQ(recorder->body, c.status == 200 ? "authorized" : "unauthorized");
        EXPECT_EQ(server.CountRequests(path) - before, c.requests);
    }
}

TEST_F(UrlConnectionTest, CredentialsDoNotFollowARedirectToAnotherHost)
{
    UrlRequest request = Get("/redirect?to=" + server.OtherHostUrl("/basic-auth/u/p"));
    request.hasCredentials = true;
    request.user = "u";
    request.password = "p";
    const auto recorder = Run(request);
    ASSERT_EQ(recorder->events.back(), "finish") << recorder->error;
    EXPECT_EQ(recorder->status, 401);
    EXPECT_GE(server.CountRequests("/basic-auth/u/p"), 1);
    // Looks at every request received, the first one included: credentials are not sent ahead of a
    // challenge from their own host either.
    for (const auto& received : server.GetRequests())
        EXPECT_FALSE(received.HasHeader("Authorization")) << received.path;
}

TEST_F(UrlConnectionTest, AStallEndsWithTheLibrarysTimeOut)
{
    // The server sends the head and then goes quiet, so the one-second idle limit has to end the
    // transfer.
    UrlRequest request = Get("/stall/0");
    request.idleTimeoutSeconds = 1;
    const auto recorder = Run(request);
    ASSERT_EQ(recorder->events.back(), "fail");
    EXPECT_NE(recorder->error.find("too slow"), std::string::npos) << recorder->error;
    // The head had arrived: it is reported before the failure.
    EXPECT_EQ(recorder->events.front(), "response");
}

TEST_F(UrlConnectionTest, ARefusedConnectionFails)
{
    // A port that was just free: nothing listens there.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    // The port is still 0 here, which lets the system pick a free one; getsockname then reads back
    // which. The socket is bound but never listens, and closing it gives the port up.
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    close(probe);
    UrlRequest request;
    // The port is stored in network byte order and must be converted before it is printed.
    request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    const auto recorder = Run(request);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"fail"});
    // Matches the word with either a capital or a small first letter.
    EXPECT_NE(recorder->error.find("onnect"), std::string::npos) << recorder->error;
}

TEST_F(UrlConnectionTest, ACancelledConnectionCallsNothingMoreAndLetsItsDelegateGo)
{
    auto recorder = std::make_shared<Recorder>(queue);
    connection = loader.Start(Get("/drip/40000?chunks=40&delayMs=20"), recorder);
    // Cancels from inside the delegate call, the case where further chunks may already be on their
    // way. Setting the hook after Start is early enough, since no delegate call comes before the
    // queue runs.
    recorder->onData = [this] { connection->Cancel(); };
    std::weak_ptr<Recorder> watch = recorder;
    Pump([&] { return recorder->chunks > 0; }, std::chrono::seconds(10));
    ASSERT_EQ(recorder->chunks, 1);
    const std::vector<std::string> seen = recorder->events;
    recorder->onData = nullptr;
    // The server sends a chunk every 20 ms, so 200 ms leaves time for about ten more; a connection
    // still delivering would show up in the next queue run.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    queue.RunPending();
    EXPECT_EQ(recorder->events, seen);
    EXPECT_TRUE(connection->HasEnded());
    // Drops the test's own reference. The connection is still held, so an expired watch proves
    // that it gave its delegate up when cancelled.
    recorder.reset();
    EXPECT_TRUE(watch.expired());
    // A second cancel, and a cancel of a finished connection, do nothing.
    connection->Cancel();
    const auto finished = Run(Get("/echo"));
    connection->Cancel();
    EXPECT_EQ(finished->events.back(), "finish");
}

TEST_F(UrlConnectionTest, WaitingForTransfersEndsWhenTheirEventsAreQueuedOrAtTheLimit)
{
    // The second argument of WaitForTransfers asks whether other work is still going on; answering
    // false leaves only the transfers to wait for.
    const auto idle = [] { return false; };
    EXPECT_TRUE(loader.WaitForTransfers(std::chrono::milliseconds(0), idle)) << "nothing started";
    auto recorder = std::make_shared<Recorder>(queue);
    connection = loader.Start(Get("/drip/300?chunks=3&delayMs=50"), recorder);
    // Returns true although the queue has not run: a transfer counts as finished once its events
    // are queued, so the main thread can wait here without blocking itself.
    ASSERT_TRUE(loader.WaitForTransfers(std::chrono::milliseconds(20000), idle));
    EXPECT_TRUE(recorder->events.empty()) << "the delegate is called only when the queue runs";
    queue.RunPending();
    EXPECT_TRUE(recorder->Ended());
    EXPECT_EQ(recorder->body.size(), 300u);

    auto stalled = std::make_shared<Recorder>(queue);
    connection = loader.Start(Get("/stall/0"), stalled);
    const auto begin = std::chrono::steady_clock::now();
    // The stalled transfer outlasts the limit, so the wait gives up with false, and not before the
    // 200 ms are over.
    EXPECT_FALSE(loader.WaitForTransfers(std::chrono::milliseconds(200), idle));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(200));
    connection->Cancel();
    EXPECT_TRUE(loader.WaitForTransfers(std::chrono::milliseconds(20000), idle)) << "a cancelled transfer is finished";
}

TEST_F(UrlConnectionTest, WaitingForTransfersAlsoWaitsForTheOtherWorkUnderTheSameLimit)
{
    // Work another thread finishes, with no transfer running: the wait lasts until it is done. The
    // clock starts before the work does, so the work's 300 ms all fall inside what is measured.
    std::atomic<bool> busy{true};
    const auto begin = std::chrono::steady_clock::now();
    std::thread worker([&busy] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        busy = false;
    });
    const bool ended = loader.WaitForTransfers(std::chrono::milliseconds(20000), [&busy] { return busy.load(); });
    const auto waited = std::chrono::steady_clock::now() - begin;
    // Joined before the first ASSERT that could leave the test early: destroying a thread that is
    // still joinable terminates the process.
    worker.join();
    EXPECT_TRUE(ended);
    EXPECT_GE(waited, std::chrono::milliseconds(300));

    // A transfer that ends while the other work still runs: the wait ends with the work.
    auto recorder = std::make_shared<Recorder>(queue);
    connection = loader.Start(Get("/drip/300?chunks=3&delayMs=50"), recorder);
    int asked = 0;
    // Answers busy for the first 49 questions and idle on the 50th. A count of exactly 50 shows
    // that the loader kept asking and stopped at the first idle answer.
    ASSERT_TRUE(loader.WaitForTransfers(std::chrono::milliseconds(20000), [&asked] { return ++asked < 50; }));
    EXPECT_EQ(50, asked) << "asked until it answered idle";
    queue.RunPending();
    EXPECT_TRUE(recorder->Ended());

    // Work that never ends is given up at the limit.
    const auto stuck = std::chrono::steady_clock::now();
    EXPECT_FALSE(loader.WaitForTransfers(std::chrono::milliseconds(200), [] { return true; }));
    EXPECT_GE(std::chrono::steady_clock::now() - stuck, std::chrono::milliseconds(200));
}

TEST_F(UrlConnectionTest, UploadProgressReachesTheWholeBody)
{
    UrlRequest request = Get("/echo");
    request.post = true;
    request.body = std::string(3 << 20, 'x');
    const auto recorder = Run(request);
    ASSERT_EQ(recorder->events.back(), "finish") << recorder->error;
    EXPECT_EQ(recorder->uploaded, 3 << 20);
    EXPECT_EQ(recorder->uploadExpected, 3 << 20);
    // Progress has to be reported before the response arrives, not only after the reply.
    EXPECT_EQ(recorder->events.front(), "upload");
}

// The call is static and blocks until it has a result, so neither the fixture's loader nor its
// queue takes part.
TEST_F(UrlConnectionTest, ASynchronousRequestReturnsTheReplyOrTheTimeOut)
{
    UrlRequest request = Get("/echo");
    request.post = true;
    request.body = "{\"pid\":7}";
    const UrlResponse reply = UrlLoader::SendSynchronous(request);
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body.rfind("POST\n", 0), 0u);
    // The echo puts an empty line before the request's body, so this match shows the body arrived
    // unchanged.
    EXPECT_NE(reply.body.find("\n\n{\"pid\":7}"), std::string::npos) << reply.body;

    UrlRequest stalled = Get("/stall/0");
    stalled.idleTimeoutSeconds = 1;
    const UrlResponse timedOut = UrlLoader::SendSynchronous(stalled);
    EXPECT_FALSE(timedOut.ok);
    // The time-out is told through ok and error alone, with no partial body.
    EXPECT_TRUE(timedOut.body.empty());
    EXPECT_NE(timedOut.error.find("too slow"), std::string::npos) << timedOut.error;
}

// The run's one cookie store: a cookie one transfer received goes back with later transfers of
// other loaders and of the synchronous requests, to its own host only.
TEST_F(UrlConnectionTest, CookiesAServerSetsReturnWithEveryLaterTransferToItsHost)
{
    server.Route("/set-cookie", [](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Reply reply;
        reply.headers = {{"Set-Cookie", "cookie_test_session=abc123; Path=/; HttpOnly"}};
        reply.body = "set";
        return reply;
    });
    server.Route("/cookie", [](const LoopbackHttpServer::Request& request) {
        LoopbackHttpServer::Reply reply;
        reply.body = request.HasHeader("Cookie") ? request.Header("Cookie") : "<none>";
        return reply;
    });
    UrlRequest before = Get("/cookie");
    // A baseline: the cookie must be absent first, or finding it later would prove nothing.
    EXPECT_EQ(UrlLoader::SendSynchronous(before).body.find("cookie_test_session"), std::string::npos);
    ASSERT_EQ(Run(Get("/set-cookie"))->body, "set");

    // A second loader with its own queue. Pump runs only the fixture's queue, so this one is
    // drained by a loop of its own.
    MainQueue otherQueue;
    UrlLoader otherLoader(otherQueue);
    auto recorder = std::make_shared<Recorder>(otherQueue);
    auto other = otherLoader.Start(Get("/cookie"), recorder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!recorder->Ended() && std::chrono::steady_clock::now() < deadline)
    {
        otherQueue.RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(recorder->body.find("cookie_test_session=abc123"), std::string::npos) << recorder->body;

    UrlRequest post = Get("/cookie");
    post.post = true;
    post.body = "{\"pid\":7}";
    EXPECT_NE(UrlLoader::SendSynchronous(post).body.find("cookie_test_session=abc123"), std::string::npos);

    UrlRequest elsewhere;
    elsewhere.url = server.OtherHostUrl("/cookie");
    const UrlResponse otherHost = UrlLoader::SendSynchronous(elsewhere);
    // Success is asserted first because a failed request could pass the next check simply by
    // having no cookie text in its body.
    ASSERT_TRUE(otherHost.ok) << otherHost.error;
    EXPECT_EQ(otherHost.body.find("cookie_test_session"), std::string::npos) << otherHost.body;
}

// Codes without a phrase of their own fall back to their hundred: 418 gives the 4xx text and 299
// the 2xx one. 99 and 600 lie just outside the known classes and give "Unknown".
TEST(HttpStatusPhraseTest, StandardPhrasesElseTheClasss)
{
    const std::pair<int, const char*> cases[] = {{200, "OK"},           {404, "Not Found"},
                                                 {401, "Unauthorized"}, {503, "Service Unavailable"},
                                                 {418, "Client Error"}, {599, "Server Error"},
                                                 {299, "Success"},      {99, "Unknown"},
                                                 {600, "Unknown"}};
    for (const auto& c : cases)
        EXPECT_STREQ(HttpStatusPhrase(c.first), c.second) << c.first;
}
}  // namespace
