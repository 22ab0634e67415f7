// Feeds arbitrary bytes to the host's movie player as a movie file of the bundle: open, demux and
// decode of up to 30 frames on the decoding worker, taken on the virtual clock as the player takes
// them. Whatever the bytes, the movie must end (within the stall timeout and the frames' capped
// times) and leave the player idle with its finish reported once.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target MovieFuzz
//   build/fuzz/Fuzz/MovieFuzz -max_total_time=600 -timeout=30 Fuzz/Seeds/Movie

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Kits/Host/MoviePlayer.h"
#include "Testing/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TempFolder s_Folder("movie-fuzz");
    const std::string path = s_Folder / "movie.mp4";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

    MoviePlayer player;
    int finishes = 0;
    player.SetFinishHandler([&finishes](const std::string&) { ++finishes; });
    MoviePlayer::Request request;
    request.source.location = path;
    request.source.maxFrames = 30;
    request.source.stallTimeoutSeconds = 2.0;
    request.waitForFrames = true;
    if (!player.Play(request))
        std::abort();
    // 30 frames of at most 1 s each, each at most one stall after the last: well inside 100 s.
    for (int tick = 0; tick < 1000 && player.IsPlaying(); ++tick)
        player.Advance(tick * 0.1);
    if (player.IsPlaying() || finishes != 1)
        std::abort();
    return 0;
}
