/*
 * Trees of field descriptions that own their children: a copy allocates new nodes, and deleting a
 * node deletes everything below it. AddChild sets the parent link and copying leaves that link
 * alone, so a node keeps its place when it is assigned to. Lookup and comparison read the trees
 * without changing them.
 */
#include "Runtime/Core/Serialize/TypeTree.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/TransferFlags.h"

TypeTree::~TypeTree()
{
    DestroyChildren();
}

TypeTree::TypeTree(const TypeTree& other)
{
    CopyFrom(other);
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    // Self-assignment would otherwise delete the children it is about to copy.
    if (this != &other)
    {
        DestroyChildren();
        CopyFrom(other);
    }
    return *this;
}

void TypeTree::CopyFrom(const TypeTree& other)
{
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    m_ByteOffset = other.m_ByteOffset;
    m_DirectPtr = other.m_DirectPtr;
    m_Children.reserve(other.m_Children.size());
    // The new child is linked to this node first; the assignment then recurses and does not touch
    // m_Parent.
    for (const TypeTree* child : other.m_Children)
        AddChild() = *child;
}

void TypeTree::DestroyChildren()
{
    for (TypeTree* child : m_Children)
        ORVUN_DELETE(kMemTypeTree, child);
    m_Children.clear();
}

TypeTree& TypeTree::AddChild()
{
    TypeTree* child = ORVUN_NEW(kMemTypeTree, TypeTree);
    child->m_Parent = this;
    m_Children.push_back(child);
    return *child;
}

void TypeTree::Reset()
{
    // Assignment keeps the node's place under its parent.
    *this = TypeTree();
}

const TypeTree* FindTypeTreeNodeByPath(const TypeTree& tree, const std::string& path)
{
    const TypeTree* node = &tree;
    size_t begin = 0;
    while (true)
    {
        size_t end = path.find('.', begin);
        if (end == std::string::npos)
            end = path.size();
        const TypeTree* found = nullptr;
        for (const TypeTree* child : node->m_Children)
        {
            // Compares the part in place. For "m_Position.z" the first round covers characters 0
            // to 9 and the next starts at 11; the first child with the name wins.
            if (child->m_Name.compare(0, std::string::npos, path, begin, end - begin) == 0)
            {
                found = child;
                break;
            }
        }
        if (!found)
            return nullptr;
        node = found;
        if (end == path.size())
            return node;
        begin = end + 1;
    }
}

bool TypeTreesEqual(const TypeTree& a, const TypeTree& b)
{
    if (a.m_ByteSize != b.m_ByteSize || a.m_Name != b.m_Name || a.m_Type != b.m_Type || a.m_Version != b.m_Version ||
        (a.m_MetaFlag & kMetaFlagAlignBytes) != (b.m_MetaFlag & kMetaFlagAlignBytes))
        return false;
    // Checked before the loop, which indexes both lists by a's count.
    if (a.m_Children.size() != b.m_Children.size())
        return false;
    for (size_t i = 0; i < a.m_Children.size(); ++i)
        if (!TypeTreesEqual(*a.m_Children[i], *b.m_Children[i]))
            return false;
    return true;
}
