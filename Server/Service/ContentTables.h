#pragma once
// The game's own tables that the server prices, checks and grades requests by, read from the game's
// content folder so that the shop and the server price the same items: the song table's ids and
// grade thresholds and the equipment table's prices. Both are XML; an element's values are its
// attributes.

#include "Server/Store/Store.h"

#include <string>
#include <string_view>
#include <vector>

namespace server
{
struct ContentTables
{
    std::vector<int32_t> songIds;
    SongGrades songGrades;
    std::vector<Purchase> items; // id, price (`number1`), currency (`number2`: 0 or 1)
    StepTables steps;            // of each song that has a step file
    SongLengths lengths;         // of each song whose music is in the folder
};

// The file names inside the game's content folder.
constexpr const char* kMusicTableFile = "Songs.xml";
constexpr const char* kEquipTableFile = "Items/Equip.xml";
// A song's steps are in the game's step file of the song's `name`: DIR/Songs/NAME.xml.
constexpr const char* kStepFileFolder = "Songs";
// A song's music is the game's Ogg Vorbis file of the row's `dance`: DIR/Songs/DANCE.ogg.
constexpr const char* kMusicFileExtension = ".ogg";
// A hold step reports a judgement each time this long has been held.
constexpr double kHoldTickSeconds = 0.4;

// Each reader takes one document; false with "line N: <reason>" when it is not well-formed or a
// row is not one the server can use (a missing or bad number, an id twice). `Music` rows carry
// `id` and may carry `grades`, one to five ascending scores joined by "|" (the scores a round
// must pass for grades 1 to 5); `Equip` rows carry `id`, `number1` and `number2`. Other
// elements and attributes are the game's own.
bool ReadMusicTable(std::string_view xml, std::vector<int32_t>& songIds, SongGrades& songGrades, std::string& error);
bool ReadEquipTable(std::string_view xml, std::vector<Purchase>& items, std::string& error);
// A step file's `Step` rows (`id`, `kind` 0 to 2, and for a hold, kind 1, `hold` in seconds); the
// first row of an id counts, as the game reads it.
bool ReadStepFile(std::string_view xml, SongSteps& steps, std::string& error);
// Both tables of a folder, the step files their songs name and the lengths of their music; the
// error names the file.
bool ReadContentFolder(const std::string& folder, ContentTables& tables, std::string& error);
}
