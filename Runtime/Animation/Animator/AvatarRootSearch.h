#pragma once
// Finds, below an animator, the transform that stands for the root of its avatar's skeleton: the
// model's hierarchy may sit one or more levels down. Skeleton nodes are known by the CRC-32 of
// their paths from that root (registers extend a parent's path by "/" and a name), and the avatar
// keeps the CRC-32 of each node's own name. Main thread.

#include <cstdint>

class Transform;
namespace kelvara
{
struct Skeleton;
}

// The register of the parent's path extended by the name; all ones is the empty path, which takes
// no "/".
uint32_t AppendPathHash(uint32_t parentRegister, const char* name);
// The first child from start on (wrapping) whose path hash is the wanted one; its register goes to
// outRegister. Null for a transform without children.
Transform* FindChildByPathHash(Transform& transform, uint32_t parentRegister, uint32_t wantedHash,
                               uint32_t& outRegister, int start);
// How many skeleton nodes below the node match transforms below the transform.
int CountSkeletonMatches(Transform& transform, const kelvara::Skeleton& skeleton, int32_t node, uint32_t pathRegister);
// Pairs of (direct child, name ID) whose child name's CRC-32 is the ID.
int CountChildNameMatches(Transform& transform, const uint32_t* nameIDs, uint32_t count);
// The best scoring transform at or below start (the first of equal scores), or null when nothing
// scores.
Transform* FindAvatarRoot(const kelvara::Skeleton& skeleton, const uint32_t* nameIDs, Transform& start,
                          bool hasTransformHierarchy);
