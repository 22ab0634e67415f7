#pragma once
// The application bundle: a folder holding the property list "Info.json" and the "Data" folder
// of content. The property list names the bundle ("CFBundleIdentifier", which also names the
// default sandbox folder) and holds the keys the shell reads; a key the shell reads that holds
// a value of the wrong kind refuses the bundle, so a typo never passes as "absent".

#include <string>

#include "Kits/Host/PropertyList.h"

class Bundle
{
public:
    static constexpr const char* kInfoFileName = "Info.json";
    static constexpr const char* kIdentifierKey = "CFBundleIdentifier";

    // False, with the reason in `error`, when the folder, its property list or its Data folder
    // is missing or unusable. Paths are kept absolute. A data folder given stands for the
    // bundle's own "Data" folder (content built elsewhere).
    bool Open(const std::string& folder, std::string& error) { return Open(folder, std::string(), error); }
    bool Open(const std::string& folder, const std::string& dataFolder, std::string& error);

    const std::string& GetPath() const { return m_Path; }
    const std::string& GetDataPath() const { return m_DataPath; }
    const std::string& GetIdentifier() const { return m_Identifier; }
    const PropertyList& GetInfo() const { return m_Info; }
    // The path of the file "<name>.<type>" at the top of the bundle; empty when there is none.
    std::string PathForResource(const std::string& name, const std::string& type) const;

    // A bundle identifier is used as a folder name: letters, digits, '.', '-' and '_', not
    // starting with a dot.
    static bool IsValidIdentifier(const std::string& identifier);

private:
    std::string m_Path;
    std::string m_DataPath;
    std::string m_Identifier;
    PropertyList m_Info;
};
