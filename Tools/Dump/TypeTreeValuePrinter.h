#pragma once
// Prints the values of one stored object by walking its type tree over its bytes: leaves by their
// type name, arrays by their stored count, alignment where the tree marks it.

#include <cstddef>
#include <string>

#include "Runtime/Core/Serialize/SerializeTypes.h"

class TypeTree;

class TypeTreeValuePrinter
{
public:
    TypeTreeValuePrinter(const UInt8* bytes, size_t size, std::string& out) : m_Bytes(bytes), m_Size(size), m_Out(out) {}

    // Prints every child of the root at the given depth. False (with the reason in the text) when
    // the bytes end before the tree does or are left over after it.
    bool PrintFields(const TypeTree& root, int depth);

private:
    bool PrintNode(const TypeTree& node, const std::string& label, int depth);
    bool PrintArray(const TypeTree& array, const std::string& label, const std::string& type, int depth);
    bool PrintLeaf(const TypeTree& node, std::string& value);
    bool ReadCount(const TypeTree& node, SInt32& count);
    bool Take(size_t size, const UInt8*& bytes);
    void Align();
    bool Fail(const std::string& label, const char* reason);
    void Indent(int depth);

    const UInt8* m_Bytes;
    size_t m_Size;
    size_t m_Position = 0;
    std::string& m_Out;
};
