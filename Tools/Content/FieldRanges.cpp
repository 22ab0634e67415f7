/*
 * Checks the integer fields of a description against a table of inclusive limits per class. Each
 * row applies to its class and to those derived from it, and a value outside the limits throws
 * with the row's own text at the field's path. Fields that are absent are not examined.
 */
#include "Tools/Content/FieldRanges.h"

#include <nlohmann/json.hpp>

#include "Runtime/Objects/ClassRegistry.h"
#include "Tools/Content/DescriptionError.h"

namespace
{
struct FieldRange
{
    const char* className;  // the class or one derived from it
    const char* field;
    long long low;
    long long high;
    const char* expected;
};

// Each low is 0, and the check relies on that: an unsigned value is compared with high alone. A
// row with a positive low would need a lower test there too.
const FieldRange kFieldRanges[] = {
    {"RenderTexture", "m_ColorFormat", 0, 16, "must be a render texture format from 0 (ARGB32) to 16 (R8)"},
    {"RenderTexture", "m_DepthFormat", 0, 2, "must be 0 (no depth), 1 (16-bit) or 2 (24-bit with stencil)"},
    {"Mesh", "m_MeshCompression", 0, 3, "must be 0 (not packed) or 1, 2 or 3 (packed ever more coarsely)"},
    {"Rigidbody2D", "m_Interpolate", 0, 2, "must be 0 (none), 1 (interpolate) or 2 (extrapolate)"},
    {"Rigidbody2D", "m_SleepingMode", 0, 2, "must be 0 (never sleep), 1 (start awake) or 2 (start asleep)"},
    {"Rigidbody2D", "m_CollisionDetection", 0, 1, "must be 0 (discrete) or 1 (continuous)"},
    {"AudioReverbZone", "m_ReverbPreset", 0, 27,
     "must be a standard preset from 0 to 26, or 27 for the zone's own room, decay and other fields"},
    {"AudioReverbFilter", "m_ReverbPreset", 0, 27,
     "must be a standard preset from 0 to 26, or 27 for the filter's own room, decay and other fields"},
};
}  // namespace

void CheckFieldRanges(int classID, const nlohmann::json& fields, const std::string& fieldsPath)
{
    for (const FieldRange& range : kFieldRanges)
    {
        const int rangeClass = ClassRegistry::ClassNameToId(range.className);
        // A negative ID means the registry has no class of that name, so the row is skipped.
        if (rangeClass < 0 || !ClassRegistry::IsDerivedFrom(classID, rangeClass))
            continue;
        const auto found = fields.find(range.field);
        if (found == fields.end() || !found->is_number_integer())
            continue;
        // Unsigned values above the signed range are no valid kind either.
        const bool fits = found->is_number_unsigned()
                              ? found->get<unsigned long long>() <= static_cast<unsigned long long>(range.high)
                              : found->get<long long>() >= range.low && found->get<long long>() <= range.high;
        // For m_DepthFormat, 3 fails as unsigned against 2, and -1 fails as signed against 0.
        if (!fits)
            FailAt(fieldsPath + "." + range.field, range.expected);
    }
}
