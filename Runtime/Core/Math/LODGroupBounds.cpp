/*
 * Merges renderer boxes into one group-space box and reduces it to a centre and a size;
 * separately, turns a forced level index into a one-bit mask.
 */
#include "Runtime/Core/Math/LODGroupBounds.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABB.h"

void LODGroupBounds::AddRendererBounds(const AABB& localBounds, const Matrix4x4f& rendererToGroup)
{
    AABB inGroup;
    TransformAABBByCorners(localBounds, rendererToGroup, inGroup);
    m_Bounds.Encapsulate(inGroup.GetMin());
    m_Bounds.Encapsulate(inGroup.GetMax());
}

void LODGroupBounds::Calculate(float maxWorldScale, Vector3f& outReferencePoint, float& outSize) const
{
    // A default-built box marks the empty state, so exact equality with it means nothing was
    // added.
    const AABBMinMax nothing;
    if (m_Bounds.m_Min == nothing.m_Min && m_Bounds.m_Max == nothing.m_Max)
    {
        outReferencePoint = Vector3f::zero;
        outSize = 1.0f;
    }
    else
    {
        outReferencePoint = (m_Bounds.m_Min + m_Bounds.m_Max) * 0.5f;
        outSize = MaxComponent(m_Bounds.m_Max - m_Bounds.m_Min);
    }
    // The threshold keeps a zero scale from dividing; side 3 under scale 2 gives 1.5.
    if (maxWorldScale > 0.0001f)
        outSize /= maxWorldScale;
}

void ForceLODLevel(int index, int levelCount, uint32_t* entryMask)
{
    if (index >= levelCount || entryMask == nullptr)
    {
        WarningString("SetLODs: Attempting to force a LOD outside the number available LODs");
        return;
    }
    *entryMask = (index >= 0 && index < 32) ? (1u << index) : 0u;
}
