// The clip's edits from scripts: one property's curve set or removed, all curves cleared, the
// rotation curves made continuous.

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/CurveEditing.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// Tested in this order; an attribute belongs to a group when it starts with either prefix.
struct TransformCurveGroup
{
    // Either prefix works for assigning a component. Removal needs the attribute to equal one of
    // the two prefixes in full.
    const char* storedPrefix;
    const char* scriptPrefix;
    // A letter's position here is the component index handed to the curve writer: in "xyzw" a w is
    // 3, while "xyz" has no w, so "localPosition.w" is refused.
    const char* components;
    const char* removalError;
};
enum TransformGroup
{
    kRotationGroup,
    kPositionGroup,
    kScaleGroup,
    kTransformGroupCount
};
// Rows are indexed by TransformGroup, so their order must follow the enum. The assert below checks
// only the number of rows, not their order.
const TransformCurveGroup kTransformGroups[] = {
    {"m_LocalRotation", "localRotation", "xyzw", "Can't remove individual animation rotation curve "},
    {"m_LocalPosition", "localPosition", "xyz", "Can't remove individual position animation curve "},
    {"m_LocalScale", "localScale", "xyz", "Can't remove individual scale animation curve "},
};
static_assert(sizeof(kTransformGroups) / sizeof(kTransformGroups[0]) == kTransformGroupCount, "one row a group");

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare clips the range to the text's length, so a text shorter than the prefix simply
    // compares unequal.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

int FindGroup(const std::string& attribute)
{
    // Only the beginning is tested: anything that starts with "localScale" lands in the scale
    // group, and what follows is judged later by its last character.
    for (int group = 0; group < kTransformGroupCount; ++group)
    {
        if (StartsWith(attribute, kTransformGroups[group].storedPrefix) ||
            StartsWith(attribute, kTransformGroups[group].scriptPrefix))
            return group;
    }
    return -1;
}

// The component the attribute's last character names, -1 for none.
int ComponentOf(const std::string& attribute, const TransformCurveGroup& group)
{
    // strchr also matches the terminating null, so the character found is tested as well as the
    // pointer. "localRotation.w" gives 3 and "localRotation" gives -1, because n is not a
    // component.
    const char* found = attribute.empty() ? nullptr : std::strchr(group.components, attribute.back());
    return found && *found ? static_cast<int>(found - group.components) : -1;
}

template <class Records>
typename Records::iterator FindByPath(Records& records, const std::string& path)
{
    return std::find_if(records.begin(), records.end(), [&](const auto& record) { return record.path == path; });
}

// Removal or one component written into the record of the path; false when nothing changed.
template <class Records, class WriteComponent>
bool EditGroupCurve(Records& records, const std::string& path, const std::string& attribute, const AnimationCurve* curve,
                    const TransformCurveGroup& group, WriteComponent write)
{
    typename Records::iterator found = FindByPath(records, path);
    if (!curve)
    {
        // The components of a path share one record, so a single one cannot be taken out.
        // "localRotation.x" with no curve logs the error and leaves the record as it was.
        if (attribute != group.storedPrefix && attribute != group.scriptPrefix)
        {
            ErrorString(std::string(group.removalError) + attribute +
                        " you must remove the entire animation curve with " + group.storedPrefix + ".");
            return false;
        }
        if (found == records.end())
            return false;
        records.erase(found);
        return true;
    }
    // The first component assigned to a path creates its record. emplace_back may move the
    // storage, so the iterator is taken again from the new end.
    if (found == records.end())
    {
        records.emplace_back();
        records.back().path = path;
        found = records.end() - 1;
    }
    const int component = ComponentOf(attribute, group);
    if (component < 0)
        ErrorString("Can't assign curve because " + attribute + " is not a valid Transform property.");
    else
        write(*curve, component, found->curve);
    return true;
}
}  // namespace

// A null curve means removal, any other is copied into the clip. Transform attributes are offered
// to the grouped curves first, and what those decline is kept as a float curve.
void AnimationClip::SetCurve(const std::string& path, int classID, PPtr<MonoScript> script, const std::string& attribute,
                             const AnimationCurve* curve)
{
    if (classID == -1)
    {
        ErrorString("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    // A transform attribute outside the groups is a float curve like any other property.
    if (classID == ClassID::Transform && SetTransformCurve(path, attribute, curve))
        return;
    SetFloatCurve(path, classID, script, attribute, curve);
}

// The result tells whether the attribute belongs to a transform group, not whether the clip
// changed. A refused removal therefore still returns true, which keeps SetCurve from trying the
// same name as a float curve.
bool AnimationClip::SetTransformCurve(const std::string& path, const std::string& attribute, const AnimationCurve* curve)
{
    const int group = FindGroup(attribute);
    if (group < 0)
        return false;
    bool changed;
    if (group == kRotationGroup)
        changed = EditGroupCurve(m_RotationCurves, path, attribute, curve, kTransformGroups[group],
                                 &SetQuaternionCurveComponent);
    else
        changed = EditGroupCurve(group == kPositionGroup ? m_PositionCurves : m_ScaleCurves, path, attribute, curve,
                                 kTransformGroups[group], &SetVector3CurveComponent);
    // Removing a curve that was not there, or a refused removal, leaves the clip unmarked.
    if (changed)
        ClipWasModified(true);
    return true;
}

void AnimationClip::SetFloatCurve(const std::string& path, int classID, PPtr<MonoScript> script,
                                  const std::string& attribute, const AnimationCurve* curve)
{
    // Class, path, attribute and script together identify a float curve. Two scripts on the same
    // object may have a property of the same name, and comparing their instance IDs keeps those
    // curves apart.
    FloatCurves::iterator found = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(), [&](const FloatCurve& record) {
        return record.classID == classID && record.path == path && record.attribute == attribute &&
               record.script.GetInstanceID() == script.GetInstanceID();
    });
    if (!curve)
    {
        if (found == m_FloatCurves.end())
            return;
        m_FloatCurves.erase(found);
        ClipWasModified(true);
        return;
    }
    // The identifying fields are written only here, for a new record. Its hash stays 0, which
    // makes the binding code compute it on the first visit.
    if (found == m_FloatCurves.end())
    {
        m_FloatCurves.emplace_back();
        found = m_FloatCurves.end() - 1;
        found->path = path;
        found->attribute = attribute;
        found->classID = classID;
        found->script = script;
    }
    found->curve = *curve;
    ClipWasModified(true);
}

// Object-reference curves go too, although SetCurve cannot create them. The clip is marked as
// modified once, after the five lists are empty.
void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClipWasModified(true);
}
