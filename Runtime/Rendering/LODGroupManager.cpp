/*
 * Turns each LOD group's settings into switch distances and, per camera, into a mask of the levels
 * to draw with a fade factor. A record's index is its position in one vector, and removal moves
 * the last record into the gap, so an index can change and its owner must be told.
 * CalculateLODMasks reads the records, the bias and the maximum level without changing them.
 */
#include "Runtime/Rendering/LODGroupManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Rendering/CullResults.h"

namespace
{
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
constexpr float kMinimumTransitionHeight = 0.00001f;

LODGroupManager* s_Manager = nullptr;

// The level walk of one record; mask 0 when no level applies.
void SelectLevel(const LODGroupRecord& record, int firstLevel, float distance, bool squared, uint8_t& mask,
                 float& fade)
{
    mask = 0;
    fade = 0.0f;
    // The first level that reaches past the distance wins, so switch distances are expected to
    // rise with the level.
    for (int level = firstLevel; level < record.levelCount; ++level)
    {
        // Limits are squared to match a squared distance; the root is taken just for the level
        // that is chosen.
        const float limit = squared ? record.switchDistances[level] * record.switchDistances[level]
                                    : record.switchDistances[level];
        if (!(distance < limit))
            continue;
        const uint32_t bit = 1u << level;
        const float remaining = record.switchDistances[level] - (squared ? std::sqrt(distance) : distance);
        if (record.fadeDistance != 0.0f && record.fadeDistance > remaining)
        {
            // With limits 10 and 20, a fade distance of 8 and a distance of 15, level 1 has 5
            // left: the mask is binary 110 and the fade 0.625. The last level has no successor, so
            // its extra bit matches no level.
            mask = uint8_t(bit | (bit << 1));
            fade = remaining / record.fadeDistance;
        }
        else
        {
            mask = uint8_t(bit);
            fade = 1.0f;
        }
        return;
    }
}
}  // namespace

void LODGroupManager::Create()
{
    if (!s_Manager)
        s_Manager = new LODGroupManager();
}

void LODGroupManager::Destroy()
{
    delete s_Manager;
    s_Manager = nullptr;
}

LODGroupManager& GetLODGroupManager()
{
    OrvunAssert(s_Manager);
    return *s_Manager;
}

LODGroupManager* GetLODGroupManagerPointer()
{
    return s_Manager;
}

LODGroupManager::LODGroupManager() : m_Records(1) {}

int LODGroupManager::AddLODGroup(LODGroup* group, const LODGroupDescription& description, const Vector3f& worldPoint,
                                 float worldSize)
{
    const int index = int(m_Records.size());
    m_Records.push_back(LODGroupRecord());
    UpdateLODGroupParameters(index, group, description, worldPoint, worldSize);
    return index;
}

// forcedMask is left alone, so a scale change does not end a forced level.
void LODGroupManager::UpdateLODGroupParameters(int index, LODGroup* group, const LODGroupDescription& description,
                                               const Vector3f& worldPoint, float worldSize)
{
    LODGroupRecord& record = m_Records[index];
    record.worldReferencePoint = worldPoint;
    record.group = group;
    record.levelCount = std::min(description.levelCount, kMaximumLODLevels);
    float largest = 0.0f;
    for (int level = 0; level < record.levelCount; ++level)
    {
        record.switchDistances[level] = worldSize / description.screenRelativeHeights[level];
        largest = std::max(largest, record.switchDistances[level]);
    }
    record.maxDistanceSqr = largest * largest;
    const float transition = description.screenRelativeTransitionHeight;
    record.fadeDistance = 0.0f;
    if (transition > kMinimumTransitionHeight && record.levelCount > 0)
    {
        const float first = description.screenRelativeHeights[0];
        // The width is how much farther level 0 would reach at a height lower by the transition:
        // size 2, height 0.5 and transition 0.1 give 5 - 4 = 1. All levels of the record share it.
        record.fadeDistance = worldSize / (first - transition) - worldSize / first;
    }
}

void LODGroupManager::UpdateLODGroupPosition(int index, const Vector3f& worldPoint)
{
    m_Records[index].worldReferencePoint = worldPoint;
}

LODGroup* LODGroupManager::RemoveLODGroup(int index)
{
    if (index <= 0 || index >= int(m_Records.size()))
        return nullptr;
    const int last = int(m_Records.size()) - 1;
    LODGroup* moved = nullptr;
    if (index != last)
    {
        m_Records[index] = m_Records[last];
        moved = m_Records[index].group;
    }
    m_Records.pop_back();
    return moved;
}

void LODGroupManager::CalculateLODMasks(const CullingParameters& parameters, uint8_t* masks, float* fades) const
{
    const float x = parameters.orthographic ? parameters.orthoSize
                                            : std::tan(parameters.fieldOfView * 0.5f * kDegreesToRadians);
    // k converts a real distance to the scale of the switch distances. A field of view of 60 gives
    // about 1.155, so 10 units count as 11.55; a bias of 2 halves that and keeps finer levels
    // longer.
    const float k = 2.0f * x / m_LODBias;
    // A level set from a script may lie outside the levels: below 0 counts as 0, past the last one
    // selects nothing.
    const int firstLevel = std::max(m_MaximumLODLevel, 0);
    masks[0] = 0;
    fades[0] = 0.0f;
    for (size_t i = 1; i < m_Records.size(); ++i)
    {
        const LODGroupRecord& record = m_Records[i];
        // Forcing beats both the maximum level and the distance test.
        if (record.forcedMask != 0)
        {
            masks[i] = uint8_t(record.forcedMask);
            fades[i] = 1.0f;
            continue;
        }
        if (parameters.orthographic)
        {
            // Without perspective the distance has no influence, so k itself is compared with the
            // switch distances.
            SelectLevel(record, firstLevel, k, false, masks[i], fades[i]);
            continue;
        }
        const float distanceSqr = k * k * SqrMagnitude(record.worldReferencePoint - parameters.lodPosition);
        if (distanceSqr > record.maxDistanceSqr)
        {
            masks[i] = 0;
            fades[i] = 0.0f;
            continue;
        }
        SelectLevel(record, firstLevel, distanceSqr, true, masks[i], fades[i]);
    }
}
