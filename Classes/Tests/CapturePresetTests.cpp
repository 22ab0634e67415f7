#include <gtest/gtest.h>

#include <string>

#include "Classes/MyAVController.h"
#include "Kits/Host/CameraService.h"
#include "Kits/Host/MainQueue.h"
#include "Kits/Host/Testing/MovieFixture.h"
#include "Testing/TempFolder.h"

namespace
{
// A session on a camera whose video is width x height: the presets up to that size are usable.
std::shared_ptr<CameraSession> SessionOfSize(const TempFolder& folder, DeviceProfile& profile, CameraService& cameras,
                                             int width, int height)
{
    MovieFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.secondsPerColour = 0.1;
    fixture.colours.resize(1);
    const std::string path = folder / ("camera" + std::to_string(width) + ".mp4");
    std::string error;
    EXPECT_TRUE(WriteMovieFixture(path, fixture, error)) << error;
    profile.SetCameras({{"Back", false, path}});
    std::shared_ptr<CameraSession> session = cameras.OpenSession(0, error);
    EXPECT_NE(nullptr, session) << error;
    return session;
}

TEST(CapturePresetTest, TheNearestUsableWidthWinsAndATieKeepsTheEarlier)
{
    const TempFolder folder("presets");
    DeviceProfile profile;
    MainQueue mainQueue;
    CameraService cameras(mainQueue, profile);
    std::shared_ptr<CameraSession> large = SessionOfSize(folder, profile, cameras, 1280, 720);
    std::shared_ptr<CameraSession> small = SessionOfSize(folder, profile, cameras, 320, 240);
    std::shared_ptr<CameraSession> tiny = SessionOfSize(folder, profile, cameras, 160, 120);
    ASSERT_TRUE(large && small && tiny);
    const struct
    {
        const CameraSession* session;
        int requested;
        int width;
    } cases[] = {
        {large.get(), 500, 480},  {large.get(), 1000, 1280}, {large.get(), 336, 192}, {large.get(), 0, 192},
        {large.get(), 560, 480},  {large.get(), 561, 640},   {large.get(), 5000, 1280}, {small.get(), 1000, 192},
        {tiny.get(), 640, 0},
    };
    for (const auto& c : cases)
    {
        const CapturePreset* preset = ChooseCapturePreset(c.requested, *c.session);
        EXPECT_EQ(c.width, preset ? preset->width : 0) << c.requested << " on " << c.session->GetVideoWidth();
    }
    EXPECT_STREQ("AVCaptureSessionPresetMedium", ChooseCapturePreset(500, *large)->name);
}
}  // namespace
