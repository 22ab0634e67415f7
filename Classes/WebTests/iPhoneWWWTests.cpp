#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "Classes/ConnectionDelegate.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/ModuleConnections.h"
#include "Classes/iPhoneWWW.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/MainQueue.h"
#include "Kits/Host/UrlConnection.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/Testing/WWWHandle.h"
#include "Runtime/Loading/WWW.h"
#include "Testing/LoopbackHttpServer.h"
#include "Testing/SanitizerBuild.h"

namespace
{
class iPhoneWWWTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetShellHost(&host);
        ConnectShell();
    }
    void TearDown() override { SetShellHost(nullptr); }

    WWW* Get(const std::string& url) { return WWW::Create(url.c_str(), nullptr, -1, WWWHeaders()); }
    WWW* Post(const std::string& url, const std::string& body, const WWWHeaders& headers)
    {
        return WWW::Create(url.c_str(), reinterpret_cast<const uint8_t*>(body.data()),
                           static_cast<int64_t>(body.size()), headers);
    }

    // Runs the main queue until the download is done; `each` runs after every turn.
    bool Finish(WWW* www, const std::function<void()>& each = nullptr, int seconds = 30)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!www->IsDone() && std::chrono::steady_clock::now() < deadline)
        {
            host.GetMainQueue().RunPending();
            if (each)
                each();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return www->IsDone();
    }

    static std::string Text(WWW* www)
    {
        return std::string(reinterpret_cast<const char*>(www->GetData()), static_cast<size_t>(www->GetSize()));
    }
    static std::string Error(WWW* www) { return www->GetError() ? www->GetError() : "<none>"; }

    LoopbackHttpServer server;
    Host host;
};

TEST_F(iPhoneWWWTest, APostSendsContentLengthFirstThenTheHeadersByName)
{
    WWWHandle www(Post(server.RawEchoUrl("/form"), "a=1&b=2", {{"B", "2"}, {"A", "1"}}));
    ASSERT_TRUE(Finish(www.www));
    ASSERT_EQ(Error(www.www), "<none>");
    const std::string wire = Text(www.www);
    const size_t length = wire.find("\r\nContent-Length: 7\r\n");
    const size_t a = wire.find("\r\nA: 1\r\n");
    const size_t b = wire.find("\r\nB: 2\r\n");
    ASSERT_NE(length, std::string::npos) << wire;
    EXPECT_LT(length, a) << wire;
    EXPECT_LT(a, b) << wire;
    EXPECT_EQ(wire.rfind("POST /form HTTP/1.1\r\n", 0), 0u) << wire;
}

