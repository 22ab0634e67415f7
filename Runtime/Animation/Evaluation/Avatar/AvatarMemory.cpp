/*
 * Creates an animator's persistent state with its default values and writes it, with the records
 * it links to, through a BlobWriter.
 */
#include "Runtime/Animation/Evaluation/Avatar/AvatarMemory.h"

#include "Runtime/Animation/Evaluation/Controller/ControllerMemory.h"

namespace kelvara
{
// The order is that of the struct's members, because the blob is used in place as an AvatarMemory;
// a new member needs its line at the same position.
void AvatarMemory::Transfer(BlobWriter& writer)
{
    TransferOffsetPtr(writer, m_ControllerMemory);
    writer.Transfer(m_AvatarX, "m_AvatarX");
    writer.Transfer(m_LeftFootX, "m_LeftFootX");
    writer.Transfer(m_RightFootX, "m_RightFootX");
    writer.Transfer(m_Pivot, "m_Pivot");
    writer.Transfer(m_PivotWeight, "m_PivotWeight");
    writer.Transfer(m_FirstEval, "m_FirstEval");
    writer.Transfer(m_SkeletonPoseOutputReady, "m_SkeletonPoseOutputReady");
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant*, memory::Allocator& allocator)
{
    return memory::NewRecord<AvatarMemory>(allocator);
}

void WriteAvatarMemoryBlob(BlobWriter& writer, AvatarMemory& memory)
{
    writer.Transfer(memory, "Base");
}
}  // namespace kelvara
