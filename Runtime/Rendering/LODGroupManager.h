#pragma once
// One compact record per active LOD group with its world reference point and the switch distances
// of its levels; per camera it computes one mask per group of the levels to draw (two while
// cross-fading), which culling compares with each renderer's level bits. Record 0 is reserved:
// it means no group and its mask is always 0. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"

class LODGroup;
struct CullingParameters;

constexpr int kMaximumLODLevels = 8;

struct LODGroupRecord
{
    Vector3f worldReferencePoint;
    float maxDistanceSqr = 0.0f;
    float switchDistances[kMaximumLODLevels] = {};
    int levelCount = 0;
    float fadeDistance = 0.0f;
    LODGroup* group = nullptr;
    uint32_t forcedMask = 0;
};

// What a record is computed from: the group's levels' screen-relative heights and transition.
struct LODGroupDescription
{
    float screenRelativeHeights[kMaximumLODLevels] = {};
    int levelCount = 0;
    float screenRelativeTransitionHeight = 0.0f;
};

class LODGroupManager
{
public:
    LODGroupManager();

    // Appends a record; the answer is its index.
    int AddLODGroup(LODGroup* group, const LODGroupDescription& description, const Vector3f& worldPoint,
                    float worldSize);
    void UpdateLODGroupParameters(int index, LODGroup* group, const LODGroupDescription& description,
                                  const Vector3f& worldPoint, float worldSize);
    void UpdateLODGroupPosition(int index, const Vector3f& worldPoint);
    // The last record moves into the slot; the answer is the group that moved there, or null.
    LODGroup* RemoveLODGroup(int index);

    // One mask and one fade per record.
    void CalculateLODMasks(const CullingParameters& parameters, uint8_t* masks, float* fades) const;

    int GetLODGroupCount() const { return int(m_Records.size()); }
    LODGroupRecord& GetRecord(int index) { return m_Records[index]; }

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }

    static void Create();
    static void Destroy();

private:
    std::vector<LODGroupRecord> m_Records;
    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
};

LODGroupManager& GetLODGroupManager();
LODGroupManager* GetLODGroupManagerPointer();
