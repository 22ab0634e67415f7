// Requests framed otherwise than the server reads them, over bare connections on loopback: each is
// answered once and its connection closed, so that nothing hidden after or inside it is ever read
// as a request of its own; and the framings the server does read are served to their last byte.

#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

using nlohmann::json;
using namespace std::chrono_literals;

namespace
{
class FramingTest : public ::testing::TestWithParam<StoreKind>
{
};

size_t Replies(const std::string& bytes)
{
    size_t count = 0;
    for (size_t at = bytes.find("HTTP/1.1 "); at != std::string::npos; at = bytes.find("HTTP/1.1 ", at + 1))
        count += at == 0 || bytes.compare(at - 1, 1, "}") == 0 || bytes.compare(at - 1, 1, "\n") == 0;
    return count;
}

std::string Chunk(const std::string& data)
{
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

const std::string kStartup = "POST /startup HTTP/1.1\r\nHost: 127.0.0.1\r\n";
}
ORVUN_ON_EVERY_STORE(FramingTest);

// A request hidden after a refused one, or inside the body of one (as a chunk's bytes), is never
// served: the refusal is the connection's one reply, and the connection closes at once.
TEST_P(FramingTest, NothingAfterAFramingErrorIsRead)
{
    LoopbackServer server(GetParam());
    ASSERT_TRUE(server.Ready()) << server.Error();
    Dancer dancer(server.Port(), "5b1e7c2a-9d3f-4e8a-b6c1-2f4d8e0a7c93", "Zora");
    ASSERT_GT(dancer.id, 0);
    const std::string hidden =
        RawPost("/set-signature", JsonForm({{"id", dancer.id}, {"text", "smuggled"}}), dancer.client.SessionCookie());
    const std::string chunked = kStartup + "Transfer-Encoding: chunked\r\n\r\n";
    struct Case
    {
        const char* what;
        std::string request; // the hidden request follows it
        const char* status;
        const char* error;
    } cases[] = {
        {"a chunk size past 2^64", chunked + "ffffffffffffffffff1\r\n", "400", "body: larger than the 69632 bytes"},
        {"a chunk size of -1", chunked + "-1\r\n", "400", "chunk: a size that is not hexadecimal digits"},
        {"chunks past the body cap", chunked + Chunk(std::string(65536, 'a')) + "1001\r\n", "400",
         "body: larger than the 69632 bytes"},
        {"a chunk size line ended by a bare LF", chunked + "4\nabcd\r\n0\r\n\r\n", "400", "chunk: a line ended by a bare LF"},
        {"a chunk without CRLF after its data", chunked + "2\r\nabcd\r\n0\r\n\r\n", "400",
         "chunk: its data is not followed by CRLF"},
        {"a 9,000-byte target", "POST /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "414",
         "path: a request line longer than 8192 bytes"},
        {"a request line with two spaces", "POST  /startup HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "400",
         "head: the request line is not"},
        {"a request line without a version", "POST /startup\r\nHost: 127.0.0.1\r\n\r\n", "400", "head: the request line is not"},
        {"a malformed request line before lines", "GARBAGE\r\nA: b\r\nC: d\r\n\r\n", "400", "head: the request line is not"},
        {"an unknown method", "BREW /startup HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "501", "head: the method is not one"},
        {"gzip before chunked", kStartup + "Transfer-Encoding: gzip, chunked\r\n\r\n", "501",
         "Transfer-Encoding: no coding but a lone chunked"},
        {"identity", kStartup + "Transfer-Encoding: identity\r\n\r\n", "400", "Transfer-Encoding: the last coding must be chunked"},
        {"xchunked", kStartup + "Transfer-Encoding: xchunked\r\n\r\n", "400", "Transfer-Encoding: the last coding must be chunked"},
        {"chunked before gzip", kStartup + "Transfer-Encoding: chunked, gzip\r\n\r\n", "400",
         "Transfer-Encoding: the last coding must be chunked"},
        {"chunked twice in a list", kStartup + "Transfer-Encoding: chunked, chunked\r\n\r\n", "501",
         "Transfer-Encoding: no coding but a lone chunked"},
        {"chunked in HTTP/1.0", "POST /startup HTTP/1.0\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "400",
         "Transfer-Encoding: sent in an HTTP/1.0 request"},
        {"a header line of 8193 bytes", kStartup + "X-A: " + std::string(8193 - 7, 'a') + "\r\n\r\n", "400",
         "head: a header line longer than 8192 bytes"},
    };
    for (const Case& c : cases)
    {
        RawConnection connection(server.Port());
        ASSERT_TRUE(connection.Connected()) << c.what;
        ASSERT_TRUE(connection.Send(c.request + hidden)) << c.what;
        bool closed = false;
        const std::string reply = connection.Receive(3s, &closed);
        EXPECT_EQ(reply.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.what << ": " << reply.substr(0, 300);
        EXPECT_NE(reply.find(std::string("{\"status\":40,\"error\":\"") + c.error), std::string::npos)
            << c.what << ": " << reply.substr(0, 300);
        EXPECT_EQ(Replies(reply), 1u) << c.what << ": " << reply.substr(0, 600);
        EXPECT_TRUE(closed) << c.what << ": the connection is closed at once";
        EXPECT_EQ(Signature(dancer), "") << c.what << ": the hidden request was served";
    }
    // The same hidden request behind a request the server reads is served in its turn.
    RawConnection connection(server.Port());
    const std::string form = JsonForm({{"text", "1.0"}});
    ASSERT_TRUE(connection.Send(chunked + Chunk(form.substr(0, 5)) + Chunk(form.substr(5)) + "0\r\n\r\n" + hidden));
    const std::string replies = connection.Receive(2s);
    EXPECT_EQ(Replies(replies), 2u) << replies;
    EXPECT_NE(replies.find("{\"status\":0,\"text\":\"smuggled\"}"), std::string::npos) << replies;
    EXPECT_EQ(Signature(dancer), "smuggled");
}

// A chunked body is read as RFC 9112 gives it (sizes in either case, extensions, trailer lines)
// and the next request on the connection is read from its first byte; lines of the longest length
// the server takes are served, and one byte more is refused.
TEST(Framing, TheFramingsTheServerReadsAreServedToTheirLastByte)
{
    LoopbackServer server;
    ASSERT_TRUE(server.Ready()) << server.Error();
    const std::string form = JsonForm({{"text", "1.0"}});
    const std::string type = "Content-Type: application/x-www-form-urlencoded\r\n";
    const std::string length = "Content-Length: " + std::to_string(form.size()) + "\r\n";
    const std::string target = "/startup?" + std::string(8192 - std::string("POST /startup? HTTP/1.1\r\n").size(), 'q');
    struct Case
    {
        const char* what;
        std::string request;
    } cases[] = {
        {"chunks with an extension and a trailer",
         kStartup + type + "Transfer-Encoding: Chunked\r\n\r\n" + Chunk(form.substr(0, 3)) +
             "1A;name=\"value\"\r\n" + form.substr(3, 26) + "\r\n" + Chunk(form.substr(29)) + "000\r\nX-Trailer: t\r\n\r\n"},
        {"a header line of 8192 bytes", kStartup + type + "X-A: " + std::string(8192 - 7, 'a') + "\r\n" + length + "\r\n" + form},
        {"a request line of 8192 bytes", "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + type + length + "\r\n" + form},
    };
    for (const Case& c : cases)
    {
        RawConnection connection(server.Port());
        ASSERT_TRUE(connection.Send(c.request + RawPost("/startup", form))) << c.what;
        const std::string replies = connection.Receive(1500ms);
        EXPECT_EQ(Replies(replies), 2u) << c.what << ": " << replies.substr(0, 600);
        EXPECT_EQ(replies.find("HTTP/1.1 4"), std::string::npos) << c.what << ": " << replies.substr(0, 600);
        size_t first = replies.find("{\"status\":0}");
        EXPECT_NE(first, std::string::npos) << c.what << ": " << replies.substr(0, 600);
        EXPECT_NE(replies.find("{\"status\":0}", first + 1), std::string::npos) << c.what << ": " << replies.substr(0, 600);
    }
}

namespace
{
// The queue of connections waiting for their accept on a loopback port, as the kernel keeps it
// (sock_diag reports a listening socket's backlog as its write queue); -1 when it cannot say.
long ListenBacklog(int port)
{
    int link = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    struct
    {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_INET;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    ask.request.idiag_states = 1u << 10; // TCP_LISTEN
    long backlog = -1;
    // A dump the kernel leaves unfinished must not hang the test.
    const timeval wait{2, 0};
    if (link >= 0 && setsockopt(link, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) == 0 &&
        send(link, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask))
    {
        char buffer[65536];
        for (bool done = false; !done;)
        {
            ssize_t got = recv(link, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            int left = static_cast<int>(got);
            for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, left);
                 message = NLMSG_NEXT(message, left))
            {
                if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR)
                    done = true;
                else if (const auto* entry = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
                         ntohs(entry->id.idiag_sport) == port)
                    backlog = entry->idiag_wqueue;
            }
        }
    }
    if (link >= 0)
        close(link);
    return backlog;
}

long SystemMaximumBacklog()
{
    long most = -1;
    if (FILE* in = std::fopen("/proc/sys/net/core/somaxconn", "r"))
    {
        if (std::fscanf(in, "%ld", &most) != 1)
            most = -1;
        std::fclose(in);
    }
    return most;
}
}

// Rapid connects wait in the kernel's queue for their accept rather than for a retry: the server
// listens with the longest queue the system allows.
TEST(Framing, TheServerListensWithTheSystemsLongestQueue)
{
    LoopbackServer server;
    ASSERT_TRUE(server.Ready()) << server.Error();
    // Answered, so the server is listening when it stops.
    EXPECT_EQ(GameClient(server.Port()).Post("/startup", json{{"text", "1.0"}}).Status(), 0);
    const long most = SystemMaximumBacklog();
    ASSERT_GT(most, 5);
    EXPECT_EQ(ListenBacklog(server.Port()), most);
}
