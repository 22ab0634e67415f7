#pragma once
// A real HTTP server on 127.0.0.1 for the tests of web requests: it listens on a port the system
// picks, records every request it receives, and answers from a set of fixed routes and the routes a
// test adds. The same server answers "localhost", which tests use as a second host (credentials
// must not follow a redirect there).
//
// Fixed routes ("?" parameters are optional unless said):
//   /echo                  200, body: the method, a line feed, each header "name: value\n", a line feed, the body
//   /status/N              status N, body "status N"
//   /redirect?to=URL       302 to URL (percent-encoded in the query)
//   /redirects/N           N redirects in a row, then /echo
//   /basic-auth/U/P        200 "authorized" when Basic U:P is sent, else 401 with a Basic challenge
//   /bytes/N?length=0      N pattern bytes (PatternByte), with a length unless length=0 (chunked)
//   /drip/N?chunks=K&delayMs=D&length=0   N pattern bytes in K pieces D ms apart
//   /stall/N...?length=L   N pattern bytes announced as L (default N + 1), then nothing until the server stops
//                          (any path below it stalls too)
// ServeFolder adds a folder's files under a path.
//
// A second port, RawEchoUrl, answers any request with its exact bytes as received (request line,
// header lines in their order on the wire, body), for tests of what reaches the wire.
//
// Handlers run on the server's threads; the recording is locked.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class LoopbackHttpServer
{
public:
    struct Request
    {
        std::string method;
        std::string path;  // without the query
        std::string query;
        std::vector<std::pair<std::string, std::string>> headers;
        // Empty for a multipart/form-data request, whose body the server reads into its parts.
        std::string body;
        struct Part
        {
            std::string name;
            std::string fileName;
            std::string contentType;
            std::string content;
        };
        // The parts of a multipart/form-data body in name order, as the server's parser read them.
        std::vector<Part> parts;

        // The value of the first header of that name (any letter case); empty when there is none.
        std::string Header(const std::string& name) const;
        bool HasHeader(const std::string& name) const;
    };
    struct Reply
    {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        // Empty for a multipart/form-data request, whose body the server reads into its parts.
        std::string body;
        struct Part
        {
            std::string name;
            std::string fileName;
            std::string contentType;
            std::string content;
        };
        // The parts of a multipart/form-data body in name order, as the server's parser read them.
        std::vector<Part> parts;
        std::string contentType = "text/plain";
        // Sent in this many pieces, the given time apart; with announceLength false the pieces
        // go chunked, without a length.
        int pieces = 1;
        int pieceDelayMs = 0;
        // The body's first bytes go one at a time before the pieces, the same time apart.
        int leadingSingleBytes = 0;
        bool announceLength = true;
    };
    using Handler = std::function<Reply(const Request&)>;

    // Listens at once; a server that cannot listen ends the process (no test could run).
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int GetPort() const;
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;
    // The same server under the name "localhost".
    std::string OtherHostUrl(const std::string& path) const;
    std::string RawEchoUrl(const std::string& path) const;

    // Adds a route answering GET and POST of exactly that path.
    void Route(const std::string& path, Handler handler);
    // Serves the files of a folder under the path ("/static" serves folder/a.png as /static/a.png).
    bool ServeFolder(const std::string& path, const std::string& folder);

    // Every request received so far, in arrival order.
    std::vector<Request> GetRequests() const;
    // Requests received for that path.
    int CountRequests(const std::string& path) const;

    // The byte at position i of the pattern the byte routes send: not periodic within 4 GiB, so a
    // reordered or repeated piece shows.
    static uint8_t PatternByte(uint64_t i);
    static std::string PatternBytes(uint64_t offset, size_t count);

private:
    struct State;
    std::unique_ptr<State> m_State;
};
