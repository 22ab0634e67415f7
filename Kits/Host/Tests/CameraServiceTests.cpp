#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <string>
#include <vector>

#include "Kits/Host/CameraService.h"
#include "Kits/Host/DeviceProfile.h"
#include "Kits/Host/MainQueue.h"
#include "Kits/Host/Testing/MovieFixture.h"
#include "Testing/TempFolder.h"

namespace
{
// The largest difference accepted per channel, out of 255: the colours pass through YUV and a
// lossy codec and do not come back exactly.
constexpr int kCodecTolerance = 8;

// The fixture's four colours, half a second each, 30 frames a second: a 2 s loop.
class CameraServiceTest : public testing::Test
{
protected:
    // The file name holds the width alone, so two movies of one width in the same test would
    // overwrite each other. EXPECT is used because ASSERT cannot return from a function with a
    // result; the path is given back even when writing failed.
    std::string Video(int width = 320, int height = 240)
    {
        MovieFixture fixture;
        fixture.width = width;
        fixture.height = height;
        const std::string path = m_Folder / ("camera" + std::to_string(width) + ".mp4");
        std::string error;
        EXPECT_TRUE(WriteMovieFixture(path, fixture, error)) << error;
        return path;
    }

    // The BGRA pixel at (x, y) from the top, as RGB.
    static std::array<int, 3> Rgb(const CameraFrame& frame, int x, int y)
    {
        // Rows are stepped by bytesPerRow rather than by width x 4, so padding at a row's end
        // would do no harm.
        const uint8_t* pixel = &frame.bgra[size_t(y) * frame.bytesPerRow + size_t(x) * 4];
        return {pixel[2], pixel[1], pixel[0]};
    }

    static void ExpectColour(const std::array<uint8_t, 3>& expected, const std::array<int, 3>& actual,
                             const std::string& what)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[size_t(c)], actual[size_t(c)], kCodecTolerance) << what << ", channel " << c;
    }

    TempFolder m_Folder{"camera"};
};

TEST_F(CameraServiceTest, AProfilesCamerasPlayTheirVideosFromTheProfilesFolder)
{
    // A relative video path is taken from the profile's own folder, an absolute one stays as it
    // is. Neither file exists here: loading a profile does not open the videos, and a missing one
    // shows when a session is opened.
    m_Folder.Write("device.json", "{\"cameras\": [{\"name\": \"Back Camera\", \"video\": \"Camera.mp4\"},"
                                  " {\"name\": \"Front\", \"front\": true, \"video\": \"/abs/Front.mp4\"}]}");
    DeviceProfile profile;
    EXPECT_TRUE(profile.GetCameras().empty()) << "the default device has none";
    std::string error;
    ASSERT_TRUE(profile.LoadFile(m_Folder / "device.json", error)) << error;
    ASSERT_EQ(2u, profile.GetCameras().size());
    EXPECT_EQ("Back Camera", profile.GetCameras()[0].name);
    // "front" may be left out and then means false.
    EXPECT_FALSE(profile.GetCameras()[0].front);
    EXPECT_EQ(m_Folder / "Camera.mp4", profile.GetCameras()[0].video);
    EXPECT_TRUE(profile.GetCameras()[1].front);
    EXPECT_EQ("/abs/Front.mp4", profile.GetCameras()[1].video);

    // In turn: an object in place of the list, no name, no video, "front" as a number, an unknown
    // key, and an entry that is no object. All get the same message.
    const char* refused[] = {
        "{\"cameras\": {}}",
        "{\"cameras\": [{\"video\": \"a.mp4\"}]}",
        "{\"cameras\": [{\"name\": \"A\"}]}",
        "{\"cameras\": [{\"name\": \"A\", \"video\": \"a.mp4\", \"front\": 1}]}",
        "{\"cameras\": [{\"name\": \"A\", \"video\": \"a.mp4\", \"zoom\": 2}]}",
        "{\"cameras\": [\"A\"]}",
    };
    for (const char* text : refused)
    {
        EXPECT_FALSE(profile.LoadText(text, error)) << text;
        EXPECT_NE(std::string::npos, error.find("\"cameras\" must be")) << error;
        // A refused profile is dropped whole, so the two cameras loaded above are still there.
        EXPECT_EQ(2u, profile.GetCameras().size()) << "nothing changed";
    }
}

