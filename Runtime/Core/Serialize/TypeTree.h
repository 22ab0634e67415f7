#pragma once
// The description of a stored layout: one node per field with its type, name, byte size, array
// flag, version and meta flags, rooted at "Base". Built in memory only, to compare two objects'
// layouts and to find a field's storage by its dotted path.

#include <string>
#include <vector>

#include "Runtime/Core/Serialize/SerializeTypes.h"

class TypeTree
{
public:
    TypeTree() = default;
    ~TypeTree();
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);

    // Appends a default node as the last child, owned by this node.
    TypeTree& AddChild();
    // Back to a default node without children.
    void Reset();

    std::vector<TypeTree*> m_Children;
    TypeTree* m_Parent = nullptr;
    std::string m_Type;
    std::string m_Name;
    // -1: the stored value's size varies.
    SInt32 m_ByteSize = -1;
    // Walk order number, root 0; -1 for a node that takes none.
    SInt32 m_Index = -1;
    SInt32 m_IsArray = 0;
    SInt32 m_Version = 1;
    SInt32 m_MetaFlag = 0;
    // From the start of the object the tree was built from; -1 when outside it.
    SInt32 m_ByteOffset = -1;
    void* m_DirectPtr = nullptr;

private:
    void CopyFrom(const TypeTree& other);
    void DestroyChildren();
};

// The node at a path of field names joined by '.', below the given node; null when any part is missing.
const TypeTree* FindTypeTreeNodeByPath(const TypeTree& tree, const std::string& path);
// Same byte sizes, names, types, versions and alignment marks, node for node.
bool TypeTreesEqual(const TypeTree& a, const TypeTree& b);
