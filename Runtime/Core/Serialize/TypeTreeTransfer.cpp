/*
 * Builds a type tree while a transfer routine walks its fields, keeping the open node in
 * m_ActiveNode. BeginNode and EndNode must pair up: opening passes flags down, closing adds the
 * size and the mark of aligned descendants to the parent. Closing the root leaves no active node.
 */
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

#include <cstdint>

TypeTreeTransfer::TypeTreeTransfer(TypeTree& root, int options, const void* object, SInt32 objectSize)
    : m_Options(options), m_Root(root), m_ObjectBase(static_cast<const UInt8*>(object)), m_ObjectSize(objectSize)
{
}

void TypeTreeTransfer::BeginNode(const char* name, const char* type, const void* data, int metaFlags)
{
    TypeTree* node;
    if (!m_ActiveNode)
    {
        node = &m_Root;
        node->m_Parent = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    else
    {
        node = &m_ActiveNode->AddChild();
        // Flags pass down to every descendant, except the mark of an aligned descendant.
        node->m_MetaFlag = (metaFlags | m_ActiveNode->m_MetaFlag) & ~kMetaFlagAnyChildAligned;
    }
    node->m_Type = type;
    node->m_Name = name;
    // Starts at 0 so that children can add to it; a basic value sets its own size instead.
    node->m_ByteSize = 0;
    if ((node->m_MetaFlag & kMetaFlagNoIndex) && (m_Options & kTypeTreeSkipNoIndexNodes))
        node->m_Index = -1;
    else
        node->m_Index = m_NextIndex++;
    m_ActiveNode = node;

    const uintptr_t address = reinterpret_cast<uintptr_t>(data);
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_ObjectBase);
    // The base is subtracted only once address >= base holds, as the unsigned difference would
    // wrap. Outside the object a new node keeps its -1.
    if (address && base && address >= base && address - base < static_cast<uintptr_t>(m_ObjectSize))
        node->m_ByteOffset = static_cast<SInt32>(address - base);
    node->m_DirectPtr = const_cast<void*>(data);
}

void TypeTreeTransfer::EndNode()
{
    TypeTree* closed = m_ActiveNode;
    m_ActiveNode = closed->m_Parent;
    if (!m_ActiveNode)
        return;
    // Once one child varies in size, later fixed children cannot make the parent fixed again.
    if (closed->m_ByteSize == -1 || m_ActiveNode->m_ByteSize == -1)
        m_ActiveNode->m_ByteSize = -1;
    else
        m_ActiveNode->m_ByteSize += closed->m_ByteSize;
    if (closed->m_MetaFlag & kMetaFlagAnyChildAligned)
        m_ActiveNode->m_MetaFlag |= kMetaFlagAnyChildAligned;
}

void TypeTreeTransfer::BeginArray(const char* name, const char* type, const void* size, int metaFlags)
{
    BeginNode(name, type, nullptr, metaFlags);
    m_ActiveNode->m_IsArray = 1;
    BeginNode("size", "int", size, kNoMetaFlags);
    m_ActiveNode->m_ByteSize = sizeof(SInt32);
    EndNode();
}

void TypeTreeTransfer::EndArray()
{
    // Replaces the sum of the size field and one element, 4 + 4 for ints, since the element count
    // varies.
    m_ActiveNode->m_ByteSize = -1;
    EndNode();
}

void TypeTreeTransfer::TransferTypeless(UInt32* byteCount, const char* name, int metaFlags)
{
    BeginArray(name, "TypelessData", byteCount, metaFlags);
    UInt8 scratch = 0;
    BeginNode("data", "UInt8", &scratch, metaFlags);
    m_ActiveNode->m_ByteSize = 1;
    EndNode();
    EndArray();
    // Comes after EndArray so that the array node is the last child of the active node and gets
    // the mark.
    Align();
}

void TypeTreeTransfer::Align()
{
    if (!m_ActiveNode || m_ActiveNode->m_Children.empty())
        return;
    m_ActiveNode->m_Children.back()->m_MetaFlag |= kMetaFlagAlignBytes;
    m_ActiveNode->m_MetaFlag |= kMetaFlagAnyChildAligned;
}
