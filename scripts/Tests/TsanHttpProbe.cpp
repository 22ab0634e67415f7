// The HTTP library's server, on its own pool's threads, serves four connections at once, their
// requests sent 50 ms apart. With "ours", each request runs a handler of ours that adds to a
// counter without a lock: a data race in our code on the library's threads. With "library" the
// handler does nothing racy, and what is left is the library's own: the first request line it
// parses builds its table of method names under the function's static guard, and the later ones
// on other threads read the table past the guard, an ordering the sanitizer cannot see inside a
// library it did not build. Built by the tsan
// preset only; tsan-suppressions-tests.sh checks what the project's suppressions let through.

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
int s_Counter = 0;  // unsynchronised on purpose

// Not inlined, so that the report names it.
__attribute__((noinline)) void CountFromHandler()
{
    s_Counter = s_Counter + 1;
}

int Connect(int port)
{
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (sock < 0 || connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        std::fprintf(stderr, "TsanHttpProbe: cannot connect to port %d\n", port);
        std::exit(2);
    }
    return sock;
}

bool Send(int sock)
{
    const char request[] = "GET /count HTTP/1.1\r\nHost: probe\r\n\r\n";
    return send(sock, request, sizeof request - 1, MSG_NOSIGNAL) == ssize_t(sizeof request - 1);
}

// The whole answer (it is a few bytes, with a length).
bool ReadAnswer(int sock)
{
    std::string answer;
    char buffer[512];
    while (answer.find("\r\n\r\nok") == std::string::npos)
    {
        const ssize_t got = recv(sock, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        answer.append(buffer, size_t(got));
    }
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    const bool ours = argc > 1 && std::strcmp(argv[1], "ours") == 0;
    httplib::Server server;
    server.Get("/count", [ours](const httplib::Request&, httplib::Response& response) {
        if (ours)
            CountFromHandler();
        // The sanitizer orders every receive on a socket after every send before it, on any
        // socket: the later requests are read while this one is still unanswered.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        response.set_content("ok", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
    {
        std::fprintf(stderr, "TsanHttpProbe: no port\n");
        return 2;
    }
    std::thread listener([&server] { server.listen_after_bind(); });
    // Every connection is taken by a pool thread of its own and waits there for its request, so
    // that nothing the sanitizer sees orders one thread's request after another's.
    std::vector<int> connections;
    for (int i = 0; i < 4; ++i)
        connections.push_back(Connect(port));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Each request reaches its thread once the one before it has been read and handled.
    for (int sock : connections)
    {
        if (!Send(sock))
            return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int answered = 0;
    for (int sock : connections)
    {
        answered += ReadAnswer(sock) ? 1 : 0;
        close(sock);
    }
    server.stop();
    listener.join();
    std::printf("TsanHttpProbe: %d answers, counted to %d\n", answered, s_Counter);
    return answered == 4 ? 0 : 3;
}
