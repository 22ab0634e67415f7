#pragma once
// The two start-up steps that load the global managers from the main data file. Each answers an
// error text, empty on success; the engine start-up reports it and stops.

#include <string>
#include <utility>
#include <vector>

class Object;

// (class ID, instance ID) of every global manager in a loaded file, by ascending class ID.
typedef std::vector<std::pair<int, int>> ManagerPairs;
ManagerPairs CollectGlobalManagersInFile(const char* path);
// The manager of the class from the pairs, loaded; null when the file has none.
Object* FindManagerByClass(const ManagerPairs& pairs, int classID);

// The five managers needed before graphics: player, input, build, graphics and quality settings.
std::string PreloadGlobalManagers(const char* path);
// Every global slot: from the file, else made from code; then validated. On success the runtime
// instance IDs skip to -10000 and the file IDs to at least 10000.
std::string PlayerLoadGlobalManagers(const char* path);
