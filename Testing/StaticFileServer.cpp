// orvun-static-server FOLDER: serves the folder's files over HTTP on 127.0.0.1, at a port the
// system picks, until it is sent SIGINT or SIGTERM. Prints
// "orvun-static-server: serving FOLDER at http://127.0.0.1:PORT/" once it listens, so that a script
// can read the address.

#include <signal.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "Testing/LoopbackHttpServer.h"

int main(int argc, char** argv)
{
    struct stat status;
    if (argc != 2 || stat(argv[1], &status) != 0 || !S_ISDIR(status.st_mode))
    {
        std::fprintf(stderr, "usage: orvun-static-server FOLDER (an existing folder to serve)\n");
        return 2;
    }
    // Blocked before the server's threads start, so that only the wait below takes them.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    LoopbackHttpServer server;
    if (!server.ServeFolder("/", argv[1]))
    {
        std::fprintf(stderr, "orvun-static-server: the folder %s cannot be served\n", argv[1]);
        return 1;
    }
    std::printf("orvun-static-server: serving %s at %s\n", argv[1], server.Url("/").c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stops, &received);
    return 0;
}
