/*
 * Walks a type tree depth first, reading the object's old bytes at m_Position and appending new
 * ones to m_Out. Node picks a handler from the shape of the tree node, and the handlers for arrays
 * and structures call Node again for their parts. Old bytes are consumed even where a given value
 * replaces them, because the format has no offsets and the next field starts where the last one
 * ended. Apply starts the walk and finally checks that the old bytes were used up exactly.
 */
#include "Tools/Content/FieldOverlay.h"

#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Tools/Content/DescriptionError.h"

using nlohmann::json;

namespace
{
std::string FieldList(const TypeTree& node)
{
    std::string names;
    for (const TypeTree* child : node.m_Children)
        names += (names.empty() ? "" : ", ") + child->m_Name;
    return names;
}

const TypeTree* FindChild(const TypeTree& node, const std::string& name)
{
    for (const TypeTree* child : node.m_Children)
        if (child->m_Name == name)
            return child;
    return nullptr;
}

// Returns the array inside a container node, or null if the node is itself an array or has other
// children. Node uses it to skip the wrapper, so that the description need not name the array.
const TypeTree* SoleArrayChild(const TypeTree& node)
{
    return !node.m_IsArray && node.m_Children.size() == 1 && node.m_Children[0]->m_IsArray ? node.m_Children[0]
                                                                                           : nullptr;
}

// The type prefix alone is not enough: Reference reads and writes exactly two 32-bit values, so
// the two expected children must be there as well.
bool IsReference(const TypeTree& node)
{
    return node.m_Type.compare(0, 5, "PPtr<") == 0 && node.m_Children.size() == 2 &&
           node.m_Children[0]->m_Name == "m_FileID" && node.m_Children[1]->m_Name == "m_PathID";
}

// Child 1 is the element, as in Array. Text can be copied as one block only when that element is a
// childless char.
bool IsCharArray(const TypeTree& array)
{
    return array.m_Children.size() == 2 && array.m_Children[1]->m_Type == "char" &&
           array.m_Children[1]->m_Children.empty();
}

template <class T>
void EncodeInteger(const json& value, const std::string& path, UInt8* out)
{
    // Limits are compared in the signedness in which the JSON library holds the number. The
    // unsigned test comes first because is_number_integer is also true for unsigned values, and a
    // large one read as long long would turn negative. For SInt8, 200 is held unsigned and fails
    // against 127, while -128 equals low and passes. A number written as 3.0 is a float and is
    // refused.
    const long long low = static_cast<long long>(std::numeric_limits<T>::min());
    const unsigned long long high = static_cast<unsigned long long>(std::numeric_limits<T>::max());
    bool fits = false;
    if (value.is_number_unsigned())
        fits = value.get<unsigned long long>() <= high;
    else if (value.is_number_integer())
        fits = value.get<long long>() >= low &&
               (value.get<long long>() < 0 || static_cast<unsigned long long>(value.get<long long>()) <= high);
    if (!fits)
        FailAt(path, "must be an integer from " + std::to_string(low) + " to " + std::to_string(high));
    const T stored = value.is_number_unsigned() ? static_cast<T>(value.get<unsigned long long>())
                                                : static_cast<T>(value.get<long long>());
    memcpy(out, &stored, sizeof(T));
}

template <class T>
void EncodeFloat(const json& value, const std::string& path, UInt8* out)
{
    if (!value.is_number())
        FailAt(path, "must be a number");
    // A number beyond the type's range would be stored as an infinity.
    const double number = value.get<double>();
    // The lower limit is -max(), since min() of a floating type is its smallest positive normal
    // value. For float, 1e39 is refused, while 0.1 passes and is rounded.
    if (number < -std::numeric_limits<T>::max() || number > std::numeric_limits<T>::max())
        FailAt(path, FormatString("must be a number from %.9g to %.9g", -double(std::numeric_limits<T>::max()),
                                  double(std::numeric_limits<T>::max())));
    const T stored = static_cast<T>(number);
    memcpy(out, &stored, sizeof(T));
}

void EncodeBool(const json& value, const std::string& path, UInt8* out)
{
    if (!value.is_boolean())
        FailAt(path, "must be true or false");
    out[0] = value.get<bool>() ? 1 : 0;
}

// False for a type the description cannot give.
bool EncodeLeaf(const TypeTree& node, const json& value, const std::string& path, UInt8* out)
{
    // Name and size must both match, so that the encoder writes exactly the bytes the tree
    // reserves. The flagged UInt8 is tested before the plain one; in the other order such a field
    // would take 0 to 255 and refuse true and false.
    const std::string& type = node.m_Type;
    const size_t size = static_cast<size_t>(node.m_ByteSize);
    if (type == "bool" && size == 1)
        EncodeBool(value, path, out);
    else if (type == "UInt8" && size == 1 && (node.m_MetaFlag & kMetaFlagBoolean))
        EncodeBool(value, path, out);
    else if (type == "UInt8" && size == 1)
        EncodeInteger<UInt8>(value, path, out);
    else if (type == "SInt8" && size == 1)
        EncodeInteger<SInt8>(value, path, out);
    else if (type == "SInt16" && size == 2)
        EncodeInteger<SInt16>(value, path, out);
    else if (type == "UInt16" && size == 2)
        EncodeInteger<UInt16>(value, path, out);
    else if ((type == "int" || type == "SInt32") && size == 4)
        EncodeInteger<SInt32>(value, path, out);
    else if ((type == "unsigned int" || type == "UInt32") && size == 4)
        EncodeInteger<UInt32>(value, path, out);
    else if (type == "SInt64" && size == 8)
        EncodeInteger<SInt64>(value, path, out);
    else if (type == "UInt64" && size == 8)
        EncodeInteger<UInt64>(value, path, out);
    else if (type == "float" && size == 4)
        EncodeFloat<float>(value, path, out);
    else if (type == "double" && size == 8)
        EncodeFloat<double>(value, path, out);
    else if (type == "char" && size == 1)
    {
        // The size is counted in bytes, so a character that takes two bytes in UTF-8 is refused.
        if (!value.is_string() || value.get_ref<const std::string&>().size() != 1)
            FailAt(path, "must be a string of one character");
        out[0] = static_cast<UInt8>(value.get_ref<const std::string&>()[0]);
    }
    else
        return false;
    return true;
}
}  // namespace

