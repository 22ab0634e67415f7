#pragma once
// The list of what a build wrote into a data folder, kept in it as "orvun-content.manifest". The
// writers take every path they write from it, so the list holds exactly what the tool made; a
// rebuild removes what the list names and refuses a folder holding anything else, so nothing a
// user put there is ever deleted. A folder being built carries its list from the start: held
// locked while the build runs, it marks a folder that a killed build left behind.
//
// The file: the line "orvun-content manifest 1", then one entry per line: a file name, "Managed/"
// and a file name, or "Raw/" and a path of file names ("Raw/Data/songs.data.orvun3d").

#include <string>
#include <vector>

class BuildManifest
{
public:
    static const char* const kFileName;

    BuildManifest() = default;
    ~BuildManifest();
    BuildManifest(const BuildManifest&) = delete;
    BuildManifest& operator=(const BuildManifest&) = delete;

    // Starts an empty list in the folder a build writes into. False, reported, when it cannot.
    bool Start(const std::string& folder);
    // Lists the entry and makes the folders it lies in, then gives the path to write it at; empty,
    // reported, when it cannot be listed.
    std::string Claim(const std::string& entry);
    const std::string& GetFolder() const { return m_Folder; }

    // The entries of a manifest's text; false with the reason when the text is none of ours. A
    // last line without its line break is one a killed build was writing and names nothing made.
    static bool Parse(const std::string& text, std::vector<std::string>& entries, std::string& reason);
    // The folder's own manifest, parsed; false with the reason when it has none or a damaged one.
    static bool Read(const std::string& folder, std::vector<std::string>& entries, std::string& reason);
    // The first thing in the folder that is neither the manifest, a regular file it lists nor a
    // folder its entries lie in ("notes", "Managed/Extra.dll", "Raw/Data/old.bin"); empty when there
    // is none.
    static std::string FindUnlisted(const std::string& folder, const std::vector<std::string>& entries);
    // Deletes the listed files, the folders they lay in once empty, the manifest and then the folder
    // if nothing else is in it. False when the folder stays.
    static bool RemoveListed(const std::string& folder, const std::vector<std::string>& entries);
    // Whether a build that is running now holds the folder's list.
    static bool IsInUse(const std::string& folder);

private:
    std::string m_Folder;
    int m_Descriptor = -1;
};
