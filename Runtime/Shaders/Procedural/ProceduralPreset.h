#pragma once
// The preset text of a procedural material: its input values as a small XML document.

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Shaders/Procedural/SubstanceInput.h"

std::string WritePreset(const std::vector<SubstanceInput>& inputs);

// The values of attribute key in line, split on ","; an empty value between two commas counts, a
// trailing empty one does not. Returns the number of values.
int ParsePresetAttribute(const std::string& line, const char* key, std::vector<std::string>& values);

// Hands each acceptable "presetinput" line's values to setVector (input name, four floats);
// malformed lines are skipped. False, with nothing handed over, when the first line lacks the
// format version.
typedef std::function<void(const std::string& name, const float value[4])> PresetVectorSetter;
bool ReadPresetValues(const std::string& text, const std::vector<SubstanceInput>& inputs,
                      const PresetVectorSetter& setVector);
