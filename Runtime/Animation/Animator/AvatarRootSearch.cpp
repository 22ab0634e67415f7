/*
 * Scores a start transform and the transforms below it by how well what hangs under each fits the
 * skeleton, and picks the best. With a transform hierarchy the score follows the skeleton
 * downwards, matching nodes to children by path hash; without one, only the names of direct
 * children are compared with the name IDs. Path registers go down the recursion unfinished, so
 * that each level can extend its parent's, and are finished just for the comparison.
 */
#include "Runtime/Animation/Animator/AvatarRootSearch.h"

#include <vector>

#include "Runtime/Animation/Evaluation/Skeleton/Skeleton.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
const char* NameOf(Transform& transform)
{
    Orvun::GameObject* gameObject = transform.GetGameObject();
    return gameObject ? gameObject->GetName() : "";
}

void CollectDepthFirst(Transform& transform, std::vector<Transform*>& out)
{
    out.push_back(&transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectDepthFirst(*child, out);
}
}  // namespace

uint32_t AppendPathHash(uint32_t parentRegister, const char* name)
{
    return kelvara::CRC32AppendPathName(parentRegister, parentRegister == kelvara::kCRC32EmptyRegister, name);
}

Transform* FindChildByPathHash(Transform& transform, uint32_t parentRegister, uint32_t wantedHash,
                               uint32_t& outRegister, int start)
{
    const int count = transform.GetChildrenCount();
    // Counting tries instead of wrapping the start first keeps a leaf from dividing by zero.
    for (int tried = 0; tried < count; ++tried)
    {
        // With three children and a start of 2 the order is 2, 0, 1.
        Transform* child = transform.GetChild((start + tried) % count);
        if (!child)
            continue;
        const uint32_t childRegister = AppendPathHash(parentRegister, NameOf(*child));
        if (kelvara::CRC32Finish(childRegister) == wantedHash)
        {
            outRegister = childRegister;
            return child;
        }
    }
    return nullptr;
}

int CountSkeletonMatches(Transform& transform, const kelvara::Skeleton& skeleton, int32_t node, uint32_t pathRegister)
{
    const kelvara::Node* nodes = skeleton.m_Node.Get();
    const uint32_t* ids = skeleton.m_ID.Get();
    int total = 0;
    int matchedChildren = 0;
    // Starting at the node itself relies on parents being stored before their children. A node
    // without a match ends its branch: the nodes below it are not looked for.
    for (uint32_t m = uint32_t(node); m < skeleton.m_Count; ++m)
    {
        if (nodes[m].m_ParentId != node)
            continue;
        uint32_t childRegister = 0;
        // The count of matches so far is just a first guess: children in skeleton order are hit at
        // the first try, others by wrapping.
        Transform* child = FindChildByPathHash(transform, pathRegister, ids[m], childRegister, matchedChildren);
        if (!child)
            continue;
        ++matchedChildren;
        total += 1 + CountSkeletonMatches(*child, skeleton, int32_t(m), childRegister);
    }
    return total;
}

int CountChildNameMatches(Transform& transform, const uint32_t* nameIDs, uint32_t count)
{
    int matches = 0;
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        if (!child)
            continue;
        const uint32_t id = kelvara::CRC32(NameOf(*child));
        for (uint32_t n = 0; n < count; ++n)
            matches += nameIDs[n] == id ? 1 : 0;
    }
    return matches;
}

Transform* FindAvatarRoot(const kelvara::Skeleton& skeleton, const uint32_t* nameIDs, Transform& start,
                          bool hasTransformHierarchy)
{
    std::vector<Transform*> candidates;
    CollectDepthFirst(start, candidates);
    Transform* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // Null name IDs give a count of 0, so they are not read.
        const int score = hasTransformHierarchy
                              ? CountSkeletonMatches(*candidates[i], skeleton, 0, kelvara::kCRC32EmptyRegister)
                              : CountChildNameMatches(*candidates[i], nameIDs, nameIDs ? skeleton.m_Count : 0);
        if (score > bestScore)
        {
            bestScore = score;
            best = candidates[i];
        }
        // Later candidates have fewer transforms below them than are left in the list. With 10
        // candidates, a best score of 6 ends the search at i = 3, as 10 - 3 - 1 = 6.
        if (size_t(bestScore) >= candidates.size() - i - 1)
            break;
    }
    return best;
}
