#pragma once
// Procedural materials from a description: the kit package a SubstanceArchive stores, and the
// stored inputs, outputs and hash of a ProceduralMaterial, taken from the graph its package names.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The bytes of a package as "m_PackageData"; a text the kit refuses is a fault at the path.
nlohmann::json PackageDataField(const std::string& text, const std::string& file, const std::string& path);

// What a material's "procedural" object asks for, its references already checked by the caller:
// the prototype (graph) name, its outputs by name and its input values by name.
struct ProceduralMaterialDescription
{
    std::string prototype;
    std::vector<std::pair<std::string, std::string>> outputs;   // output name, texture ID
    nlohmann::json inputs = nlohmann::json::object();
};

// Reads the "procedural" object; packageID is its "package" reference. Throws DescriptionError.
ProceduralMaterialDescription ReadProceduralDescription(const nlohmann::json& procedural, const std::string& path,
                                                        std::string& packageID);

// "m_PrototypeName", "m_Inputs" and "m_Hash" of the material, from the graph of the package text
// (whose outputs are then looked up by name); the output identifiers in outputIDs, in the order
// of the description's outputs. Throws DescriptionError.
nlohmann::json ProceduralMaterialFields(const ProceduralMaterialDescription& description, const std::string& packageText,
                                        const std::string& path, std::vector<uint32_t>& outputIDs);
