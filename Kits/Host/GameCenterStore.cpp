/*
 * Reads the store's JSON text into a GameCenterStore and writes it back. Parse fills a fresh store
 * through ObjectReader, which refuses unknown keys and wrong types with a message naming the
 * place, and replaces the current contents only when the whole text was good. A key that is absent
 * leaves its field as it was. Serialize writes the keys Parse accepts. The lookups hand out
 * pointers into the store's own vectors, valid only until those vectors change.
 */
#include "Kits/Host/GameCenterStore.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace
{
// Reads one JSON object of the store, naming the first key that is missing a proper value.
class ObjectReader
{
public:
    ObjectReader(const json& object, std::string path) : m_Object(object), m_Path(std::move(path)) {}

    // False (with the reason) when the value is no object or has a key not in `known`.
    bool Check(std::initializer_list<const char*> known, std::string& error) const
    {
        // Check has to run before the fields are read: a lookup in a value that is no object finds
        // nothing, so the readers below would take every key as absent and succeed.
        if (!m_Object.is_object())
            return Fail("", "an object", error);
        for (const auto& item : m_Object.items())
        {
            bool found = false;
            for (const char* key : known)
                found = found || item.key() == key;
            if (!found)
            {
                error = Name(item.key()) + " is not a key of the store";
                return false;
            }
        }
        return true;
    }

    // An absent key is a success and leaves `value` alone, so the caller's default holds; a key
    // with the value null is present and is refused. Flag, Integer, Number and Array treat absent
    // keys the same way.
    bool Text(const char* key, std::string& value, std::string& error) const
    {
        const json* item = Find(key);
        if (!item)
            return true;
        if (!item->is_string())
            return Fail(key, "a string", error);
        value = item->get<std::string>();
        return true;
    }

    bool Flag(const char* key, bool& value, std::string& error) const
    {
        const json* item = Find(key);
        if (!item)
            return true;
        if (!item->is_boolean())
            return Fail(key, "true or false", error);
        value = item->get<bool>();
        return true;
    }

    bool Integer(const char* key, int64_t minimum, int64_t maximum, int64_t& value, std::string& error) const
    {
        const json* item = Find(key);
        if (!item)
            return true;
        // The parser stores non-negative integers as unsigned and negative ones as signed.
        // Comparing the unsigned ones as uint64_t refuses 9223372036854775808 instead of letting
        // it wrap to a negative number. They are not compared with `minimum`, so it must be 0 or
        // less, as it is in the calls here. A number such as 12.0 is no integer and is refused.
        const bool fits = item->is_number_integer() &&
                          (item->is_number_unsigned() ? item->get<uint64_t>() <= static_cast<uint64_t>(maximum)
                                                      : item->get<int64_t>() >= minimum && item->get<int64_t>() <= maximum);
        if (!fits)
            return Fail(key, "an integer from " + std::to_string(minimum) + " to " + std::to_string(maximum), error);
        value = item->get<int64_t>();
        return true;
    }

    bool Number(const char* key, double& value, std::string& error) const
    {
        const json* item = Find(key);
        if (!item)
            return true;
        // Whole numbers are accepted as well and converted to double.
        if (!item->is_number() || !std::isfinite(item->get<double>()))
            return Fail(key, "a number", error);
        value = item->get<double>();
        return true;
    }

    // Each element of the array under `key` through `read`; no key reads nothing.
    template <typename Read>
    bool Array(const char* key, Read read, std::string& error) const
    {
        const json* item = Find(key);
        if (!item)
            return true;
        if (!item->is_array())
            return Fail(key, "an array", error);
        // Stops at the first element that `read` refuses; `read` must set the error itself, as
        // none is added here. The path passed along nests, as in "leaderboards"[0]."scores"[3].
        for (size_t i = 0; i < item->size(); ++i)
            if (!read((*item)[i], Name(key) + "[" + std::to_string(i) + "]"))
                return false;
        return true;
    }

    // An image file named under `key`, taken from `folder` when relative.
    bool Path(const char* key, const std::string& folder, std::string& value, std::string& error) const
    {
        if (!Text(key, value, error))
            return false;
        // An empty value means no image and stays empty, rather than turning into the folder. With
        // the folder "/data", "photos/a.png" becomes "/data/photos/a.png".
        if (!value.empty() && value[0] != '/')
            value = folder + "/" + value;
        return true;
    }

private:
    const json* Find(const char* key) const
    {
        const auto found = m_Object.find(key);
        return found == m_Object.end() ? nullptr : &*found;
    }

    std::string Name(const std::string& key) const
    {
        // With the path "players"[2], the key alias gives "players"[2]."alias", and an empty key
        // names the object itself.
        return m_Path.empty() ? "\"" + key + "\"" : key.empty() ? m_Path : m_Path + ".\"" + key + "\"";
    }

    bool Fail(const std::string& key, const std::string& expected, std::string& error) const
    {
        // Returns false in every case, so a reader can report and refuse in one return statement.
        error = (m_Path.empty() && key.empty() ? std::string("the store") : Name(key)) + " must be " + expected;
        return false;
    }

    // Only a reference: the JSON value must outlive the reader.
    const json& m_Object;
    // Where the object stands in the document, for the messages; empty for the document itself.
    std::string m_Path;
};

// The bound for values that end up in an int, checked before they are narrowed.
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();

bool ReadLocalPlayer(const json& value, GameCenterLocalPlayer& player, std::string& error)
{
    const ObjectReader reader(value, "\"localPlayer\"");
    // The chain stops at the first failure, so `error` describes that one and is not overwritten
    // by a later check.
    return reader.Check({"playerId", "alias", "underage", "authenticates", "failure"}, error) &&
           reader.Text("playerId", player.playerId, error) && reader.Text("alias", player.alias, error) &&
           reader.Flag("underage", player.underage, error) &&
           reader.Flag("authenticates", player.authenticates, error) &&
           reader.Text("failure", player.failure, error);
}

bool ReadScore(const json& value, const std::string& path, const std::string& category, GameCenterScore& score,
               std::string& error)
{
    const ObjectReader reader(value, path);
    // The category comes from the board that holds the score. A "category" key inside a score is
    // refused by Check as unknown.
    score.category = category;
    if (!reader.Check({"playerId", "value", "date", "formattedValue"}, error) ||
        !reader.Text("playerId", score.playerId, error) ||
        !reader.Integer("value", kLongMin, kLongMax, score.value, error) ||
        !reader.Integer("date", kLongMin, kLongMax, score.date, error) ||
        !reader.Text("formattedValue", score.formattedValue, error))
        return false;
    // A score without a text of its own shows its plain number: 1500 becomes "1500".
    if (score.formattedValue.empty())
        score.formattedValue = std::to_string(score.value);
    return true;
}
}  // namespace

