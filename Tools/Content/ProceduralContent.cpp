/*
 * Checks a procedural material's description against a Substance package and builds the JSON
 * fields stored for both. ReadProceduralDescription checks only the shape of the JSON and answers
 * the package's reference; ProceduralMaterialFields then takes the result with the package's text
 * and matches graph, outputs and inputs by name. PackageDataField stores the text itself, after
 * the same ReadPackage test. Names and counts are checked before the fields are built, since the
 * building loops rely on them.
 */
#include "Tools/Content/ProceduralContent.h"

#include <zlib.h>

#include "Kits/Substance/SubstanceGraph.h"
#include "Tools/Content/DescriptionError.h"

using json = nlohmann::json;

namespace
{
// The kind scripts see of each kit value type: float, vector 2-4, texture.
int ScriptKind(uint32_t type)
{
    // Integer and float types with the same number of components share a kind, so the exact type
    // is stored separately as "internalType".
    switch (type)
    {
    case Substance::kInputFloat2:
    case Substance::kInputInt2: return 2;
    case Substance::kInputFloat3:
    case Substance::kInputInt3: return 3;
    case Substance::kInputFloat4:
    case Substance::kInputInt4: return 4;
    case Substance::kInputImage: return 8;
    default: return 1;
    }
}

// The salt is hashed first and the text continues from that checksum, so the same text gives
// different words under different salts.
uint32_t Crc(const std::string& text, uint32_t salt)
{
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(&salt), sizeof(salt));
    return uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
}
}  // namespace

json PackageDataField(const std::string& text, const std::string& file, const std::string& path)
{
    std::vector<Substance::Graph> graphs;
    std::string reason;
    // Run only to refuse a bad package early; the graphs it reads are dropped.
    if (!Substance::ReadPackage(text.data(), text.size(), graphs, reason))
        FailAt(path, "the file '" + file + "' is not a package the procedural kit reads: " + reason);
    json bytes = json::array();
    // The loop variable is unsigned so that a byte such as 0xFF is stored as 255 and not as -1
    // where char is signed.
    for (unsigned char byte : text)
        bytes.push_back(int(byte));
    return bytes;
}

ProceduralMaterialDescription ReadProceduralDescription(const json& procedural, const std::string& path,
                                                        std::string& packageID)
{
    if (!procedural.is_object())
        FailAt(path, "must be an object with \"package\", \"prototype\", \"outputs\" and \"inputs\"");
    for (auto it = procedural.begin(); it != procedural.end(); ++it)
        if (it.key() != "package" && it.key() != "prototype" && it.key() != "outputs" && it.key() != "inputs")
            FailAt(path, "has no key '" + it.key() + "'; its keys are \"package\", \"prototype\", \"outputs\" and "
                                                     "\"inputs\"");
    const auto package = procedural.find("package");
    // The order of the tests matters: [] on a const JSON object requires the key to exist, so
    // contains must come first.
    if (package == procedural.end() || !package->is_object() || !package->contains("ref") ||
        !(*package)["ref"].is_string())
        FailAt(path + ".package", "must be {\"ref\": ID} of a SubstanceArchive the description builds");
    packageID = (*package)["ref"].get<std::string>();
    ProceduralMaterialDescription description;
    const auto prototype = procedural.find("prototype");
    if (prototype == procedural.end() || !prototype->is_string() || prototype->get<std::string>().empty())
        FailAt(path + ".prototype", "must name the package's graph the material is made from");
    description.prototype = prototype->get<std::string>();
    const auto outputs = procedural.find("outputs");
    if (outputs == procedural.end() || !outputs->is_object() || outputs->empty())
        FailAt(path + ".outputs", "must map the graph's output names to ProceduralTexture references");
    // A JSON object of this type iterates in key order, so the outputs come out sorted by name and
    // not as the description wrote them. The identifiers found later follow this same order.
    for (auto it = outputs->begin(); it != outputs->end(); ++it)
    {
        if (!it->is_object() || !it->contains("ref") || !(*it)["ref"].is_string())
            FailAt(path + ".outputs." + it.key(), "must be {\"ref\": ID} of a ProceduralTexture the description builds");
        description.outputs.emplace_back(it.key(), (*it)["ref"].get<std::string>());
    }
    const auto inputs = procedural.find("inputs");
    // "inputs" may be left out, and the description then keeps its empty object. The values cannot
    // be checked here, because their sizes depend on the graph.
    if (inputs != procedural.end())
    {
        if (!inputs->is_object())
            FailAt(path + ".inputs", "must map input names to their values");
        description.inputs = *inputs;
    }
    return description;
}

