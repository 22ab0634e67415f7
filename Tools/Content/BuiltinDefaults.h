#pragma once
// The built-in block the tool writes for a description: every resource the engine finds by name in
// its built-in file, at the path ID the engine's table gives it (Tools/Content/Builtin/Builtin.json).
// A description's own "builtin" entries replace the default at the same path ID and add the rest;
// "ownBuiltin": true keeps the tool's entries out.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct BuiltinDefaults
{
    std::string block;                 // the default block's JSON file
    std::vector<std::string> folders;  // where the files it names are looked for, in order
};

// Adds the default entries the description does not replace to its "builtin" list; a replacing
// entry without an ID takes the default's, so the other defaults still find it. Throws
// DescriptionError.
void AddBuiltinDefaults(nlohmann::json& description, const BuiltinDefaults& defaults);
