/*
 * Reads and writes the two text forms of texture graphs, packages and linked data. Both go through
 * SplitLines, which yields the words of each line, and ReadGraphs, which builds the graphs and
 * then checks the references between them. Linked data puts a small binary header before the same
 * line format and adds const and composed lines. WriteLinkedData has to print what ReadLinkedData
 * accepts, so keywords, word order and operation names must change together. A failed read returns
 * false with a message in error and may leave partly filled vectors.
 */
#include "Kits/Substance/SubstanceGraph.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace Substance
{
namespace
{
const char kPackageHeader[] = "orvun-package 1";
const char kLinkedMagic[8] = {'O', 'S', 'B', 'S', 'L', 'N', 'K', '1'};

struct Line
{
    std::vector<std::string> tokens;
};

// Splits on line feeds and blanks; a NUL byte or an over-long token makes the text damaged.
bool SplitLines(const char* text, size_t length, std::vector<Line>& lines, std::string& error)
{
    Line current;
    std::string token;
    // Runs one step past the end and feeds a line feed there, so a last line without one is still
    // finished.
    for (size_t i = 0; i <= length; ++i)
    {
        char c = i < length ? text[i] : '\n';
        if (c == '\0')
        {
            error = "a NUL byte in the text";
            return false;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            if (!token.empty())
                current.tokens.push_back(token);
            token.clear();
            if (c == '\n')
            {
                // Blank lines and lines whose first word starts with # are dropped. A stored line
                // therefore has at least one word, which ReadGraphs relies on when it reads
                // tokens[0].
                if (!current.tokens.empty() && current.tokens[0][0] != '#')
                    lines.push_back(current);
                current.tokens.clear();
            }
            continue;
        }
        // Tested before the append, so a word of exactly kMaxNameLength characters passes.
        if (token.size() >= kMaxNameLength)
        {
            error = "a word longer than 128 characters";
            return false;
        }
        token += c;
    }
    return true;
}

bool ParseUnsigned(const std::string& text, uint32_t& value)
{
    // strtoul would accept a minus sign and wrap the value, so -1 has to be caught here.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long parsed = strtoul(text.c_str(), &end, 10);
    // Trailing characters, as in 12a, fail on *end. The last test matters where unsigned long has
    // 64 bits.
    if (errno != 0 || *end != '\0' || parsed > 0xFFFFFFFFul)
        return false;
    value = uint32_t(parsed);
    return true;
}

bool ParseFloat(const std::string& text, float& value)
{
    errno = 0;
    char* end = nullptr;
    float parsed = strtof(text.c_str(), &end);
    // strtof accepts inf and nan, which are refused here, as are results out of range such as
    // 1e50. An empty text would pass the *end test, hence its own check.
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// The operand counts are what lets Handle::ComputePlain index its operands without checking. A new
// operation also needs its name in OperationName and a case in ComputePlain.
bool ParseOperation(const std::string& text, Operation& operation, size_t& operandCount)
{
    static const struct
    {
        const char* name;
        Operation operation;
        size_t operands;
    } kOperations[] = {
        {"fill", Operation::Fill, 1},         {"checker", Operation::Checker, 3},
        {"gradient", Operation::Gradient, 2}, {"noise", Operation::Noise, 0},
        {"image", Operation::Image, 1},
    };
    for (const auto& entry : kOperations)
    {
        if (text == entry.name)
        {
            operation = entry.operation;
            operandCount = entry.operands;
            return true;
        }
    }
    return false;
}

// Inverse of ParseOperation; if the two lists of names disagree, written data cannot be read back.
const char* OperationName(Operation operation)
{
    switch (operation)
    {
    case Operation::Fill: return "fill";
    case Operation::Checker: return "checker";
    case Operation::Gradient: return "gradient";
    case Operation::Noise: return "noise";
    case Operation::Image: return "image";
    }
    return "fill";
}

bool IsColourType(uint32_t type)
{
    return type == kInputFloat3 || type == kInputFloat4;
}

// Every operand names an input of its graph with a type the operation can read.
bool CheckOperands(const Graph& graph, const GraphOutput& output, std::string& error)
{
    for (size_t i = 0; i < output.operands.size(); ++i)
    {
        const GraphInput* input = graph.FindInput(output.operands[i]);
        if (!input)
        {
            error = "output " + output.name + " reads a missing input " + output.operands[i];
            return false;
        }
        bool fits = false;
        switch (output.operation)
        {
        case Operation::Image: fits = input->type == kInputImage; break;
        // Two colours, then the cell size as a single integer.
        case Operation::Checker: fits = i < 2 ? IsColourType(input->type) : input->type == kInputInt1; break;
        default: fits = IsColourType(input->type); break;
        }
        if (!fits)
        {
            error = "output " + output.name + " reads input " + input->name + " of the wrong type";
            return false;
        }
    }
    return true;
}

// Fills values from the words starting at first: with first 4, a line of six words sets values[0]
// and values[1] and leaves the rest as they were. Up to four are accepted whatever the type, since
// WriteLinkedData prints all four. The line must have a third word, because the messages name the
// input by it.
bool ParseValues(const Line& line, size_t first, float values[4], std::string& error)
{
    if (line.tokens.size() > first + 4)
    {
        error = "more than four values for input " + line.tokens[2];
        return false;
    }
    for (size_t i = first; i < line.tokens.size(); ++i)
    {
        if (!ParseFloat(line.tokens[i], values[i - first]))
        {
            error = "a bad value for input " + line.tokens[2];
            return false;
        }
    }
    return true;
}

// The body shared by packages and linked data; composed lines only in linked data.
bool ReadGraphs(const std::vector<Line>& lines, size_t first, bool linked, std::vector<Graph>& graphs,
                std::vector<ComposedOutput>* composed, std::string& error)
{
    // One set for the whole text: inputs, constants, images and both kinds of output share one
    // identifier space across all graphs. HandleStart and Handle::Compute depend on it, as they
    // find outputs by identifier alone.
    std::set<uint32_t> identifiers;
    for (size_t l = first; l < lines.size(); ++l)
    {
        const Line& line = lines[l];
        const std::string& keyword = line.tokens[0];
        if (keyword == "graph")
        {
            if (line.tokens.size() != 2 || graphs.size() >= kMaxGraphs)
            {
                error = "a bad graph line";
                return false;
            }
            // The lines that follow belong to this graph until the next graph line.
            graphs.emplace_back();
            graphs.back().name = line.tokens[1];
            continue;
        }
        // Handled before the test for an open graph, so composed lines may stand anywhere. Whoever
        // passes linked as true must also pass a non-null composed.
        if (keyword == "composed" && linked)
        {
            ComposedOutput out;
            // The 20 words are the keyword, identifier and format, four words for each of four
            // channels, and levelsUsed at index 19.
            if (line.tokens.size() != 20 || !ParseUnsigned(line.tokens[1], out.identifier) ||
                !ParseUnsigned(line.tokens[2], out.format) || !ParseUnsigned(line.tokens[19], out.channels.levelsUsed))
            {
                error = "a bad composed line";
                return false;
            }
            for (int c = 0; c < 4; ++c)
            {
                ChannelSource& source = out.channels.channels[c];
                // Channel c starts at word 3 + 4c, so channel 2 uses words 11 to 14. The source
                // channel indexes an RGBA pixel, hence the limit of 3.
                if (!ParseUnsigned(line.tokens[3 + c * 4], source.outputIdentifier) ||
                    !ParseUnsigned(line.tokens[4 + c * 4], source.channel) || source.channel > 3 ||
                    !ParseFloat(line.tokens[5 + c * 4], source.levelLow) ||
                    !ParseFloat(line.tokens[6 + c * 4], source.levelHigh))
                {
                    error = "a bad composed line";
                    return false;
                }
            }
            if (!identifiers.insert(out.identifier).second || composed->size() >= kMaxGraphEntries * kMaxGraphs)
            {
                error = "a repeated identifier";
                return false;
            }
            composed->push_back(out);
            continue;
        }
        if (graphs.empty())
        {
            error = "a " + keyword + " line before the first graph";
            return false;
        }
        Graph& graph = graphs.back();
        uint32_t identifier = 0;
        // Common to the remaining kinds of line: word 1 is a nonzero identifier, word 2 a name,
        // and the meaning of word 3 depends on the keyword.
        if (line.tokens.size() < 4 || !ParseUnsigned(line.tokens[1], identifier) || identifier == 0)
        {
            error = "a bad " + keyword + " line";
            return false;
        }
        if (!identifiers.insert(identifier).second)
        {
            error = "the identifier " + line.tokens[1] + " is used twice";
            return false;
        }
        // FindInput returns the first match, so a second input of the same name could never be
        // reached. An output may share its name with an input.
        if (graph.FindInput(line.tokens[2]) && keyword != "output")
        {
            error = "input " + line.tokens[2] + " is declared twice";
            return false;
        }
        // In a package, const falls through to the unknown-line error.
        if (keyword == "input" || (keyword == "const" && linked))
        {
            GraphInput input;
            input.identifier = identifier;
            input.name = line.tokens[2];
            input.constant = keyword == "const";
            // A component count of 0 covers unknown types and also images, which have their own
            // kind of line.
            if (!ParseUnsigned(line.tokens[3], input.type) || InputComponentCount(input.type) == 0 ||
                !ParseValues(line, 4, input.values, error))
            {
                // ParseValues may have left its own message. The type message is set only if error
                // is still empty, so callers should pass it in empty.
                if (error.empty())
                    error = "input " + input.name + " has a type the kit does not know";
                return false;
            }
            if (graph.inputs.size() >= kMaxGraphEntries)
            {
                error = "too many inputs";
                return false;
            }
            graph.inputs.push_back(input);
        }
        else if (keyword == "image")
        {
            GraphInput input;
            input.identifier = identifier;
            input.name = line.tokens[2];
            input.type = kInputImage;
            uint32_t format = 0;
            // The format is limited to 0xFF because imageFormat keeps 8 bits and would cut off the
            // rest.
            if (line.tokens.size() != 6 || !ParseUnsigned(line.tokens[3], format) ||
                !ParseUnsigned(line.tokens[4], input.imageWidth) || !ParseUnsigned(line.tokens[5], input.imageHeight) ||
                input.imageWidth == 0 || input.imageHeight == 0 || input.imageWidth > kMaxImageSide ||
                input.imageHeight > kMaxImageSide || format > 0xFF)
            {
                error = "a bad image line";
                return false;
            }
            input.imageFormat = uint8_t(format);
            if (graph.inputs.size() >= kMaxGraphEntries)
            {
                error = "too many inputs";
                return false;
            }
            graph.inputs.push_back(input);
        }
        else if (keyword == "output")
        {
            GraphOutput output;
            output.identifier = identifier;
            output.name = line.tokens[2];
            size_t operandCount = 0;
            // The count is exact: checker takes three operands, so its line must have 7 words.
            if (!ParseOperation(line.tokens[3], output.operation, operandCount) ||
                line.tokens.size() != 4 + operandCount)
            {
                error = "a bad output line for " + output.name;
                return false;
            }
            output.operands.assign(line.tokens.begin() + 4, line.tokens.end());
            if (graph.outputs.size() >= kMaxGraphEntries)
            {
                error = "too many outputs";
                return false;
            }
            graph.outputs.push_back(output);
        }
        else
        {
            error = "an unknown line " + keyword;
            return false;
        }
    }
    // Done after all lines are read, so an output may stand before the inputs it names.
    for (const Graph& graph : graphs)
        for (const GraphOutput& output : graph.outputs)
            if (!CheckOperands(graph, output, error))
                return false;
    // Sources must be plain outputs, so composed outputs cannot feed one another. Handle::Compute
    // searches only the graphs' own outputs and would index an empty pixel buffer for a missing
    // source.
    if (composed)
    {
        std::set<uint32_t> plainOutputs;
        for (const Graph& graph : graphs)
            for (const GraphOutput& output : graph.outputs)
                plainOutputs.insert(output.identifier);
        for (const ComposedOutput& out : *composed)
            for (const ChannelSource& source : out.channels.channels)
                if (!plainOutputs.count(source.outputIdentifier))
                {
                    error = "a composed output reads a missing output";
                    return false;
                }
    }
    return true;
}

// Nine significant digits bring a float back exactly: 0.1f is written as 0.100000001. The leading
// space separates it from the word before.
void AppendFloat(std::string& text, float value)
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), " %.9g", double(value));
    text += buffer;
}
}