json ProceduralMaterialFields(const ProceduralMaterialDescription& description, const std::string& packageText,
                              const std::string& path, std::vector<uint32_t>& outputIDs)
{
    std::vector<Substance::Graph> graphs;
    std::string reason;
    if (!Substance::ReadPackage(packageText.data(), packageText.size(), graphs, reason))
        FailAt(path + ".package", "names a package the procedural kit does not read: " + reason);
    // Points into graphs, which must therefore stay alive and unchanged to the end of the
    // function. The search does not stop at a match, so among graphs of the same name the last is
    // used.
    const Substance::Graph* graph = nullptr;
    for (const Substance::Graph& candidate : graphs)
        if (candidate.name == description.prototype)
            graph = &candidate;
    if (!graph)
        FailAt(path + ".prototype", "names no graph of the package: '" + description.prototype + "'");

    // Filled with one identifier for each output, so that outputIDs[k] belongs to
    // description.outputs[k]; the loop over the inputs below depends on that.
    outputIDs.clear();
    for (const auto& output : description.outputs)
    {
        const Substance::GraphOutput* found = nullptr;
        for (const Substance::GraphOutput& candidate : graph->outputs)
            if (candidate.name == output.first)
                found = &candidate;
        if (!found)
            FailAt(path + ".outputs." + output.first, "names no output of the graph '" + graph->name + "'");
        outputIDs.push_back(found->identifier);
    }
    for (auto it = description.inputs.begin(); it != description.inputs.end(); ++it)
    {
        const Substance::GraphInput* input = graph->FindInput(it.key());
        if (!input)
            FailAt(path + ".inputs." + it.key(), "names no input of the graph '" + graph->name + "'");
        // Fewer numbers than components are allowed. For an input with 3 components, [0.5] passes
        // and later replaces only "scalar[0]", while the other scalars keep the graph's values; 4
        // numbers are refused.
        const int components = Substance::InputComponentCount(input->type);
        if (!it->is_array() || it->empty() || int(it->size()) > components)
            FailAt(path + ".inputs." + it.key(),
                   "must be an array of 1 to " + std::to_string(components) + " numbers for this input");
        for (const json& number : *it)
            if (!number.is_number())
                FailAt(path + ".inputs." + it.key(), "must hold numbers only");
    }

    json inputs = json::array();
    uint32_t index = 0;
    for (const Substance::GraphInput& input : graph->inputs)
    {
        // Starts from the graph's own values and always holds four scalars, whatever the input's
        // type; the given numbers then overwrite the first ones.
        json value = {{"scalar[0]", input.values[0]}, {"scalar[1]", input.values[1]},
                      {"scalar[2]", input.values[2]}, {"scalar[3]", input.values[3]}};
        const auto given = description.inputs.find(input.name);
        if (given != description.inputs.end())
            for (size_t i = 0; i < given->size(); ++i)
                value["scalar[" + std::to_string(i) + "]"] = (*given)[i].get<double>();
        // The size and the seed change every output; any other input the outputs that read it.
        json altered = json::array();
        const bool everyOutput = input.name == "$outputsize" || input.name == "$randomseed";
        for (size_t k = 0; k < description.outputs.size(); ++k)
        {
            // Always found, since outputIDs was filled from the outputs of this same graph.
            const Substance::GraphOutput* output = nullptr;
            for (const Substance::GraphOutput& candidate : graph->outputs)
                if (candidate.identifier == outputIDs[k])
                    output = &candidate;
            bool reads = everyOutput;
            // The outputs' operands are input names, so one match is enough to list the output as
            // altered by this input.
            for (const std::string& operand : output->operands)
                reads = reads || operand == input.name;
            if (reads)
                altered.push_back(outputIDs[k]);
        }
        // Every input of the graph is stored, also those the description does not set, and
        // internalIndex is its position in the graph, from 0.
        inputs.push_back({{"name", input.name},
                          {"label", input.name},
                          {"type", ScriptKind(input.type)},
                          {"value", value},
                          {"internalType", input.type},
                          {"internalIndex", index++},
                          {"internalIdentifier", input.identifier},
                          {"alteredTexturesUID", altered}});
    }

    // Another package, graph or set of values gets another cache folder.
    const std::string values = description.inputs.dump();
    // The values enter the hash as dumped JSON, whose keys are sorted, so writing the same inputs
    // in another order does not change it.
    json hash = json::object();
    // One word each for package, graph name and values, and a fourth over all three joined.
    const uint32_t words[4] = {Crc(packageText, 1), Crc(description.prototype, 2), Crc(values, 3),
                               Crc(packageText + description.prototype + values, 4)};
    // Splits each word into four bytes, lowest first: a words[0] of 0x11223344 gives bytes 0 to 3
    // as 0x44, 0x33, 0x22 and 0x11. Byte 6 is bits 16 to 23 of words[1].
    for (int i = 0; i < 16; ++i)
        hash["bytes[" + std::to_string(i) + "]"] = (words[i / 4] >> (8 * (i % 4))) & 0xFF;
    return {{"m_PrototypeName", description.prototype}, {"m_Inputs", inputs}, {"m_Hash", hash}};
}
