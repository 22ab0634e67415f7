#pragma once
// One entry of a node list that culling walks: the renderer with what the node test reads. The
// renderer scene keeps one per registered renderer; the one-frame draw lists keep their own.

#include <cstdint>

class BaseRenderer;

struct SceneNode
{
    // Null for an empty static slot.
    BaseRenderer* renderer = nullptr;
    // 0-31.
    int32_t layer = 0;
    // The occlusion data's object index; -1 for a node that is not static.
    int32_t occlusionIndex = -1;
    // 0: no LOD group.
    int32_t lodGroup = 0;
    // Bit i: a member of LOD level i.
    uint32_t lodMask = 0;
    bool needsWillRenderObject = false;
    bool dirtyBounds = false;
    bool pendingRemoval = false;
};