// Zero doubles as the mark for types without numeric values, images and unknown numbers alike, and
// ReadGraphs uses it to refuse a type.
int InputComponentCount(uint32_t type)
{
    switch (type)
    {
    case kInputFloat1: case kInputInt1: return 1;
    case kInputFloat2: case kInputInt2: return 2;
    case kInputFloat3: case kInputInt3: return 3;
    case kInputFloat4: case kInputInt4: return 4;
    case kInputImage: return 0;
    default: return 0;
    }
}

bool InputTypeIsInteger(uint32_t type)
{
    return type == kInputInt1 || type == kInputInt2 || type == kInputInt3 || type == kInputInt4;
}

// The pointer refers into inputs and becomes invalid once that vector grows.
const GraphInput* Graph::FindInput(const std::string& inputName) const
{
    for (const GraphInput& input : inputs)
        if (input.name == inputName)
            return &input;
    return nullptr;
}

bool ReadPackage(const char* text, size_t length, std::vector<Graph>& graphs, std::string& error)
{
    graphs.clear();
    std::vector<Line> lines;
    if (!SplitLines(text, length, lines, error))
        return false;
    // The two words are joined with one space before comparing, so extra blanks between them, or
    // comment lines above, do no harm.
    if (lines.empty() || lines[0].tokens.size() != 2 || lines[0].tokens[0] + " " + lines[0].tokens[1] != kPackageHeader)
    {
        error = "not a package (no \"orvun-package 1\" line)";
        return false;
    }
    // Constants are a product of linking; a package's inputs are all live.
    if (!ReadGraphs(lines, 1, false, graphs, nullptr, error))
        return false;
    // Only packages are held to this; ReadLinkedData accepts a body without graphs.
    if (graphs.empty())
    {
        error = "a package without graphs";
        return false;
    }
    return true;
}

