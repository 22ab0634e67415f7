// Feeds bytes to the occlusion kit's tome loader, then runs a query over whatever loaded. Whatever
// the bytes, the loader answers a tome whose counts the bytes back, or no tome with a reason. Half
// the inputs damage a valid tome, so the run reaches past the header without a corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target OcclusionTomeFuzz
//   mkdir -p build/fuzz/corpus-tome && build/fuzz/Fuzz/OcclusionTomeFuzz build/fuzz/corpus-tome -max_total_time=600

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Kits/Occlusion/OcclusionKit.h"

namespace
{
std::vector<uint8_t> ValidTome()
{
    using namespace Occlusion;
    return WriteTome({{0, {{-1, -1, -1}, {1, 1, 1}}}, {7, {{2, 2, 2}, {3, 3, 3}}}}, {{{-9, -9, -9}, {9, 9, 9}}},
                     {{2, {{0, 0, 0}, {1, 1, 1}}}});
}

void Exercise(const uint8_t* data, size_t size)
{
    bool deprecated = false;
    std::string error;
    Occlusion::Tome* tome = Occlusion::LoadTome(data, size, deprecated, error);
    if (!tome)
    {
        if (error.empty())
            abort();
        return;
    }
    Occlusion::Query query(*tome);
    const float worldToClip[16] = {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1};
    const float position[3] = {0, 0, 0};
    query.SetCamera(worldToClip, position, nullptr, 0);
    std::vector<uint8_t> portals(tome->GetPortalStateSize());
    query.SetPortalStates(portals.data());
    std::vector<int> visible;
    Occlusion::OcclusionBuffer buffer;
    query.ComputeVisibility(visible, buffer);
    for (int index : visible)
    {
        if (index < 0 || uint32_t(index) >= tome->GetObjectCount())
            abort();
        tome->GetObjectUserIndex(uint32_t(index));
    }
    for (uint32_t i = 0; i < tome->GetPortalCount(); ++i)
        tome->GetPortalUserIndex(i);
    Occlusion::ReleaseTome(tome);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && (data[0] & 1))
    {
        // Damage the valid tome: the input's bytes overwrite it from an offset, and its length cuts it.
        std::vector<uint8_t> tome = ValidTome();
        const size_t offset = size > 1 ? data[1] % tome.size() : 0;
        for (size_t i = 2; i < size && offset + i - 2 < tome.size(); ++i)
            tome[offset + i - 2] = data[i];
        if (size > 2 && data[2] < 64)
            tome.resize(tome.size() - data[2] % tome.size());
        Exercise(tome.data(), tome.size());
        return 0;
    }
    Exercise(data, size);
    return 0;
}