TEST_F(CameraServiceTest, ASourceShowsTheVideoByTimeScaledAndLooping)
{
    CameraSource source;
    std::string error;
    ASSERT_TRUE(source.Open(Video(), error)) << error;
    EXPECT_EQ(320, source.GetVideoWidth());
    EXPECT_EQ(240, source.GetVideoHeight());
    const std::vector<std::array<uint8_t, 3>> colours = IntroMovieColours();
    // The steps share one source and run in order. The loop is 2 s with half a second per colour:
    // 2.6 s is 0.6 s into the second round, 0.6 / 0.5 gives colour 1, and 4.2 s is 0.2 s into the
    // third, colour 0. Asking again for the same time gives no new frame.
    struct Step
    {
        double seconds;
        bool newFrame;
        size_t colour;
    } steps[] = {
        {0.0, true, 0},   {0.0, false, 0}, {0.25, true, 0}, {0.75, true, 1}, {1.9, true, 3},
        {2.1, true, 0},   {2.6, true, 1},  {4.2, true, 0},  {4.2, false, 0},
    };
    for (const Step& step : steps)
    {
        const std::string what = "at " + std::to_string(step.seconds) + " s";
        CameraFrame frame;
        ASSERT_EQ(step.newFrame, source.FrameAt(step.seconds, true, 64, 48, frame)) << what;
        if (!step.newFrame)
            continue;
        ASSERT_EQ(64, frame.width);
        ASSERT_EQ(48, frame.height);
        ASSERT_EQ(64 * 4, frame.bytesPerRow);
        ASSERT_EQ(size_t(64 * 48 * 4), frame.bgra.size());
        ExpectColour(colours[step.colour], Rgb(frame, 32, 24), what);
        // The bottom left pixel: scaling from 320 x 240 to 64 x 48 must fill the picture to its
        // last row.
        ExpectColour(colours[step.colour], Rgb(frame, 0, 47), what + " corner");
        EXPECT_EQ(255, frame.bgra[3]) << "opaque";
    }
    CameraFrame frame;
    // 5.0 s has not been asked for yet, so a frame would be due; the width of zero is what stops
    // it.
    EXPECT_FALSE(source.FrameAt(5.0, true, 0, 48, frame)) << "no frame of no width";
}

TEST_F(CameraServiceTest, AVideoThatCannotPlayIsRefusedWithTheReason)
{
    m_Folder.Write("text.mp4", "not a movie at all");
    // A playlist in FFmpeg's concat format, naming a movie that can be played. It must be refused
    // all the same: a camera's video is a movie itself, not a list leading to other files.
    m_Folder.Write("list.txt", "ffconcat version 1.0\nfile camera320.mp4\n");
    // Writes camera320.mp4, the file the list names, so that the list is not refused merely
    // because its target is missing.
    Video();
    for (const std::string& path : {m_Folder / "missing.mp4", m_Folder / "text.mp4", m_Folder / "list.txt"})
    {
        CameraSource source;
        std::string error;
        EXPECT_FALSE(source.Open(path, error)) << path;
        EXPECT_NE(std::string::npos, error.find("the camera's video " + path + " cannot be played")) << error;
        CameraFrame frame;
        // A source whose Open failed can still be asked and has no frame to give.
        EXPECT_FALSE(source.FrameAt(0.0, true, 32, 32, frame));
    }
}

