#pragma once
// The global manager that names the shaders scripts may look up by name. Stored as a map from
// shader to name; the reverse lookup, by name, is kept beside it.

#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Shaders/ShaderReference.h"

class Shader;

struct ShaderNameEntry
{
    ShaderReference first;
    std::string second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

// Ordered by the shader's instance ID, one name per shader.
class ShaderToNameMap : public std::vector<ShaderNameEntry>
{
};
template <>
struct SerializeTraits<ShaderToNameMap> : SerializeTraitsArray<ShaderToNameMap>
{
    static const char* GetTypeString() { return "map"; }
};

struct NameToObjectMap
{
    ShaderToNameMap m_ObjectToName;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_ObjectToName);
    }
};

class ScriptMapper : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::ScriptMapper;

    explicit ScriptMapper(MemoryLabel label) : GlobalGameManager(label) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(ScriptMapper)


    // Names the shader; a shader already named is renamed.
    void AddShader(ShaderReference shader, const std::string& name);
    // The shader of that name (names compared byte by byte), else the one named by the name's
    // current form when it is an old built-in shader name; null when neither resolves.
    Shader* FindShader(const std::string& name) const;
    // Of the shaders given the name, in the order they were given it, the last that resolves,
    // except that a hidden built-in shader never replaces one found before it.
    Shader* FindShaderInMap(const std::string& name) const;
    const ShaderToNameMap& GetShaders() const { return m_Shaders.m_ObjectToName; }

private:
    // Stored files are not trusted to keep the map sorted or free of repeated shaders.
    void RebuildLookups();

    NameToObjectMap m_Shaders;
    // Name to shader, equal names in the order they were added.
    std::multimap<std::string, ShaderReference> m_NameToShader;
};

// The current name of an old built-in shader name, null for any other name.
const char* GetAlternativeShaderName(const std::string& name);

// The manager of its slot, which start-up guarantees.
ScriptMapper& GetScriptMapper();
