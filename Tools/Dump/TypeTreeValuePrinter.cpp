/*
 * Turns one object's stored bytes into indented text by walking its type tree and the bytes side
 * by side. PrintFields starts the walk, PrintNode recurses and hands arrays to PrintArray and
 * single values to PrintLeaf. They share one read position, which moves forward as values are
 * taken and aligned, so nodes must be visited in the tree's order. The first failure writes its
 * error line into the output and the false result then ends the whole walk, leaving the text
 * printed so far in place.
 */
#include "Tools/Dump/TypeTreeValuePrinter.h"

#include <cinttypes>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Core/Serialize/TypeTree.h"

namespace
{
// Elements of a plain array printed on one line.
constexpr int kValuesPerLine = 16;

// Copies the value out because a field can start at any byte, and reading through a cast pointer
// would need an aligned address.
template <class T>
T Load(const UInt8* bytes)
{
    T value;
    memcpy(&value, bytes, sizeof(T));
    return value;
}

// Keeps any stored string on one printable line. Bytes outside printable ASCII become hex escapes,
// so a tab prints as \x09 and a two-byte UTF-8 character as two escapes. The range test uses the
// unsigned byte, since a plain char may be negative from 0x80 up.
std::string Quote(const UInt8* bytes, size_t size)
{
    std::string text = "\"";
    for (size_t i = 0; i < size; ++i)
    {
        const char c = static_cast<char>(bytes[i]);
        if (c == '"' || c == '\\')
            text += std::string("\\") + c;
        else if (c == '\n')
            text += "\\n";
        else if (bytes[i] >= 0x20 && bytes[i] < 0x7F)
            text += c;
        else
            text += FormatString("\\x%02x", bytes[i]);
    }
    return text + "\"";
}

bool IsAligned(const TypeTree& node)
{
    return (node.m_MetaFlag & kMetaFlagAlignBytes) != 0;
}

// A node whose only child is its array ("vector", "string" and the like) prints as that array.
const TypeTree* SoleArrayChild(const TypeTree& node)
{
    return !node.m_IsArray && node.m_Children.size() == 1 && node.m_Children[0]->m_IsArray ? node.m_Children[0]
                                                                                           : nullptr;
}
}  // namespace

void TypeTreeValuePrinter::Indent(int depth)
{
    m_Out.append(static_cast<size_t>(depth) * 2, ' ');
}

// Returns false so that a caller can report and give up in one statement. The position is where
// reading stopped, and an empty label leaves out the field part.
bool TypeTreeValuePrinter::Fail(const std::string& label, const char* reason)
{
    m_Out += FormatString("  error at byte %zu of %zu%s%s: %s\n", m_Position, m_Size, label.empty() ? "" : ", field ",
                          label.c_str(), reason);
    return false;
}

// Hands out a pointer into the object's bytes and moves past them, or changes nothing when too few
// are left. The subtraction can't wrap because the position never exceeds the size.
bool TypeTreeValuePrinter::Take(size_t size, const UInt8*& bytes)
{
    if (m_Size - m_Position < size)
        return false;
    bytes = m_Bytes + m_Position;
    m_Position += size;
    return true;
}

// Rounds up to a multiple of four counted from the object's first byte: 5 becomes 8, and 8 stays
// 8. The clamp covers an object that ends without its padding and keeps the position within the
// size, which Take relies on.
void TypeTreeValuePrinter::Align()
{
    m_Position = (m_Position + 3) & ~size_t(3);
    if (m_Position > m_Size)
        m_Position = m_Size;
}

// Refuses a count the remaining bytes can't hold before anything loops over it. With 12 bytes left
// and 4-byte elements, 3 passes and 4 fails. An element without a fixed size counts as one byte,
// which is only an upper bound. Dividing avoids the overflow that multiplying a huge count could
// cause.
bool TypeTreeValuePrinter::ReadCount(const TypeTree& array, SInt32& count)
{
    const UInt8* bytes;
    if (!Take(sizeof(SInt32), bytes))
        return false;
    count = Load<SInt32>(bytes);
    const TypeTree* element = array.m_Children.size() == 2 ? array.m_Children[1] : nullptr;
    const size_t elementSize = element && element->m_ByteSize > 0 ? static_cast<size_t>(element->m_ByteSize) : 1;
    return element && count >= 0 && static_cast<size_t>(count) <= (m_Size - m_Position) / elementSize;
}

