#pragma once
// Stored fields that hold one of a set of kinds or a value in a range (a render texture's
// format, a mesh's compression, a reverb preset): the class would keep any integer of the field's
// type, and the player would meet the value only when it uses it.

#include <string>

#include <nlohmann/json_fwd.hpp>

// Throws DescriptionError at the field's JSON path for a value outside its range; the fields'
// types are already checked.
void CheckFieldRanges(int classID, const nlohmann::json& fields, const std::string& fieldsPath);
