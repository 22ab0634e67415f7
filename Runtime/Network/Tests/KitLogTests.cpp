#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/Peer.h"
#include "Kits/Net/StringCompressor.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/NetworkClasses.h"

TEST(NetworkKitLogTest, TheKitsErrorsReachTheEngineLogFromAnyThread)
{
    ConnectNetwork();
    LogCapture log;
    NetKit::BitStream stream;
    NetKit::StringCompressor::Instance().EncodeString("x", 16, stream, 3);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"No string table for language 3; the text is not sent."});

    // The peer's own network thread reports a datagram it drops.
    NetKit::Peer peer;
    NetKit::SocketDescriptor socket;
    socket.hostAddress = "127.0.0.1";
    ASSERT_TRUE(peer.Startup(1, 1, socket));
    const int raw = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(peer.GetInternalID().port);
    const uint8_t damaged[] = {0x7F, 0xFF, 'P'};
    sendto(raw, damaged, sizeof(damaged), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    close(raw);
    // The capture is read only once the thread has stopped, since it records without a lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    peer.Shutdown(0);
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[1].rfind("Dropped a malformed unconnected datagram from 127.0.0.1:", 0), 0u);
}