// Returns the node's old bytes and moves past them, or zeros without moving when the node was not
// stored. A pointer to zeros holds only until a later call enlarges m_Zeros, so callers use the
// bytes before they take more.
const UInt8* FieldOverlay::Take(size_t size, bool stored, const std::string& path)
{
    if (!stored)
    {
        if (m_Zeros.size() < size)
            m_Zeros.resize(size, 0);
        return m_Zeros.data();
    }
    // Subtracting cannot wrap, because m_Position never passes the end: this test guards the
    // advance below and Align clamps its own. Adding size to the position could overflow.
    if (m_In.size() - m_Position < size)
        FailAt(path, "the class's stored bytes end before its type tree does");
    const UInt8* bytes = m_In.data() + m_Position;
    m_Position += size;
    return bytes;
}

void FieldOverlay::Emit(const void* bytes, size_t size, bool emit)
{
    if (emit)
        m_Out.insert(m_Out.end(), static_cast<const UInt8*>(bytes), static_cast<const UInt8*>(bytes) + size);
}

// Pads both sides to a multiple of four, each from its own offset, since replaced strings and
// arrays make the two drift apart. An output of 5 bytes grows to 8 with zeros, while an input at
// 12 stays there. The input stops at its end, so missing padding after the last field is accepted.
void FieldOverlay::Align(Step step)
{
    if (step.emit)
        m_Out.resize((m_Out.size() + 3) & ~size_t(3), 0);
    if (step.stored)
        m_Position = std::min((m_Position + 3) & ~size_t(3), m_In.size());
}

void FieldOverlay::Leaf(const TypeTree& node, Step step, const std::string& path)
{
    if (node.m_ByteSize <= 0)
        FailAt(path, "the field's type '" + node.m_Type + "' has no fixed size");
    const size_t size = static_cast<size_t>(node.m_ByteSize);
    // Taken before looking at the value, so that the position moves on even when the old bytes are
    // dropped.
    const UInt8* stored = Take(size, step.stored, path);
    if (!step.value)
    {
        Emit(stored, size, step.emit);
        return;
    }
    // Eight bytes hold the widest type EncodeLeaf knows. A wider leaf can be kept, as above, but
    // not given.
    UInt8 encoded[8] = {};
    if (size > sizeof(encoded) || !EncodeLeaf(node, *step.value, path, encoded))
        FailAt(path, "a field of type '" + node.m_Type + "' cannot be given in a description");
    Emit(encoded, size, step.emit);
}

void FieldOverlay::Reference(const TypeTree& node, Step step, const std::string& path)
{
    const UInt8* stored = Take(2 * sizeof(SInt32), step.stored, path);
    if (!step.value)
    {
        Emit(stored, 2 * sizeof(SInt32), step.emit);
        return;
    }
    // In memory form a reference is the instance ID and 0.
    const SInt32 pair[2] = {m_Resolver.Resolve(*step.value, node.m_Type, path), 0};
    Emit(pair, sizeof(pair), step.emit);
}

