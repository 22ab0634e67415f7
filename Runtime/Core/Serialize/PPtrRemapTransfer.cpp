#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"

#include "Runtime/Core/Logging/Log.h"

PPtrRemapTransfer::PPtrRemapTransfer(int options, bool writeBack) : m_Options(options), m_WriteBack(writeBack)
{
    m_MetaFlagStack.reserve(4);
    m_MetaFlagStack.push_back(0);
}

void PPtrRemapTransfer::PushMetaFlag(int flags)
{
    m_CurrentMetaFlags |= flags;
    m_MetaFlagStack.push_back(m_CurrentMetaFlags);
}

void PPtrRemapTransfer::PopMetaFlag()
{
    if (m_MetaFlagStack.size() <= 1)
    {
        AssertString("PopMetaFlag called without a matching PushMetaFlag");
        return;
    }
    m_MetaFlagStack.pop_back();
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}

SInt32 IDCollectorFunctor::GenerateInstanceID(SInt32 instanceID, int metaFlags)
{
    if (!(metaFlags & kMetaFlagStrongReference))
        return instanceID;
    void* object = m_Walk.resolve(instanceID);
    if (!object)
        return instanceID;
    if (!m_InstanceIDs.insert(instanceID).second)
        return instanceID;
    PPtrRemapTransfer transfer(kNoTransferOptions, false);
    transfer.SetGenerateIDFunctor(this);
    m_Walk.remapReferences(object, transfer);
    return instanceID;
}

void CollectReferencedObjects(SInt32 instanceID, std::set<SInt32>& instanceIDs, const ReferenceWalk& walk)
{
    IDCollectorFunctor collector(instanceIDs, walk);
    collector.GenerateInstanceID(instanceID, kMetaFlagStrongReference);
}
