#include "Server/Service/ContentTables.h"

#include <expat.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace server
{
namespace
{
constexpr size_t kMaxTableBytes = 16 * 1024 * 1024;
// The row elements of the game's song and equipment tables.
constexpr const char* kMusicRow = "Music";
constexpr const char* kEquipRow = "Equip";

using Attributes = std::map<std::string, std::string>;
// Called for each row element; false with the reason refuses the document.
using RowReader = std::function<bool(const Attributes&, std::string&)>;

struct Parse
{
    XML_Parser parser;
    const char* row;
    const RowReader* read;
    std::string error;
};

void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes)
{
    Parse& parse = *static_cast<Parse*>(user);
    if (!parse.error.empty() || std::strcmp(name, parse.row) != 0)
        return;
    Attributes values;
    for (size_t i = 0; attributes[i] && attributes[i + 1]; i += 2)
        values[attributes[i]] = attributes[i + 1];
    std::string reason;
    if (!(*parse.read)(values, reason))
    {
        parse.error = "line " + std::to_string(XML_GetCurrentLineNumber(parse.parser)) + ": <" + parse.row + "> " + reason;
        XML_StopParser(parse.parser, XML_FALSE);
    }
}

bool ReadRows(std::string_view xml, const char* row, const RowReader& read, std::string& error)
{
    if (xml.size() > kMaxTableBytes)
    {
        error = "larger than " + std::to_string(kMaxTableBytes) + " bytes";
        return false;
    }
    Parse parse{XML_ParserCreate(nullptr), row, &read, {}};
    if (!parse.parser)
    {
        error = "no memory for the XML reader";
        return false;
    }
    XML_SetUserData(parse.parser, &parse);
    XML_SetStartElementHandler(parse.parser, &OnStart);
    XML_Status status = XML_Parse(parse.parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    if (parse.error.empty() && status != XML_STATUS_OK)
        parse.error = "line " + std::to_string(XML_GetCurrentLineNumber(parse.parser)) + ": not well-formed XML (" +
                      XML_ErrorString(XML_GetErrorCode(parse.parser)) + ")";
    XML_ParserFree(parse.parser);
    error = parse.error;
    return error.empty();
}

// A decimal attribute within [low, high].
bool Number(const Attributes& values, const char* name, int64_t low, int64_t high, int32_t& number, std::string& error)
{
    auto found = values.find(name);
    if (found == values.end())
    {
        error = std::string("has no ") + name;
        return false;
    }
    const std::string& text = found->second;
    int64_t value = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || value < low || value > high)
    {
        error = std::string(name) + " \"" + text.substr(0, 32) + "\" is not a whole number from " + std::to_string(low) +
                " to " + std::to_string(high);
        return false;
    }
    number = static_cast<int32_t>(value);
    return true;
}

// The optional "a|b|…" attribute of one to five ascending whole scores.
bool Thresholds(const Attributes& values, std::vector<int32_t>& thresholds, std::string& error)
{
    auto found = values.find("grades");
    if (found == values.end())
        return true;
    const std::string& text = found->second;
    for (size_t from = 0;;)
    {
        const size_t bar = std::min(text.find('|', from), text.size());
        int64_t value = 0;
        auto [end, failure] = std::from_chars(text.data() + from, text.data() + bar, value);
        if (failure != std::errc() || end != text.data() + bar || value < 0 || value > 0x7fffffff ||
            (!thresholds.empty() && value < thresholds.back()) || thresholds.size() == 5)
        {
            error = "grades \"" + text.substr(0, 64) + "\" is not one to five ascending whole scores joined by \"|\"";
            return false;
        }
        thresholds.push_back(static_cast<int32_t>(value));
        if (bar == text.size())
            return true;
        from = bar + 1;
    }
}

bool FirstTime(std::set<int32_t>& seen, int32_t id, std::string& error)
{
    if (seen.insert(id).second)
        return true;
    error = "repeats the id " + std::to_string(id);
    return false;
}

bool ReadFile(const std::string& path, std::string& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}
}

bool ReadMusicTable(std::string_view xml, std::vector<int32_t>& songIds, SongGrades& songGrades, std::string& error)
{
    std::vector<int32_t> ids;
    SongGrades grades;
    std::set<int32_t> seen;
    RowReader read = [&](const Attributes& values, std::string& reason) {
        int32_t id = 0;
        std::vector<int32_t> thresholds;
        if (!Number(values, "id", 1, 0x7fffffff, id, reason) || !FirstTime(seen, id, reason) ||
            !Thresholds(values, thresholds, reason))
            return false;
        ids.push_back(id);
        if (!thresholds.empty())
            grades[id] = std::move(thresholds);
        return true;
    };
    if (!ReadRows(xml, kMusicRow, read, error))
        return false;
    if (ids.empty())
    {
        error = std::string("holds no <") + kMusicRow + "> row";
        return false;
    }
    songIds = std::move(ids);
    songGrades = std::move(grades);
    return true;
}

