// Feeds arbitrary bytes to the host's camera service as a camera's video file: open and decode
// through the movie decoder, then 30 frames taken on the virtual clock, each scaled into BGRA
// and copied by the session's handler on its camera queue, as the web camera's controller copies
// them. Whatever the bytes, a session either fails to open with a reason or delivers frames of
// exactly the asked size and bytes.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target CameraSourceFuzz
//   build/fuzz/Fuzz/CameraSourceFuzz -max_total_time=600 -timeout=60 Fuzz/Seeds/Movie

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Kits/Host/CameraService.h"
#include "Kits/Host/MainQueue.h"
#include "Testing/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TempFolder s_Folder("camera-fuzz");
    const std::string path = s_Folder / "camera.mp4";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

    DeviceProfile profile;
    profile.SetCameras({{"Fuzz", false, path}});
    MainQueue mainQueue;
    CameraService cameras(mainQueue, profile);
    std::string error;
    std::shared_ptr<CameraSession> session = cameras.OpenSession(0, error);
    if (!session)
    {
        if (error.empty())
            std::abort();
        return 0;
    }
    const int width = 1 + static_cast<int>(size % 97);
    const int height = 1 + static_cast<int>(size % 61);
    session->SetFrameSize(width, height);
    std::vector<uint8_t> copy;
    session->SetFrameHandler(
        [&copy, width, height](const CameraFrame& frame) {
            if (frame.width != width || frame.height != height || frame.bytesPerRow != width * 4 ||
                frame.bgra.size() != size_t(width) * height * 4)
                std::abort();
            copy.assign(frame.bgra.begin(), frame.bgra.end());
        },
        true);
    session->StartRunning();
    for (int tick = 0; tick < 30; ++tick)
        cameras.Advance(tick / 30.0, true);
    return 0;
}
