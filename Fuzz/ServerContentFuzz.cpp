// Feeds arbitrary bytes to the game server's readers of the game's own tables (Content/Game's
// Songs.xml and Items/Equip.xml): the first byte picks the song table (odd) or the equipment table
// (even), the rest is the document. A document is refused with a
// reason, or read into rows the server can use; never a crash.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ServerContentFuzz
//   mkdir -p build/fuzz/corpus-content && cp Fuzz/Seeds/ServerContent/* build/fuzz/corpus-content/
//   build/fuzz/Fuzz/ServerContentFuzz -max_total_time=600 build/fuzz/corpus-content

#include "Server/Service/ContentTables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::string_view xml(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    std::set<int32_t> ids;
    if (data[0] & 1)
    {
        std::vector<int32_t> songs;
        server::SongGrades grades;
        if (!server::ReadMusicTable(xml, songs, grades, error))
        {
            if (error.empty())
                std::abort(); // a refusal always says why
            return 0;
        }
        for (int32_t id : songs)
            if (id <= 0 || !ids.insert(id).second)
                std::abort();
        if (songs.empty())
            std::abort();
        for (const auto& [id, thresholds] : grades)
            if (!ids.count(id) || thresholds.empty() || thresholds.size() > 5 ||
                !std::is_sorted(thresholds.begin(), thresholds.end()))
                std::abort();
        return 0;
    }
    std::vector<server::Purchase> items;
    if (!server::ReadEquipTable(xml, items, error))
    {
        if (error.empty())
            std::abort();
        return 0;
    }
    for (const server::Purchase& item : items)
        if (item.itemId <= 0 || item.price < 0 || item.currency < 0 || item.currency > 1 || !ids.insert(item.itemId).second)
            std::abort();
    return 0;
}
