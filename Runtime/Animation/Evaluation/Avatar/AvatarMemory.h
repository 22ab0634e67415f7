#pragma once
// The root of an animator's persistent state: the character's root and feet in world space, the
// feet pivot and, through m_ControllerMemory, the controller's state. The whole tree is written
// as one relocatable blob (its links relative), which can be copied as bytes to any 16-byte
// aligned address and used in place.

#include "Runtime/Animation/Evaluation/Math/Xform.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"
#include "Runtime/Animation/Evaluation/Memory/OffsetPtr.h"

namespace kelvara
{
struct AvatarConstant;
struct ControllerMemory;

struct alignas(16) AvatarMemory
{
    void Transfer(BlobWriter& writer);

    OffsetPtr<ControllerMemory> m_ControllerMemory;
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot;
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

// Released with memory::SafeDeallocate; the avatar is not read.
AvatarMemory* CreateAvatarMemory(const AvatarConstant* avatar, memory::Allocator& allocator);

// The tree from the avatar memory, root "Base", depth first through every link that is set.
void WriteAvatarMemoryBlob(BlobWriter& writer, AvatarMemory& memory);
}  // namespace kelvara
