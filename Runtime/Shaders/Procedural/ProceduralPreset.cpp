/*
 * Writes input values as preset text and reads such text back through a setter the caller
 * supplies. WritePreset puts each input on a line of its own, which the reader depends on:
 * ReadPresetValues does no real XML parsing but goes line by line, and ApplyLine pulls the
 * attributes out with ParsePresetAttribute. Inputs are matched by name and type, and a line that
 * does not fit its input is skipped while the others still apply.
 */
#include "Runtime/Shaders/Procedural/ProceduralPreset.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

namespace
{
// Out-of-range floats would make the conversion undefined; they print saturated.
int TruncateSaturated(float v)
{
    if (std::isnan(v))
        return 0;
    // As a float 2147483647 rounds up to 2147483648, so this catches the first value that does not
    // fit; the largest float below it, 2147483520, still converts.
    if (v >= 2147483647.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return int(v);
}
}

std::string WritePreset(const std::vector<SubstanceInput>& inputs)
{
    std::string text = "<sbspresets formatversion=\"1.0\" count=\"1\">\n"
                       " <sbspreset pkgurl=\"\" description=\"\" label=\"\">\n";
    char buffer[64];
    for (const SubstanceInput& input : inputs)
    {
        text += " <presetinput identifier=\"";
        // The name is appended outside the fixed buffer, so its length is not limited by it. The
        // uid that follows is not used on reading.
        text += input.name;
        snprintf(buffer, sizeof(buffer), "\" uid=\"%d\" type=\"%d\" value=\"", int(input.internalIdentifier),
                 input.internalType);
        text += buffer;
        int count = SubstanceComponentCount(input.internalType);
        bool integer = SubstanceTypeIsInteger(input.internalType);
        for (int i = 0; i < count; ++i)
        {
            if (i > 0)
                text += ",";
            float v = input.value.scalar[i];
            if (integer)
            {
                snprintf(buffer, sizeof(buffer), "%d", TruncateSaturated(v));
            }
            else
            {
                // Six decimals are kept, so 0.1234567 prints as 0.123457; even the largest float
                // fits the 64 characters.
                snprintf(buffer, sizeof(buffer), "%f", double(v));
            }
            text += buffer;
        }
        text += "\"/>\n";
    }
    text += " </sbspreset>\n</sbspresets>\n";
    return text;
}

int ParsePresetAttribute(const std::string& line, const char* key, std::vector<std::string>& values)
{
    values.clear();
    size_t at = line.find(key);
    if (at == std::string::npos)
        return 0;
    size_t rest = at + std::char_traits<char>::length(key);
    // After the key there must be room for the equals sign, the quote and one more character, so
    // the two index tests stay inside the line.
    if (line.size() - rest < 3 || line[rest] != '=' || line[rest + 1] != '"')
        return 0;
    std::string current;
    for (size_t i = rest + 2; i < line.size() && line[i] != '"'; ++i)
    {
        if (line[i] == ',')
        {
            values.push_back(current);
            current.clear();
        }
        else
        {
            current += line[i];
        }
    }
    if (!current.empty())
        values.push_back(current);
    return int(values.size());
}

namespace
{
// Leading-number conversions as the preset reader uses them: no digits give 0; values that do not
// fit are refused.
bool LeadingInt(const std::string& text, long& value)
{
    errno = 0;
    value = strtol(text.c_str(), nullptr, 10);
    // Where long has 32 bits, overflow shows only in errno; where it has 64, the range test is
    // what refuses 3000000000.
    return errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX;
}

bool LeadingFloat(const std::string& text, float& value)
{
    errno = 0;
    value = strtof(text.c_str(), nullptr);
    return errno != ERANGE && std::isfinite(value);
}

void ApplyLine(const std::string& line, const std::vector<SubstanceInput>& inputs, const PresetVectorSetter& setVector)
{
    std::vector<std::string> values;
    if (ParsePresetAttribute(line, "identifier", values) != 1)
        return;
    const SubstanceInput* input = FindSubstanceInput(inputs, values[0]);
    if (!input || input->name == "$normalformat" || input->name == "$outputsize")
        return;
    long type = 0;
    if (ParsePresetAttribute(line, "type", values) != 1 || !LeadingInt(values[0], type) ||
        type != input->internalType || type == 5)
        return;
    int count = SubstanceComponentCount(input->internalType);
    if (ParsePresetAttribute(line, "value", values) != count)
        return;
    float vector[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i)
        if (!LeadingFloat(values[i], vector[i]))
            return;
    // Reached only when all the expected components parsed, so an input is never half set;
    // components past count stay 0.
    setVector(input->name, vector);
}
}

bool ReadPresetValues(const std::string& text, const std::vector<SubstanceInput>& inputs,
                      const PresetVectorSetter& setVector)
{
    size_t start = 0;
    auto nextLine = [&](std::string& line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        line.assign(text, start, end - start);
        start = end + 1;
    };
    std::string line;
    nextLine(line);
    if (line.find("formatversion=\"1.0\"") == std::string::npos)
        return false;
    // Once the last line is taken, start is past size(), which ends the loop before nextLine could
    // call assign with a position out of range.
    while (start <= text.size() && line.find("/sbspreset") == std::string::npos)
    {
        nextLine(line);
        if (line.find("presetinput") != std::string::npos)
            ApplyLine(line, inputs, setVector);
    }
    return true;
}
