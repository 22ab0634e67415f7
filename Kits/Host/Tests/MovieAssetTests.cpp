/*
 * Follows a movie from its address to decoded pictures, and checks the media times that stamp
 * them. FromURL makes an asset, LoadValuesAsynchronously opens it and posts the completion to a
 * MainQueue, and a reader made from the loaded asset hands out BGRA samples one at a time. The
 * queue has to be run for a completion to arrive, and an asset destroyed before then cancels it.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Kits/Host/MainQueue.h"
#include "Kits/Host/MediaTime.h"
#include "Kits/Host/MovieAsset.h"
#include "Kits/Host/Testing/MovieFixture.h"
#include "Testing/LoopbackHttpServer.h"
#include "Testing/TempFolder.h"

TEST(MediaTimeTest, SecondsKeepWholeTicksAndTimesCompareAcrossTimescales)
{
    // Part ticks are cut off toward zero: 1.7 s at one tick a second is 1, and -1.5 s is -1, not
    // -2.
    EXPECT_EQ(1, MediaTimeWithSeconds(1.7, 1).value);
    EXPECT_EQ(1, MediaTimeWithSeconds(1.7, 1).timescale);
    EXPECT_EQ(1700000, MediaTimeWithSeconds(1.7, kMediaTimescale).value);
    EXPECT_EQ(-1, MediaTimeWithSeconds(-1.5, 1).value);
    EXPECT_FALSE(MediaTimeWithSeconds(std::numeric_limits<double>::quiet_NaN(), 1).IsValid());
    // Too many ticks for 64 bits gives an invalid time instead of a wrapped one.
    EXPECT_FALSE(MediaTimeWithSeconds(1e300, kMediaTimescale).IsValid());
    EXPECT_FALSE(MediaTime().IsValid());
    // An invalid time also reads as 0 seconds, so only IsValid tells it from a true zero.
    EXPECT_EQ(0.0, MediaTimeSeconds(MediaTime()));
    EXPECT_DOUBLE_EQ(1.9, MediaTimeSeconds(MediaTimeMake(19, 10)));
    struct Case
    {
        MediaTime a;
        MediaTime b;
        int order;
    };
    // The comparison is exact, not rounded: 1/3 s is a third of a microsecond tick more than
    // 333333 ticks, so it counts as later. In the large pair a single extra tick decides, which a
    // double could not hold. An invalid time sorts before zero and equals another invalid one.
    const Case cases[] = {
        {MediaTimeMake(1, 2), MediaTimeMake(500000, kMediaTimescale), 0},
        {MediaTimeMake(1, 3), MediaTimeMake(333333, kMediaTimescale), 1},
        {MediaTimeMake(0, 1), MediaTimeMake(1, kMediaTimescale), -1},
        // Ticks this large overflow 64 bits when cross-multiplied.
        {MediaTimeMake(std::numeric_limits<int64_t>::max() / 4 * 2, kMediaTimescale),
         MediaTimeMake(std::numeric_limits<int64_t>::max() / 4, kMediaTimescale / 2), 0},
        {MediaTimeMake(std::numeric_limits<int64_t>::max() / 4 * 2 + 1, kMediaTimescale),
         MediaTimeMake(std::numeric_limits<int64_t>::max() / 4, kMediaTimescale / 2), 1},
        {MediaTime(), MediaTimeMake(0, 1), -1},
        {MediaTime(), MediaTime(), 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.order, MediaTimeCompare(c.a, c.b)) << c.a.value << "/" << c.a.timescale;
        EXPECT_EQ(-c.order, MediaTimeCompare(c.b, c.a));
    }
}

namespace
{
// Loads the asset (on its worker, or at once with `wait`) and runs the queue until it is done.
bool Load(MovieAsset& asset, MainQueue& queue, bool wait)
{
    bool done = false;
    asset.LoadValuesAsynchronously(queue, [&done] { done = true; }, wait);
    EXPECT_FALSE(done) << "the completion runs on a later turn";
    // Gives up after 2000 turns, at least two seconds of sleeping, so a load that never ends fails
    // the test instead of hanging it.
    for (int turn = 0; turn < 2000 && !done; ++turn)
    {
        queue.RunPending();
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done;
}
}  // namespace

TEST(MovieAssetTest, ALoadedFileIsReadInOrderAsBgraSamples)
{
    const TempFolder folder("movie-asset");
    MovieFixture fixture;
    fixture.width = 64;
    fixture.height = 48;
    std::string error;
    ASSERT_TRUE(WriteMovieFixture(folder.Path() + "/m.mp4", fixture, error)) << error;
    // A bare path, an unsupported scheme and a file address without a path are all turned down at
    // once, before any load.
    EXPECT_EQ(nullptr, MovieAsset::FromURL(folder.Path() + "/m.mp4"));
    EXPECT_EQ(nullptr, MovieAsset::FromURL("ftp://127.0.0.1/m.mp4"));
    EXPECT_EQ(nullptr, MovieAsset::FromURL("file://"));
    std::shared_ptr<MovieAsset> asset = MovieAsset::FromURL("file://" + folder.Path() + "/m.mp4");
    ASSERT_NE(nullptr, asset);
    EXPECT_TRUE(asset->IsFileURL());
    MainQueue queue;
    ASSERT_TRUE(Load(*asset, queue, false));
    ASSERT_TRUE(asset->IsLoaded()) << asset->GetError();
    EXPECT_EQ(64, asset->GetInfo().width);

    std::unique_ptr<MovieAssetReader> reader = MovieAssetReader::Create(*asset, error);
    ASSERT_NE(nullptr, reader) << error;
    EXPECT_EQ(nullptr, reader->CopyNextSampleBuffer()) << "not reading yet";
    reader->StartReading();
    int samples = 0;
    while (std::unique_ptr<VideoSample> sample = reader->CopyNextSampleBuffer())
    {
        // The fixture runs at 30 frames a second, so sample 15 is stamped 0.5 s, or 500000 ticks.
        EXPECT_EQ(MediaTimeWithSeconds(samples / 30.0, kMediaTimescale).value, sample->presentationTime.value);
        ASSERT_NE(nullptr, sample->imageBuffer);
        // 256 bytes, so the rows have no padding and the offset below can be worked out from the
        // width alone.
        EXPECT_EQ(64 * 4, sample->imageBuffer->bytesPerRow);
        // BGRA: the colour of its half second, blue first.
        const std::array<uint8_t, 3>& colour = fixture.colours[static_cast<size_t>(samples / 15)];
        // Row 24, column 32, the middle of the picture, at byte 6272.
        const uint8_t* pixel = &sample->imageBuffer->bgra[(24 * 64 + 32) * 4];
        // The margin of 8 allows for what coding and colour conversion lose.
        EXPECT_NEAR(colour[2], pixel[0], 8);
        EXPECT_NEAR(colour[1], pixel[1], 8);
        EXPECT_NEAR(colour[0], pixel[2], 8);
        ++samples;
    }
    EXPECT_EQ(60, samples);
    // The null sample that ended the loop does not say why the samples stopped; the status does.
    EXPECT_EQ(MovieAssetReader::Status::kCompleted, reader->GetStatus());
}

TEST(MovieAssetTest, AFailedLoadKeepsItsReasonAndGivesNoReader)
{
    const TempFolder folder("movie-asset-missing");
    MainQueue queue;
    std::shared_ptr<MovieAsset> asset = MovieAsset::FromURL("file://" + folder.Path() + "/none.mp4");
    // True only means that the completion ran, which it does for a failed load too.
    ASSERT_TRUE(Load(*asset, queue, true));
    EXPECT_FALSE(asset->IsLoaded());
    EXPECT_EQ("cannot open: No such file or directory", asset->GetError());
    std::string error;
    EXPECT_EQ(nullptr, MovieAssetReader::Create(*asset, error));
    EXPECT_NE("", error);

    // An asset gone before its load ends runs no completion.
    bool done = false;
    std::shared_ptr<MovieAsset> dropped = MovieAsset::FromURL("file://" + folder.Path() + "/none.mp4");
    dropped->LoadValuesAsynchronously(queue, [&done] { done = true; }, true);
    // The completion is already queued, as the load was waited for; without its asset it does
    // nothing when its turn comes.
    dropped.reset();
    queue.RunPending();
    EXPECT_FALSE(done);
}

TEST(MovieAssetTest, AnAddressStillOpeningIsGivenUpWhenTheAssetGoes)
{
    // The route answers only once the latch is released: till then the asset's worker waits.
    std::mutex mutex;
    std::condition_variable changed;
    bool requested = false;
    bool released = false;
    // Declared after the latch and so destroyed before it, since the route's handler refers to the
    // mutex and both flags.
    LoopbackHttpServer server;
    server.Route("/m.mp4", [&](const LoopbackHttpServer::Request&) {
        std::unique_lock<std::mutex> lock(mutex);
        requested = true;
        changed.notify_all();
        // Lets go of the mutex while it waits, so the test can take it to see `requested` and to
        // set `released`.
        changed.wait(lock, [&] { return released; });
        return LoopbackHttpServer::Reply();
    });
    MainQueue queue;
    bool done = false;
    std::shared_ptr<MovieAsset> asset = MovieAsset::FromURL(server.Url("/m.mp4"));
    asset->LoadValuesAsynchronously(queue, [&done] { done = true; }, false);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Makes sure the worker is in the middle of its request when the asset goes, not still on
        // its way there.
        changed.wait(lock, [&] { return requested; });
    }
    // Gone while the address still holds its answer back: the reset returns without the answer
    // (it would otherwise wait out the stall), and the worker it joined posted nothing that runs.
    asset.reset();
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set only after the reset has returned, so the reset cannot owe its return to the answer.
        released = true;
    }
    changed.notify_all();
    queue.RunPending();
    EXPECT_FALSE(done);
}
