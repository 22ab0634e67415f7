#pragma once
// The check every sub-description of a class makes of its own keys.

#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

// The value must be an object whose keys are all allowed; a fault at the path otherwise.
void CheckKeys(const nlohmann::json& value, const std::string& path, std::initializer_list<const char*> allowed);
