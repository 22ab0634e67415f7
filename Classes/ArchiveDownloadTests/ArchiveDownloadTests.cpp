#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/ConnectionDelegate.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/iPhoneWWW.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/MainQueue.h"
#include "Runtime/Loading/Testing/WebArchiveTesting.h"
#include "Runtime/Loading/Testing/WWWHandle.h"
#include "Runtime/Loading/WWW.h"
#include "Runtime/Loading/WebArchiveStream.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Testing/LoopbackHttpServer.h"

using namespace WebArchiveTesting;

namespace
{
// Downloads through the shell's requests; each turn of the main queue is followed by the player
// loop's web archive step, as in a frame.
class ArchiveDownloadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetShellHost(&host);
        ConnectShell();
        ConnectWebArchives();
    }
    void TearDown() override { SetShellHost(nullptr); }

    WWW* Get(const std::string& path) { return WWW::Create(server.Url(path).c_str(), nullptr, -1, WWWHeaders()); }

    void Serve(const std::string& path, const std::vector<uint8_t>& bytes, int pieces, int delayMs,
               bool announceLength = true, const char* type = "application/octet-stream")
    {
        LoopbackHttpServer::Reply reply;
        reply.body.assign(bytes.begin(), bytes.end());
        reply.pieces = pieces;
        reply.pieceDelayMs = delayMs;
        reply.announceLength = announceLength;
        reply.contentType = type;
        server.Route(path, [reply](const LoopbackHttpServer::Request&) { return reply; });
    }

    bool Frames(WWW* www, const std::function<void()>& each = nullptr, int seconds = 60)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while ((!www->IsDone() || !www->IsPlatformDone()) && std::chrono::steady_clock::now() < deadline)
        {
            host.GetMainQueue().RunPending();
            GetPlayerLoopServices().updateWebArchiveStreams();
            if (each)
                each();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return www->IsDone() && www->IsPlatformDone();
    }

    LoopbackHttpServer server;
    Host host;
};

void ExpectFiles(WebArchiveStream& stream, const WebArchiveLayout& layout)
{
    stream.WaitAndUpdate();
    ASSERT_FALSE(stream.HasError()) << stream.GetError();
    const std::vector<FileEntry> entries = stream.GetFileStream()->GetEntries();
    ASSERT_EQ(layout.files.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_TRUE(ReadEntry(entries[i]) == layout.files[i].bytes) << layout.files[i].name;
}
}  // namespace

TEST_F(ArchiveDownloadTest, TheStreamIsMadeOnTheArrivalThatCompletesTheHeaderAndGetsEveryByte)
{
    WebArchiveLayout layout;
    layout.compressed = false;
    layout.files = {{"CAB-drip", FileBytes(7, 400)}};
    const std::vector<uint8_t> archive = Write(layout);
    const uint32_t headerSize = ParseWritten(archive).headerSize;
    // Pieces of about 10 bytes: the header takes several arrivals.
    Serve("/dripped.orvun3d", archive, int(archive.size() / 10), 15);
    WWWHandle www(Get("/dripped.orvun3d"));
    uint64_t sizeBefore = 0;
    int turnsWithStream = 0;
    ASSERT_TRUE(Frames(www.www, [&] {
        const uint64_t size = www->GetPartialSize();
        if (www->GetWebArchiveStream())
        {
            if (turnsWithStream++ == 0)
            {
                EXPECT_LT(sizeBefore, headerSize) << "not an arrival later";
                EXPECT_GE(size, headerSize);
            }
        }
        else
            EXPECT_LT(size, headerSize) << "made as soon as the header is there";
        sizeBefore = size;
    }));
    ASSERT_NE(nullptr, www->GetWebArchiveStream());
    EXPECT_GT(sizeBefore, 0u);
    EXPECT_EQ(archive.size(), www->GetExpectedSizeFromHeader());
    EXPECT_FALSE(www->IsCached());
    ExpectFiles(*www->GetWebArchiveStream(), layout);
}

TEST_F(ArchiveDownloadTest, WithoutALengthTheBufferGrowsStraightToTheAnnouncedTotal)
{
    const WebArchiveLayout layout = ThreeFiles(true);
    const std::vector<uint8_t> archive = Write(layout);
    Serve("/unannounced.orvun3d", archive, 40, 5, false);
    WWWHandle www(Get("/unannounced.orvun3d"));
    ASSERT_TRUE(Frames(www.www));
    ASSERT_EQ(nullptr, www->GetError());
    const ConnectionDelegate& delegate = static_cast<iPhoneWWW*>(www.www)->GetDelegate();
    EXPECT_EQ(0u, delegate.estimated_size) << "the server sent no length";
    EXPECT_EQ(archive.size(), delegate.alloc_size);
    ASSERT_NE(nullptr, www->GetWebArchiveStream());
    ExpectFiles(*www->GetWebArchiveStream(), layout);
}

TEST_F(ArchiveDownloadTest, AJsonReplyIsNoArchiveFromItsFirstArrival)
{
    std::string json = "{\"scores\": [";
    while (json.size() < (1u << 20) - 2)
        json += "1,";
    json += "1]}";
    // Its first bytes one at a time, so the first arrival is the brace alone; then larger drips
    // (1-byte ones all the way would take the loopback minutes).
    LoopbackHttpServer::Reply reply;
    reply.body = json;
    reply.contentType = "application/json";
    reply.leadingSingleBytes = 16;
    reply.pieces = 256;
    reply.pieceDelayMs = 10;
    server.Route("/scores", [reply](const LoopbackHttpServer::Request&) { return reply; });
    WWWHandle www(Get("/scores"));
    size_t firstArrival = 0;
    ASSERT_TRUE(Frames(www.www, [&] {
        if (firstArrival == 0 && www->GetPartialSize() > 0)
        {
            firstArrival = www->GetPartialSize();
            EXPECT_TRUE(www->IsArchiveDecided());
        }
    }));
    // One byte unless the machine was too busy to look within the 10 ms before the next.
    EXPECT_GT(firstArrival, 0u);
    EXPECT_LT(firstArrival, 16u);
    EXPECT_EQ(nullptr, www->GetWebArchiveStream());
    EXPECT_EQ(json.size(), www->GetSize());
}

TEST_F(ArchiveDownloadTest, ADownloadThatFailsMidArchiveEndsItsStreamWithTheLengthError)
{
    const std::vector<uint8_t> archive = Write(ThreeFiles(false));
    auto going = std::make_unique<LoopbackHttpServer>();
    LoopbackHttpServer::Reply reply;
    reply.body.assign(archive.begin(), archive.end());
    reply.pieces = 40;
    reply.pieceDelayMs = 300;
    going->Route("/cut.orvun3d", [reply](const LoopbackHttpServer::Request&) { return reply; });
    WWWHandle www(WWW::Create(going->Url("/cut.orvun3d").c_str(), nullptr, -1, WWWHeaders()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!www->GetWebArchiveStream() && std::chrono::steady_clock::now() < deadline)
    {
        host.GetMainQueue().RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(nullptr, www->GetWebArchiveStream());
    EXPECT_FALSE(www->IsDone());
    // The server goes mid-transfer: the connection fails.
    going.reset();
    ASSERT_TRUE(Frames(www.www));
    EXPECT_NE(nullptr, www->GetError());
    WebArchiveStream& stream = *www->GetWebArchiveStream();
    stream.WaitAndUpdate();
    EXPECT_EQ("Bad file length.", stream.GetError());
}
