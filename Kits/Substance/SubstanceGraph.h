#pragma once
// The kit's in-memory graphs, shared by the package reader, the linker and the engine handles.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/Substance/SubstanceKit.h"

namespace Substance
{
struct GraphInput
{
    uint32_t identifier = 0;
    std::string name;
    uint32_t type = 0;
    float values[4] = {0, 0, 0, 0};
    uint8_t imageFormat = kImageRGBA8;
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    bool constant = false;
};

enum class Operation
{
    Fill,       // colour input
    Checker,    // colour, colour, cell size (int input)
    Gradient,   // colour at the left, colour at the right
    Noise,      // from "$randomseed"
    Image,      // an image input, sampled nearest
};

struct GraphOutput
{
    uint32_t identifier = 0;
    std::string name;
    Operation operation = Operation::Fill;
    std::vector<std::string> operands;   // input names of the same graph
};

struct Graph
{
    std::string name;
    std::vector<GraphInput> inputs;
    std::vector<GraphOutput> outputs;

    const GraphInput* FindInput(const std::string& inputName) const;
};

struct ComposedOutput
{
    uint32_t identifier = 0;
    uint32_t format = kOutputRGBA8;
    ComposedChannels channels = {};
};

// Bounds that keep a damaged package from asking for unbounded work.
constexpr size_t kMaxGraphs = 64;
constexpr size_t kMaxGraphEntries = 256;
constexpr size_t kMaxNameLength = 128;
constexpr int kMaxOutputSizeLog2 = 11;
constexpr uint32_t kMaxImageSide = 2048;

// Reads a package text; false with a reason on anything malformed.
bool ReadPackage(const char* text, size_t length, std::vector<Graph>& graphs, std::string& error);

// Linked data: an 8-byte magic, the body's length (uint32, little-endian), then the body text.
constexpr size_t kLinkedHeaderSize = 12;
std::vector<uint8_t> WriteLinkedData(const std::vector<Graph>& graphs, const std::vector<ComposedOutput>& composed);
bool ReadLinkedData(const uint8_t* data, size_t length, std::vector<Graph>& graphs,
                    std::vector<ComposedOutput>& composed, std::string& error);
}