TEST_F(CameraServiceTest, SessionsDeliverAtTheirRateOnTheirQueue)
{
    DeviceProfile profile;
    // The second camera's video does not exist. Creating the service does not mind; only opening
    // that camera's session fails.
    profile.SetCameras({{"Back", false, Video()}, {"Busy", false, m_Folder / "missing.mp4"}});
    MainQueue mainQueue;
    CameraService cameras(mainQueue, profile);
    std::string error;
    EXPECT_EQ(nullptr, cameras.OpenSession(1, error));
    EXPECT_NE(std::string::npos, error.find("missing.mp4")) << error;
    // Cameras count from 0, so with two of them 2 is the first index past the end.
    EXPECT_EQ(nullptr, cameras.OpenSession(2, error));
    EXPECT_EQ("there is no camera 2", error);

    struct Case
    {
        bool onCameraQueue;
        double minFrameDuration;
        // One second is played in 60 ticks. The video has 30 pictures a second, so without a limit
        // 30 arrive; a least gap of 1/15 s leaves 15, and a gap of 1 s leaves just the first, as
        // the last tick is at 1 + 59/60.
        int expected;
    } cases[] = {{true, 0.0, 30}, {false, 0.0, 30}, {true, 1.0 / 15, 15}, {false, 1.0, 1}};
    for (const Case& c : cases)
    {
        std::shared_ptr<CameraSession> session = cameras.OpenSession(0, error);
        ASSERT_NE(nullptr, session) << error;
        EXPECT_TRUE(session->CanUsePreset(192, 144));
        EXPECT_TRUE(session->CanUsePreset(320, 240));
        // A preset larger than the 320 x 240 video is refused, one of equal size is accepted.
        EXPECT_FALSE(session->CanUsePreset(480, 360));
        session->SetFrameSize(192, 144);
        session->SetMinFrameDuration(c.minFrameDuration);
        int delivered = 0;
        std::string thread;
        session->SetFrameHandler(
            [&](const CameraFrame& frame) {
                EXPECT_EQ(192, frame.width);
                // Linux limits a thread's name to 15 characters and the closing zero, so the name
                // fits here.
                char name[32] = {};
                pthread_getname_np(pthread_self(), name, sizeof(name));
                thread = name;
                ++delivered;
            },
            c.onCameraQueue);
        // Nothing before it runs.
        cameras.Advance(0.0, true);
        mainQueue.RunPending();
        EXPECT_EQ(0, delivered);
        session->StartRunning();
        // The session starts at the clock's 1.0, not at 0; the count must not depend on when it
        // was started.
        for (int tick = 0; tick < 60; ++tick)
        {
            cameras.Advance(1.0 + tick / 60.0, true);
            mainQueue.RunPending();
        }
        EXPECT_EQ(c.expected, delivered) << "a second at " << c.minFrameDuration;
        if (c.onCameraQueue)
            EXPECT_EQ("cameraQueue", thread);
        else
            EXPECT_TRUE(mainQueue.IsMainThread() && thread != "cameraQueue") << thread;
        session->StopRunning();
        // More than a second after the last tick, so a frame would be due in every case; only the
        // stop explains that none comes.
        cameras.Advance(3.0, true);
        mainQueue.RunPending();
        EXPECT_EQ(c.expected, delivered) << "stopped";
    }
}

TEST_F(CameraServiceTest, AFramePostedBeforeTheSessionEndedFindsNoHandler)
{
    DeviceProfile profile;
    profile.SetCameras({{"Back", false, Video()}});
    MainQueue mainQueue;
    CameraService cameras(mainQueue, profile);
    std::string error;
    std::shared_ptr<CameraSession> session = cameras.OpenSession(0, error);
    ASSERT_NE(nullptr, session) << error;
    int delivered = 0;
    session->SetFrameHandler([&](const CameraFrame&) { ++delivered; }, false);
    session->StartRunning();
    // Makes the first frame due and posts it to the main queue, where it waits for RunPending.
    cameras.Advance(0.0, true);
    // The test's session goes away between posting and running. The posted work must cope with
    // that and not call the handler, whose captured variables could be gone by then.
    session.reset();
    mainQueue.RunPending();
    EXPECT_EQ(0, delivered);
}
}  // namespace