// Writes the new count and elements while passing over all the old ones. With 3 stored and 2
// given, the third is still walked with emit false, to get past its bytes. With 2 stored and 3
// given, the third is walked with stored false, so whatever the description leaves out of it is
// zero.
void FieldOverlay::Array(const TypeTree& array, Step step, const std::string& path, bool isString)
{
    if (array.m_Children.size() != 2)
        FailAt(path, "the array's type tree has no element");
    // For an array that was not stored, Take gives zeros and the count is 0.
    SInt32 storedCount = 0;
    memcpy(&storedCount, Take(sizeof(SInt32), step.stored, path), sizeof(SInt32));
    if (storedCount < 0)
        FailAt(path, "the class stored a negative element count");
    const TypeTree& element = *array.m_Children[1];
    if (isString && step.value)
    {
        if (!step.value->is_string())
            FailAt(path, "must be a string");
        const std::string& text = step.value->get_ref<const std::string&>();
        // Chars have no padding between them, so the old text is skipped in one step. The new text
        // is written as its byte count and bytes, without a terminator: "hi" gives 2 and two
        // bytes.
        Take(static_cast<size_t>(storedCount), step.stored, path);
        const SInt32 count = static_cast<SInt32>(text.size());
        Emit(&count, sizeof(count), step.emit);
        Emit(text.data(), text.size(), step.emit);
        return;
    }
    if (step.value && !step.value->is_array())
        FailAt(path, isString ? "must be a string" : "must be an array");
    const SInt32 count = step.value ? static_cast<SInt32>(step.value->size()) : storedCount;
    Emit(&count, sizeof(count), step.emit);
    for (SInt32 i = 0; i < std::max(count, storedCount); ++i)
    {
        const std::string elementPath = path + "[" + std::to_string(i) + "]";
        const json* value = step.value && i < count ? &(*step.value)[static_cast<size_t>(i)] : nullptr;
        // Flags are only ever narrowed on the way down: inside an element that is not stored or
        // not written, nothing is stored or written either.
        Node(element, Step{value, step.stored && i < storedCount, step.emit && i < count}, elementPath);
    }
}

void FieldOverlay::Structure(const TypeTree& node, Step step, const std::string& path)
{
    const json* value = step.value;
    if (value && value->is_array())
    {
        // Plain structures such as vectors and colours: the values in field order.
        if (value->size() != node.m_Children.size())
            FailAt(path, "takes " + std::to_string(node.m_Children.size()) + " values in the order " +
                             FieldList(node) + "; " + std::to_string(value->size()) + " were given");
        // The sizes are equal here, so index i is valid on both sides. The list form cannot leave
        // a field out; keeping some fields takes the object form.
        for (size_t i = 0; i < node.m_Children.size(); ++i)
            Node(*node.m_Children[i], Step{&(*value)[i], step.stored, step.emit},
                 path + "." + node.m_Children[i]->m_Name);
        return;
    }
    if (value && !value->is_object())
        FailAt(path, "must be an object with the fields " + FieldList(node));
    if (value)
    {
        // Names are checked before the walk, which looks up only the tree's own fields and would
        // pass over a misspelt one unnoticed.
        for (auto it = value->begin(); it != value->end(); ++it)
            if (!FindChild(node, it.key()))
                FailAt(path, "has no field '" + it.key() + "'; its fields are " + FieldList(node));
    }
    // The order is the tree's, not the description's, because the old bytes lie in tree order. A
    // field that is not named gets a null value, which keeps its whole subtree.
    for (const TypeTree* child : node.m_Children)
    {
        const json* childValue = nullptr;
        if (value)
        {
            auto found = value->find(child->m_Name);
            if (found != value->end())
                childValue = &*found;
        }
        Node(*child, Step{childValue, step.stored, step.emit}, path + "." + child->m_Name);
    }
}

// The order of the tests matters. Containers and references have children too, so Structure would
// claim them and ask for their inner fields by name; it therefore comes last.
void FieldOverlay::Node(const TypeTree& node, Step step, const std::string& path)
{
    if (node.m_IsArray)
        Array(node, step, path, false);
    else if (const TypeTree* array = SoleArrayChild(node))
    {
        // Containers ("vector", "string", "map") are given as their array.
        Array(*array, step, path, node.m_Type == "string" && IsCharArray(*array));
        // The array bypasses Node, so its own align flag is applied here. If the container has the
        // flag as well, the second Align changes nothing.
        if (array->m_MetaFlag & kMetaFlagAlignBytes)
            Align(step);
    }
    else if (IsReference(node))
        Reference(node, step, path);
    else if (node.m_Children.empty())
        Leaf(node, step, path);
    else
        Structure(node, step, path);
    if (node.m_MetaFlag & kMetaFlagAlignBytes)
        Align(step);
}

// Input and output must be different vectors, since the output is cleared first. An exception
// leaves it partly written, so it is usable only once this returns.
void FieldOverlay::Apply(const TypeTree& root, const json& fields, const std::string& path)
{
    m_Out.clear();
    m_Position = 0;
    Structure(root, Step{&fields, true, true}, path);
    // Take catches too few stored bytes; this catches leftover ones, a sign that tree and bytes
    // disagree and fields may have been read from wrong places.
    if (m_Position != m_In.size())
        FailAt(path, "the class's stored bytes do not match its type tree");
}
