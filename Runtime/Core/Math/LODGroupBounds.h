#pragma once
// The math of a LOD group's bounds and of forcing one of its levels. The group itself resolves its
// renderers and transforms; these routines see only boxes, matrices and masks.

#include <cstdint>

#include "Runtime/Core/Math/AABBMinMax.h"
#include "Runtime/Core/Math/Vector3f.h"

class Matrix4x4f;
struct AABB;

// Collects the renderers' bounds in the group's local space.
class LODGroupBounds
{
public:
    // rendererToGroup: the group's world-to-local matrix times the renderer's local-to-world matrix.
    void AddRendererBounds(const AABB& localBounds, const Matrix4x4f& rendererToGroup);

    // The reference point is the centre of what was added and the size its largest side, divided by
    // maxWorldScale (the largest absolute component of the group's world scale) when that is above
    // 0.0001. With nothing added: (0, 0, 0) and size 1 before that division.
    void Calculate(float maxWorldScale, Vector3f& outReferencePoint, float& outSize) const;

private:
    AABBMinMax m_Bounds;
};

// Writes the forced-level mask of a group's LOD manager entry: 1 << index for 0 <= index < 32, else
// 0 (no forcing). Warns and changes nothing when index is not below levelCount or the group has no
// entry (entryMask null).
void ForceLODLevel(int index, int levelCount, uint32_t* entryMask);