// The tree's byte size decides how much is consumed, and the type name only how it is shown. Nine
// and seventeen significant digits are enough to tell any two floats or doubles apart.
bool TypeTreeValuePrinter::PrintLeaf(const TypeTree& node, std::string& value)
{
    const std::string& type = node.m_Type;
    const size_t size = node.m_ByteSize > 0 ? static_cast<size_t>(node.m_ByteSize) : 0;
    const UInt8* bytes;
    if (size == 0 || !Take(size, bytes))
        return false;
    if (type == "bool")
        value = bytes[0] ? "true" : "false";
    else if (type == "char")
        value = Quote(bytes, 1);
    else if (type == "SInt8")
        value = FormatString("%d", Load<SInt8>(bytes));
    else if (type == "UInt8")
        value = FormatString("%u", bytes[0]);
    else if (type == "SInt16")
        value = FormatString("%d", Load<SInt16>(bytes));
    else if (type == "UInt16")
        value = FormatString("%u", Load<UInt16>(bytes));
    else if (type == "int" && size == 4)
        value = FormatString("%d", Load<SInt32>(bytes));
    else if (type == "unsigned int" && size == 4)
        value = FormatString("%u", Load<UInt32>(bytes));
    else if (type == "SInt64" && size == 8)
        value = FormatString("%" PRId64, Load<SInt64>(bytes));
    else if (type == "UInt64" && size == 8)
        value = FormatString("%" PRIu64, Load<UInt64>(bytes));
    else if (type == "float" && size == 4)
        value = FormatString("%.9g", Load<float>(bytes));
    else if (type == "double" && size == 8)
        value = FormatString("%.17g", Load<double>(bytes));
    else
    {
        // An unknown type name, or a known one with an unexpected size, is shown as raw bytes in
        // stored order, so the walk can go on to the next field.
        value = "0x";
        for (size_t i = 0; i < size; ++i)
            value += FormatString("%02x", bytes[i]);
    }
    return true;
}

bool TypeTreeValuePrinter::PrintArray(const TypeTree& array, const std::string& label, const std::string& type,
                                      int depth)
{
    SInt32 count = 0;
    if (!ReadCount(array, count))
        return Fail(label, "the stored element count does not fit in the object");
    const TypeTree& element = *array.m_Children[1];
    Indent(depth);
    // The type comes from the node wrapping the array, so only a wrapper named "string" over
    // one-byte childless elements prints as quoted text.
    if (type == "string" && element.m_Children.empty() && element.m_ByteSize == 1)
    {
        const UInt8* bytes = m_Bytes + m_Position;
        m_Position += static_cast<size_t>(count);  // the count was checked against what is left
        m_Out += label + " (string) = " + Quote(bytes, static_cast<size_t>(count)) + "\n";
        return true;
    }
    m_Out += FormatString("%s (%s) size %d", label.c_str(), type.c_str(), count);
    if (element.m_Children.empty())
    {
        // Plain values, several to a line.
        for (SInt32 i = 0; i < count; ++i)
        {
            // Starts a new line before elements 0, 16, 32 and so on: 20 values take one line of 16
            // and one of 4. An empty array prints just its heading.
            if (i % kValuesPerLine == 0)
            {
                m_Out += "\n";
                Indent(depth + 1);
            }
            else
                m_Out += " ";
            std::string value;
            if (!PrintLeaf(element, value))
                return Fail(label, "an element ends past the object's bytes");
            m_Out += value;
        }
        m_Out += "\n";
        return true;
    }
    m_Out += "\n";
    for (SInt32 i = 0; i < count; ++i)
        if (!PrintNode(element, FormatString("[%d]", i), depth + 1))
            return false;
    return true;
}

// Alignment comes after a node's whole content, first for a wrapped array and then for the node
// itself. A three-character string ends at byte 7 with its count, and an align flag moves the next
// field to 8. Aligning twice does no harm.
bool TypeTreeValuePrinter::PrintNode(const TypeTree& node, const std::string& label, int depth)
{
    bool printed;
    if (node.m_IsArray)
        printed = PrintArray(node, label, node.m_Type, depth);
    else if (const TypeTree* array = SoleArrayChild(node))
    {
        printed = PrintArray(*array, label, node.m_Type, depth);
        if (printed && IsAligned(*array))
            Align();
    }
    else if (node.m_Children.empty())
    {
        std::string value;
        // Read before anything is printed, so a failed value leaves no half-written line ahead of
        // the error.
        if (!PrintLeaf(node, value))
            return Fail(label, "the value ends past the object's bytes");
        Indent(depth);
        m_Out += label + " (" + node.m_Type + ") = " + value + "\n";
        printed = true;
    }
    else
    {
        Indent(depth);
        m_Out += label + " (" + node.m_Type + ")\n";
        printed = true;
        for (const TypeTree* child : node.m_Children)
            if (!PrintNode(*child, child->m_Name, depth + 1))
                return false;
    }
    if (printed && IsAligned(node))
        Align();
    return printed;
}

bool TypeTreeValuePrinter::PrintFields(const TypeTree& root, int depth)
{
    for (const TypeTree* child : root.m_Children)
        if (!PrintNode(*child, child->m_Name, depth))
            return false;
    // Leftover bytes mean that the tree and the stored data disagree, even though every field
    // could be read.
    if (m_Position != m_Size)
        return Fail("", FormatString("%zu stored bytes are left over after the last field", m_Size - m_Position).c_str());
    return true;
}