bool GameCenterStore::Parse(const std::string& text, const std::string& folder, std::string& error)
{
    // With exceptions turned off, a syntax error comes back as a discarded value, which has to be
    // tested before anything is read from it.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded())
    {
        error = "the store is not valid JSON";
        return false;
    }
    // Everything is read into this local store, so a failure halfway leaves the current one
    // untouched.
    GameCenterStore store;
    const ObjectReader reader(document, "");
    // The order matters: Check first proves that the document is an object, and "localPlayer" is
    // tested for presence before it is indexed, since indexing a const object needs the key to
    // exist.
    const bool read =
        reader.Check({"supported", "localPlayer", "friends", "players", "achievementDescriptions", "achievements",
                      "leaderboards"},
                     error) &&
        reader.Flag("supported", store.supported, error) &&
        (!document.contains("localPlayer") || ReadLocalPlayer(document["localPlayer"], store.localPlayer, error)) &&
        reader.Array(
            "friends",
            [&](const json& value, const std::string& path) {
                // Friends are plain strings rather than objects, so the test and its message are
                // made here without an ObjectReader.
                if (!value.is_string())
                {
                    error = path + " must be a string";
                    return false;
                }
                store.friends.push_back(value.get<std::string>());
                return true;
            },
            error) &&
        reader.Array(
            "players",
            [&](const json& value, const std::string& path) {
                // The entry is added first and filled in place. The reference stays good because
                // nothing else is added to the list until this element has been read.
                GameCenterPlayer& player = store.players.emplace_back();
                const ObjectReader item(value, path);
                return item.Check({"playerId", "alias", "photo"}, error) && item.Text("playerId", player.playerId, error) &&
                       item.Text("alias", player.alias, error) && item.Path("photo", folder, player.photoPath, error);
            },
            error) &&
        reader.Array(
            "achievementDescriptions",
            [&](const json& value, const std::string& path) {
                GameCenterAchievementDescription& description = store.achievementDescriptions.emplace_back();
                const ObjectReader item(value, path);
                // Integer delivers 64 bits, so the points go through this variable. It stays 0
                // when the key is absent or refused.
                int64_t points = 0;
                const bool good =
                    item.Check({"identifier", "title", "achievedDescription", "unachievedDescription", "hidden",
                                "maximumPoints", "image"},
                               error) &&
                    item.Text("identifier", description.identifier, error) && item.Text("title", description.title, error) &&
                    item.Text("achievedDescription", description.achievedDescription, error) &&
                    item.Text("unachievedDescription", description.unachievedDescription, error) &&
                    item.Flag("hidden", description.hidden, error) &&
                    item.Integer("maximumPoints", 0, kIntMax, points, error) &&
                    item.Path("image", folder, description.imagePath, error);
                // Runs after a failure too; the value is then still within 0 to kIntMax, so the
                // cast cannot lose anything.
                description.maximumPoints = static_cast<int>(points);
                return good;
            },
            error) &&
        reader.Array(
            "achievements",
            [&](const json& value, const std::string& path) {
                GameCenterAchievement& achievement = store.achievements.emplace_back();
                const ObjectReader item(value, path);
                return item.Check({"identifier", "percentComplete", "hidden", "lastReportedDate"}, error) &&
                       item.Text("identifier", achievement.identifier, error) &&
                       item.Number("percentComplete", achievement.percentComplete, error) &&
                       item.Flag("hidden", achievement.hidden, error) &&
                       item.Integer("lastReportedDate", kLongMin, kLongMax, achievement.lastReportedDate, error);
            },
            error) &&
        reader.Array(
            "leaderboards",
            [&](const json& value, const std::string& path) {
                GameCenterLeaderboard& board = store.leaderboards.emplace_back();
                const ObjectReader item(value, path);
                // The category must be read before the scores, because ReadScore copies
                // board.category into each of them. This is the order of the calls; the order of
                // the keys in the file does not matter.
                return item.Check({"category", "title", "scores"}, error) && item.Text("category", board.category, error) &&
                       item.Text("title", board.title, error) &&
                       item.Array(
                           "scores",
                           [&](const json& score, const std::string& scorePath) {
                               return ReadScore(score, scorePath, board.category, board.scores.emplace_back(), error);
                           },
                           error);
            },
            error);
    // `error` was already set by the step that refused.
    if (!read)
        return false;
    *this = std::move(store);
    return true;
}