TEST_F(iPhoneWWWTest, WithoutABodyItIsAGetWithoutTheCallersHeaders)
{
    const WWWHeaders headers = {{"A", "1"}};
    const std::string empty;
    struct Case
    {
        const char* name;
        const uint8_t* body;
        int64_t length;
    };
    const Case cases[] = {{"null body", nullptr, -1},
                          {"zero-length body", reinterpret_cast<const uint8_t*>(empty.data()), 0},
                          {"null body with a length", nullptr, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WWWHandle www(WWW::Create(server.RawEchoUrl("/get").c_str(), c.body, c.length, headers));
        ASSERT_TRUE(Finish(www.www));
        const std::string wire = Text(www.www);
        EXPECT_EQ(wire.rfind("GET /get HTTP/1.1\r\n", 0), 0u) << wire;
        EXPECT_EQ(wire.find("\r\nA: 1"), std::string::npos) << wire;
        EXPECT_EQ(wire.find("Content-Length"), std::string::npos) << wire;
    }
}

TEST_F(iPhoneWWWTest, UnsafeHeadersAreRefusedByNameAndTheBodyLengthIsSent)
{
    LogCapture log;
    WWWHandle www(Post(server.RawEchoUrl("/form"), "12345",
                       {{"Content-Length", "999"}, {"X-Bad", "1\r\nX-Injected: 2"}, {"Bad:Name", "3"}, {"Ok", "4"}}));
    ASSERT_TRUE(Finish(www.www));
    const std::string wire = Text(www.www);
    EXPECT_NE(wire.find("\r\nContent-Length: 5\r\n"), std::string::npos) << wire;
    // The script's length appears nowhere as a length (the Host line's port may hold its digits).
    EXPECT_EQ(wire.find(": 999\r\n"), std::string::npos) << wire;
    EXPECT_EQ(wire.find("Injected"), std::string::npos) << wire;
    EXPECT_EQ(wire.find("Bad"), std::string::npos) << wire;
    EXPECT_NE(wire.find("\r\nOk: 4\r\n"), std::string::npos) << wire;
    EXPECT_EQ(log.Count("WWW: the header \"X-Bad\" is not sent"), 1) << log.AllText();
    EXPECT_EQ(log.Count("WWW: the header \"Bad:Name\" is not sent"), 1) << log.AllText();
    EXPECT_EQ(log.Entries().size(), 2u) << log.AllText();
}

TEST_F(iPhoneWWWTest, AnErrorStatusEndsWithItsStandardPhraseAndKeepsTheHeaders)
{
    server.Route("/teapot", [](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Reply reply;
        reply.status = 418;
        reply.headers = {{"X-Reason", "I'm a teapot"}};
        return reply;
    });
    struct Case
    {
        std::string path;
        std::string error;
    };
    const Case cases[] = {{"/status/404", "404 Not Found"},
                          {"/status/500", "500 Internal Server Error"},
                          {"/teapot", "418 Client Error"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        WWWHandle www(Get(server.Url(c.path)));
        ASSERT_TRUE(Finish(www.www));
        EXPECT_TRUE(www->IsPlatformDone());
        EXPECT_EQ(Error(www.www), c.error);
        EXPECT_NE(www->GetResponseHeaders().find("Content-Type: text/plain\n"), std::string::npos)
            << www->GetResponseHeaders();
    }
}

TEST_F(iPhoneWWWTest, CredentialsComeOnlyFromTheAuthorityAndOnlyForItsHost)
{
    const std::string port = std::to_string(server.GetPort());
    {
        WWWHandle www(Get("http://u:p@127.0.0.1:" + port + "/basic-auth/u/p"));
        ASSERT_TRUE(Finish(www.www));
        EXPECT_EQ(Error(www.www), "<none>");
        EXPECT_EQ(Text(www.www), "authorized");
        EXPECT_STREQ(www->GetUrl(), ("http://127.0.0.1:" + port + "/basic-auth/u/p").c_str());
    }
    {
        WWWHandle www(Get("http://u:wrong@127.0.0.1:" + port + "/basic-auth/u/p"));
        ASSERT_TRUE(Finish(www.www));
        EXPECT_EQ(Error(www.www), "401 Unauthorized");
    }
    {
        const std::string url = server.Url("/echo?mail=a@b");
        WWWHandle www(Get(url));
        ASSERT_TRUE(Finish(www.www));
        EXPECT_EQ(Error(www.www), "<none>");
        EXPECT_EQ(www->GetUrl(), url);
    }
    {
        WWWHandle www(Get("http://u:p@127.0.0.1:" + port + "/redirect?to=" + server.OtherHostUrl("/basic-auth/u/p")));
        ASSERT_TRUE(Finish(www.www));
        EXPECT_EQ(Error(www.www), "401 Unauthorized");
    }
    // Only the challenged requests to the URL's own host carried credentials.
    int authorized = 0;
    for (const auto& request : server.GetRequests())
    {
        const bool ownHost = request.Header("Host").rfind("127.0.0.1", 0) == 0;
        const bool mayCarry = request.path == "/basic-auth/u/p" && ownHost;
        EXPECT_TRUE(mayCarry || !request.HasHeader("Authorization")) << request.path << " " << request.Header("Host");
        authorized += request.HasHeader("Authorization");
    }
    EXPECT_EQ(authorized, 2);
}

TEST_F(iPhoneWWWTest, UserAndPasswordAreReadFromTheAuthorityOnly)
{
    struct Case
    {
        std::string url;
        bool found;
        std::string user;
        std::string password;
    };
    const std::string longName(300, 'n');
    const Case cases[] = {
        {"http://u:p@host/path", true, "u", "p"},
        {"http://host/path?mail=a@b", false, "", ""},
        {"http://host#a@b", false, "", ""},
        {"http://u@host:8080/", true, "u", ""},
        {"u:p@host/x", true, "u", "p"},
        {"http://" + longName + ":p@host/", true, longName.substr(0, 255), ""},
        {"http://u:" + longName + "@host/", true, "u", longName.substr(0, 255)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url.substr(0, 40));
        ConnectionDelegate delegate;
        EXPECT_EQ(delegate.ParseUserAndPassword(c.url), c.found);
        EXPECT_EQ(delegate.user, c.user);
        EXPECT_EQ(delegate.passwd, c.password);
    }
}

TEST_F(iPhoneWWWTest, FailuresEndWithTheLibrarysTextNeverAsSuccess)
{
    iPhoneWWW::Timeouts quick;
    quick.idleSeconds = 1;
    auto* stalled = new iPhoneWWW(host.GetUrlLoader(), server.Url("/stall/0").c_str(), nullptr, -1, WWWHeaders(),
                                  false, 0, 0, quick);
    WWWHandle stall(stalled);
    ASSERT_TRUE(Finish(stall.www));
    EXPECT_NE(Error(stall.www).find("Operation too slow"), std::string::npos) << Error(stall.www);

    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    close(probe);
    WWWHandle refused(Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"));
    ASSERT_TRUE(Finish(refused.www));
    EXPECT_NE(Error(refused.www).find("onnect"), std::string::npos) << Error(refused.www);
}

TEST_F(iPhoneWWWTest, ProgressAndTimeLeftFollowTheTransfer)
{
    WWWHandle unknown(Get(server.Url("/drip/40000?chunks=8&delayMs=10&length=0")));
    EXPECT_EQ(unknown->GetUploadProgress(), 0.0f);
    bool progressStayedZero = true;
    ASSERT_TRUE(Finish(unknown.www, [&] { progressStayedZero &= unknown->GetProgress() == 0.0f; }));
    EXPECT_TRUE(progressStayedZero);
    EXPECT_EQ(unknown->GetSize(), 40000u);
    EXPECT_EQ(unknown->GetETA(), 0.0);
    EXPECT_EQ(unknown->GetUploadProgress(), 1.0f);

    WWWHandle known(Get(server.Url("/drip/40000?chunks=8&delayMs=10")));
    float last = 0.0f;
    bool rising = true;
    ASSERT_TRUE(Finish(known.www, [&] {
        rising &= known->GetProgress() >= last;
        last = known->GetProgress();
    }));
    EXPECT_TRUE(rising);
    EXPECT_EQ(known->GetProgress(), 1.0f);
    EXPECT_EQ(known->GetETA(), 0.0);
}

TEST_F(iPhoneWWWTest, CancellingAFinishedRequestChangesNothing)
{
    WWWHandle www(Get(server.Url("/bytes/1000")));
    ASSERT_TRUE(Finish(www.www));
    www->Cancel();
    host.GetMainQueue().RunPending();
    EXPECT_TRUE(www->IsDone());
    EXPECT_EQ(Error(www.www), "<none>");
    EXPECT_EQ(Text(www.www), LoopbackHttpServer::PatternBytes(0, 1000));
}

TEST_F(iPhoneWWWTest, AReleasedRunningRequestIsCancelledAtItsNextChunk)
{
    WWW* www = Get(server.Url("/drip/100000?chunks=50&delayMs=10"));
    // Until the first bytes are there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (www->GetSize() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        host.GetMainQueue().RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(www->GetSize(), 0u);
    www->Release();
    // What arrives afterwards reaches only the delegate, which stops the connection.
    for (int i = 0; i < 200; ++i)
    {
        host.GetMainQueue().RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(host.GetMainQueue().GetPendingCount(), 0u);
}

TEST_F(iPhoneWWWTest, TheBufferGrowsToTheAnnouncedSizeWithinALimitElseByHalfAgain)
{
    const uint64_t kMiB = 1 << 20;
    struct Case
    {
        const char* name;
        uint64_t capacity, size, incoming, expected, grown;
    };
    const Case cases[] = {
        {"unknown length", 2, 0, 100, 0, 103},
        {"announced and close", 2, 0, 100, 10 * kMiB, 10 * kMiB},
        {"announced beyond the limit", 2, 0, 100, 1024 * kMiB, 103},
        {"the last stretch", 200 * kMiB, 200 * kMiB, 100, 250 * kMiB, 250 * kMiB},
        {"rule below the total", 100 * kMiB, 100 * kMiB, 100, 170 * kMiB, 150 * kMiB + 100},
        {"rule capped at the total", 200 * kMiB, 10 * kMiB, 100, 300 * kMiB, 300 * kMiB},
        {"more than announced", 10 * kMiB, 10 * kMiB, 100, 10 * kMiB, 15 * kMiB + 100},
        {"beyond 4 GiB", 5000 * kMiB, 5000 * kMiB, kMiB, 0, 7500 * kMiB + kMiB},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionDelegate::GrownCapacity(c.capacity, c.size, c.incoming, c.expected), c.grown) << c.name;
}

// Large bodies arrive byte for byte; with a length the buffer ends exactly at it.
TEST_F(iPhoneWWWTest, ThreeHundredMegabytesArriveIntact)
{
    const uint64_t total = 300ull << 20;
    for (const char* length : {"", "?length=0"})
    {
        SCOPED_TRACE(*length ? "without a length" : "with a length");
        WWWHandle www(Get(server.Url("/bytes/" + std::to_string(total) + length)));
        ASSERT_TRUE(Finish(www.www, nullptr, 120));
        ASSERT_EQ(Error(www.www), "<none>");
        ASSERT_EQ(www->GetSize(), total);
        const size_t kPiece = 1 << 20;
        bool same = true;
        for (uint64_t offset = 0; offset < total && same; offset += kPiece)
            same = std::memcmp(www->GetData() + offset, LoopbackHttpServer::PatternBytes(offset, kPiece).data(),
                               kPiece) == 0;
        EXPECT_TRUE(same);
        const ConnectionDelegate& delegate = static_cast<iPhoneWWW*>(www.www)->GetDelegate();
        if (*length)
        {
            EXPECT_GE(delegate.alloc_size, total);
        }
        else
        {
            EXPECT_EQ(delegate.alloc_size, total);
        }
    }
}
}  // namespace

namespace
{
// The address space this process uses now, in bytes.
uint64_t AddressSpaceInUse()
{
    std::FILE* status = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (status)
    {
        if (std::fscanf(status, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(status);
    }
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(iPhoneWWWTest, RunningOutOfMemoryEndsTheRequestWithAnError)
{
    if (kSanitizedBuild)
        GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
    // A child whose address space ends well before the body does; the server stays here.
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0)
    {
        LogCapture log;
        MainQueue queue;
        UrlLoader loader(queue);
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = AddressSpaceInUse() + (192ull << 20);
        setrlimit(RLIMIT_AS, &limit);
        WWW* www = new iPhoneWWW(loader, server.Url("/bytes/1073741824?length=0").c_str(), nullptr, -1, WWWHeaders(),
                                 false, 0, 0, iPhoneWWW::Timeouts());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!www->IsDone() && std::chrono::steady_clock::now() < deadline)
            queue.RunPending();
        const bool ended = www->IsDone() && Error(www) == "WWW: out of memory" && www->GetETA() == 0.0 &&
                           log.Count("WWW: out of memory") == 1;
        _exit(ended ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}
}  // namespace
