// Feeds arbitrary bytes to the Game Center store reader, as a damaged --game-center file or kept
// store would be. Whatever the bytes, reading must end with a store or a reason, and a store it
// accepted must read back from what it writes unchanged.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target GameCenterStoreFuzz
//   build/fuzz/Fuzz/GameCenterStoreFuzz build/fuzz/corpus-gamecenter -dict=Fuzz/GameCenterStore.dict -max_total_time=600

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Kits/Host/GameCenterStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    GameCenterStore store;
    std::string error;
    if (!store.Parse(text, "/store", error))
    {
        // A failure always says why.
        if (error.empty())
            std::abort();
        return 0;
    }
    const std::string written = store.Serialize();
    GameCenterStore again;
    if (!again.Parse(written, "/elsewhere", error) || again.Serialize() != written)
        std::abort();
    return 0;
}