// Writes every field, including those that hold their defaults. Scores go out without category or
// rank: ReadScore takes the category from the board again, and the rank is worked out anew for
// each query.
std::string GameCenterStore::Serialize() const
{
    json document = json::object();
    document["supported"] = supported;
    // A braced list made only of pairs that start with a string becomes a JSON object, not an
    // array.
    document["localPlayer"] = {{"playerId", localPlayer.playerId},
                               {"alias", localPlayer.alias},
                               {"underage", localPlayer.underage},
                               {"authenticates", localPlayer.authenticates},
                               {"failure", localPlayer.failure}};
    document["friends"] = friends;
    // The explicit array makes an empty list come out as []. A value never filled would be written
    // as null, which Array refuses when the file is read again. The lists below do the same for
    // the same reason.
    json& playerList = document["players"] = json::array();
    // Photo paths were joined with their folder when read, so they are written in that form and do
    // not depend on where the new file lies. The same goes for the achievement images.
    for (const GameCenterPlayer& player : players)
        playerList.push_back({{"playerId", player.playerId}, {"alias", player.alias}, {"photo", player.photoPath}});
    json& descriptionList = document["achievementDescriptions"] = json::array();
    for (const GameCenterAchievementDescription& description : achievementDescriptions)
        descriptionList.push_back({{"identifier", description.identifier},
                                   {"title", description.title},
                                   {"achievedDescription", description.achievedDescription},
                                   {"unachievedDescription", description.unachievedDescription},
                                   {"hidden", description.hidden},
                                   {"maximumPoints", description.maximumPoints},
                                   {"image", description.imagePath}});
    json& achievementList = document["achievements"] = json::array();
    for (const GameCenterAchievement& achievement : achievements)
        achievementList.push_back({{"identifier", achievement.identifier},
                                   {"percentComplete", achievement.percentComplete},
                                   {"hidden", achievement.hidden},
                                   {"lastReportedDate", achievement.lastReportedDate}});
    json& boardList = document["leaderboards"] = json::array();
    for (const GameCenterLeaderboard& board : leaderboards)
    {
        json scoreList = json::array();
        for (const GameCenterScore& score : board.scores)
            scoreList.push_back({{"playerId", score.playerId},
                                 {"value", score.value},
                                 {"date", score.date},
                                 {"formattedValue", score.formattedValue}});
        boardList.push_back({{"category", board.category}, {"title", board.title}, {"scores", std::move(scoreList)}});
    }
    // Texts the store was given are UTF-8 already; anything else is written replaced, not refused.
    return document.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

// A linear search that returns the first match, or null for an unknown id. Ids are not checked for
// duplicates when read, so a later entry with the same id is never found here.
const GameCenterPlayer* GameCenterStore::FindPlayer(const std::string& playerId) const
{
    for (const GameCenterPlayer& player : players)
        if (player.playerId == playerId)
            return &player;
    return nullptr;
}

// Not const, so that a caller can change the board's scores in place. The first board of the
// category is the one found, and null means there is none.
GameCenterLeaderboard* GameCenterStore::FindLeaderboard(const std::string& category)
{
    for (GameCenterLeaderboard& board : leaderboards)
        if (board.category == category)
            return &board;
    return nullptr;
}
