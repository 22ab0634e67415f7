#pragma once
// Sets an object's stored fields from a description. The object's type tree and its bytes in
// memory form (references as instance IDs) come from the class's own transfer routine; the
// overlay walks both and writes new bytes where every field the description names takes the
// given value and every other field keeps the object's own. Fields are matched by their stored
// names, nested structures by JSON objects, arrays and containers (a node whose one child is an
// array: "vector", "map", "string") by JSON arrays or, for strings, JSON strings; a structure may
// also be given as an array of its fields' values in field order ("m_LocalPosition": [0, 1, 0]).

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Runtime/Core/Serialize/SerializeTypes.h"

class TypeTree;

// Turns a reference value of the description into an instance ID (0 for none).
class ReferenceResolver
{
public:
    virtual ~ReferenceResolver() = default;
    // The type is the field's type name ("PPtr<MonoScript>"); failures throw DescriptionError.
    virtual int Resolve(const nlohmann::json& value, const std::string& referenceType,
                        const std::string& path) const = 0;
};

class FieldOverlay
{
public:
    FieldOverlay(const ReferenceResolver& resolver, const std::vector<UInt8>& bytes, std::vector<UInt8>& out)
        : m_Resolver(resolver), m_In(bytes), m_Out(out)
    {
    }

    // The fields are a JSON object keyed by the root's field names; the path names it in errors.
    // Throws DescriptionError.
    void Apply(const TypeTree& root, const nlohmann::json& fields, const std::string& path);

private:
    // A walk step: the description's value (null: keep), whether the stored bytes hold the node
    // (false past the end of a stored array: the node starts zeroed) and whether it is written.
    struct Step
    {
        const nlohmann::json* value;
        bool stored;
        bool emit;
    };

    void Node(const TypeTree& node, Step step, const std::string& path);
    void Structure(const TypeTree& node, Step step, const std::string& path);
    void Array(const TypeTree& array, Step step, const std::string& path, bool isString);
    void Leaf(const TypeTree& node, Step step, const std::string& path);
    void Reference(const TypeTree& node, Step step, const std::string& path);
    const UInt8* Take(size_t size, bool stored, const std::string& path);
    void Emit(const void* bytes, size_t size, bool emit);
    void Align(Step step);

    const ReferenceResolver& m_Resolver;
    const std::vector<UInt8>& m_In;
    std::vector<UInt8>& m_Out;
    size_t m_Position = 0;
    std::vector<UInt8> m_Zeros;
};
