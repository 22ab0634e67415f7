#pragma once
// Builds a bundle's "Data" folder from a JSON description (the schema is in Content/README.md):
// "mainData" with the global managers and the first level's objects, a level file per further
// level, a shared-assets file per level with its preload data, the built-in resource file and the
// managed assemblies. Every object is made by its class, starts from its defaults and takes the
// description's fields through its own transfer routine; references are resolved to the objects
// the description declares. The folder is built beside the destination and moved there only when
// complete, so a failed build leaves the destination as it was.
//
// Runs on the tool object model with the content classes registered (RegisterContentClasses);
// the files the description builds must not have objects loaded.

#include <string>
#include <vector>

#include "Tools/Content/BuiltinDefaults.h"

struct ContentSources
{
    // Relative sources (managed assemblies) are looked for here first, then in the search folders.
    std::string descriptionFolder;
    std::vector<std::string> searchFolders;
    // The built-in block written unless the description replaces it; none when its file is empty.
    BuiltinDefaults builtin;
    // Named in front of the description's errors; empty for a description given as text.
    std::string descriptionFile;
};

// Class callbacks the content tool adds to the tool object model.
void RegisterContentClasses();

// False after reporting what was wrong, naming the description's JSON path of a faulty value.
bool BuildContentFromText(const std::string& description, const ContentSources& sources,
                          const std::string& dataFolder);
// The sources' description folder is the description's.
bool BuildContentFromFile(const std::string& descriptionPath, ContentSources sources, const std::string& dataFolder);
