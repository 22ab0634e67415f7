/*
 * Runs linked texture graphs on the CPU behind a C-style interface of contexts and handles.
 * HandleInit parses linked data and builds flat lists of settable inputs and computable outputs;
 * callers set inputs, push output identifiers and then call HandleStart. That requests images,
 * computes each pushed output as RGBA8 pixels, appends a half-size level and keeps the buffer in
 * the completed map until HandleGetOutputs hands it over or HandleFlush frees it. A handle holds a
 * raw pointer to its context, whose callbacks supply memory and receive notifications, so the
 * context has to outlive its handles.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

#include "Kits/Substance/SubstanceGraph.h"
#include "Kits/Substance/SubstanceKit.h"

namespace Substance
{
// A null callback has a fallback: memory comes from aligned_alloc and free, and notifications are
// skipped. onMalloc and onFree belong together, because Handle::Free picks its route from onFree
// alone, whatever route Allocate took.
struct Context
{
    void* userData = nullptr;
    MallocCallback onMalloc = nullptr;
    FreeCallback onFree = nullptr;
    OutputCompletedCallback onOutputCompleted = nullptr;
    InputImageCallback onInputImage = nullptr;
    RaiseBudgetCallback onRaiseBudget = nullptr;
};

namespace
{
constexpr uint32_t kDefaultOutputSide = 16;

struct LiveInput
{
    size_t graph;
    size_t input;
    float values[4];
    // Borrowed from the caller of HandleSetInput, not copied; null until an image is set.
    const TextureInput* image;
};

// Either a plain output, found through graph and output, or a composed one. A non-null composed
// decides; graph and output are then 0 and carry no meaning.
struct LiveOutput
{
    uint32_t identifier;
    size_t graph;              // plain outputs
    size_t output;
    const ComposedOutput* composed;
};

typedef std::vector<uint8_t> Pixels;   // RGBA8, row 0 first

uint8_t ToByte(float value)
{
    // Written as a negated test so that NaN also becomes 0.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // Rounds to nearest: 0.5 gives 127.5 + 0.5, which is stored as 128.
    return uint8_t(value * 255.0f + 0.5f);
}
}

struct Handle
{
    Context* context = nullptr;
    std::vector<Graph> graphs;
    // LiveOutput::composed points into this vector, so it must not grow or be replaced once
    // HandleInit has filled outputs.
    std::vector<ComposedOutput> composed;
    std::vector<LiveInput> inputs;
    std::vector<LiveOutput> outputs;
    // Identifiers waiting for HandleStart, in push order and without duplicates.
    std::vector<uint32_t> pushed;
    // Finished buffers the handle still owns, keyed by output identifier.
    std::map<uint32_t, OutputPixels> completed;
    HandleStats stats = {};

    const GraphInput& Declared(const LiveInput& input) const { return graphs[input.graph].inputs[input.input]; }

    // The value of a graph's input by name: the live value, or the constant linked into the data.
    const float* Value(size_t graph, const std::string& name, const TextureInput** image = nullptr) const
    {
        for (const LiveInput& input : inputs)
        {
            if (input.graph == graph && Declared(input).name == name)
            {
                // Only a live input writes the image pointer; for a constant the caller's variable
                // keeps its value.
                if (image)
                    *image = input.image;
                return input.values;
            }
        }
        const GraphInput* declared = graphs[graph].FindInput(name);
        return declared ? declared->values : nullptr;
    }

    // The $outputsize input holds base-2 logarithms: within the limit, 5 and 6 give 32 by 64, and
    // a single component serves both sides. Without that input, or if it is an image, the size is
    // 16 by 16.
    void OutputSize(size_t graph, uint32_t& width, uint32_t& height) const
    {
        width = height = kDefaultOutputSide;
        const GraphInput* declared = graphs[graph].FindInput("$outputsize");
        if (!declared || declared->type == kInputImage)
            return;
        const float* value = Value(graph, "$outputsize");
        float w = value[0];
        float h = InputComponentCount(declared->type) > 1 ? value[1] : value[0];
        // Clamping while still a float keeps the conversion to int in range. NaN or infinity gives
        // exponent 0, so a side is never smaller than 1.
        int wl = std::isfinite(w) ? int(std::min(std::max(w, 0.0f), float(kMaxOutputSizeLog2))) : 0;
        int hl = std::isfinite(h) ? int(std::min(std::max(h, 0.0f), float(kMaxOutputSizeLog2))) : 0;
        width = 1u << wl;
        height = 1u << hl;
    }

    void* Allocate(size_t size)
    {
        if (context->onMalloc)
            return context->onMalloc(size, 16);
        // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 20
        // bytes become 32.
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }

    void Free(void* pointer)
    {
        if (!pointer)
            return;
        if (context->onFree)
            context->onFree(pointer);
        else
            std::free(pointer);
    }

    bool ComputePlain(size_t graphIndex, const GraphOutput& output, Pixels& pixels, uint32_t& width, uint32_t& height);
    bool Compute(const LiveOutput& output, Pixels& pixels, uint32_t& width, uint32_t& height);
    void RequestImages(const std::vector<const LiveOutput*>& outputs);
};

namespace
{
void Colour(const float* value, uint32_t type, uint8_t out[4])
{
    for (int i = 0; i < 3; ++i)
        out[i] = ToByte(value[i]);
    out[3] = type == kInputFloat4 ? ToByte(value[3]) : 255;
}

// Reads one pixel of an image record as RGBA8; anything the kit cannot read is transparent black.
void ImagePixel(const TextureInput* image, uint32_t x, uint32_t y, uint8_t out[4])
{
    memset(out, 0, 4);
    if (!image || !image->pixels || image->width == 0 || image->height == 0)
        return;
    size_t bytes = 0;
    switch (image->format)
    {
    case kImageRGBA8: bytes = 4; break;
    case kImageRGB8: bytes = 3; break;
    case kImageL8: bytes = 1; break;
    case kImageRGBA16: bytes = 8; break;
    case kImageRGB16: bytes = 6; break;
    default: return;
    }
    // Rows are taken as tightly packed, and x and y must lie inside the image.
    const uint8_t* p = static_cast<const uint8_t*>(image->pixels) + (size_t(y) * image->width + x) * bytes;
    switch (image->format)
    {
    case kImageRGBA8: memcpy(out, p, 4); break;
    case kImageRGB8: memcpy(out, p, 3); out[3] = 255; break;
    case kImageL8: out[0] = out[1] = out[2] = p[0]; out[3] = 255; break;
    default:
    {
        const uint16_t* wide = reinterpret_cast<const uint16_t*>(p);
        int channels = image->format == kImageRGBA16 ? 4 : 3;
        // Keeps the high byte of each 16-bit channel: 0x80FF becomes 0x80.
        for (int c = 0; c < channels; ++c)
            out[c] = uint8_t(wide[c] >> 8);
        if (channels == 3)
            out[3] = 255;
        break;
    }
    }
}

// Averages 2 by 2 blocks into a smaller level behind the existing pixels. On entry the buffer must
// hold the full level and nothing else, as it is read from index 0. A 4 by 2 image of 32 bytes
// gains 2 by 1 pixels, 8 bytes, and ends at 40.
void AppendHalfLevel(Pixels& pixels, uint32_t width, uint32_t height)
{
    uint32_t w = std::max(1u, width / 2);
    uint32_t h = std::max(1u, height / 2);
    size_t base = pixels.size();
    pixels.resize(base + size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
    {
        for (uint32_t x = 0; x < w; ++x)
        {
            // The clamp matters when a side is 1: both samples then fall on the same row or
            // column.
            uint32_t x0 = std::min(x * 2, width - 1), x1 = std::min(x * 2 + 1, width - 1);
            uint32_t y0 = std::min(y * 2, height - 1), y1 = std::min(y * 2 + 1, height - 1);
            for (int c = 0; c < 4; ++c)
            {
                unsigned sum = pixels[(size_t(y0) * width + x0) * 4 + c] + pixels[(size_t(y0) * width + x1) * 4 + c] +
                               pixels[(size_t(y1) * width + x0) * 4 + c] + pixels[(size_t(y1) * width + x1) * 4 + c];
                // Adding 2 rounds to nearest: a sum of 6 gives 2, where plain division would give
                // 1.
                pixels[base + (size_t(y) * w + x) * 4 + c] = uint8_t((sum + 2) / 4);
            }
        }
    }
}
}

// Hashes seed and position without any stored state, so a pixel's value depends neither on the
// order of computation nor on the output size. The noise operation stores the top byte as alpha,
// and setting it makes the result opaque.
uint32_t NoiseValue(uint32_t seed, uint32_t x, uint32_t y)
{
    uint32_t h = seed * 0x9E3779B1u ^ x * 0x85EBCA77u ^ y * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h | 0xFF000000u;
}

// Fills pixels with one output at the size its graph asks for. It relies on the checks made on
// loading: operand counts and types fit the operation and each name exists, so the lookups are not
// tested for null.
bool Handle::ComputePlain(size_t graphIndex, const GraphOutput& output, Pixels& pixels, uint32_t& width, uint32_t& height)
{
    const Graph& graph = graphs[graphIndex];
    OutputSize(graphIndex, width, height);
    pixels.assign(size_t(width) * height * 4, 0);
    std::vector<const float*> operands;
    std::vector<uint32_t> types;
    const TextureInput* image = nullptr;
    for (const std::string& name : output.operands)
    {
        operands.push_back(Value(graphIndex, name, &image));
        types.push_back(graph.FindInput(name)->type);
    }
    uint8_t a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    if (operands.size() > 0 && types[0] != kInputImage)
        Colour(operands[0], types[0], a);
    if (operands.size() > 1)
        Colour(operands[1], types[1], b);
    uint32_t cell = 1;
    if (output.operation == Operation::Checker)
    {
        float c = operands[2][0];
        // Sizes below 1, sizes from 65536 up and NaN fall back to 1, so the divisions by cell
        // never divide by zero.
        cell = c >= 1.0f && c < 65536.0f ? uint32_t(c) : 1;
    }
    uint32_t seed = 0;
    if (output.operation == Operation::Noise)
    {
        const float* value = Value(graphIndex, "$randomseed");
        // The bound keeps the float within what int64_t can hold, and the second cast lets
        // negative seeds wrap: -1 becomes 0xFFFFFFFF.
        if (value && std::isfinite(value[0]) && std::fabs(value[0]) < 4294967296.0f)
            seed = uint32_t(int64_t(value[0]));
    }
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* out = &pixels[(size_t(y) * width + x) * 4];
            switch (output.operation)
            {
            case Operation::Fill: memcpy(out, a, 4); break;
            // With cell 2, row 0 shows a at x = 0 and 1, then b at 2 and 3.
            case Operation::Checker: memcpy(out, ((x / cell + y / cell) & 1) == 0 ? a : b, 4); break;
            case Operation::Gradient:
            {
                // Runs from 0 in the first column to 1 in the last, so 5 pixels step by 0.25. A
                // single column would divide by zero and takes the first colour instead.
                float t = width > 1 ? float(x) / float(width - 1) : 0.0f;
                for (int c = 0; c < 4; ++c)
                {
                    // Mixes the unrounded inputs, not a and b, so values outside 0 to 1 are
                    // clipped only after mixing. Three-component colours count as opaque.
                    float ca = c < 3 || types[0] == kInputFloat4 ? operands[0][c] : 1.0f;
                    float cb = c < 3 || types[1] == kInputFloat4 ? operands[1][c] : 1.0f;
                    out[c] = ToByte(ca + (cb - ca) * t);
                }
                break;
            }
            case Operation::Noise:
            {
                uint32_t v = NoiseValue(seed, x, y);
                for (int c = 0; c < 4; ++c)
                    out[c] = uint8_t(v >> (8 * c));
                break;
            }
            case Operation::Image:
            {
                // Nearest-pixel scaling: at width 4 over an image 8 wide, x = 3 reads column 6.
                // The product is 64-bit so it cannot overflow, and x < width keeps the column
                // inside the image.
                uint32_t sx = image ? uint32_t(uint64_t(x) * image->width / width) : 0;
                uint32_t sy = image ? uint32_t(uint64_t(y) * image->height / height) : 0;
                ImagePixel(image, sx, sy, out);
                break;
            }
            }
        }
    }
    return true;
}

// Plain outputs go straight to ComputePlain. A composed output computes each distinct source once,
// then fills every destination channel from one channel of a source. ReadGraphs has already made
// sure that the sources exist.
bool Handle::Compute(const LiveOutput& output, Pixels& pixels, uint32_t& width, uint32_t& height)
{
    if (!output.composed)
        return ComputePlain(output.graph, graphs[output.graph].outputs[output.output], pixels, width, height);
    std::map<uint32_t, Pixels> sources;
    uint32_t w = 0, h = 0;
    for (const ChannelSource& source : output.composed->channels.channels)
    {
        if (sources.count(source.outputIdentifier))
            continue;
        for (size_t g = 0; g < graphs.size(); ++g)
        {
            for (size_t o = 0; o < graphs[g].outputs.size(); ++o)
            {
                if (graphs[g].outputs[o].identifier != source.outputIdentifier)
                    continue;
                // Computed sides are at least 1, so w == 0 can only mean that no source has been
                // computed yet.
                uint32_t sw = 0, sh = 0;
                ComputePlain(g, graphs[g].outputs[o], sources[source.outputIdentifier], sw, sh);
                // Channels of different sizes cannot be composed.
                if (w != 0 && (sw != w || sh != h))
                    return false;
                w = sw;
                h = sh;
            }
        }
    }
    width = w;
    height = h;
    pixels.assign(size_t(w) * h * 4, 0);
    for (int p = 0; p < 4; ++p)
    {
        const ChannelSource& source = output.composed->channels.channels[p];
        const Pixels& from = sources[source.outputIdentifier];
        for (size_t i = 0; i < size_t(w) * h; ++i)
        {
            uint8_t value = from[i * 4 + source.channel];
            // Maps 0..255 onto low..high, where low may exceed high: low 1 and high 0 invert the
            // channel and turn 255 into 0.
            if (output.composed->channels.levelsUsed)
                value = ToByte(source.levelLow + (source.levelHigh - source.levelLow) * (value / 255.0f));
            pixels[i * 4 + p] = value;
        }
    }
    return true;
}

// Each image input an output reads is requested once per computation, before it is read.
void Handle::RequestImages(const std::vector<const LiveOutput*>& computing)
{
    // One flag per live input stops repeats when several outputs, or several channels of one, read
    // the same image.
    std::vector<bool> requested(inputs.size(), false);
    auto request = [&](size_t graph, const std::string& name) {
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            const GraphInput& declared = Declared(inputs[i]);
            if (inputs[i].graph != graph || declared.name != name || declared.type != kInputImage || requested[i])
                continue;
            requested[i] = true;
            if (!context->onInputImage)
                continue;
            TextureInput record = {};
            record.requestedWidth = declared.imageWidth;
            record.requestedHeight = declared.imageHeight;
            record.requestedFormat = declared.imageFormat;
            record.requestedLevelCount = 1;
            // The index is the one HandleSetInput takes. Value reads the input later, so an image
            // set during this call is used by the computation that follows.
            context->onInputImage(this, context->userData, uint32_t(i), nullptr, &record);
        }
    };
    for (const LiveOutput* output : computing)
    {
        // A composed output reads images through its sources, so it is first resolved to pairs of
        // graph and output index. A source used by several channels appears several times, which
        // the flags absorb.
        std::vector<std::pair<size_t, size_t>> plain;
        if (output->composed)
        {
            for (const ChannelSource& source : output->composed->channels.channels)
                for (size_t g = 0; g < graphs.size(); ++g)
                    for (size_t o = 0; o < graphs[g].outputs.size(); ++o)
                        if (graphs[g].outputs[o].identifier == source.outputIdentifier)
                            plain.emplace_back(g, o);
        }
        else
        {
            plain.emplace_back(output->graph, output->output);
        }
        for (const auto& entry : plain)
        {
            const GraphOutput& source = graphs[entry.first].outputs[entry.second];
            if (source.operation == Operation::Image)
                request(entry.first, source.operands[0]);
        }
    }
}

int ContextInit(Context** context, void* userData, uint32_t version, uint32_t)
{
    if (!context)
        return kErrorArgument;
    *context = nullptr;
    // The pointer is cleared before this test, so a refused version leaves the caller with null.
    if (version != kContextVersion)
        return kErrorVersion;
    *context = new (std::nothrow) Context;
    if (!*context)
        return kErrorMemory;
    (*context)->userData = userData;
    return kOK;
}

// The function is cast to the signature its kind implies without a check. Null restores the
// default behaviour. Change the memory callbacks only while no handle holds completed buffers,
// since those are freed through whatever is set at that time.
int ContextSetCallback(Context* context, uint32_t kind, void* function)
{
    if (!context)
        return kErrorArgument;
    switch (kind)
    {
    case kCallbackOutputCompleted: context->onOutputCompleted = reinterpret_cast<OutputCompletedCallback>(function); break;
    case kCallbackRaiseBudget: context->onRaiseBudget = reinterpret_cast<RaiseBudgetCallback>(function); break;
    case kCallbackMalloc: context->onMalloc = reinterpret_cast<MallocCallback>(function); break;
    case kCallbackFree: context->onFree = reinterpret_cast<FreeCallback>(function); break;
    case kCallbackInputImage: context->onInputImage = reinterpret_cast<InputImageCallback>(function); break;
    // Accepted and ignored, whereas an unknown kind is an error.
    case kCallbackUnused: break;
    default: return kErrorArgument;
    }
    return kOK;
}

// Does not touch handles. Release those first, since HandleFlush reaches onFree through their
// context pointer.
int ContextRelease(Context* context)
{
    if (!context)
        return kErrorArgument;
    delete context;
    return kOK;
}

// Parses the data into the handle's own structures, so the caller need not keep it afterwards. Bad
// data or lack of memory leaves the caller's handle null.
int HandleInit(Handle** handle, Context* context, const void* data, size_t length, void*)
{
    if (!handle || !context || !data)
        return kErrorArgument;
    *handle = nullptr;
    Handle* made = new (std::nothrow) Handle;
    if (!made)
        return kErrorMemory;
    std::string error;
    if (!ReadLinkedData(static_cast<const uint8_t*>(data), length, made->graphs, made->composed, error))
    {
        delete made;
        return kErrorData;
    }
    made->context = context;
    for (size_t g = 0; g < made->graphs.size(); ++g)
    {
        const Graph& graph = made->graphs[g];
        for (size_t i = 0; i < graph.inputs.size(); ++i)
        {
            // Constants get no index and cannot be set; Value finds them in the graph instead.
            if (graph.inputs[i].constant)
                continue;
            LiveInput input = {g, i, {0, 0, 0, 0}, nullptr};
            memcpy(input.values, graph.inputs[i].values, sizeof(input.values));
            made->inputs.push_back(input);
        }
    }
    // Composed outputs take the first indices, then plain ones follow in graph order.
    // HandleGetOutputDesc and the completion callback use these same indices.
    for (const ComposedOutput& out : made->composed)
        made->outputs.push_back({out.identifier, 0, 0, &out});
    for (size_t g = 0; g < made->graphs.size(); ++g)
        for (size_t o = 0; o < made->graphs[g].outputs.size(); ++o)
            made->outputs.push_back({made->graphs[g].outputs[o].identifier, g, o, nullptr});
    *handle = made;
    return kOK;
}

int HandleRelease(Handle* handle)
{
    if (!handle)
        return kErrorArgument;
    // Has to run while the context is still alive. Buffers already taken with HandleGetOutputs
    // stay with the caller.
    HandleFlush(handle);
    delete handle;
    return kOK;
}

int HandleGetInputDesc(Handle* handle, uint32_t index, InputDesc* desc)
{
    if (!handle || !desc || index >= handle->inputs.size())
        return kErrorArgument;
    const GraphInput& declared = handle->Declared(handle->inputs[index]);
    desc->identifier = declared.identifier;
    desc->type = declared.type;
    // Points into the handle's own string, so it is valid until the handle is released.
    desc->name = declared.name.c_str();
    return kOK;
}

int HandleGetOutputDesc(Handle* handle, uint32_t index, OutputDesc* desc)
{
    if (!handle || !desc || index >= handle->outputs.size())
        return kErrorArgument;
    const LiveOutput& output = handle->outputs[index];
    desc->identifier = output.identifier;
    desc->format = output.composed ? output.composed->format : kOutputRGBA8;
    size_t graph = output.graph;
    // A composed output has no size of its own and reports that of the graph holding its first
    // channel's source. Compute demands that the other sources agree.
    if (output.composed)
    {
        for (size_t g = 0; g < handle->graphs.size(); ++g)
            for (const GraphOutput& plain : handle->graphs[g].outputs)
                if (plain.identifier == output.composed->channels.channels[0].outputIdentifier)
                    graph = g;
    }
    handle->OutputSize(graph, desc->width, desc->height);
    return kOK;
}

int HandleSetInput(Handle* handle, uint32_t flags, uint32_t index, uint32_t type, const void* value, void*)
{
    if (!handle || index >= handle->inputs.size())
        return kErrorArgument;
    LiveInput& input = handle->inputs[index];
    if (handle->Declared(input).type != type)
        return kErrorArgument;
    // A hint is counted and changes nothing else, so a null value is accepted here but refused
    // below.
    if (flags & kSetInputHint)
    {
        ++handle->stats.hints;
        return kOK;
    }
    if (!value)
        return kErrorArgument;
    if (type == kInputImage)
    {
        // Stores the pointer alone: the record and its pixels have to stay valid as long as
        // HandleStart may read this input.
        input.image = static_cast<const TextureInput*>(value);
        return kOK;
    }
    int count = InputComponentCount(type);
    for (int i = 0; i < count; ++i)
    {
        // Floats hold all integers exactly only up to 2^24; 16777217 is stored as 16777216.
        if (InputTypeIsInteger(type))
            input.values[i] = float(static_cast<const int32_t*>(value)[i]);
        else
            input.values[i] = static_cast<const float*>(value)[i];
    }
    return kOK;
}

int HandlePushOutputs(Handle* handle, uint32_t flags, const uint32_t* identifiers, uint32_t count, void*)
{
    if (!handle || (!identifiers && count) || !(flags & kOutputsByIdentifier))
        return kErrorArgument;
    // Checks the whole list before changing anything, so one unknown identifier leaves the queue
    // as it was.
    for (uint32_t i = 0; i < count; ++i)
    {
        bool known = std::any_of(handle->outputs.begin(), handle->outputs.end(),
                                 [&](const LiveOutput& output) { return output.identifier == identifiers[i]; });
        if (!known)
            return kErrorArgument;
    }
    if (flags & kOutputsHint)
    {
        handle->stats.hints += count;
        return kOK;
    }
    // Pushing an output twice before a start computes it once.
    for (uint32_t i = 0; i < count; ++i)
        if (std::find(handle->pushed.begin(), handle->pushed.end(), identifiers[i]) == handle->pushed.end())
            handle->pushed.push_back(identifiers[i]);
    return kOK;
}

// Records the figure without enforcing it. HandleStart compares it with its estimate, and 0 turns
// that comparison off.
int HandleSetBudget(Handle* handle, uint32_t, const BudgetRecord* budget, void*, uint32_t)
{
    if (!handle || !budget)
        return kErrorArgument;
    handle->stats.memoryBudget = budget->memoryBudget;
    ++handle->stats.budgetsSet;
    return kOK;
}

// Computes everything pushed, in push order. A failing output does not stop the others; the result
// is the last error met, and the queue is emptied either way. An empty queue returns at once and
// is not counted as a computation.
int HandleStart(Handle* handle, uint32_t)
{
    if (!handle)
        return kErrorArgument;
    if (handle->pushed.empty())
        return kOK;
    std::vector<const LiveOutput*> computing;
    size_t need = 0;
    for (uint32_t identifier : handle->pushed)
    {
        for (size_t i = 0; i < handle->outputs.size(); ++i)
        {
            if (handle->outputs[i].identifier != identifier)
                continue;
            computing.push_back(&handle->outputs[i]);
            OutputDesc desc;
            HandleGetOutputDesc(handle, uint32_t(i), &desc);
            // Estimates 8 bytes a pixel, so 64 by 64 counts as 32768.
            need += size_t(desc.width) * desc.height * 8;
        }
    }
    // A budget below what the computation needs asks the owner for more, a few times at most.
    for (int raise = 0; raise < 3 && handle->stats.memoryBudget != 0 && handle->stats.memoryBudget < need &&
                        handle->context->onRaiseBudget;
         ++raise)
        handle->context->onRaiseBudget();
    // Has to come before Compute, which reads the images. A budget still too small after the
    // raises does not stop the work.
    handle->RequestImages(computing);
    int result = kOK;
    for (const LiveOutput* output : computing)
    {
        Pixels pixels;
        uint32_t width = 0, height = 0;
        if (!handle->Compute(*output, pixels, width, height))
        {
            result = kErrorData;
            continue;
        }
        AppendHalfLevel(pixels, width, height);
        void* buffer = handle->Allocate(pixels.size());
        if (!buffer)
        {
            result = kErrorMemory;
            continue;
        }
        memcpy(buffer, pixels.data(), pixels.size());
        // An uncollected result is freed only now that its successor exists, so a failed
        // recomputation leaves the old one available.
        auto previous = handle->completed.find(output->identifier);
        if (previous != handle->completed.end())
            handle->Free(previous->second.pixels);
        OutputPixels& record = handle->completed[output->identifier];
        record = {};
        record.pixels = buffer;
        record.width = uint16_t(width);
        record.height = uint16_t(height);
        record.levelCount = 1;
        ++handle->stats.outputsComputed;
        // Comes last because the callback may collect the result with HandleGetOutputs, which
        // erases the entry that record refers to.
        if (handle->context->onOutputCompleted)
            handle->context->onOutputCompleted(handle, uint32_t(output - handle->outputs.data()), handle->context->userData);
    }
    handle->pushed.clear();
    ++handle->stats.computations;
    return result;
}

// Passes ownership to the caller: the buffer leaves the completed map, so HandleFlush no longer
// frees it, and asking again gives kErrorState until the output is computed anew. The caller has
// to free it by the route that matches the context's allocator.
int HandleGetOutputs(Handle* handle, uint32_t flags, uint32_t identifier, uint32_t count, OutputPixels* out)
{
    if (!handle || !out || count != 1 || !(flags & kOutputsByIdentifier))
        return kErrorArgument;
    auto found = handle->completed.find(identifier);
    if (found == handle->completed.end())
        return kErrorState;
    *out = found->second;
    handle->completed.erase(found);
    return kOK;
}

// Drops results and pending pushes but keeps input values and stats, so the handle can be used
// again at once.
int HandleFlush(Handle* handle)
{
    if (!handle)
        return kErrorArgument;
    for (auto& entry : handle->completed)
        handle->Free(entry.second.pixels);
    handle->completed.clear();
    handle->pushed.clear();
    return kOK;
}

HandleStats HandleGetStats(const Handle* handle)
{
    return handle ? handle->stats : HandleStats{};
}
}
