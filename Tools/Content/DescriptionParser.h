#pragma once
// Reads a content description's text into JSON values. Beyond the JSON grammar it refuses what
// the plan could not read safely or would read wrongly: numbers that do not fit a double, values
// nested deeper than kMaxDescriptionNesting (later walks of the values recurse), and a key given
// twice in one object (one of the two would be dropped unseen).

#include <string>

#include <nlohmann/json.hpp>

constexpr int kMaxDescriptionNesting = 1200;

// Throws DescriptionError naming the line and column, or the JSON path, of the fault.
nlohmann::json ParseDescription(const std::string& text);