bool ReadEquipTable(std::string_view xml, std::vector<Purchase>& items, std::string& error)
{
    std::vector<Purchase> rows;
    std::set<int32_t> seen;
    RowReader read = [&](const Attributes& values, std::string& reason) {
        Purchase item;
        if (!Number(values, "id", 1, 0x7fffffff, item.itemId, reason) || !FirstTime(seen, item.itemId, reason) ||
            !Number(values, "number1", 0, 0x7fffffff, item.price, reason) ||
            !Number(values, "number2", 0, 1, item.currency, reason))
            return false;
        rows.push_back(item);
        return true;
    };
    if (!ReadRows(xml, kEquipRow, read, error))
        return false;
    items = std::move(rows);
    return true;
}

bool ReadStepFile(std::string_view xml, SongSteps& steps, std::string& error)
{
    SongSteps rows;
    RowReader read = [&](const Attributes& values, std::string& reason) {
        int32_t id = 0, kind = 0;
        if (!Number(values, "id", 0, 0x7fffffff, id, reason) || !Number(values, "kind", 0, 2, kind, reason))
            return false;
        int32_t reports = 1;
        if (kind == 1)
        {
            auto found = values.find("hold");
            const char* text = found == values.end() ? "" : found->second.c_str();
            char* end = nullptr;
            double hold = std::strtod(text, &end);
            if (*text == '\0' || *end != '\0' || !std::isfinite(hold) || hold < 0 || hold > 3600)
            {
                reason = "hold \"" + std::string(text).substr(0, 32) + "\" is not a time from 0 to 3600 seconds";
                return false;
            }
            // A tick each time a hold tick has been held; a hold released early has none, a missed one its miss.
            reports = std::max<int32_t>(1, static_cast<int32_t>(std::floor(hold / kHoldTickSeconds + 1e-6)));
        }
        rows.emplace(id, reports);
        return true;
    };
    if (!ReadRows(xml, "Step", read, error))
        return false;
    steps = std::move(rows);
    return true;
}

bool ReadContentFolder(const std::string& folder, ContentTables& tables, std::string& error)
{
    std::string bytes;
    const std::string music = folder + "/" + kMusicTableFile;
    if (!ReadFile(music, bytes, error))
        return false;
    if (!ReadMusicTable(bytes, tables.songIds, tables.songGrades, error))
    {
        error = music + ": " + error;
        return false;
    }
    // The rows are sound by now; their names lead to the step files, their dances to the music.
    std::map<int32_t, std::string> names, dances;
    ReadRows(bytes, kMusicRow, [&](const Attributes& values, std::string& reason) {
        int32_t id = 0;
        if (!Number(values, "id", 1, 0x7fffffff, id, reason))
            return true;
        auto name = values.find("name");
        if (name != values.end())
            names[id] = name->second;
        auto dance = values.find("dance");
        if (dance != values.end())
            dances[id] = dance->second;
        return true;
    }, error);
    tables.lengths.clear();
    for (const auto& [id, dance] : dances)
    {
        const std::string path = folder + "/" + kStepFileFolder + "/" + dance + kMusicFileExtension;
        std::ifstream exists(path);
        if (!exists)
            continue; // a song without its music is paid whenever its results come
        OggVorbis_File file;
        double seconds = -1;
        // A failed open closes the file itself and leaves nothing to clear.
        if (ov_fopen(path.c_str(), &file) == 0)
        {
            seconds = ov_time_total(&file, -1);
            ov_clear(&file);
        }
        if (seconds < 0)
        {
            error = path + ": not an Ogg Vorbis file whose length can be read";
            return false;
        }
        tables.lengths[id] = seconds;
    }
    tables.steps.clear();
    for (const auto& [id, name] : names)
    {
        const std::string path = folder + "/" + kStepFileFolder + "/" + name + ".xml";
        std::ifstream exists(path);
        if (!exists)
            continue; // a song without a step file takes no steps
        std::string steps;
        if (!ReadFile(path, steps, error))
            return false;
        if (!ReadStepFile(steps, tables.steps[id], error))
        {
            error = path + ": " + error;
            return false;
        }
    }
    const std::string equip = folder + "/" + kEquipTableFile;
    if (!ReadFile(equip, bytes, error))
        return false;
    if (!ReadEquipTable(bytes, tables.items, error))
    {
        error = equip + ": " + error;
        return false;
    }
    return true;
}
}