// The layout is 8 magic bytes, the body length in 4 bytes, and the text from kLinkedHeaderSize on.
// Names are written without quoting, so each must be a single word that SplitLines would accept.
std::vector<uint8_t> WriteLinkedData(const std::vector<Graph>& graphs, const std::vector<ComposedOutput>& composed)
{
    std::string body;
    for (const Graph& graph : graphs)
    {
        body += "graph " + graph.name + "\n";
        for (const GraphInput& input : graph.inputs)
        {
            // Images have no constant form, so every image is read back as a live input.
            if (input.type == kInputImage)
            {
                body += "image " + std::to_string(input.identifier) + " " + input.name + " " +
                        std::to_string(input.imageFormat) + " " + std::to_string(input.imageWidth) + " " +
                        std::to_string(input.imageHeight) + "\n";
                continue;
            }
            body += (input.constant ? "const " : "input ") + std::to_string(input.identifier) + " " + input.name +
                    " " + std::to_string(input.type);
            for (float value : input.values)
                AppendFloat(body, value);
            body += "\n";
        }
        for (const GraphOutput& output : graph.outputs)
        {
            body += "output " + std::to_string(output.identifier) + " " + output.name + " " +
                    OperationName(output.operation);
            for (const std::string& operand : output.operands)
                body += " " + operand;
            body += "\n";
        }
    }
    for (const ComposedOutput& out : composed)
    {
        body += "composed " + std::to_string(out.identifier) + " " + std::to_string(out.format);
        for (const ChannelSource& source : out.channels.channels)
        {
            body += " " + std::to_string(source.outputIdentifier) + " " + std::to_string(source.channel);
            AppendFloat(body, source.levelLow);
            AppendFloat(body, source.levelHigh);
        }
        body += " " + std::to_string(out.channels.levelsUsed) + "\n";
    }
    std::vector<uint8_t> data(kLinkedHeaderSize + body.size());
    memcpy(data.data(), kLinkedMagic, sizeof(kLinkedMagic));
    uint32_t size = uint32_t(body.size());
    // Lowest byte first, whatever the machine's byte order: a body of 300 bytes, 0x12C, is stored
    // as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        data[8 + i] = uint8_t(size >> (8 * i));
    memcpy(data.data() + kLinkedHeaderSize, body.data(), body.size());
    return data;
}

bool ReadLinkedData(const uint8_t* data, size_t length, std::vector<Graph>& graphs,
                    std::vector<ComposedOutput>& composed, std::string& error)
{
    graphs.clear();
    composed.clear();
    // A length of 0 stands for an unknown length: the size in the header is then taken as given,
    // so data must point to a complete block.
    if (!data || (length != 0 && length < kLinkedHeaderSize) || memcmp(data, kLinkedMagic, sizeof(kLinkedMagic)) != 0)
    {
        error = "not linked data";
        return false;
    }
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
        size |= uint32_t(data[8 + i]) << (8 * i);
    if (length != 0 && size != length - kLinkedHeaderSize)
    {
        error = "linked data of the wrong length";
        return false;
    }
    std::vector<Line> lines;
    // The words are copied out of the buffer, so the graphs keep no pointer into data.
    if (!SplitLines(reinterpret_cast<const char*>(data + kLinkedHeaderSize), size, lines, error))
        return false;
    return ReadGraphs(lines, 0, true, graphs, &composed, error);
}
}
